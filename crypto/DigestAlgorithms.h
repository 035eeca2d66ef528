#pragma once
// The digests the program computes and shows, in one table: adding a digest is adding a row.
#include <windows.h>
#include <wincrypt.h>

#include <cstddef>

namespace MFC {
namespace Cryptography {

struct DigestAlgorithm {
    ALG_ID algorithm;          // the provider's algorithm id
    const wchar_t* label;      // the dialog's label, also the msg of its link ("SHA")
    const wchar_t* name;       // the digest's name as screen readers say it ("SHA-1")
    int textLength;            // hexadecimal characters of its digest text; a clipboard text of
                               // exactly this length is compared with it
};

// Row numbers of the table, in the order the dialog shows the digests.
enum DigestIndex : size_t { kMD5 = 0, kSHA1 = 1, kSHA256 = 2, kSHA512 = 3, kDigestCount = 4 };

constexpr DigestAlgorithm kDigestAlgorithms[kDigestCount] = {
    {CALG_MD5, L"MD5", L"MD5", 32},
    {CALG_SHA1, L"SHA", L"SHA-1", 40},
    {CALG_SHA_256, L"SHA-256", L"SHA-256", 64},
    {CALG_SHA_512, L"SHA-512", L"SHA-512", 128},
};

// The longest digest text of the table.
constexpr int LongestDigestTextLength()
{
    int longest = 0;
    for (const DigestAlgorithm& a : kDigestAlgorithms)
        longest = a.textLength > longest ? a.textLength : longest;
    return longest;
}

} // namespace Cryptography
} // namespace MFC
