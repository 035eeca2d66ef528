/*
 * Compares digest texts with the case of hex letters ignored, and turns a verdict into a colour
 * and a spoken-style text.
 */
#include "verdict/Verdict.h"

namespace {
// A hexadecimal letter in its uppercase form; every other code unit as it is.
wchar_t HexLetterUpper(wchar_t c)
{
    // Only a to f fold, so 'g' and 'G' still differ.
    return c >= L'a' && c <= L'f' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}
} // namespace

Verdict ChooseVerdict(const CString& clipboard, const CString& digest, int textLength)
{
    if (clipboard.GetLength() != textLength)
        return Verdict::None;
    // With textLength 64, a 40-character clipboard has already given None; a 64-character one
    // against an empty digest is a Mismatch.
    if (digest.GetLength() != textLength)
        return Verdict::Mismatch;
    const wchar_t* a = clipboard;
    const wchar_t* b = digest;
    for (int i = 0; i < textLength; ++i)
        if (HexLetterUpper(a[i]) != HexLetterUpper(b[i]))
            return Verdict::Mismatch;
    return Verdict::Match;
}

bool SameDigestText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    // Equal sizes keep b[i] in range; two empty texts count as the same.
    for (size_t i = 0; i < a.size(); ++i)
        if (HexLetterUpper(a[i]) != HexLetterUpper(b[i]))
            return false;
    return true;
}

COLORREF VerdictColour(Verdict verdict, COLORREF neutral)
{
    return verdict == Verdict::Match ? kMatchColour : verdict == Verdict::Mismatch ? kMismatchColour : neutral;
}

std::wstring DigestBoxName(const std::wstring& digest, Verdict verdict)
{
    switch (verdict) {
    case Verdict::Match:
        return digest + L", matches the clipboard";
    case Verdict::Mismatch:
        return digest + L", does not match the clipboard";
    case Verdict::None:
        // None adds no words, so the bare digest is returned.
        break;
    }
    return digest;
}
