#pragma once
// Checksum files that sit beside a file (SHA256SUMS, tool.zip.sha256, md5sum.txt, ...): the
// names that are checksum files and their order, how their bytes are decoded, what their claims
// (read by DigestReader.h in strict mode) say about the file and the one line that tells the
// user. Plain functions over names, text and bytes; nothing here opens a file.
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

// What a checksum file's name tells about reading it: the digest it names (SHA512SUMS,
// CHECKSUM.SHA512-..., <file>.sha512), which then decides the digest of every line without a
// tag; and whether a line that is only a digest lists the file, which it does only in the
// checksum files of the file alone (<file>.<alg>, <file>.<alg>sum, <file>.<alg>.txt).
struct ChecksumFileKind {
    size_t digest = kNoChecksumDigest;
    bool bareCounts = false;
};
// The kind of <file>.<alg>, whose bare digest is of that digest.
inline ChecksumFileKind OwnChecksumFileKind(size_t digest)
{
    return {digest, true};
}

// Where a checksum file comes in the order of reading: the file's own (<file>.*) first, then
// the listings of the file's release (their name begins as the file's name does:
// tool_1.0_checksums.txt beside tool_1.0_linux.zip), then the rest; alphabetically within each.
enum class ChecksumFileRank { OwnFile, SameStem, Other };

// A name in the file's folder, as a checksum file of the file or not.
struct ChecksumFileName {
    bool checksumFile = false;
    ChecksumFileKind kind;
    ChecksumFileRank rank = ChecksumFileRank::Other;
};
// What the name of an entry in the folder of the file named fileName is to that file. Names
// compare as Windows compares them (letter case aside), after a browser's duplicate marker
// ("checksums (1).txt") is taken out. The checksum files are:
//   <file>.<alg>, <file>.<alg>sum, <file>.<alg>.txt          (alg: md5, sha1, sha256, sha512)
//   <ALG>SUMS, <ALG>SUMS.txt, <alg>sum.txt, SHASUMS256.txt, SHASUMS512.txt
//   checksums.txt, CHECKSUMS, CHECKSUM, checksums.<alg>
//   ..._checksums.txt, ...-checksums.txt, ..._<ALG>SUMS, ...-<ALG>SUMS, ...-CHECKSUM,
//   CHECKSUM.SHA256-..., CHECKSUM.SHA512-...
// where "..." is one character or more. The file itself is none.
ChecksumFileName ClassifyChecksumFileName(const std::wstring& name, const std::wstring& fileName);

// A checksum file found in the folder, and what its name tells.
struct ChecksumFileEntry {
    std::wstring name;
    ChecksumFileName kind;
};
// Sorts the entries into the order they are read in: by rank, then by name as Windows
// compares names (letter case aside; names that differ only in case by their code units).
void SortChecksumFiles(std::vector<ChecksumFileEntry>* entries);
// Whether a comes before b in that order.
bool ChecksumFileReadsBefore(const ChecksumFileEntry& a, const ChecksumFileEntry& b);

// At most this many checksum files beside a file are read; the others are named as not read.
constexpr size_t kMostChecksumFilesRead = 16;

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
    NotDownloaded, // a placeholder of a file kept online: opening it would download it
    TooMany,     // more than kMostChecksumFilesRead checksum files: not read
};

// The text of a checksum file's bytes: UTF-8 with or without its byte-order mark, or UTF-16
// (little or big endian) with its mark. False, and no text, for bytes that are no such text:
// more than kLargestChecksumFile of them, an invalid encoding, a NUL or another control
// character than tab, CR and LF, or a line longer than kLongestChecksumLine; *fault, when
// given, says which (None for a text).
bool DecodeChecksumText(const void* bytes, size_t size, std::wstring* text, ChecksumFileFault* fault = nullptr);

