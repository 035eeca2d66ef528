#pragma once
// Opening a file by the path the user named, on every Windows the program runs on.
#include <windows.h>

#include <string>

// The path in a form that the file functions take at any length: a path whose full form has
// MAX_PATH characters or more becomes that full form with the \\?\ prefix (\\?\UNC\ for a
// network path); any other path, and one already in a \\?\ or device form, comes back as given.
std::wstring AfxExtendedLengthPath(const std::wstring& path);
// The path without a \\?\ or \\?\UNC\ prefix: the form to show the user.
std::wstring AfxWithoutExtendedLengthPrefix(const std::wstring& path);

// The view of the file system in which a path is read. They differ only for a 32-bit process
// on 64-bit Windows, which sees the 32-bit system folder under the name System32 and the
// real one as Sysnative.
enum class FileSystemView {
    // The process's own: what its Open dialog showed, and what every other call of it sees.
    Process,
    // The system's own, System32 being the real one: a path on the command line, which the
    // 64-bit shell passes as it sees it. A Sysnative path names the same folder.
    Native,
};

// Opens an existing file for reading, letting others read, write, rename and delete it
// meanwhile unless a narrower share mode is given. The path may be of any length and is read
// in the view given. The handle, or INVALID_HANDLE_VALUE.
HANDLE AfxOpenFileForReading(const std::wstring& path, DWORD flagsAndAttributes,
                             FileSystemView view = FileSystemView::Process,
                             DWORD shareMode = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);

// Starts listing the entries of a folder (of any length, read in the view given) with
// FindFirstFileExW: the basic information only (no short names), in large batches. The find
// handle (for FindNextFileW and FindClose), or INVALID_HANDLE_VALUE; the first entry in *entry.
HANDLE AfxFindFirstEntry(const std::wstring& folder, WIN32_FIND_DATAW* entry, FileSystemView view);

// GetLongPathNameW with the path read in the view given: same arguments and result.
DWORD AfxGetLongPathName(const wchar_t* path, wchar_t* buffer, DWORD size, FileSystemView view);

// The full path with the Sysnative folder of the Windows folder named System32 instead
// (case-insensitively, also after a \\?\ prefix); any other path as given. That is the
// name of the real system folder where the file-system redirection is off.
std::wstring AfxSysnativeAsSystem32(const std::wstring& path, const std::wstring& windowsFolder);

// Whether two open handles lead to one file, whatever names led to them.
enum class SameFileAnswer { Same, Different, CannotTell };
// Compares the files' volume and 128-bit file ids where the system gives them (Windows 8
// on), else their volume serial numbers and 64-bit file indexes. CannotTell when either
// cannot be had for both, or when they are zero, as some redirectors give them.
SameFileAnswer AfxSameFile(HANDLE a, HANDLE b);

// Marks the file open through the handle (which needs DELETE access) for deletion when its
// last handle closes: the file itself, whatever its path names by now. False on failure.
bool AfxDeleteOpenFile(HANDLE file);
