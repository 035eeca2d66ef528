#pragma once
// The lenient reader, for the clipboard: every form that people copy, as ClipboardVerdict.h
// lists. How it ties a digest to a file's name, an algorithm, a heading or a qualifier:
//  - A line's own form first: the BSD form ("TAG (name) = hex", also OpenSSL's "TAG(name)=
//    hex"), the GNU form ("hex  name", "hex *name", and "hex name" with one blank when the
//    name is plainly one), a label before the digest ("SHA-256: hex", "SHA256 checksum of
//    tool.zip: hex", with a name or a qualifier after "of"/"for" or in parentheses, and after
//    the digest Get-FileHash's path or a qualifier in parentheses), a name before it
//    ("tool.zip: hex", "tool.zip  hex"), a table's row (cells apart by '|' or tabs, one cell
//    that names a file, the columns' algorithms from the header row above), or a line that is
//    only a digest (also certutil's byte pairs apart).
//  - gpg's grouped digests, after "name: " or under "name:" alone on the line above.
//  - A heading (a line of a few words that names an algorithm, or a label whose digest is on
//    the lines below) speaks for the digests under it, until another heading or a line that
//    is none; a label's name or qualifier goes with it. A name line (one file's name alone)
//    names the digests under it up to a blank line.
//  - Get-FileHash's list: "Path : C:\dir\name" on the line after "Hash : hex" names it.
//  - Every other digest of a line is a digest in a sentence, tied to nothing.
#include <string>
#include <vector>

#include "verdict/DigestClaim.h"

// More digests than this on one line are more than any listing puts there (a release's JSON
// listing on one line holds far fewer): such a text is not read at all.
constexpr size_t kMostDigestsInLine = 4096;

// The claims of a text that was copied, for the file named fileName (without its folder); none,
// and overwhelmed set, when a line holds more than kMostDigestsInLine digests. The reading
// costs time in proportion to the text's length.
std::vector<DigestClaim> ReadLenient(const std::wstring& text, const std::wstring& fileName, bool* overwhelmed);
