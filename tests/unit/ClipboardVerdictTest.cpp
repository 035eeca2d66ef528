// The clipboard's text against the four digests of "abc", in a file named tool.zip: what
// people copy from pages, release notes, terminals and mails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AbcChecksums.h"
#include "verdict/ClipboardVerdict.h"
#include "verdict/LenientReader.h"

namespace {

// Widens each char by itself to one wchar_t, with no code page involved. That is right for ASCII
// such as hex digits; a byte from 0x80 up would be converted by value, not decoded.
std::wstring W(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Wide copies, because the judged texts and the digests compared with them are wide strings, while
// the names used here are narrow. They are built once, before the tests run.
const std::wstring wsha512 = W(sha512), wotherSha512 = W(otherSha512);

// wotherMd5 ends in 73 where the MD5 of "abc" ends in 72. One digit at the very end makes a
// comparison that stops early show up as a wrong match.
const std::wstring wmd5 = W(md5), wsha1 = W(sha1), wsha256 = W(sha256), wotherSha256 = W(otherSha256),
                   wotherSha1 = W(otherSha1), wotherMd5 = L"900150983cd24fb0d6963f7d28e17f73";
// certutil's older output: the byte pairs apart.
std::wstring Pairs(const std::wstring& hex)
{
    std::wstring spaced;
    // The separator goes before a pair, from the second pair on, so no blank stands at either end:
    // "a9993e" becomes "a9 99 3e", and a SHA-1's 40 digits become 59 characters. The parentheses
    // around the conditional matter: without them the + would bind to the empty branch alone, and
    // the later pairs would be lost, leaving blanks.
    for (size_t i = 0; i < hex.size(); i += 2)
        spaced += (i ? L" " : L"") + hex.substr(i, 2);
    return spaced;
}

} // namespace

// The table fixes which evidence may turn a digest red. A bare word of the right length, a label
// or a line naming this file can give X. A digest merely found in running text can give M but not
// X, since nothing there says that it is meant for this file: compare the two "in a sentence"
// rows. To cover another form, add a row; the loop below needs no change.
TEST(ClipboardVerdict, WhatPeopleCopy)
{
    struct Case {
        // Shown by SCOPED_TRACE when a row fails, so it should tell the rows apart.
        const char* what;
        // Owns its characters: many rows join temporaries with +, and a pointer into such a result
        // would dangle once the row was built.
        std::wstring text;
        const char* expected; // MD5, SHA-1, SHA-256, SHA-512: M matches, X differs, - no verdict
    };
    // The first + in a row needs a std::wstring on one side. Literals standing side by side, as in
    // the Get-FileHash rows, are joined by the compiler and need no +. Lengths are chosen with
    // care: the XXH128 value is the MD5 without its first digit plus a 0, again 32 digits, so only
    // its label keeps it from being judged as an MD5. Seventeen groups of eight are 136 digits,
    // the length of none of the four digests.
    const Case cases[] = {
        // One word of a digest's length, as before: equal or not, letter case aside.
        {"the bare digest", wsha256, "--M-"},
        {"the bare digest in uppercase", kSHA256, "--M-"},
        {"a wrong digest", wotherSha256, "--X-"},
        {"64 characters that are no digest", std::wstring(64, L'x'), "--X-"},
        {"the MD5", wmd5, "M---"},
        {"the SHA-1 wrong", wotherSha1, "-X--"},
        {"empty", L"", "----"},
        // Blanks that copying brings along.
        {"a double-click's trailing blank", wsha256 + L" ", "--M-"},
        {"a triple-click's CR LF", wsha256 + L"\r\n", "--M-"},
        {"a trailing LF", wsha256 + L"\n", "--M-"},
        {"leading blanks and a tab", L"  \t" + wsha256, "--M-"},
        {"no-break spaces", L"\x00A0" + wsha256 + L"\x00A0", "--M-"},
        {"a zero-width space and a byte-order mark", L"\xFEFF" + wsha256 + L"\x200B", "--M-"},
        {"a wrong digest with a line break", wotherSha256 + L"\r\n", "--X-"},
        // Labels.
        {"SHA256: hex", L"SHA256: " + wsha256, "--M-"},
        {"sha256:hex", L"sha256:" + wsha256, "--M-"},
        {"sha256:hex wrong", L"sha256:" + wotherSha256, "--X-"},
        {"SHA-256 = hex", L"SHA-256 = " + wsha256, "--M-"},
        {"SHA2-256: hex", L"SHA2-256: " + wsha256, "--M-"},
        {"SHA256 checksum: hex", L"SHA256 checksum: " + wsha256, "--M-"},
        {"three words before the digest", L"SHA-1 checksum, signed copy: " + wotherSha1, "-X--"},
        {"a label that names this file", L"SHA256 of tool.zip: " + wotherSha256, "--X-"},
        {"a label that names another file", L"SHA256 of other.zip: " + wotherSha256, "----"},
        {"four words before the digest decide nothing", L"SHA-1 digest is this one here " + wotherSha1, "----"},
        {"a label on its own line, the digest on the next", L"SHA-256:\r\n" + wotherSha256 + L"\r\n", "--X-"},
        {"a label of the wrong length", L"MD5: " + wotherSha256, "----"},
        {"a block of three labelled lines", L"MD5: " + wmd5 + L"\nSHA-1: " + wsha1 + L"\nSHA-256: " + wsha256 + L"\n",
         "MMM-"},
        {"a block with one wrong line", L"MD5: " + wmd5 + L"\nSHA-1: " + wotherSha1 + L"\nSHA-256: " + wsha256,
         "MXM-"},
        {"a generic label goes by length", L"Checksum: " + wotherSha256, "--X-"},
        {"Hash: hex", L"Hash: " + wmd5, "M---"},
        {"SHA-2: hex", L"SHA-2: " + wsha256, "--M-"},
        {"BLAKE3 of 64 digits", L"BLAKE3: " + wotherSha256, "----"},
        {"SHA3-256 of 64 digits", L"SHA3-256: " + wotherSha256, "----"},
        {"SHA-512/256 of 64 digits", L"SHA-512/256: " + wotherSha256, "----"},
        {"BLAKE2b, CRC32, xxHash, MD4, RIPEMD-160",
         L"BLAKE2b: " + wotherSha256 + L"\nCRC32: 352441c2\nXXH128: " + W(md5).substr(1) + L"0\nMD4: " +
             std::wstring(32, L'a') + L"\nRIPEMD-160: " + wotherSha1,
         "----"},
        {"another algorithm's label on our digest still shows it", L"BLAKE3: " + wsha256, "--M-"},
        // Windows' own tools.
        {"certutil", L"SHA256 hash of tool.zip:\r\n" + wsha256 + L"\r\nCertUtil: -hashfile command completed successfully.\r\n",
         "--M-"},
        {"certutil with byte pairs apart", L"SHA1 hash of file tool.zip:\r\n" + Pairs(wotherSha1) + L"\r\n", "-X--"},
        {"certutil with a path", L"MD5 hash of C:\\Users\\me\\Downloads\\tool.zip:\r\n" + Pairs(wmd5), "M---"},
        {"certutil of another file", L"SHA256 hash of other.zip:\r\n" + wotherSha256 + L"\r\n", "----"},
        {"a Get-FileHash row with a full path",
         L"Algorithm       Hash                                                                   Path\r\n"
         L"---------       ----                                                                   ----\r\n"
         L"SHA256          " + W(sha256) + L"       C:\\Users\\me\\Downloads\\tool.zip\r\n",
         "--M-"},
        {"Get-FileHash as a list",
         L"Algorithm : SHA256\r\nHash      : " + wotherSha256 + L"\r\nPath      : C:\\Users\\me\\tool.zip\r\n", "--X-"},
        {"Get-FileHash as a list, of another file",
         L"Algorithm : SHA256\r\nHash      : " + wotherSha256 + L"\r\nPath      : C:\\Users\\me\\other.zip\r\n",
         "----"},
        {"a Get-FileHash row for another file", L"SHA256          " + wotherSha256 + L"       C:\\dir\\other.zip",
         "----"},
        // Named lines.
        {"a GNU line", wsha256 + L"  tool.zip", "--M-"},
        {"a binary-mode line", wsha256 + L" *tool.zip\n", "--M-"},
        {"a line with one blank", wsha256 + L" tool.zip", "--M-"},
        {"a line with a no-break space", wsha256 + L"\x00A0tool.zip", "--M-"},
        {"a line with a folder", wotherSha256 + L"  dist/tool.zip", "--X-"},
        {"a BSD line", L"SHA256 (tool.zip) = " + wsha256, "--M-"},
        {"an OpenSSL line", L"SHA2-256(tool.zip)= " + wotherSha256, "--X-"},
        {"an OpenSSL MD5 line", L"MD5(tool.zip)= " + wmd5, "M---"},
        {"a BSD line of another file", L"SHA256 (other.zip) = " + wotherSha256, "----"},
        {"a BSD line of another algorithm", L"SHA3-512 (tool.zip) = " + std::wstring(128, L'0'), "----"},
        {"a listing holding this file",
         W(otherSha256) + L"  other.zip\n" + wsha256 + L"  tool.zip\n" + wotherSha256 + L"  more.zip\n", "--M-"},
        {"a listing whose line for this file is wrong",
         wsha256 + L"  other.zip\n" + wotherSha256 + L"  tool.zip\n", "--X-"},
        {"a listing of other files only", wotherSha256 + L"  other.zip\n" + wotherSha256 + L"  more.zip\n", "----"},
        {"this file twice, once wrong", wsha256 + L"  tool.zip\n" + wotherSha256 + L"  tool.zip\n", "--X-"},
        {"a GNU line under a b3sum heading never differs", L"$ b3sum tool.zip\n" + wotherSha256 + L"  tool.zip\n",
         "----"},
        {"but still matches", L"b3sum:\n" + wsha256 + L"  tool.zip\n", "--M-"},
        {"a SHA3-256 heading", L"SHA3-256 checksums\n" + wotherSha256 + L"  tool.zip\n", "----"},
        {"another algorithm of another length leaves it", L"CRC32 sums\n" + wotherSha256 + L"  tool.zip\n", "--X-"},
        {"a label and a listing disagree: red wins", L"SHA256: " + wsha256 + L"\n" + wotherSha256 + L"  tool.zip",
         "--X-"},
        // The digest anywhere.
        {"in a sentence", L"The SHA-256 of the download is " + wsha256 + L", as published.", "--M-"},
        {"a wrong digest in a sentence", L"The SHA-256 of the download is " + wotherSha256 + L".", "----"},
        {"inside a longer hexadecimal word is not a whole word", L"x " + wsha256 + L"0", "----"},
        {"a line of another file in another script",
         wotherSha256 + L"  \x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430.zip", "----"},
        // SHA-512 by the same rules.
        {"the bare SHA-512", wsha512, "---M"},
        {"the bare SHA-512 in uppercase", kSHA512, "---M"},
        {"the SHA-512 with one digit off", wotherSha512 + L"\r\n", "---X"},
        {"SHA512: hex", L"SHA512: " + wsha512, "---M"},
        {"SHA-512: hex wrong", L"SHA-512: " + wotherSha512, "---X"},
        {"SHA2-512: hex", L"SHA2-512: " + wsha512, "---M"},
        {"sha512:hex wrong", L"sha512:" + wotherSha512, "---X"},
        {"a block of four labelled lines",
         L"MD5: " + wmd5 + L"\nSHA-1: " + wsha1 + L"\nSHA-256: " + wsha256 + L"\nSHA-512: " + wsha512 + L"\n", "MMMM"},
        {"a sha512sum line", wsha512 + L" *tool.zip", "---M"},
        {"a BSD SHA512 line", L"SHA512 (tool.zip) = " + wotherSha512, "---X"},
        {"an OpenSSL SHA2-512 line", L"SHA2-512(tool.zip)= " + wsha512, "---M"},
        {"an OpenSSL SHA512 line", L"SHA512(tool.zip)= " + wotherSha512, "---X"},
        {"certutil SHA512",
         L"SHA512 hash of tool.zip:\r\n" + wsha512 + L"\r\nCertUtil: -hashfile command completed successfully.\r\n",
         "---M"},
        {"certutil SHA512 with byte pairs apart", L"SHA512 hash of file tool.zip:\r\n" + Pairs(wotherSha512) + L"\r\n",
         "---X"},
        {"Get-FileHash as a list, SHA512",
         L"Algorithm : SHA512\r\nHash      : " + kSHA512 + L"\r\nPath      : C:\\Users\\me\\tool.zip\r\n", "---M"},
        {"a Get-FileHash row with a SHA512 in full", L"SHA512          " + wotherSha512 + L"       C:\\dl\\tool.zip",
         "---X"},
        // gpg's groups, as it writes them.
        {"gpg's MD5", L"tool.zip: 90 01 50 98 3C D2 4F B0  D6 96 3F 7D 28 E1 7F 72\n", "M---"},
        {"gpg's SHA-1", L"tool.zip: A999 3E36 4706 816A BA3E  2571 7850 C26C 9CD0 D89D\n", "-M--"},
        {"gpg's SHA-512",
         L"tool.zip: DDAF35A1 93617ABA CC417349 AE204131 12E6FA4E 89A97EA2 0A9EEEE6\n"
         L"          4B55D39A 2192992A 274FC1A8 36BA3C23 A3FEEBBD 454D4423 643CE80E\n"
         L"          2A9AC94F A54CA49F\n",
         "---M"},
        {"gpg's groups going on without an indent",
         L"tool.zip: 0B7816BF 8F01CFEA 414140DE 5DAE2223 B00361A3 96177A9C B410FF61\nF20015AD", "----"},
        {"seventeen groups of eight", Grouped(L"tool.zip", wotherSha512 + L"00000000", 8, 7), "----"},
        {"a key's fingerprint in fours", L"Primary key fingerprint: " + Grouped(L"x", wotherSha1, 4, 10).substr(3),
         "----"},
    };
    // EXPECT_EQ, unlike ASSERT_EQ, goes on after a failure, so one run reports the failing rows
    // together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Describe turns the verdicts into the four-letter form of the expected column, so a
        // failure prints as, say, "--X-" against "--M-".
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(c.text, L"tool.zip", kAll)), c.expected);
    }
}

