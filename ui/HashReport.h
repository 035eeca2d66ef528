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

// Creates or replaces the file and writes the lines one by one, each flushed before the
// next. Others may read and write the file meanwhile. ERROR_SUCCESS, or the system's error
// code of the first step that failed (open, write, flush or close); a failed write leaves
// what reached the file.
DWORD WriteHashReport(const std::wstring& file, const std::vector<std::string>& lines);

// The report of the file at path with its digest texts, written into the file: ERROR_SUCCESS
// or the system's error code.
DWORD SaveHashReport(const std::wstring& file, const std::wstring& path, const std::wstring& md5,
                     const std::wstring& sha);

// What the user is told when the report could not be saved: the file and the system's reason.
std::wstring HashReportFailureText(const std::wstring& file, DWORD error);
