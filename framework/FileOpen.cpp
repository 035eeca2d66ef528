#include "framework/FileOpen.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

const wchar_t kExtendedPrefix[] = L"\\\\?\\";
const wchar_t kExtendedUncPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

// The absolute form of the path, with '/' as '\' and no "." or ".." left; empty on failure.
std::wstring FullPath(const std::wstring& path)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD got = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (got == 0)
            return std::wstring();
        if (got < buffer.size())
            return std::wstring(buffer.data(), got);
        buffer.resize(got);
    }
    return std::wstring();
}

// A function of kernel32 looked up at run time: some exist only on some versions of Windows.
template <class Function>
Function Kernel32Function(const char* name)
{
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name);
    // Through a generic function pointer type, which converts to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// For its lifetime, turns off the file-system redirection of a 32-bit process on 64-bit
// Windows for the calling thread. Elsewhere (a 64-bit process, 32-bit Windows, a system
// without the functions) it does nothing.
class FileSystemRedirectionOff {
public:
    FileSystemRedirectionOff()
    {
        using Disable = BOOL(WINAPI*)(PVOID*);
        const Disable disable = Kernel32Function<Disable>("Wow64DisableWow64FsRedirection");
        m_revert = Kernel32Function<Revert>("Wow64RevertWow64FsRedirection");
        m_off = disable && m_revert && disable(&m_previous);
    }
    ~FileSystemRedirectionOff()
    {
        if (m_off)
            m_revert(m_previous);
    }
    FileSystemRedirectionOff(const FileSystemRedirectionOff&) = delete;
    FileSystemRedirectionOff& operator=(const FileSystemRedirectionOff&) = delete;

    // Whether the redirection was on and is now off.
    bool IsOff() const { return m_off; }

private:
    using Revert = BOOL(WINAPI*)(PVOID);
    Revert m_revert = nullptr;
    PVOID m_previous = nullptr;
    bool m_off = false;
};

} // namespace

std::wstring AfxExtendedLengthPath(const std::wstring& path)
{
    // Already extended (\\?\), or a device (\\.\) or NT (\??\) path: as given.
    if (StartsWith(path, kExtendedPrefix) || StartsWith(path, L"\\\\.\\") || StartsWith(path, L"\\??\\"))
        return path;
    const std::wstring full = FullPath(path);
    if (full.size() < MAX_PATH)
        return path;
    // The prefix turns off the system's own clean-up of the path, which FullPath has done.
    if (StartsWith(full, L"\\\\"))
        return kExtendedUncPrefix + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return kExtendedPrefix + full;
    return path;
}

std::wstring AfxWithoutExtendedLengthPrefix(const std::wstring& path)
{
    if (StartsWith(path, kExtendedUncPrefix))
        return L"\\\\" + path.substr(std::wcslen(kExtendedUncPrefix));
    if (StartsWith(path, kExtendedPrefix))
        return path.substr(std::wcslen(kExtendedPrefix));
    return path;
}

std::wstring AfxSysnativeAsSystem32(const std::wstring& path, const std::wstring& windowsFolder)
{
    std::wstring folder = windowsFolder;
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (folder.empty())
        return path;
    const size_t start = StartsWith(path, kExtendedPrefix) ? std::wcslen(kExtendedPrefix) : 0;
    const std::wstring sysnative = folder + L"\\Sysnative";
    if (path.size() < start + sysnative.size() ||
        ::CompareStringOrdinal(path.c_str() + start, static_cast<int>(sysnative.size()), sysnative.c_str(),
                               static_cast<int>(sysnative.size()), TRUE) != CSTR_EQUAL)
        return path;
    const size_t end = start + sysnative.size();
    if (end < path.size() && path[end] != L'\\' && path[end] != L'/')
        return path; // another name that only begins so ("SysnativeX")
    return path.substr(0, start) + folder + L"\\System32" + path.substr(end);
}