// The name has to match in the three line shapes that carry one: digest first, digest first with
// the binary mark, and the BSD form. If the name were taken for another file's, each of these
// checks would see "----" instead.
TEST(ClipboardVerdict, NamesCompareAsWindowsComparesThem)
{
    // Cyrillic "Программа.zip", in another letter case on the clipboard.
    const std::wstring name = L"\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430.zip";
    // Both the Cyrillic letters and the extension change case. Each small letter here lies 0x20
    // above its capital (U+0440 against U+0420), so folding that knows ASCII alone would equate
    // ".ZIP" with ".zip" but leave the names different.
    const std::wstring upper = L"\x041F\x0420\x041E\x0413\x0420\x0410\x041C\x041C\x0410.ZIP";
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wsha256 + L"  " + upper, name, kAll)), "--M-");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wotherSha256 + L" *" + name, name, kAll)), "--X-");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(L"SHA256 (" + name + L") = " + wsha256, name, kAll)), "--M-");
}

// The rows hold the SHA-256 that would match if it were known. A missing digest must not turn into
// a match, and it must not make a label or a named line red either, because there is nothing to
// hold the claim against.
TEST(ClipboardVerdict, ADigestNotComputedIsNeverAMatch)
{
    // The places follow the order of the verdict letters: MD5, SHA-1, SHA-256, SHA-512. Here the
    // third is the one that is not there.
    const ComputedDigests noSha256 = {kMD5, kSHA1, L"", kSHA512};
    struct Case {
        const char* what;
        std::wstring text;
        // Four letters in the same order and with the same meaning as in the table above.
        const char* expected;
    };
    // The first row is the exception: a lone word of 64 characters is judged by its length, and
    // whatever does not equal the digest is X. The last row shows that the missing SHA-256 leaves
    // the MD5 on the line above it with its own verdict.
    const Case cases[] = {
        {"one word of its length, as before", wsha256, "--X-"},
        {"a label", L"SHA256: " + wsha256, "----"},
        {"a named line", wsha256 + L"  tool.zip", "----"},
        {"in a sentence", L"it is " + wsha256, "----"},
        {"the other digests still", L"MD5: " + wmd5 + L"\nSHA256: " + wsha256, "M---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(c.text, L"tool.zip", noSha256)), c.expected);
    }
}

// The limit counts wchar_t units and is inclusive: a text of exactly kLongestClipboardText is
// judged, one unit more is not. A text over the limit is not cut and judged by its beginning,
// although this file's line stands first in it.
TEST(ClipboardVerdict, ALongTextGivesNoVerdict)
{
    // A listing that holds this file's line, as long as the limit, and one unit longer.
    std::wstring listing = wsha256 + L"  tool.zip\n";
    // 64 digits, two blanks, nine characters of name and a line feed: 76 units a line.
    const std::wstring other = wotherSha256 + L"  other.zip\n";
    // The size is tested before a line is added, so the listing stays within the limit and the
    // last line is whole.
    while (listing.size() + other.size() <= kLongestClipboardText)
        listing += other;
    // The loop stops when fewer than 76 units are left, so this appends at most 75 blanks and cuts
    // nothing off. Blanks after the last line feed name no file and leave the verdict alone.
    listing.resize(kLongestClipboardText, L' ');
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(listing, L"tool.zip", kAll)), "--M-");
    // The extra unit is a blank, which changes nothing in what the text says, so the length alone
    // takes the verdict away.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(listing + L" ", L"tool.zip", kAll)), "----");
    // Twice the limit.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(std::wstring(2 * kLongestClipboardText, L'a'), L"tool.zip", kAll)),
              "----");
}

