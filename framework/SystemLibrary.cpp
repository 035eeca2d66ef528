#include "framework/SystemLibrary.h"

#include <string>
#include <vector>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace {

// The system folder (in a 32-bit process on 64-bit Windows, the name that the system
// redirects to its 32-bit folder), without a trailing '\'; empty on failure.
std::wstring SystemFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const UINT got = ::GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
        if (got == 0)
            return std::wstring();
        if (got < buffer.size()) {
            std::wstring folder(buffer.data(), got);
            if (!folder.empty() && folder.back() == L'\\')
                folder.pop_back();
            return folder;
        }
        buffer.resize(got);
    }
    return std::wstring();
}

// A bare file name: no folder, no drive, nothing the loader would read as a path.
bool IsBareName(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    for (const wchar_t* c = name; *c; ++c) {
        if (*c == L'\\' || *c == L'/' || *c == L':')
            return false;
    }
    return true;
}

} // namespace

bool AfxSystemFolderSearchFlagSupported()
{
    // The update that brought the flag to Windows 7 brought AddDllDirectory with it: its
    // presence is the documented test.
    return ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory") != nullptr;
}

HMODULE AfxLoadSystemLibrary(const wchar_t* name)
{
    return AfxLoadSystemLibrary(name, AfxSystemFolderSearchFlagSupported() ? SystemLibrarySearch::SearchFlag
                                                                           : SystemLibrarySearch::FullPath);
}

HMODULE AfxLoadSystemLibrary(const wchar_t* name, SystemLibrarySearch search)
{
    if (!IsBareName(name))
        return nullptr;
    if (search == SystemLibrarySearch::SearchFlag)
        return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const std::wstring folder = SystemFolder();
    if (folder.empty())
        return nullptr;
    const std::wstring path = folder + L"\\" + name;
    // The altered search order looks for the library's own dependencies in its folder first.
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void AfxPreloadSystemLibraries()
{
    if (AfxSystemFolderSearchFlagSupported())
        return;
    // None of these is a KnownDLL of Windows 7, and each is loaded by bare name by someone:
    // uxtheme and dwmapi for themed windows and dialogs (user32, comctl32); cryptbase, cryptsp
    // and rsaenh for CryptoAPI's provider (advapi32); version, propsys, ntmarta and profapi by
    // the shell and the common dialogs; oleacc for the accessible objects (this program);
    // wintrust and crypt32 for the signature's check (this program), and what they load by
    // name: msasn1, the subject interface packages of installers and scripts (msisip, wshext),
    // cryptnet for the certificates' chains, gpapi and userenv for the policies.
    static const wchar_t* const kLibraries[] = {
        L"uxtheme.dll", L"dwmapi.dll", L"cryptbase.dll", L"cryptsp.dll", L"rsaenh.dll", L"version.dll",
        L"propsys.dll", L"ntmarta.dll", L"profapi.dll", L"oleacc.dll", L"msasn1.dll", L"crypt32.dll",
        L"wintrust.dll", L"msisip.dll", L"wshext.dll", L"cryptnet.dll", L"gpapi.dll", L"userenv.dll",
    };
    for (const wchar_t* library : kLibraries)
        AfxLoadSystemLibrary(library, SystemLibrarySearch::FullPath); // kept for the process's life
}