namespace {

// The path as the calls under the redirection given must name it: where it is off, a
// Sysnative path by the name System32, which it then has.
std::wstring PathInView(const std::wstring& path, const FileSystemRedirectionOff& redirectionOff)
{
    if (!redirectionOff.IsOff())
        return path;
    wchar_t windows[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring full = FullPath(path);
    if (length == 0 || length >= MAX_PATH || full.empty())
        return path;
    const std::wstring mapped = AfxSysnativeAsSystem32(full, std::wstring(windows, length));
    return mapped != full ? mapped : path;
}

} // namespace

HANDLE AfxOpenFileForReading(const std::wstring& path, DWORD flagsAndAttributes, FileSystemView view,
                             DWORD share)
{
    if (view == FileSystemView::Process) {
        return ::CreateFileW(AfxExtendedLengthPath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             flagsAndAttributes, nullptr);
    }
    // Redirection is off only for the open itself: the handle stays valid after it, and
    // nothing else this thread does (loading a library, say) must see System32 unredirected.
    // Sysnative exists only while the redirection is on: without it, its name is System32.
    FileSystemRedirectionOff redirectionOff;
    return ::CreateFileW(AfxExtendedLengthPath(PathInView(path, redirectionOff)).c_str(), GENERIC_READ, share,
                         nullptr, OPEN_EXISTING, flagsAndAttributes, nullptr);
}

HANDLE AfxFindFirstEntry(const std::wstring& folder, WIN32_FIND_DATAW* entry, FileSystemView view)
{
    // The folder of a name without one is the current folder.
    const std::wstring pattern = (folder.empty() ? std::wstring(L".") : folder) + L"\\*";
    auto find = [&](const std::wstring& named) {
        return ::FindFirstFileExW(AfxExtendedLengthPath(named).c_str(), FindExInfoBasic, entry,
                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    };
    if (view == FileSystemView::Process)
        return find(pattern);
    // As for opening: only the start of the listing sees the system's own view; the handle
    // lists the folder it opened.
    FileSystemRedirectionOff redirectionOff;
    return find(PathInView(pattern, redirectionOff));
}

DWORD AfxGetLongPathName(const wchar_t* path, wchar_t* buffer, DWORD size, FileSystemView view)
{
    if (view == FileSystemView::Process)
        return ::GetLongPathNameW(path, buffer, size);
    FileSystemRedirectionOff redirectionOff;
    return ::GetLongPathNameW(path, buffer, size);
}

SameFileAnswer AfxSameFile(HANDLE a, HANDLE b)
{
    // FILE_ID_INFO of Windows 8 and later: the file id of ReFS takes all 128 bits.
    struct FileIdInformation {
        ULONGLONG volumeSerialNumber;
        BYTE fileId[16];
    };
    const auto fileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18); // FileIdInfo
    FileIdInformation first{}, second{};
    if (::GetFileInformationByHandleEx(a, fileIdInfo, &first, sizeof(first)) &&
        ::GetFileInformationByHandleEx(b, fileIdInfo, &second, sizeof(second))) {
        const BYTE zero[16] = {};
        if (std::memcmp(first.fileId, zero, sizeof(zero)) == 0 || std::memcmp(second.fileId, zero, sizeof(zero)) == 0)
            return SameFileAnswer::CannotTell;
        return first.volumeSerialNumber == second.volumeSerialNumber &&
                       std::memcmp(first.fileId, second.fileId, sizeof(first.fileId)) == 0
                   ? SameFileAnswer::Same
                   : SameFileAnswer::Different;
    }
    // Windows 7, or a file system that does not answer the newer question.
    BY_HANDLE_FILE_INFORMATION older{}, newer{};
    if (!::GetFileInformationByHandle(a, &older) || !::GetFileInformationByHandle(b, &newer))
        return SameFileAnswer::CannotTell;
    if ((older.nFileIndexHigh == 0 && older.nFileIndexLow == 0) || (newer.nFileIndexHigh == 0 && newer.nFileIndexLow == 0))
        return SameFileAnswer::CannotTell;
    return older.dwVolumeSerialNumber == newer.dwVolumeSerialNumber && older.nFileIndexHigh == newer.nFileIndexHigh &&
                   older.nFileIndexLow == newer.nFileIndexLow
               ? SameFileAnswer::Same
               : SameFileAnswer::Different;
}

bool AfxDeleteOpenFile(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}
