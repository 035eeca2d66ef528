// The clipboard's text against the three digests of "abc", in a file named tool.zip: what
// people copy from pages, release notes, terminals and mails.
#include <gtest/gtest.h>

#include <string>

#include "AbcChecksums.h"
#include "verdict/ClipboardVerdict.h"

namespace {

std::wstring W(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

const std::wstring wmd5 = W(md5), wsha1 = W(sha1), wsha256 = W(sha256), wotherSha256 = W(otherSha256),
                   wotherSha1 = W(otherSha1);
// certutil's older output: the byte pairs apart.
std::wstring Pairs(const std::wstring& hex)
{
    std::wstring spaced;
    for (size_t i = 0; i < hex.size(); i += 2)
        spaced += (i ? L" " : L"") + hex.substr(i, 2);
    return spaced;
}

} // namespace

TEST(ClipboardVerdict, WhatPeopleCopy)
{
    struct Case {
        const char* what;
        std::wstring text;
        const char* expected; // MD5, SHA-1, SHA-256: M matches, X differs, - no verdict
    };
    const Case cases[] = {
        // One word of a digest's length, as before: equal or not, letter case aside.
        {"the bare digest", wsha256, "--M"},
        {"the bare digest in uppercase", kSHA256, "--M"},
        {"a wrong digest", wotherSha256, "--X"},
        {"64 characters that are no digest", std::wstring(64, L'x'), "--X"},
        {"the MD5", wmd5, "M--"},
        {"the SHA-1 wrong", wotherSha1, "-X-"},
        {"empty", L"", "---"},
        // Blanks that copying brings along.
        {"a double-click's trailing blank", wsha256 + L" ", "--M"},
        {"a triple-click's CR LF", wsha256 + L"\r\n", "--M"},
        {"a trailing LF", wsha256 + L"\n", "--M"},
        {"leading blanks and a tab", L"  \t" + wsha256, "--M"},
        {"no-break spaces", L"\x00A0" + wsha256 + L"\x00A0", "--M"},
        {"a zero-width space and a byte-order mark", L"\xFEFF" + wsha256 + L"\x200B", "--M"},
        {"a wrong digest with a line break", wotherSha256 + L"\r\n", "--X"},
        // Labels.
        {"SHA256: hex", L"SHA256: " + wsha256, "--M"},
        {"sha256:hex", L"sha256:" + wsha256, "--M"},
        {"sha256:hex wrong", L"sha256:" + wotherSha256, "--X"},
        {"SHA-256 = hex", L"SHA-256 = " + wsha256, "--M"},
        {"SHA2-256: hex", L"SHA2-256: " + wsha256, "--M"},
        {"SHA256 checksum: hex", L"SHA256 checksum: " + wsha256, "--M"},
        {"three words before the digest", L"SHA-1 checksum, signed copy: " + wotherSha1, "-X-"},
        {"a label that names this file", L"SHA256 of tool.zip: " + wotherSha256, "--X"},
        {"a label that names another file", L"SHA256 of other.zip: " + wotherSha256, "---"},
        {"four words before the digest decide nothing", L"SHA-1 digest is this one here " + wotherSha1, "---"},
        {"a label on its own line, the digest on the next", L"SHA-256:\r\n" + wotherSha256 + L"\r\n", "--X"},
        {"a label of the wrong length", L"MD5: " + wotherSha256, "---"},
        {"a block of three labelled lines", L"MD5: " + wmd5 + L"\nSHA-1: " + wsha1 + L"\nSHA-256: " + wsha256 + L"\n",
         "MMM"},
        {"a block with one wrong line", L"MD5: " + wmd5 + L"\nSHA-1: " + wotherSha1 + L"\nSHA-256: " + wsha256,
         "MXM"},
        {"a generic label goes by length", L"Checksum: " + wotherSha256, "--X"},
        {"Hash: hex", L"Hash: " + wmd5, "M--"},
        {"SHA-2: hex", L"SHA-2: " + wsha256, "--M"},
        {"BLAKE3 of 64 digits", L"BLAKE3: " + wotherSha256, "---"},
        {"SHA3-256 of 64 digits", L"SHA3-256: " + wotherSha256, "---"},
        {"SHA-512/256 of 64 digits", L"SHA-512/256: " + wotherSha256, "---"},
        {"BLAKE2b, CRC32, xxHash, MD4, RIPEMD-160",
         L"BLAKE2b: " + wotherSha256 + L"\nCRC32: 352441c2\nXXH128: " + W(md5).substr(1) + L"0\nMD4: " +
             std::wstring(32, L'a') + L"\nRIPEMD-160: " + wotherSha1,
         "---"},
        {"another algorithm's label on our digest still shows it", L"BLAKE3: " + wsha256, "--M"},
        // Windows' own tools.
        {"certutil", L"SHA256 hash of tool.zip:\r\n" + wsha256 + L"\r\nCertUtil: -hashfile command completed successfully.\r\n",
         "--M"},
        {"certutil with byte pairs apart", L"SHA1 hash of file tool.zip:\r\n" + Pairs(wotherSha1) + L"\r\n", "-X-"},
        {"certutil with a path", L"MD5 hash of C:\\Users\\me\\Downloads\\tool.zip:\r\n" + Pairs(wmd5), "M--"},
        {"certutil of another file", L"SHA256 hash of other.zip:\r\n" + wotherSha256 + L"\r\n", "---"},
        {"a Get-FileHash row with a full path",
         L"Algorithm       Hash                                                                   Path\r\n"
         L"---------       ----                                                                   ----\r\n"
         L"SHA256          " + W(sha256) + L"       C:\\Users\\me\\Downloads\\tool.zip\r\n",
         "--M"},
        {"a Get-FileHash row for another file", L"SHA256          " + wotherSha256 + L"       C:\\dir\\other.zip", "---"},
        // Named lines.
        {"a GNU line", wsha256 + L"  tool.zip", "--M"},
        {"a binary-mode line", wsha256 + L" *tool.zip\n", "--M"},
        {"a line with one blank", wsha256 + L" tool.zip", "--M"},
        {"a line with a no-break space", wsha256 + L"\x00A0tool.zip", "--M"},
        {"a line with a folder", wotherSha256 + L"  dist/tool.zip", "--X"},
        {"a BSD line", L"SHA256 (tool.zip) = " + wsha256, "--M"},
        {"an OpenSSL line", L"SHA2-256(tool.zip)= " + wotherSha256, "--X"},
        {"an OpenSSL MD5 line", L"MD5(tool.zip)= " + wmd5, "M--"},
        {"a BSD line of another file", L"SHA256 (other.zip) = " + wotherSha256, "---"},
        {"a BSD line of another algorithm", L"SHA512 (tool.zip) = " + std::wstring(128, L'0'), "---"},
        {"a listing holding this file",
         W(otherSha256) + L"  other.zip\n" + wsha256 + L"  tool.zip\n" + wotherSha256 + L"  more.zip\n", "--M"},
        {"a listing whose line for this file is wrong",
         wsha256 + L"  other.zip\n" + wotherSha256 + L"  tool.zip\n", "--X"},
        {"a listing of other files only", wotherSha256 + L"  other.zip\n" + wotherSha256 + L"  more.zip\n", "---"},
        {"this file twice, once wrong", wsha256 + L"  tool.zip\n" + wotherSha256 + L"  tool.zip\n", "--X"},
        {"a GNU line under a b3sum heading never differs", L"$ b3sum tool.zip\n" + wotherSha256 + L"  tool.zip\n",
         "---"},
        {"but still matches", L"b3sum:\n" + wsha256 + L"  tool.zip\n", "--M"},
        {"a SHA3-256 heading", L"SHA3-256 checksums\n" + wotherSha256 + L"  tool.zip\n", "---"},
        {"another algorithm of another length leaves it", L"CRC32 sums\n" + wotherSha256 + L"  tool.zip\n", "--X"},
        {"a label and a listing disagree: red wins", L"SHA256: " + wsha256 + L"\n" + wotherSha256 + L"  tool.zip",
         "--X"},
        // The digest anywhere.
        {"in a sentence", L"The SHA-256 of the download is " + wsha256 + L", as published.", "--M"},
        {"a wrong digest in a sentence", L"The SHA-256 of the download is " + wotherSha256 + L".", "---"},
        {"inside a longer hexadecimal word is not a whole word", L"x " + wsha256 + L"0", "---"},
        {"a line of another file in another script",
         wotherSha256 + L"  \x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430.zip", "---"},
        {"our digest for another file is still our digest", wsha256 + L"  other.zip", "--M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(c.text, L"tool.zip", kAll)), c.expected);
    }
}

TEST(ClipboardVerdict, NamesCompareAsWindowsComparesThem)
{
    // Cyrillic "Программа.zip", in another letter case on the clipboard.
    const std::wstring name = L"\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430.zip";
    const std::wstring upper = L"\x041F\x0420\x041E\x0413\x0420\x0410\x041C\x041C\x0410.ZIP";
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wsha256 + L"  " + upper, name, kAll)), "--M");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(wotherSha256 + L" *" + name, name, kAll)), "--X");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(L"SHA256 (" + name + L") = " + wsha256, name, kAll)), "--M");
}

