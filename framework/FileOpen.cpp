#include "framework/FileOpen.h"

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

HANDLE AfxOpenFileForReading(const std::wstring& path, DWORD flagsAndAttributes)
{
    const std::wstring openable = AfxExtendedLengthPath(path);
    // Redirection is off only for the open itself: the handle stays valid after it, and
    // nothing else this thread does (loading a library, say) must see System32 unredirected.
    FileSystemRedirectionOff redirectionOff;
    return ::CreateFileW(openable.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, flagsAndAttributes, nullptr);
}
