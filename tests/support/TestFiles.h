#pragma once
// Scratch files for tests: a fresh folder under %TEMP%, removed with everything in it.
#include <windows.h>

#include <set>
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

// Makes a file of the size whose bytes are all zero, sparse where the file system allows, so
// that even a file of many GiB costs no disk space and no time to make. False when it cannot.
bool MakeZeroFile(const std::wstring& path, unsigned long long size);

// True once the file can be opened with no sharing at all, that is once nobody else has it
// open, waiting at most the given time.
bool WaitUntilUnused(const std::wstring& path, DWORD timeoutMs);

// The folder that the environment variable names, as a Linux path (under Wine, on drive Z:)
// or a Windows one; empty without it. Fixtures made on the Linux side are passed so.
std::wstring FolderFromEnvironment(const wchar_t* variable);

// The file's whole content, or "(cannot open)".
std::string ReadBytes(const std::wstring& path);
// The \\?\ form of a full drive path, which the file functions take at any length; written
// here independently of the program's own conversion.
std::wstring Extended(const std::wstring& fullPath);
// Makes nested folders of 50-character names under the folder until the path of a file of
// the given name in the innermost one has at least minLength characters; returns that
// file's path (plain, not extended).
std::wstring DeepFilePath(const std::wstring& folder, const std::wstring& name, size_t minLength);
// Writes the bytes to a file at a full path of any length.
void WriteFileAt(const std::wstring& fullPath, const std::string& bytes);

// Bytes b[i] = (i * 7 + 3) % 251: a pattern without a period of a power of two.
std::string PatternBytes(size_t count);
// Uppercase hexadecimal text of bytes, written here independently of the code under test.
std::wstring Hex(const void* bytes, size_t count);
// The names of the entries of a folder, "." and ".." left out.
std::set<std::wstring> NamesIn(const std::wstring& folder);
