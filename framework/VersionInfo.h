#pragma once
// Strings of a version resource (VS_VERSIONINFO), read from the resource itself: the program
// shows its own version without loading version.dll for it.
#include <windows.h>

#include <cstddef>
#include <string>

// The value of KEY ("ProductVersion") in the first string table of the version resource
// RESOURCE of SIZE bytes, or an empty string when the resource is not one or holds no such
// value. Reads nothing outside the SIZE bytes, whatever they hold.
std::wstring VersionResourceString(const void* resource, size_t size, const wchar_t* key);

// The same for the version resource of MODULE (nullptr: this program).
std::wstring AfxGetModuleVersionString(HMODULE module, const wchar_t* key);