// A line with more digests than any listing puts on one line (one line of distinct 8-digit hex
// words, which once took minutes to read) makes the whole text give no verdict: never one from
// its first digests. A line at that bound is read as any other.
TEST(ClipboardVerdict, ALineOfMoreDigestsThanAnyListingGivesNoVerdict)
{
    // Makes distinct 8-digit hex words from a number. The loop fills the places from the right,
    // four bits at a time, and the ninth element stays zero as the terminator. The first digit is
    // then replaced by f, so no word consists of decimal digits alone: 1 gives "f0000001" and 26
    // gives "f000001a". Words stay distinct up to 16^7 numbers, as seven digits are kept.
    auto word = [](size_t n) {
        wchar_t hex[9] = {};
        for (int i = 7; i >= 0; --i, n >>= 4)
            hex[i] = L"0123456789abcdef"[n & 15];
        return std::wstring(L"f") + (hex + 1);
    };
    // The file's SHA-256 is the first digest of the line and counts towards the bound.
    std::wstring atBound = L"The SHA-256 is " + wsha256 + L"; the builds:";
    // Starting at 1 adds kMostDigestsInLine - 1 words, which together with the SHA-256 make
    // exactly the bound. Starting at 0 would put the line one over it, and the first check below
    // would fail.
    for (size_t n = 1; n < kMostDigestsInLine; ++n)
        atBound += L" " + word(n);
    // One word more, with a number not used yet, so this line differs from the other by a single
    // digest.
    const std::wstring overBound = atBound + L" " + word(kMostDigestsInLine);
    // At the bound the line is read as a sentence holding our digest, hence green.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(atBound, L"tool.zip", kAll)), "--M-");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(overBound, L"tool.zip", kAll)), "----");
    // Also where this file's own line comes first, and the long line after it.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wsha256 + L"  tool.zip\n" + overBound, L"tool.zip", kAll)), "----");
}

