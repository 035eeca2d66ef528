/*
 * Picks the digest to compare with the clipboard's text by that text's length alone, and words the
 * outcome as a digest box's name.
 */
#include "ui/Verdict.h"

HashVerdicts ChooseHashVerdicts(const CString& clipboard, const CString& md5, const CString& sha)
{
    const auto compare = [&clipboard](const CString& digest) {
        return clipboard == digest ? Verdict::Match : Verdict::Mismatch;
    };
    // An MD5 digest has 32 hex digits, a SHA-1 digest 40; a text of 41 characters gets no verdict.
    switch (clipboard.GetLength()) {
    case 32:
        return {compare(md5), Verdict::None};
    case 40:
        return {Verdict::None, compare(sha)};
    default:
        return {Verdict::None, Verdict::None};
    }
}

std::wstring DigestBoxName(const std::wstring& digest, Verdict verdict)
{
    switch (verdict) {
    case Verdict::Match:
        return digest + L", matches the clipboard";
    case Verdict::Mismatch:
        return digest + L", does not match the clipboard";
    case Verdict::None:
        break;
    }
    return digest;
}
