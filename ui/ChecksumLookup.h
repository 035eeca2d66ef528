#pragma once
// Finding the checksum files beside a file and reading what they say about it. Only the
// names ChecksumFileCandidates gives are tried, each opened by its own name in the file's own
// folder: the folder is never listed, and no name inside a checksum file is ever opened.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/FileOpen.h"
#include "ui/ChecksumFile.h"

enum class ChecksumFileRead {
    Read,       // the bytes are the whole file, as it was from start to end of the read
    Missing,    // there is no file of that name
    TooLarge,   // larger than kLargestChecksumFile: not read
    Unreadable, // it could not be opened or read (locked, a folder, access denied, a device)
    Changed,    // it changed while it was read
};

// Reads a checksum file whole, letting others read, write and delete it meanwhile. Its size
// and last write time are taken before and after the read, and the read must give exactly
// that many bytes; anything else is Changed. *name receives the file's name as the file
// system spells it, or the last part of the path when that cannot be had. whileReading, when
// given, runs between the first look at the file and its read.
ChecksumFileRead ReadChecksumFile(const std::wstring& path, FileSystemView view, std::string* bytes,
                                  std::wstring* name, const std::function<void()>& whileReading = nullptr);

// What the checksum files beside the file at filePath say about it, in the order of
// ChecksumFileCandidates; only those that list it. A file that cannot be read whole and
// unchanged says nothing.
std::vector<ChecksumFileVerdict> LookUpChecksumFiles(const std::wstring& filePath, FileSystemView view,
                                                     const ComputedDigests& digests);