namespace {

// A row for the tests that check the note as well as the verdicts; ExpectJudged runs it.
struct Judged {
    const char* what;
    std::wstring text;
    const char* expected; // MD5, SHA-1, SHA-256, SHA-512 as above
    // Compared by content with the note's text. Write L"" where no line is expected; a null
    // pointer must not be used, since it would be read as a string.
    const wchar_t* note;  // what the line under the digests says
};

// Takes the verdicts and the note from one judgement, so a row proves that they fit together. The
// file's name is a parameter because the same row can be judged for several names, as the test of
// renamed downloads does.
void ExpectJudged(const Judged& c, const std::wstring& fileName)
{
    // A failure below is reported at this function's own lines, whichever test called it; the
    // trace tells which row it was.
    SCOPED_TRACE(c.what);
    const ClipboardJudgement judged = JudgeClipboard(c.text, fileName, kAll);
    EXPECT_EQ(Describe(judged.verdicts), c.expected);
    EXPECT_EQ(ClipboardNoteText(judged), c.note);
}

} // namespace

// A text that lists this file with another digest never makes our digest green, whatever
// else it lists; a download from a mirror that served another release is red.
TEST(ClipboardVerdict, ClaimsAboutThisFileDecide)
{
    // The file judged has the digest b but is called tool-2.0.zip, for which the page gives a.
    // Simply searching the text for the file's digest would find b beside tool-1.9.zip and show
    // green, which is what these rows rule out.
    const std::wstring a = wotherSha256, b = wsha256; // the page's digest, and the file's
    // A wrong digest claimed for this file is X with no note. If the text gives our digest to
    // another name and makes no claim about this file, there is no colour but a note. With no name
    // beside it, our digest is green. Most rows repeat one claim in another layout, so that the
    // outcome does not hang on the form of the line.
    const Judged cases[] = {
        {"a release table, name first, swapped by the mirror",
         L"tool-2.0.zip\t" + a + L"\ntool-1.9.zip\t" + b + L"\n", "--X-", L""},
        {"the same as name: hex", L"tool-2.0.zip: " + a + L"\ntool-1.9.zip: " + b, "--X-", L""},
        {"the same as name  hex", L"tool-2.0.zip  " + a + L"\ntool-1.9.zip  " + b, "--X-", L""},
        {"the same as a Markdown table",
         L"| File | SHA-256 |\n|---|---|\n| tool-2.0.zip | " + a + L" |\n| tool-1.9.zip | " + b + L" |", "--X-", L""},
        {"a long sentence before the digest",
         L"SHA-256 checksum of the file tool-2.0.zip: " + a + L"\nSHA-256 checksum of the file tool-1.9.zip: " + b,
         "--X-", L""},
        {"a BLAKE3 remark beside a GNU listing",
         a + L"  tool-2.0.zip\n" + b + L"  tool-1.9.zip\nBLAKE3 sums are on the release page too.", "--X-", L""},
        {"a name with three blanks before it", a + L"   tool-2.0.zip\n" + b + L"  tool-1.9.zip", "--X-", L""},
        {"a name with a trailing left-to-right mark", a + L"  tool-2.0.zip\x200E\n" + b + L"  tool-1.9.zip", "--X-",
         L""},
        {"a name in quotes and backticks", L"`tool-2.0.zip`: `" + a + L"`\n\"tool-1.9.zip\": " + b, "--X-", L""},
        // Our digest beside another name only: no colour, and the line says so.
        {"our digest for another file", b + L"  tool-1.9.zip", "----",
         L"The clipboard lists this SHA-256 for tool-1.9.zip."},
        {"this file's name only in prose",
         L"Download tool-2.0.zip from the mirror.\n" + b + L"  tool-1.9.zip\n", "----",
         L"The clipboard lists this SHA-256 for tool-1.9.zip."},
        {"our digest with no name beside it is green", L"Use this: " + b + L" (checked twice)", "--M-", L""},
    };
    // The two names differ in their version alone, so a comparison of anything less than the whole
    // name would mix up the lines.
    for (const Judged& c : cases)
        ExpectJudged(c, L"tool-2.0.zip");
}

