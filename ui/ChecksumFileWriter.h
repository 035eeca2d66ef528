#pragma once
// The checksum file of one digest that "&Save..." writes beside a file (tool.zip.sha256): one
// line in the form that GNU sha256sum, sha1sum and md5sum check with -c, written safely.
#include <windows.h>

#include <cstddef>
#include <string>

#include "ui/WholeFileWrite.h"

// The program's own reasons for writing no checksum file, as error codes beside the system's
// (with the bit that marks an application's codes, so that none is a system code).
constexpr DWORD kChecksumNameHasLineBreak = APPLICATION_ERROR_MASK | 1;
constexpr DWORD kChecksumDigestMissing = APPLICATION_ERROR_MASK | 2;
constexpr DWORD kChecksumTargetIsTheFile = kSaveTargetIsTheFile;

// The line that lists the file named fileName with its digest of that row of the table of
// algorithms, whose hexadecimal text (any letter case) is given: "<lowercase hex> *<name>" and
// LF, in UTF-8 without a byte-order mark. ERROR_SUCCESS; kChecksumNameHasLineBreak (no line can
// carry the name); kChecksumDigestMissing (the text is no digest of that length: it was not
// computed); or the system's code when the name has no UTF-8 form.
DWORD ChecksumFileLine(size_t digest, const std::wstring& digestText, const std::wstring& fileName,
                       std::string* line);

// Writes the checksum file of the file at path, from its digest text, into target, as
// WriteFileWhole writes (whole or not at all, never over the file itself or into a device).
// ERROR_SUCCESS, a reason of ChecksumFileLine, a reason of WriteFileWhole, or the system's code
// of the step that failed; after a failure the target is as it was.
DWORD SaveChecksumFile(const std::wstring& target, const std::wstring& path, size_t digest,
                       const std::wstring& digestText);

// What the user is told when the checksum file was not written: the file and the reason, the
// system's own for a failure of the system.
std::wstring ChecksumFileFailureText(const std::wstring& target, size_t digest, DWORD error);