// What a checksum text (read as DigestReader.h's strict mode reads it) says about the file
// named fileName. A line lists the file when it is
//   <hex>  <name>, <hex> *<name> (the name may begin with ./),
//   MD5 (<name>) = <hex>, SHA1 (...) = ..., SHA256 (...) = ..., SHA512 (...) = ..., or
//   <name>: <hex in groups>, perhaps over several lines,
// with this file's name (where no line names it by its own name, also its name without a
// browser's duplicate marker: "tool.zip" for the download "tool (1).zip"); or, where the kind
// lets bare digests count, only a digest. The tag
// decides a line's digest; without one, the digest the checksum file's name tells; without
// that, the digest's length. A digest of another length than its digest's lists nothing.
// Names with a folder in them never list the file. Digests compare without regard to case.
ChecksumVerdicts ChecksumTextVerdicts(const std::wstring& text, const std::wstring& fileName,
                                      const ChecksumFileKind& kind, const ComputedDigests& digests);
// The claims of a checksum file's bytes that can speak for the file named fileName: the lines
// that name it and, where the kind lets them count, the bare digests. None when the bytes are
// no checksum text, and then *fault, when given, says why. The bytes may be dropped after.
std::vector<DigestClaim> ChecksumFileClaims(const void* bytes, size_t size, const std::wstring& fileName,
                                            const ChecksumFileKind& kind, ChecksumFileFault* fault = nullptr);
// What such claims (of a checksum file of that kind) say of the digests.
ChecksumVerdicts ChecksumClaimVerdicts(const std::vector<DigestClaim>& claims, const ChecksumFileKind& kind,
                                       const ComputedDigests& digests);
// The same from the checksum file's bytes: no verdict at all when they are no checksum text,
// and then *fault, when given, says why.
ChecksumVerdicts ChecksumFileVerdicts(const void* bytes, size_t size, const std::wstring& fileName,
                                      const ChecksumFileKind& kind, const ComputedDigests& digests,
                                      ChecksumFileFault* fault = nullptr);

// What one checksum file beside the file says about it, or why it says nothing.
struct ChecksumFileVerdict {
    std::wstring name; // the checksum file's name, as the user knows it
    ChecksumVerdicts verdicts;
    ChecksumFileFault fault = ChecksumFileFault::None; // with no verdicts when not None
    // The first line that names the file with a digest of one of our lengths in no form that
    // is read, from 1 (0: none), and the file's name as it gives it. It may say that the file
    // is another: the checksum files never tell that the file matches while there is one.
    size_t notUnderstoodLine = 0;
    std::wstring notUnderstoodName{};
};
// Notes in the verdict the first claim about the file that is a line not understood.
void FindNotUnderstoodLine(const std::vector<DigestClaim>& claims, ChecksumFileVerdict* verdict);

// The line that tells the user what the checksum files say, and its verdict: Mismatch when
// any listed digest differs (whatever else matches or could not be read); otherwise None when
// a checksum file could not be read, or has a line about the file that is not understood,
// since it might have said otherwise; Match when every
// listed digest matches; None (and no text) when no checksum file lists the file and none
// could not be read. The text names each checksum file that lists the file and each digest
// it lists, those that differ first, then each that could not be read, with why, then those
// not read on purpose, together by why:
//   "SHA256SUMS lists this file: SHA-256 matches."
//   "tool.zip.sha256 lists a different SHA-256."
//   "SHA256SUMS could not be read: locked."
//   "SHA256SUMS has a line about tool.zip that is not understood (line 4)."
//   "tool.zip.sha256 was not read: it is online only, and reading it would download it."
//   "a.txt, b.txt, c.txt and 2 more were not read: only 16 checksum files are read."
// Nothing in it tells of a signature: a listing's PGP signature is never checked.
struct ChecksumSummary {
    Verdict verdict = Verdict::None;
    std::wstring text;
};
ChecksumSummary SummarizeChecksumFiles(const std::vector<ChecksumFileVerdict>& files);

// The line while the checksum files are still being read, long after the results appeared:
// neutral, without a verdict.
ChecksumSummary ChecksumFilesStillReading();