// Several digests for the same name, told apart by a folder or a qualifier: the one that
// matches is green, and the line names it.
TEST(ClipboardVerdict, VariantsToldApartAreNamed)
{
    // Both digests are listed for builds that share the name tool.exe, and the file matches the
    // second one.
    const std::wstring w = wotherSha256, r = wsha256; // x64's digest, and the file's (ARM64)
    // Two digests for one name are alternatives if a folder or a qualifier tells them apart: one
    // match is then enough for green, and the note says which. Without such a difference they
    // contradict each other, and the wrong one makes it red. The note stays empty where the other
    // digest belongs to another file name, as with tool-mac.zip, because there is no choice of
    // builds to report.
    const Judged cases[] = {
        {"qualifiers in parentheses", L"SHA-256 (Windows x64): " + w + L"\nSHA-256 (Windows ARM64): " + r, "--M-",
         L"SHA-256 matches (Windows ARM64)."},
        {"folders in a GNU listing", w + L"  win-x64/tool.exe\n" + r + L"  win-arm64/tool.exe", "--M-",
         L"SHA-256 matches win-arm64/tool.exe."},
        {"a version after for", L"SHA256 for v2.0: " + w + L"\nSHA256 for v1.9: " + r, "--M-",
         L"SHA-256 matches (v1.9)."},
        {"a label naming each file, the digest on the next line",
         L"SHA-256 for tool-mac.zip:\n" + w + L"\nSHA-256 for tool.exe:\n" + r + L"\n", "--M-", L""},
        {"name lines", L"tool-mac.zip:\n" + w + L"\n\ntool.exe:\n" + r + L"\n", "--M-", L""},
        {"name lines with folders", L"win-x64/tool.exe:\n" + w + L"\n\nwin-arm64/tool.exe:\n" + r + L"\n", "--M-",
         L"SHA-256 matches win-arm64/tool.exe."},
        {"labels naming each build, the digest on the next line",
         L"SHA-256 of x64/tool.exe:\n" + w + L"\nSHA-256 of arm64/tool.exe:\n" + r + L"\n", "--M-",
         L"SHA-256 matches arm64/tool.exe."},
        {"name lines with labels", L"tool.exe\nMD5: " + wmd5 + L"\nSHA-256: " + r + L"\n\ntool-mac.zip\nSHA-256: " + w,
         "M-M-", L""},
        {"the same name twice without a folder is no variant", w + L"  tool.exe\n" + r + L"  tool.exe", "--X-", L""},
        {"a folder and no folder", w + L"  tool.exe\n" + r + L"  arm64/tool.exe", "--M-",
         L"SHA-256 matches arm64/tool.exe."},
        {"a qualifier that matches nothing", L"SHA-256 (Windows x64): " + w, "--X-", L""},
    };
    for (const Judged& c : cases)
        ExpectJudged(c, L"tool.exe");
}

