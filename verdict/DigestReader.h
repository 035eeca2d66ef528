#pragma once
// Reading texts that give digests: a checksum file's text, or whatever was copied to the
// clipboard. The text is read into claims, each a digest together with what the text ties it
// to: a file's name, an algorithm's label or tag, a heading, a qualifier, or nothing. What
// the claims say about a file is for the judges above (ChecksumFile.h, ClipboardVerdict.h);
// nothing here compares a digest with the file's.
//
// Two modes read the same forms alike and differ in which they accept: the strict reader, for
// checksum files (StrictReader.h), and the lenient reader, for what people copy
// (LenientReader.h). Both take their words from one vocabulary (Vocabulary.h), and names are
// compared by one identity (NameIdentity.h).
#include <cstddef>
#include <string>
#include <vector>

#include "verdict/DigestClaim.h"
#include "verdict/NameIdentity.h"
#include "verdict/Vocabulary.h"

enum class ReadingMode { Strict, Lenient };

// What a text gives.
struct DigestTextReading {
    std::vector<DigestClaim> claims;
    // The whole text, blanks around it aside, when it is one word (lenient mode) and no digest
    // cut short ("DDAF35A1...", "DDAF35A1\u2026"); else empty.
    std::wstring oneWord;
    // A line of the text held more digests than any listing (lenient mode): there are no
    // claims, and the text gives no verdict.
    bool overwhelmed = false;
};

// Reads the text for the file named fileName (a name without its folder): whether a name in
// the text names that file is part of reading it, since a name tells a table's cells apart.
DigestTextReading ReadDigestText(const std::wstring& text, const std::wstring& fileName, ReadingMode mode);
