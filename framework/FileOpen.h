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

// Opens an existing file for reading, letting others read, write, rename and delete it
// meanwhile. The path may be of any length, and it names the file itself: in a 32-bit
// process on 64-bit Windows, System32 is not redirected to the 32-bit system folder. The
// handle, or INVALID_HANDLE_VALUE.
HANDLE AfxOpenFileForReading(const std::wstring& path, DWORD flagsAndAttributes);