// Labels and headings of other algorithms speak for their own lines, not for the whole text.
TEST(ClipboardVerdict, OtherAlgorithmsSpeakOnlyWhereTheyStand)
{
    // Both are wrong digests, so the letter shows how a line was understood: X means that it was
    // taken as a claim about our algorithm, "-" that another algorithm of the same length may be
    // meant.
    const std::wstring x = wotherSha256, y = wotherSha512;
    // A heading covers the digest lines under it, even across a blank line, until a line that is
    // no digest. Under a foreign or ambiguous heading a digest cannot be red, but an equal one is
    // still green. The cut cells are 68 + 3 and 70 + 1, both 71 characters. Alone, 61 + 3 make 64
    // and 127 + 1 make 128, the lengths of a SHA-256 and a SHA-512; a bare word that long would be
    // X, so the dots or the ellipsis must be recognised first.
    const Judged cases[] = {
        {"CRC and SHA-256 in a heading", L"Checksums (CRC and SHA-256):\n" + x + L"  tool.zip", "--X-", L""},
        {"CRC in a file's name", x + L"  tool.zip\n" + wotherSha256 + L"  crc.zip", "--X-", L""},
        {"a sentence about SHA-3", L"We moved to SHA-3 last year.\n" + x + L"  tool.zip", "--X-", L""},
        {"for Windows is no file", L"SHA-256 for Windows: " + x, "--X-", L""},
        {"a bullet", L"- SHA256: " + x, "--X-", L""},
        {"a closing period", L"SHA256: " + x + L".", "--X-", L""},
        {"backticks", L"SHA256: `" + x + L"`", "--X-", L""},
        {"a BLAKE3 heading over a blank line", L"BLAKE3 checksums\n\n" + x + L"  tool.zip", "----", L""},
        {"and it still matches", L"BLAKE3 checksums\n\n" + wsha256 + L"  tool.zip", "--M-", L""},
        {"a heading naming ours and another of the length", L"Verify with sha256sum or b3sum:\n" + x + L"  tool.zip",
         "----", L""},
        {"which can match", L"Verify with sha256sum or b3sum:\n" + wsha256 + L"  tool.zip", "--M-", L""},
        {"a heading ends at a line that is no digest", L"BLAKE3 checksums\nThe SHA-256 of it:\n" + x + L"  tool.zip",
         "--X-", L""},
        {"SHA512_256", L"SHA512_256 checksums\n" + x + L"  tool.zip", "----", L""},
        {"SHA512-256", L"SHA512-256: " + x, "----", L""},
        {"GOST12-256", L"GOST12-256 (tool.zip) = " + x, "----", L""},
        {"SNEFRU-256", L"SNEFRU-256 sums\n" + x + L"  tool.zip", "----", L""},
        {"HAS-160 of 40 digits", L"HAS-160: " + wotherSha1, "----", L""},
        {"a tool we do not know", L"foosum:\n" + x, "----", L""},
        {"a digest cut short", L"SHA256: " + x.substr(0, 16) + L"\x2026", "----", L""},
        {"cut short with three dots", x.substr(0, 20) + L"...  tool.zip", "----", L""},
        {"a cut digest is no heading", L"SHA256: " + x.substr(0, 12) + L"...\n" + x + L"  tool.zip", "--X-", L""},
        // Get-FileHash's table cuts a SHA-512 short: Windows PowerShell with three dots, PowerShell 7
        // with an ellipsis; alone, the cell is as long as a digest of ours.
        {"Get-FileHash's table, cut with three dots",
         L"Algorithm       Hash                                                                   Path\r\n"
         L"---------       ----                                                                   ----\r\n"
         L"SHA512          " + y.substr(0, 68) + L"...   C:\\Users\\me\\tool.zip\r\n",
         "----", L""},
        {"and with an ellipsis", L"SHA512          " + y.substr(0, 70) + L"\x2026 C:\\Users\\me\\tool.zip", "----",
         L""},
        {"its cell alone, 64 characters", y.substr(0, 61) + L"...", "----", L""},
        {"its cell alone, 128 characters", y.substr(0, 127) + L"\x2026", "----", L""},
        // Other algorithms of SHA-512's length.
        {"BLAKE2b", L"BLAKE2b: " + y, "----", L""},
        {"BLAKE2b-512", L"BLAKE2b-512: " + y, "----", L""},
        {"BLAKE2b-512 in the OpenSSL form", L"BLAKE2B-512(tool.zip)= " + y, "----", L""},
        {"b2sum's line under its command", L"$ b2sum tool.zip\n" + y + L"  tool.zip", "----", L""},
        {"b2sum: hex", L"b2sum: " + y, "----", L""},
        {"SHA3-512", L"SHA3-512: " + y, "----", L""},
        {"Whirlpool", L"Whirlpool: " + y, "----", L""},
        {"Skein-512", L"Skein-512: " + y, "----", L""},
        {"Skein-512 in the BSD form", L"Skein-512 (tool.zip) = " + y, "----", L""},
    };
    for (const Judged& c : cases)
        ExpectJudged(c, L"tool.zip");
}

