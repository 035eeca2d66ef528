#pragma once
// Checksum files that sit beside a file (SHA256SUMS, tool.zip.sha256, md5sum.txt, ...): the
// names looked for, how their bytes are decoded, what their claims (read by DigestReader.h in
// strict mode) say about the file and the one line that tells the user. Plain functions over
// names, text and bytes; nothing here opens a file.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "crypto/DigestAlgorithms.h"
#include "verdict/DigestReader.h"
#include "verdict/Verdict.h"

// The name a digest goes by in the verdict line ("SHA-256").
const wchar_t* ChecksumDigestName(size_t digest);
// The extension of the checksum file <file>.<alg> of one digest (".sha256").
const wchar_t* ChecksumFileExtension(size_t digest);

// The digest texts computed for the file, by ChecksumDigest: hexadecimal, any letter case;
// empty for a digest that failed or is not computed, which no listing is then compared with.
using ComputedDigests = std::array<std::wstring, kChecksumDigestCount>;
// What one or more checksum files say about each digest of the file: Match when every listing
// of it matches, Mismatch when any does not, None when none lists it.
using ChecksumVerdicts = std::array<Verdict, kChecksumDigestCount>;

// A name to look for in the file's folder, and the digest that a bare digest in that file
// stands for: only in <file>.<alg>; kNoChecksumDigest elsewhere.
struct ChecksumFileCandidate {
    std::wstring name;
    size_t bareDigest;
};
// Every name to look for beside the file of that name, in the order they are tried.
std::vector<ChecksumFileCandidate> ChecksumFileCandidates(const std::wstring& fileName);

// A larger checksum file is not read.
constexpr size_t kLargestChecksumFile = 16 * 1024 * 1024;
// A longer line is no line of a checksum file: the longest path Windows opens, with room for
// a digest and the words around it.
constexpr size_t kLongestChecksumLine = 32767 + 128;

// Why a checksum file that is there says nothing: it could not be read, or its bytes are no
// checksum text.
enum class ChecksumFileFault {
    None,        // read whole, and its bytes are checksum text
    Locked,      // another program holds it open without sharing it, or holds its bytes locked
    TooLarge,    // larger than kLargestChecksumFile
    Denied,      // access denied
    Unreadable,  // it could not be opened or read for another reason
    Changed,     // it changed while it was read
    Binary,      // a NUL or another control character than tab, CR and LF
    BadEncoding, // neither valid UTF-8 nor UTF-16 with its byte-order mark
    LongLine,    // a line longer than kLongestChecksumLine
};

// The text of a checksum file's bytes: UTF-8 with or without its byte-order mark, or UTF-16
// (little or big endian) with its mark. False, and no text, for bytes that are no such text:
// more than kLargestChecksumFile of them, an invalid encoding, a NUL or another control
// character than tab, CR and LF, or a line longer than kLongestChecksumLine; *fault, when
// given, says which (None for a text).
bool DecodeChecksumText(const void* bytes, size_t size, std::wstring* text, ChecksumFileFault* fault = nullptr);

// What a checksum text says about the file named fileName. A line lists the file when it is
//   <hex>  <name>, <hex> *<name> (the name may begin with ./), or
//   MD5 (<name>) = <hex>, SHA1 (...) = ..., SHA256 (...) = ..., SHA512 (...) = ...
// with this file's name and a digest of a computed digest's length (of the named one in the
// second form); or, when bareDigest names a digest, only that digest's hexadecimal text.
// Names with a folder in them never list the file. Digests compare without regard to case.
// Byte-order marks at the start of a line (left where files were joined) are skipped.
ChecksumVerdicts ChecksumTextVerdicts(const std::wstring& text, const std::wstring& fileName, size_t bareDigest,
                                      const ComputedDigests& digests);
// The claims of a checksum file's bytes that can speak for the file named fileName: the lines
// that name it and, where bareDigest names a digest, the bare digests. None when the bytes are
// no checksum text, and then *fault, when given, says why. The bytes may be dropped after.
std::vector<DigestClaim> ChecksumFileClaims(const void* bytes, size_t size, const std::wstring& fileName,
                                            size_t bareDigest, ChecksumFileFault* fault = nullptr);
// What such claims (of a file whose bare digests stand for bareDigest) say of the digests.
ChecksumVerdicts ChecksumClaimVerdicts(const std::vector<DigestClaim>& claims, size_t bareDigest,
                                       const ComputedDigests& digests);
// The same from the checksum file's bytes: no verdict at all when they are no checksum text,
// and then *fault, when given, says why.
ChecksumVerdicts ChecksumFileVerdicts(const void* bytes, size_t size, const std::wstring& fileName,
                                      size_t bareDigest, const ComputedDigests& digests,
                                      ChecksumFileFault* fault = nullptr);

// What one checksum file beside the file says about it, or why it says nothing.
struct ChecksumFileVerdict {
    std::wstring name; // the checksum file's name, as the user knows it
    ChecksumVerdicts verdicts;
    ChecksumFileFault fault = ChecksumFileFault::None; // with no verdicts when not None
};

// The line that tells the user what the checksum files say, and its verdict: Mismatch when
// any listed digest differs (whatever else matches or could not be read); otherwise None when
// a checksum file could not be read, since it might have said otherwise; Match when every
// listed digest matches; None (and no text) when no checksum file lists the file and none
// could not be read. The text names each checksum file that lists the file and each digest
// it lists, those that differ first, then each that could not be read, with why:
//   "SHA256SUMS lists this file: SHA-256 matches."
//   "tool.zip.sha256 lists a different SHA-256."
//   "SHA256SUMS could not be read: locked."
struct ChecksumSummary {
    Verdict verdict = Verdict::None;
    std::wstring text;
};
ChecksumSummary SummarizeChecksumFiles(const std::vector<ChecksumFileVerdict>& files);

// The line while the checksum files are still being read, long after the results appeared:
// neutral, without a verdict.
ChecksumSummary ChecksumFilesStillReading();
