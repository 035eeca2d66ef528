// The verdict on a digest against the clipboard's text, and the colours that show it.
#include <gtest/gtest.h>

#include <string>

#include "crypto/DigestAlgorithms.h"
#include "verdict/Verdict.h"

namespace {

const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
constexpr COLORREF kNeutral = RGB(1, 2, 3);

} // namespace

TEST(HashColours, TheLengthChoosesTheDigestAndEqualityTheColour)
{
    struct Case {
        const char* what;
        std::wstring clipboard;
        COLORREF md5;
        COLORREF sha;
    };
    const Case cases[] = {
        {"the MD5", kMD5, kMatchColour, kNeutral},
        {"the MD5 in lowercase", L"900150983cd24fb0d6963f7d28e17f72", kMatchColour, kNeutral},
        {"the MD5 and a blank", std::wstring(kMD5) + L" ", kNeutral, kNeutral},
        {"the MD5 and CR LF", std::wstring(kMD5) + L"\r\n", kNeutral, kNeutral},
        {"another 32 characters", std::wstring(32, L'x'), kMismatchColour, kNeutral},
        {"the SHA-1", kSHA, kNeutral, kMatchColour},
        {"another 40 characters", std::wstring(40, L'0'), kNeutral, kMismatchColour},
        {"the MD5 twice is not the SHA-1", std::wstring(kMD5).substr(0, 20) + std::wstring(kMD5).substr(0, 20),
         kNeutral, kMismatchColour},
        {"empty", L"", kNeutral, kNeutral},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HashColours colours = ChooseHashColours(c.clipboard, kMD5, kSHA, kNeutral);
        EXPECT_EQ(colours.md5, c.md5);
        EXPECT_EQ(colours.sha, c.sha);
    }
    // An empty digest never matches: any 32-character text is a mismatch.
    EXPECT_EQ(ChooseHashColours(kMD5, L"", kSHA, kNeutral).md5, kMismatchColour);
}

TEST(Verdict, TheLengthChoosesTheDigestAndOnlyTheCaseOfAToFIsIgnored)
{
    using MFC::Cryptography::kDigestAlgorithms;
    // The digests of "abc": MD5, SHA-1, SHA-256.
    const std::wstring digests[] = {kMD5, kSHA, L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"};
    const std::wstring sha256 = digests[2];
    const std::wstring lower = L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    std::wstring mixed = lower;
    for (size_t i = 0; i < mixed.size(); i += 3)
        mixed[i] = sha256[i];
    std::wstring oneOff = lower;
    oneOff[63] = L'c';
    std::wstring fullWidth = sha256; // a fullwidth 'A' (U+FF21) is no hexadecimal letter
    fullWidth[fullWidth.find(L'A')] = L'\xFF21';
    std::wstring beyondF = lower; // a 'g' where the digest has a digit
    beyondF[3] = L'g';
    const Verdict N = Verdict::None, M = Verdict::Match, X = Verdict::Mismatch;
    struct Case {
        const char* what;
        std::wstring clipboard;
        Verdict md5, sha1, sha256;
    };
    const Case cases[] = {
        {"the SHA-256", sha256, N, N, M},
        {"the SHA-256 in lowercase", lower, N, N, M},
        {"the SHA-256 in mixed case", mixed, N, N, M},
        {"the SHA-256 in lowercase, one digit wrong", oneOff, N, N, X},
        {"another 64 characters", std::wstring(64, L'0'), N, N, X},
        {"the SHA-256 with a fullwidth letter", fullWidth, N, N, X},
        {"the SHA-256 with a letter beyond f", beyondF, N, N, X},
        {"the SHA-256 and a blank", sha256 + L" ", N, N, N},
        {"a blank and the SHA-256", L" " + sha256, N, N, N},
        {"the SHA-256 and CR LF", sha256 + L"\r\n", N, N, N},
        {"the MD5 in lowercase", L"900150983cd24fb0d6963f7d28e17f72", M, N, N},
        {"the SHA-1 in lowercase", L"a9993e364706816aba3e25717850c26c9cd0d89d", N, M, N},
        {"the SHA-1 twice cut to 64", (std::wstring(kSHA) + kSHA).substr(0, 64), N, N, X},
        {"empty", L"", N, N, N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict want[] = {c.md5, c.sha1, c.sha256};
        for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d)
            EXPECT_EQ(ChooseVerdict(c.clipboard.c_str(), digests[d].c_str(), kDigestAlgorithms[d].textLength), want[d])
                << kDigestAlgorithms[d].label;
    }
    // A digest that failed (empty) never matches: any text of its length is a mismatch.
    EXPECT_EQ(ChooseVerdict(sha256.c_str(), L"", 64), Verdict::Mismatch);
}
