/*
 * Makes, reads and removes files for tests with plain Win32 calls. A TempDir makes its own folder
 * when constructed, builds paths below it, writes through WriteFileAt, and deletes the whole tree
 * when destroyed. Extended puts the long-path prefix on what TempDir's clean-up, WriteFileAt and
 * DeepFilePath hand to Windows. MakeZeroFile, WaitUntilUnused, ReadBytes and NamesIn pass their
 * path on as given, so a caller with a deep path extends it first. Set-up that fails in TempDir,
 * DeepFilePath or WriteFileAt throws std::runtime_error, while the other helpers answer with a
 * return value.
 */
#include "TestFiles.h"

#include <winioctl.h>

#include <stdexcept>

namespace {
// Works depth first, because RemoveDirectoryW takes an empty folder only. Results of the deletions
// are not looked at: what is still in use stays behind without an error, and the destructor that
// calls this does not throw over it.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file, so a file's attributes are reset before it is
            // deleted.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(full.c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}
} // namespace

TempDir::TempDir()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    // On success the length leaves out the terminator; a larger value is the size the buffer would
    // have needed. The path ends in a backslash, so the name is appended directly.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temp folder");
    // Shared by all TempDirs of the process, while the process id keeps test programs running side
    // by side apart: process 1234 makes mvt1234_1, then mvt1234_2. A folder left over from an
    // earlier process with the same id just costs one more turn of the loop.
    static unsigned counter = 0;
    for (;;) {
        wchar_t name[64];
        swprintf(name, 64, L"mvt%lu_%u", ::GetCurrentProcessId(), ++counter);
        m_path = std::wstring(base) + name;
        if (::CreateDirectoryW(m_path.c_str(), nullptr))
            break;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make temp folder");
    }
}

TempDir::~TempDir()
{
    RemoveTree(Extended(m_path)); // deep folders too
}

std::wstring FolderFromEnvironment(const wchar_t* variable)
{
    wchar_t value[32768];
    const DWORD length = ::GetEnvironmentVariableW(variable, value, 32768);
    // A value that does not fit reports the size needed, terminator included, and is treated like
    // a missing variable.
    if (length == 0 || length >= 32768)
        return std::wstring();
    std::wstring folder(value, length);
    // The value is not empty here, so the first character can be read. "/home/data" becomes
    // "Z:\home\data"; a Windows path passes unchanged.
    if (folder[0] == L'/') {
        for (wchar_t& c : folder)
            c = c == L'/' ? L'\\' : c;
        folder = L"Z:" + folder;
    }
    return folder;
}

std::wstring Extended(const std::wstring& fullPath)
{
    // Windows takes a prefixed path literally, so it must be absolute, use backslashes and hold no
    // "." or ".." parts.
    return L"\\\\?\\" + fullPath;
}

std::wstring DeepFilePath(const std::wstring& folder, const std::wstring& name, size_t minLength)
{
    std::wstring path = folder;
    // The condition measures the finished path, separator and file name included. A level adds 50
    // characters with its backslash, however many digits its number has: a folder of 20
    // characters, a name of 5 and a minimum of 300 start at 26 and stop after six levels at 326.
    for (int level = 0; path.size() + 1 + name.size() < minLength; ++level) {
        path += L"\\" + std::to_wstring(level) + L" " + std::wstring(48 - std::to_wstring(level).size(), L'd');
        // A folder that is already there is accepted, so a second call with the same arguments
        // gives the same path.
        if (!::CreateDirectoryW(Extended(path).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make deep folder");
    }
    return path + L"\\" + name;
}

std::wstring TempDir::Write(const std::wstring& name, const std::string& bytes) const
{
    const std::wstring full = *this / name;
    WriteFileAt(full, bytes);
    return full;
}

void WriteFileAt(const std::wstring& fullPath, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(Extended(fullPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create test file");
    DWORD written = 0;
    // Empty content skips the write, and written stays 0, which equals the size. The handle is
    // closed before the check can throw.
    const BOOL ok = bytes.empty() ||
                    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    if (!ok || written != bytes.size())
        throw std::runtime_error("cannot write test file");
}

bool MakeZeroFile(const std::wstring& path, unsigned long long size)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    // Where the file system has no sparse files, the size alone still writes no bytes.
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool sized = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    // No file of a wrong size stays behind. The handle had to be closed first, since it was opened
    // without sharing.
    if (!sized)
        ::DeleteFileW(path.c_str());
    return sized;
}

bool WaitUntilUnused(const std::wstring& path, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        // Sharing mode 0 makes the open fail while another handle reads or writes the file. A
        // missing file fails as well, and so waits out the whole time.
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
        // The clock is read after an attempt, so a timeout of 0 still tries once.
        if (::GetTickCount64() >= end)
            return false;
        ::Sleep(20);
    }
}

std::string ReadBytes(const std::wstring& path)
{
    // Sharing for writing lets this read a file that another handle still has open for writing.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(cannot open)";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(file);
    return bytes;
}

std::string PatternBytes(size_t count)
{
    std::string bytes(count, '\0');
    // The values start 3, 10, 17 and repeat after 251 bytes, a prime, so blocks of 4096 bytes that
    // are swapped or repeated show up.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    return bytes;
}

std::wstring Hex(const void* bytes, size_t count)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text;
    // Unsigned, so that a byte from 0x80 up gives an index from 0 to 15: 0xA9 gives 10 and 9,
    // "A9".
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        text += digits[p[i] >> 4];
        text += digits[p[i] & 15];
    }
    return text;
}

std::set<std::wstring> NamesIn(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that cannot be listed gives the same empty set as an empty one.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.insert(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}
