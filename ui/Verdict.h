#pragma once
// The verdict on a digest against the clipboard's text, which the digest boxes show by
// colour, by a mark and to screen readers.
#include <string>

#include "framework/String.h"

enum class Verdict {
    None,     // the clipboard's text is not of this digest's length
    Match,    // it equals the digest text
    Mismatch, // it has the digest's length but differs
};

struct HashVerdicts {
    Verdict md5;
    Verdict sha;
};

// A text of 32 characters is compared with the MD5 digest text, one of 40 with the SHA-1
// digest text, exactly, code unit by code unit; any other text gives neither a verdict.
HashVerdicts ChooseHashVerdicts(const CString& clipboard, const CString& md5, const CString& sha);

// What a screen reader says for a digest box: the digest's name, then the verdict if there
// is one ("MD5, matches the clipboard").
std::wstring DigestBoxName(const std::wstring& digest, Verdict verdict);
