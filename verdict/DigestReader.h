#pragma once
// Reading texts that give digests: a checksum file's text, or whatever was copied to the
// clipboard. The text is read into claims, each a digest together with what the text ties it
// to: a file's name, an algorithm's label or tag, a heading, a qualifier, or nothing. What
// the claims say about a file is for the judges above (ChecksumFile.h, ClipboardVerdict.h);
// nothing here compares a digest with the file's.
//
// Two modes read the same forms alike and differ in which they accept:
//  - Strict, for checksum files: lines of the GNU form ("hex  name", "hex *name", the name
//    may begin with "./"), of the BSD form with our tags ("MD5 (name) = hex", "SHA1 (...)",
//    "SHA256 (...)", "SHA512 (...)"), lines that are only a digest, and gpg's groups ("name: "
//    and groups of the width of the digest's form, the lines that go on indented, or "name:"
//    alone on the line above); each line ends at LF (a CR before it is dropped). Names with a
//    folder, a drive or a stream in them, labels, tables and every other form are refused, as
//    are escaped names ('\') and digests of no length of ours; comment lines ('#') are
//    skipped. A byte-order mark that starts a line (left where files were joined) is skipped.
//    A text with a PGP clear signature is read between its armour lines: its headers and the
//    signature are skipped, and its dash-escaped lines ("- ") read without the escape. The
//    signature is not checked.
//  - Lenient, for the clipboard: every form that people copy, as ClipboardVerdict.h lists.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "crypto/DigestAlgorithms.h"

// The digests a text can give for the file: the rows of the program's table of algorithms.
enum ChecksumDigest : size_t {
    kChecksumMD5 = MFC::Cryptography::kMD5,
    kChecksumSHA1 = MFC::Cryptography::kSHA1,
    kChecksumSHA256 = MFC::Cryptography::kSHA256,
    kChecksumSHA512 = MFC::Cryptography::kSHA512,
    kChecksumDigestCount = MFC::Cryptography::kDigestCount,
};
// In place of a digest: none.
constexpr size_t kNoChecksumDigest = kChecksumDigestCount;

enum class ReadingMode { Strict, Lenient };

// What a word that may name an algorithm names.
enum class DigestLabelKind {
    None,    // no algorithm's name
    Ours,    // one of the program's digests: digest
    Generic, // a digest of some kind ("Hash", "Checksum"): its length tells which
    Other,   // another algorithm, whose digests have otherLength hexadecimal digits (0: any)
};
struct DigestLabel {
    DigestLabelKind kind = DigestLabelKind::None;
    size_t digest = kNoChecksumDigest;
    size_t otherLength = 0;
    // A word that names an algorithm, ours or another, rather than a digest of any kind.
    bool NamesAlgorithm() const { return kind == DigestLabelKind::Ours || kind == DigestLabelKind::Other; }
};

// A digest that the text gives, and what it ties it to.
struct DigestClaim {
    std::wstring hex;           // the digits, as written
    DigestLabel label;          // its own label or tag; None: its algorithm is told by its length
    bool named = false;         // the text names a file for it ...
    std::wstring name;          // ... by this name, without what stands around it
    std::wstring folder;        // the name's folders, '/' between them; empty without any
    bool inFolder = false;      // the name has a folder part (perhaps an empty one: "/tool.zip")
    bool thisFile = false;      // the name names the file the text was read for
    std::wstring qualifier;     // what tells it from others: "Windows x64", "v1.9"
    bool prose = false;         // only a digest in a sentence, tied to nothing
    bool bare = false;          // a line that is only the digest (strict mode)
    std::vector<DigestLabel> heading; // the algorithms that the heading above it names
    size_t line = 0;            // the line it stands on, from 0
};

// What a text gives.
struct DigestTextReading {
    std::vector<DigestClaim> claims;
    // The whole text, blanks around it aside, when it is one word (lenient mode) and no digest
    // cut short ("DDAF35A1...", "DDAF35A1\u2026"); else empty.
    std::wstring oneWord;
};

// Reads the text for the file named fileName (a name without its folder): whether a name in
// the text names that file is part of reading it, since a name tells a table's cells apart.
DigestTextReading ReadDigestText(const std::wstring& text, const std::wstring& fileName, ReadingMode mode);

// The pieces that the readings are made of.
bool IsHexDigit(wchar_t c);
// A text of hexadecimal digits only, and at least one.
bool IsHexText(const std::wstring& text);
// The digest whose hexadecimal text has that length, or kNoChecksumDigest.
size_t ChecksumDigestOfLength(size_t length);
// Marks that change how a text is shown or joined but hold no letter of it: the directional
// marks, embeddings, overrides and isolates, and the zero-width characters.
bool IsInvisibleMark(wchar_t c);
// A line in the BSD form "TAG (name) = hex", split into its parts (none of them checked);
// with openSslForm also "TAG(name)= hex". False for a line of another form.
struct TaggedLine {
    std::wstring tag;
    std::wstring name;
    std::wstring hex;
};
bool SplitTaggedLine(const std::wstring& line, bool openSslForm, TaggedLine* parts);
// A line in the GNU form "hex  name" or "hex *name", split into the hexadecimal digits that
// begin it and the name; with oneBlank also "hex name" with one blank (a space, a tab or a
// no-break space), and two such blanks. False for a line of another form.
bool SplitGnuLine(const std::wstring& line, bool oneBlank, std::wstring* hex, std::wstring* name);

// The name without a browser's duplicate marker: "tool (1).zip", "tool(2).zip" and "tool (1)"
// are "tool.zip", "tool.zip" and "tool".
std::wstring WithoutDuplicateMarker(const std::wstring& name);

// Whether Windows takes the two as the same file name: code unit by code unit, letters of any
// script without regard to case, as the file system compares names.
bool SameFileName(const std::wstring& a, const std::wstring& b);
