#pragma once
// The hash report: a short text file that names a file and gives its two digest texts.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The name offered for the report of the file at path: its name and " Hashes.txt".
std::wstring HashReportFileName(const std::wstring& path);

// The report's four lines, each ending in CR LF, in the thread's ANSI code page: the path,
// an empty line, the MD5 line and the SHA-1 line. Nothing when a text cannot be converted
// (only an unusable code page does that); GetLastError then tells why.
std::optional<std::vector<std::string>> HashReportLines(const std::wstring& path, const std::wstring& md5,
                                                        const std::wstring& sha);

// The report of the file at path with its digest texts, written into the file as
// WriteFileWhole writes (whole or not at all, never over the file itself or into a device):
// ERROR_SUCCESS, a reason of WriteFileWhole, or the system's error code.
DWORD SaveHashReport(const std::wstring& file, const std::wstring& path, const std::wstring& md5,
                     const std::wstring& sha);

// What the user is told when the report could not be saved: the file and the reason, the
// system's own for a failure of the system.
std::wstring HashReportFailureText(const std::wstring& file, DWORD error);
