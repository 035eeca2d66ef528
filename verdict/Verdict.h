#pragma once
// The verdict on a digest against the clipboard's text, which the digest boxes show by
// colour, by a mark and to screen readers.
#include <windows.h>

#include <string>

#include "framework/String.h"

enum class Verdict {
    None,     // the clipboard's text is not of this digest's length
    Match,    // it equals the digest text
    Mismatch, // it has the digest's length but differs
};

// The verdict on one digest text: a clipboard text of exactly textLength characters is
// compared with it code unit by code unit, where the letters a-f and A-F count as the same
// (published digests are mostly lowercase, the program's are uppercase); nothing is trimmed.
// A text of any other length gives no verdict.
Verdict ChooseVerdict(const CString& clipboard, const CString& digest, int textLength);

// Two digest texts of the same digits, letter case aside.
bool SameDigestText(const std::wstring& a, const std::wstring& b);

// The text colours of a digest box that show its verdict.
constexpr COLORREF kMatchColour = RGB(4, 124, 5);
constexpr COLORREF kMismatchColour = RGB(186, 75, 20);
// The text colour that shows a verdict: the match or mismatch colour, or the neutral one.
COLORREF VerdictColour(Verdict verdict, COLORREF neutral);

// What a screen reader says for a digest box: the digest's name, then the verdict if there
// is one ("MD5, matches the clipboard").
std::wstring DigestBoxName(const std::wstring& digest, Verdict verdict);