TEST(ClipboardVerdict, ADigestNotComputedIsNeverAMatch)
{
    const ComputedDigests noSha256 = {kMD5, kSHA1, L""};
    struct Case {
        const char* what;
        std::wstring text;
        const char* expected;
    };
    const Case cases[] = {
        {"one word of its length, as before", wsha256, "--X"},
        {"a label", L"SHA256: " + wsha256, "---"},
        {"a named line", wsha256 + L"  tool.zip", "---"},
        {"in a sentence", L"it is " + wsha256, "---"},
        {"the other digests still", L"MD5: " + wmd5 + L"\nSHA256: " + wsha256, "M--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(ChooseClipboardVerdicts(c.text, L"tool.zip", noSha256)), c.expected);
    }
}

TEST(ClipboardVerdict, ALongTextGivesNoVerdict)
{
    // A listing that holds this file's line, as long as the limit, and one unit longer.
    std::wstring listing = wsha256 + L"  tool.zip\n";
    const std::wstring other = wotherSha256 + L"  other.zip\n";
    while (listing.size() + other.size() <= kLongestClipboardText)
        listing += other;
    listing.resize(kLongestClipboardText, L' ');
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(listing, L"tool.zip", kAll)), "--M");
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(listing + L" ", L"tool.zip", kAll)), "---");
    // Twice the limit.
    EXPECT_EQ(Describe(ChooseClipboardVerdicts(std::wstring(2 * kLongestClipboardText, L'a'), L"tool.zip", kAll)), "---");
}
