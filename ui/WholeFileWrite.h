#pragma once
// Writing what "&Save..." saves: a file written whole or not at all, never over the file whose
// digests are saved, and never into a device or a pipe.
#include <windows.h>

#include <string>

// The program's own reasons for writing nothing, as error codes beside the system's (with the
// bit that marks an application's codes, so that none is a system code).
// The target is the file whose digests these are, under some name, or cannot be told apart
// from it.
constexpr DWORD kSaveTargetIsTheFile = APPLICATION_ERROR_MASK | 3;
// The target is no file: a device or a pipe.
constexpr DWORD kSaveTargetIsNoFile = APPLICATION_ERROR_MASK | 4;
// The file whose digests these are could not be opened to tell it from an existing target:
// another program holds it without sharing it ...
constexpr DWORD kSaveSubjectLocked = APPLICATION_ERROR_MASK | 5;
// ... it is no longer there ...
constexpr DWORD kSaveSubjectGone = APPLICATION_ERROR_MASK | 6;
// ... or it cannot be opened for another reason.
constexpr DWORD kSaveSubjectUnreadable = APPLICATION_ERROR_MASK | 7;

// Writes the bytes into target: as a new file of a short name of its own in the target's
// folder, which then takes the target's place in one rename, so that whoever reads the target
// finds the old file or the whole new one. Refuses an existing target that is the file at
// subject under any name (another letter case, a hard link, a short name) or cannot be told
// apart from it, and a target that is a device or a pipe; a read-only target fails with
// ERROR_ACCESS_DENIED, as Windows fails to replace one. ERROR_SUCCESS, one of the reasons
// above, or the system's code of the step that failed; after a failure the target is as it
// was and nothing is left of the new file.
DWORD WriteFileWhole(const std::wstring& target, const std::wstring& subject, const std::string& bytes);

// What the user is told of a refusal above, after the lines that name the target; empty for
// any other code.
std::wstring WholeFileRefusalText(DWORD error);
