#pragma once
// Scratch files for tests: a fresh folder under %TEMP%, removed with everything in it.
#include <windows.h>

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& Path() const { return m_path; }
    // Full path of a name inside the folder.
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }
    // Writes the bytes to a file in the folder and returns its full path.
    std::wstring Write(const std::wstring& name, const std::string& bytes) const;

private:
    std::wstring m_path;
};

// The file's whole content, or "(cannot open)".
std::string ReadBytes(const std::wstring& path);

// Bytes b[i] = (i * 7 + 3) % 251: a pattern without a period of a power of two.
std::string PatternBytes(size_t count);
// Uppercase hexadecimal text of bytes, written here independently of the code under test.
std::wstring Hex(const void* bytes, size_t count);
