// The verdict on a digest against the clipboard's text, and the colours that show it.
#include <gtest/gtest.h>

#include <string>

#include "crypto/DigestAlgorithms.h"
#include "verdict/Verdict.h"

namespace {

// Uppercase, as the digest side of each comparison; the clipboard side varies in case.
const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
const wchar_t kSHA512[] = L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                          L"2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
// An arbitrary colour handed in by the caller, so that getting it back for None shows it was
// passed through.
constexpr COLORREF kNeutral = RGB(1, 2, 3);

} // namespace

TEST(Verdict, EachVerdictHasItsColour)
{
    EXPECT_EQ(VerdictColour(Verdict::Match, kNeutral), kMatchColour);
    EXPECT_EQ(VerdictColour(Verdict::Mismatch, kNeutral), kMismatchColour);
    EXPECT_EQ(VerdictColour(Verdict::None, kNeutral), kNeutral);
}

// Each clipboard text is compared with all four digests. A length other than the digest's gives
// None, and the right length gives Match or Mismatch, whatever the characters are. One text can
// therefore concern at most one digest.
TEST(Verdict, TheLengthChoosesTheDigestAndOnlyTheCaseOfAToFIsIgnored)
{
    using MFC::Cryptography::kDigestAlgorithms;
    // The digests of "abc": MD5, SHA-1, SHA-256, SHA-512.
    const std::wstring digests[] = {kMD5, kSHA, L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
                                    kSHA512};
    // The digests are indexed together with kDigestAlgorithms, so a new algorithm must stop the
    // build until it has a digest here.
    static_assert(sizeof(digests) / sizeof(digests[0]) == MFC::Cryptography::kDigestCount, "a digest for each row");
    const std::wstring sha256 = digests[2];
    const std::wstring lower = L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    std::wstring mixed = lower;
    // Every third character is taken from the uppercase text, so "ba7816bf" becomes "Ba7816Bf";
    // digits stay as they are.
    for (size_t i = 0; i < mixed.size(); i += 3)
        mixed[i] = sha256[i];
    std::wstring oneOff = lower;
    // The last character changes from d to c, so a comparison that stopped early would miss it.
    oneOff[63] = L'c';
    std::wstring fullWidth = sha256; // a fullwidth 'A' (U+FF21) is no hexadecimal letter
    // The first A is at index 1. The length stays 64, so the text still counts as a SHA-256 and
    // must be a mismatch.
    fullWidth[fullWidth.find(L'A')] = L'\xFF21';
    std::wstring beyondF = lower; // a 'g' where the digest has a digit
    beyondF[3] = L'g';
    // The SHA-512 in lowercase, its first digit wrong.
    const std::wstring sha512OneOff = L"edaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                      L"2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
    const Verdict N = Verdict::None, M = Verdict::Match, X = Verdict::Mismatch;
    struct Case {
        const char* what;
        std::wstring clipboard;
        Verdict md5, sha1, sha256, sha512;
    };
    // The lengths that count are 32, 40, 64 and 128. A blank after the SHA-256 makes 65 characters
    // and gives None everywhere, since nothing is trimmed. The SHA-256 twice makes 128 and is
    // judged as a wrong SHA-512.
    const Case cases[] = {
        {"the SHA-256", sha256, N, N, M, N},
        {"the SHA-256 in lowercase", lower, N, N, M, N},
        {"the SHA-256 in mixed case", mixed, N, N, M, N},
        {"the SHA-256 in lowercase, one digit wrong", oneOff, N, N, X, N},
        {"another 64 characters", std::wstring(64, L'0'), N, N, X, N},
        {"the SHA-256 with a fullwidth letter", fullWidth, N, N, X, N},
        {"the SHA-256 with a letter beyond f", beyondF, N, N, X, N},
        {"the SHA-256 and a blank", sha256 + L" ", N, N, N, N},
        {"a blank and the SHA-256", L" " + sha256, N, N, N, N},
        {"the SHA-256 and CR LF", sha256 + L"\r\n", N, N, N, N},
        {"the MD5 in lowercase", L"900150983cd24fb0d6963f7d28e17f72", M, N, N, N},
        {"the SHA-1 in lowercase", L"a9993e364706816aba3e25717850c26c9cd0d89d", N, M, N, N},
        {"the SHA-1 twice cut to 64", (std::wstring(kSHA) + kSHA).substr(0, 64), N, N, X, N},
        {"empty", L"", N, N, N, N},
        {"the SHA-512", kSHA512, N, N, N, M},
        {"the SHA-512 in lowercase, one digit wrong", sha512OneOff, N, N, N, X},
        {"the SHA-256 twice", sha256 + sha256, N, N, N, X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order must be that of digests and kDigestAlgorithms, because d indexes all three.
        const Verdict want[] = {c.md5, c.sha1, c.sha256, c.sha512};
        for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d)
            EXPECT_EQ(ChooseVerdict(c.clipboard.c_str(), digests[d].c_str(), kDigestAlgorithms[d].textLength), want[d])
                << kDigestAlgorithms[d].label;
    }
    // A digest that failed (empty) never matches: any text of its length is a mismatch.
    EXPECT_EQ(ChooseVerdict(sha256.c_str(), L"", 64), Verdict::Mismatch);
}