// gpg --print-md ALGO FILE: each digest in its groups, here over three lines, names its file by
// the name before the colon, as "name: hex" does.
TEST(ClipboardVerdict, GpgsGroupsNameTheirFile)
{
    // One row for each algorithm, found by the digest's index in the loop below.
    struct Row {
        std::wstring digest, other; // the file's, and another
        // Hex digits in a group, and groups on a line.
        size_t width, perLine;
    };
    // The layouts all wrap to three lines. MD5: 32 digits in 16 pairs, as 6, 6 and 4. SHA-1: ten
    // groups of four, as 4, 4 and 2. SHA-256: eight groups of eight, as 3, 3 and 2. SHA-512:
    // sixteen groups of eight, as 7, 7 and 2. The rows must keep the order of the verdicts,
    // because one index picks the row, the name and the letter.
    const Row rows[] = {{kMD5, wotherMd5, 2, 6},
                        {kSHA1, wotherSha1, 4, 4},
                        {kSHA256, wotherSha256, 8, 3},
                        {kSHA512, wotherSha512, 8, 7}};
    // Adding a digest to the count without a row here stops the build, instead of letting the loop
    // read past the end of the array.
    static_assert(sizeof(rows) / sizeof(rows[0]) == kChecksumDigestCount, "a row for each digest");
    for (size_t d = 0; d < kChecksumDigestCount; ++d) {
        const Row& r = rows[d];
        // The digest's name is wide text; testing::Message converts it for the narrow trace.
        SCOPED_TRACE(testing::Message() << ChecksumDigestName(d));
        // mismatch is copied while match is still all dashes, so the letters must be set
        // afterwards. For d = 2 they become "--M-" and "--X-".
        std::string match(kChecksumDigestCount, '-'), mismatch = match;
        match[d] = 'M';
        mismatch[d] = 'X';
        auto grouped = [&](const wchar_t* name, const std::wstring& hex) {
            return Grouped(name, hex, r.width, r.perLine);
        };
        const std::wstring text = grouped(L"tool.zip", r.digest);
        // Three lines have two line feeds between them and none at the end. This makes sure that
        // the checks below really join a digest from several lines.
        EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 2);
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(text, L"tool.zip", kAll)), match);
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(grouped(L"tool.zip", r.other), L"tool.zip", kAll)), mismatch);
        // Another file's: no verdict, and our digest beside its name is told.
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(grouped(L"other.zip", r.other), L"tool.zip", kAll)), "----");
        // Both the verdicts and the note are needed here: the dashes alone would not show whether
        // the digest was recognised at all.
        const ClipboardJudgement listed = JudgeClipboard(grouped(L"tool-1.9.zip", r.digest), L"tool.zip", kAll);
        EXPECT_EQ(Describe(listed.verdicts), "----");
        EXPECT_EQ(ClipboardNoteText(listed),
                  L"The clipboard lists this " + std::wstring(ChecksumDigestName(d)) + L" for tool-1.9.zip.");
        // Among other files' lines, this file's decides.
        const std::wstring both = grouped(L"tool-1.9.zip", r.digest) + L"\n" + grouped(L"tool.zip", r.other);
        // Our digest is in the text, but for tool-1.9.zip, while tool.zip has a wrong one, so the
        // result is red. It also shows that the first digest ends where the next name begins,
        // rather than running on into its groups.
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(both, L"tool.zip", kAll)), mismatch);
    }
}

