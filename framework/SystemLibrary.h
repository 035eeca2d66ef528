#pragma once
// Libraries that Windows does not always take from its own folder, loaded at run time from
// that folder only. The executable imports none of them: an imported DLL that is not one of
// the system's KnownDLLs is looked for beside the executable first, before any code of the
// program runs, and the program is often run from a download folder where anyone may have
// dropped a DLL of that name.
#include <windows.h>

// How a library is looked for in the system folder.
enum class SystemLibrarySearch {
    // LoadLibraryExW with LOAD_LIBRARY_SEARCH_SYSTEM32: Windows 8 and later, and Windows 7
    // with its update KB2533623.
    SearchFlag,
    // The full path in the system folder, its own dependencies looked for there first: every
    // Windows.
    FullPath,
};

// Whether this system takes LOAD_LIBRARY_SEARCH_SYSTEM32.
bool AfxSystemFolderSearchFlagSupported();
// The system folder's library of this file name (L"oleacc.dll"), loaded the way the system
// supports, or the given way; a reference the caller may keep for the process's life. Null
// when it cannot be had.
HMODULE AfxLoadSystemLibrary(const wchar_t* name);
HMODULE AfxLoadSystemLibrary(const wchar_t* name, SystemLibrarySearch search);

// A function of a library of the system folder, loaded (once per call site) and kept for the
// process's life; null when the library or the function cannot be had.
template <class Function>
Function AfxSystemLibraryFunction(const wchar_t* library, const char* name)
{
    HMODULE module = AfxLoadSystemLibrary(library);
    const FARPROC found = module ? ::GetProcAddress(module, name) : nullptr;
    // Through a generic function pointer type, which converts to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// On a Windows without LOAD_LIBRARY_SEARCH_SYSTEM32 for the whole process (Windows 7 without
// KB2533623): loads from the system folder, by full path, the libraries that this program,
// the system's own DLLs and the dialogs it opens load later by bare name, so that a later load
// by name finds the module already there instead of searching the executable's folder.
void AfxPreloadSystemLibraries();