// A browser that finds the name taken puts a number in parentheses before the extension. The page
// still lists the name without it, so a line with that plain name has to count as this file's, for
// red as well as for green.
TEST(ClipboardVerdict, ADownloadRenamedByTheBrowserIsNamedByItsName)
{
    const Judged cases[] = {
        {"the right bytes", wsha256 + L"  tool-2.0.zip", "--M-", L""},
        {"wrong bytes", wotherSha256 + L"  tool-2.0.zip", "--X-", L""},
        {"a BSD line", L"SHA256 (tool-2.0.zip) = " + wotherSha256, "--X-", L""},
    };
    for (const Judged& c : cases) {
        // The marker after a blank, and in the next call directly after the name; both must lead
        // back to tool-2.0.zip.
        ExpectJudged(c, L"tool-2.0 (1).zip");
        ExpectJudged(c, L"tool-2.0(2).zip");
    }
    // A name without an extension.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wotherSha256 + L"  tool", L"tool (3)", kAll)), "--X-");
    // The marker is taken from the file's name only: a name in the text that carries one is
    // another file's, and a numbered name is never another number's.
    const Judged marked[] = {
        {"a listed name with a marker", wsha256 + L"  tool (1).zip", "----",
         L"The clipboard lists this SHA-256 for tool (1).zip."},
        {"another number", wsha256 + L"  firmware(12).bin", "----",
         L"The clipboard lists this SHA-256 for firmware(12).bin."},
    };
    // The file's name has no marker, and the one in the text is not removed, so the two remain
    // different files and our digest is reported in the note.
    ExpectJudged(marked[0], L"tool.zip");
    // Taking the marker from the file's name gives firmware.bin, which still differs from the
    // listed firmware(12).bin. If markers were removed on both sides, the two would wrongly become
    // one name.
    ExpectJudged(marked[1], L"firmware(13).bin");
    // A line that names the download by its own name decides; the name before the marker then
    // names another file.
    ExpectJudged({"the marked name itself", wotherSha256 + L"  firmware(13).bin\n" + wsha256 + L"  firmware.bin", "--X-",
                  L""},
                 L"firmware(13).bin");
    // The same two names with the digests exchanged. If firmware.bin still counted as this file
    // beside the exact name, its wrong digest would turn the result red.
    ExpectJudged({"the marked name itself, right", wsha256 + L"  firmware(13).bin\n" + wotherSha256 + L"  firmware.bin",
                  "--M-", L""},
                 L"firmware(13).bin");
    // A different name is still another file.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wotherSha256 + L"  tool-2.0.zip", L"tool-2.1.zip", kAll)), "----");
}

// One accented letter can be a single unit, U+00E9, or a plain e followed by U+0301. The strings
// differ in length and content but are canonically equivalent in Unicode, so a listing made on
// another system must still find the file.
TEST(ClipboardVerdict, NamesInAnotherNormalFormAreTheSameName)
{
    // "café.zip" composed, and with the accent apart (as macOS writes it).
    const std::wstring composed = L"caf\x00E9.zip", decomposed = L"cafe\x0301.zip";
    // Wrong digests are the sharper check: X appears only if the line was taken as this file's,
    // whereas a failed name comparison would give "----". The next line swaps the forms, since
    // either side may be the decomposed one.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wotherSha256 + L"  " + decomposed, composed, kAll)), "--X-");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wotherSha256 + L"  " + composed, decomposed, kAll)), "--X-");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wsha256 + L"  " + decomposed, composed, kAll)), "--M-");
    // A name longer than any file's name is compared as it stands, not composed: it names
    // another file, even where composed it would be this one's.
    std::wstring longComposed, longDecomposed;
    // With ".zip" the composed name has 154 units and the decomposed one 304, beyond the 255 that
    // Windows file systems commonly allow for a name.
    for (int i = 0; i < 150; ++i) {
        longComposed += L'\x00E9';
        longDecomposed += L"e\x0301";
    }
    const ClipboardJudgement judged = JudgeClipboard(wsha256 + L"  " + longDecomposed + L".zip", longComposed + L".zip", kAll);
    EXPECT_EQ(Describe(judged.verdicts), "----");
    // Looks for the beginning of the note alone, as a long name is cut. The plain "e" after "for"
    // shows that the name was left as it stood: composed, it would start with U+00E9.
    EXPECT_NE(ClipboardNoteText(judged).find(L"The clipboard lists this SHA-256 for e"), std::wstring::npos);
}

// A name in the note comes from whatever was copied, so it is cleaned and shortened before it is
// shown. In the first text the escape \x202E ends at the p, the first character that is no hex
// digit; a name going on with a to f there would need its literal split.
TEST(ClipboardVerdict, NamesFromTheTextAreShownSafely)
{
    // A right-to-left override would show the name backwards; a long name is cut short.
    const ClipboardJudgement rlo =
        JudgeClipboard(wsha256 + L"  evil\x202Epiz.exe", L"tool.zip", kAll);
    // The override is dropped, not replaced. Left in, it would display "piz.exe" reversed, and the
    // name would look like "evilexe.zip".
    EXPECT_EQ(ClipboardNoteText(rlo), L"The clipboard lists this SHA-256 for evilpiz.exe.");
    const ClipboardJudgement longName =
        JudgeClipboard(wsha256 + L"  " + std::wstring(300, L'a') + L".zip", L"tool.zip", kAll);
    const std::wstring note = ClipboardNoteText(longName);
    // The sentence around the name takes 38 characters, so at most 101 of the name's 304 may be
    // shown.
    EXPECT_LT(note.size(), 140u);
    // The ellipsis tells the reader that the name goes on.
    EXPECT_NE(note.find(L'\x2026'), std::wstring::npos);
}
