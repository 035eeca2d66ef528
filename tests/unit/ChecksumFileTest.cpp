/*
 * Checks how checksum listings are decoded, matched against a file's computed digests and summed
 * up in a line of text. Most tests pass a listing's bytes and a file name in and get verdicts for
 * MD5, SHA-1, SHA-256 and SHA-512 back, which Describe turns into four characters such as "--M-".
 * The steps build on each other: the listing's name is classified, its kind governs how the text
 * is read, and the verdicts of several listings go into the summary. The digests are those of
 * "abc", so a listing is right or wrong by the digest written into it. A mismatch outweighs a
 * match, within a listing and across them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "AbcChecksums.h"
#include "TestFiles.h"
#include "verdict/ChecksumFile.h"

namespace {

// UTF-16 bytes of the text, with the byte-order mark of the order.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Units are copied as they come, without a look at surrogate pairs; that lets the encoding
    // test build texts with a lone surrogate.
    for (wchar_t c : text) {
        const char hi = static_cast<char>((c >> 8) & 0xFF), lo = static_cast<char>(c & 0xFF);
        // The braces make a string of the two characters; with parentheses the first would be
        // taken as a count. For U+00C4 this appends 00 C4 in big-endian order and C4 00 in
        // little-endian order.
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

} // namespace

TEST(ChecksumFile, ReadsEachFormOfListing)
{
    // Describes a listing and what it should say about tool.zip. A fourth expected value left out
    // stands for no SHA-512 verdict.
    struct Case {
        const char* what;
        std::string text;
        // The digest that a line without a name counts for. With kNoChecksumDigest such a line
        // says nothing, as the row for a sums file shows.
        size_t bareDigest;
        ChecksumVerdicts expected;
    };
    // In a GNU line the digest's length picks the algorithm: 32 digits MD5, 40 SHA-1, 64 SHA-256,
    // 128 SHA-512. Between digest and name stand a space and then a space or an asterisk, so one
    // space alone lists nothing. A BSD line names the algorithm, and the digest has to have its
    // length. Digests are judged one by one, and within one a mismatch wins over a match whichever
    // line comes first.
    const Case cases[] = {
        {"GNU text mode", sha256 + "  tool.zip\n", kNoChecksumDigest, {N, N, M}},
        {"GNU binary mode", sha256 + " *tool.zip\n", kNoChecksumDigest, {N, N, M}},
        {"GNU with ./", sha256 + "  ./tool.zip\n", kNoChecksumDigest, {N, N, M}},
        {"GNU binary with ./", sha256 + " *./tool.zip\n", kNoChecksumDigest, {N, N, M}},
        {"GNU MD5 and SHA-1 by length", md5 + "  tool.zip\n" + sha1 + "  tool.zip\n", kNoChecksumDigest, {M, M, N}},
        {"GNU mismatch", otherSha256 + "  tool.zip\n", kNoChecksumDigest, {N, N, X}},
        {"uppercase digest", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD  tool.zip\n",
         kNoChecksumDigest, {N, N, M}},
        {"name in another case", sha256 + "  TOOL.ZIP\n", kNoChecksumDigest, {N, N, M}},
        {"among other files, CR LF", "0123456789abcdef0123456789abcdef  a.txt\r\n" + sha256 + "  tool.zip\r\n" +
                                         sha1 + "  b.txt\r\n",
         kNoChecksumDigest, {N, N, M}},
        {"no line end at the end", sha256 + "  tool.zip", kNoChecksumDigest, {N, N, M}},
        {"blanks around the line", "  " + sha256 + "  tool.zip \t\n", kNoChecksumDigest, {N, N, M}},
        {"comments and blank lines", "# release 1.0\n\n" + sha256 + "  tool.zip\n\n", kNoChecksumDigest, {N, N, M}},
        {"BSD SHA256", "SHA256 (tool.zip) = " + sha256 + "\n", kNoChecksumDigest, {N, N, M}},
        {"BSD SHA1", "SHA1 (tool.zip) = " + sha1 + "\n", kNoChecksumDigest, {N, M, N}},
        {"BSD MD5", "MD5 (tool.zip) = " + md5 + "\n", kNoChecksumDigest, {M, N, N}},
        {"BSD with ./", "SHA256 (./tool.zip) = " + sha256 + "\n", kNoChecksumDigest, {N, N, M}},
        {"BSD mismatch", "SHA1 (tool.zip) = " + otherSha1 + "\n", kNoChecksumDigest, {N, X, N}},
        {"BSD tag of another length", "SHA1 (tool.zip) = " + sha256 + "\n", kNoChecksumDigest, {N, N, N}},
        {"BSD name holding ') = '", "SHA256 (tool.zip) = x) = " + sha256 + "\n", kNoChecksumDigest, {N, N, N}},
        {"bare digest in <file>.sha256", sha256 + "\n", kChecksumSHA256, {N, N, M}},
        {"bare digest, CR LF", sha256 + "\r\n", kChecksumSHA256, {N, N, M}},
        {"bare mismatch in <file>.sha256", otherSha256, kChecksumSHA256, {N, N, X}},
        {"bare digest in <file>.md5", md5 + "\n", kChecksumMD5, {M, N, N}},
        {"bare digest in a sums file", sha256 + "\n", kNoChecksumDigest, {N, N, N}},
        {"bare digest of another length", md5 + "\n", kChecksumSHA256, {N, N, N}},
        {"another file", sha256 + "  tool.zip.old\n" + sha256 + "  tool\n", kNoChecksumDigest, {N, N, N}},
        {"one space only", sha256 + " tool.zip\n", kNoChecksumDigest, {N, N, N}},
        {"digest of no computed length", sha256 + "00  tool.zip\n", kNoChecksumDigest, {N, N, N}},
        {"not hexadecimal", std::string(63, 'a') + "g  tool.zip\n", kNoChecksumDigest, {N, N, N}},
        {"escaped name", "\\" + sha256 + "  tool.zip\n", kNoChecksumDigest, {N, N, N}},
        {"commented out", "#" + sha256 + "  tool.zip\n", kNoChecksumDigest, {N, N, N}},
        {"listed twice, both match", sha256 + "  tool.zip\n" + sha256 + " *TOOL.zip\n", kNoChecksumDigest, {N, N, M}},
        {"listed twice, second differs", sha256 + "  tool.zip\n" + otherSha256 + "  tool.zip\n", kNoChecksumDigest,
         {N, N, X}},
        {"listed twice, first differs", otherSha256 + "  tool.zip\n" + sha256 + "  tool.zip\n", kNoChecksumDigest,
         {N, N, X}},
        {"one digest matches, another not", md5 + "  tool.zip\n" + otherSha1 + "  tool.zip\n", kNoChecksumDigest,
         {M, X, N}},
        {"GNU SHA-512", sha512 + "  tool.zip\n", kNoChecksumDigest, {N, N, N, M}},
        {"GNU SHA-512 mismatch", otherSha512 + " *tool.zip\n", kNoChecksumDigest, {N, N, N, X}},
        {"BSD SHA512", "SHA512 (tool.zip) = " + sha512 + "\n", kNoChecksumDigest, {N, N, N, M}},
        {"BSD tag of another algorithm of its length", "BLAKE2b (tool.zip) = " + otherSha512 + "\n", kNoChecksumDigest,
         {N, N, N, N}},
        {"bare digest in <file>.sha512", sha512 + "\n", kChecksumSHA512, {N, N, N, M}},
        {"all four digests",
         md5 + "  tool.zip\n" + sha1 + "  tool.zip\n" + sha256 + "  tool.zip\n" + sha512 + "  tool.zip\n",
         kNoChecksumDigest, {M, M, M, M}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(ChecksumFileVerdicts(c.text.data(), c.text.size(), L"tool.zip", KindOf(c.bareDigest), kAll)),
                  Describe(c.expected));
    }
}

TEST(ChecksumFile, NamesWithAPathNeverListTheFile)
{
    const char* paths[] = {"sub/tool.zip", "sub\\tool.zip", "../tool.zip", "./sub/tool.zip", "/tool.zip",
                           "C:tool.zip", "C:\\dl\\tool.zip", "\\\\server\\share\\tool.zip", "tool.zip:stream",
                           ".\\tool.zip", "./"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // Each path goes through the GNU text, GNU binary and BSD forms. The digest is the right
        // one, so a path taken for the file would show up as an M.
        for (const std::string& text : {sha256 + "  " + path + "\n", sha256 + " *" + path + "\n",
                                        "SHA256 (" + std::string(path) + ") = " + sha256 + "\n"}) {
            EXPECT_EQ(Describe(ChecksumFileVerdicts(text.data(), text.size(), L"tool.zip", kListing, kAll)),
                      "----");
        }
    }
    // A release's list with folders lists the file when it also names it plainly.
    const std::string release = sha256 + "  pool/tool.zip\n" + otherSha256 + "  ../tool.zip\n" + sha256 + "  tool.zip\n";
    // The ../tool.zip line carries a different digest; were it counted, the third character would
    // be X.
    EXPECT_EQ(Describe(ChecksumFileVerdicts(release.data(), release.size(), L"tool.zip", kListing, kAll)),
              "--M-");
}

TEST(ChecksumFile, OnlyComputedDigestsAreCompared)
{
    // The SHA-256 line holds a different digest, which would be a mismatch if SHA-256 had been
    // computed. Without a value to compare, the line gives no verdict, while MD5 and SHA-1 still
    // match.
    const std::string text = md5 + "  tool.zip\n" + sha1 + "  tool.zip\n" + otherSha256 + "  tool.zip\n";
    const ComputedDigests noSha256 = {kMD5, kSHA1, L""};
    EXPECT_EQ(Describe(ChecksumFileVerdicts(text.data(), text.size(), L"tool.zip", kListing, noSha256)),
              "MM--");
    const ComputedDigests none = {L"", L"", L"", L""};
    EXPECT_EQ(Describe(ChecksumFileVerdicts(text.data(), text.size(), L"tool.zip", kListing, none)), "----");
}

TEST(ChecksumFile, TextEncodings)
{
    const std::wstring name = L"\u00C4rger \u65E5\u672C.zip"; // Ärger 日本.zip
    // The listing has the first word in the opposite case, so a match proves that the text was
    // decoded before the names were compared, Ä and ä included. Copying the digest char by char
    // into wide characters works because it is ASCII.
    const std::wstring line = std::wstring(sha256.begin(), sha256.end()) + L"  \u00E4RGER \u65E5\u672C.zip";
    // The same line in UTF-8: C3 A4 is ä, and the six bytes after the space are the two CJK
    // characters. The escape \xA4 ends at the R, which is no hex digit.
    const std::string utf8Line = sha256 + "  \xC3\xA4RGER \xE6\x97\xA5\xE6\x9C\xAC.zip";
    struct Case {
        const char* what;
        std::string bytes;
        Verdict expected;
    };
    // A bad sequence stands in a comment or behind the listed line, so no verdict means that the
    // whole text was turned down, not just a line. ED A0 80 would be the surrogate U+D800, F4 90
    // 80 80 would be U+110000, and C0 AF is a two-byte form of the slash. A byte-order mark may
    // open a later line, as it does in files joined end to end; within a line it stays part of the
    // name, which then differs.
    const Case cases[] = {
        {"UTF-8", utf8Line + "\n", M},
        {"UTF-8, CR LF", utf8Line + "\r\n", M},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8Line + "\n", M},
        {"UTF-16 LE with BOM", Utf16(line + L"\r\n", false), M},
        {"UTF-16 BE with BOM", Utf16(line + L"\n", true), M},
        {"UTF-16 LE, a character beyond the BMP", Utf16(L"# \U0001F600\n" + line, false), M},
        {"UTF-16 LE without BOM", Utf16(line, false).substr(2), N},
        {"UTF-16 of odd length", Utf16(line + L"\n", false) + "x", N},
        {"UTF-16, lone high surrogate", Utf16(L"# \xD83D\n" + line, false), N},
        {"UTF-16, lone low surrogate", Utf16(L"# \xDE00\n" + line, true), N},
        {"UTF-8, invalid byte", "# \xFF\n" + utf8Line, N},
        {"UTF-8, overlong slash", "# \xC0\xAF\n" + utf8Line, N},
        {"UTF-8, encoded surrogate", "# \xED\xA0\x80\n" + utf8Line, N},
        {"UTF-8, cut short at the end", utf8Line + "\n\xE6\x97", N},
        {"UTF-8, beyond U+10FFFF", "# \xF4\x90\x80\x80\n" + utf8Line, N},
        {"two UTF-8 files with BOM joined", "\xEF\xBB\xBF# one\n\xEF\xBB\xBF" + utf8Line + "\n", M},
        {"two UTF-16 LE files joined", Utf16(L"# one\r\n", false) + Utf16(line + L"\r\n", false), M},
        {"a BOM before the blanks of a line", "# one\n\xEF\xBB\xBF  " + utf8Line + "\n", M},
        {"a BOM inside a line", "\xEF\xBB\xBF" + sha256 + "  \xEF\xBB\xBF\xC3\xA4RGER \xE6\x97\xA5\xE6\x9C\xAC.zip\n", N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChecksumVerdicts v = ChecksumFileVerdicts(c.bytes.data(), c.bytes.size(), name, kListing, kAll);
        EXPECT_EQ(Describe(v), Describe({N, N, c.expected}));
    }
}

TEST(ChecksumFile, BadInputGivesNoVerdict)
{
    // A line that matches on its own. The cases put a fault before or after it, and the fault has
    // to cancel its match.
    const std::string good = sha256 + "  tool.zip\n";
    // One byte over the limit. The good line fills the first 75 bytes, the rest is comment, and
    // the line ends from offset 1000 on keep its lines short; that leaves the size as the sole
    // fault.
    std::string huge(kLargestChecksumFile + 1, '#');
    huge.replace(0, good.size(), good);
    for (size_t i = 1000; i < huge.size(); i += 1000)
        huge[i] = '\n';
    std::string pattern = PatternBytes(4096);
    using F = ChecksumFileFault;
    struct Case {
        const char* what;
        std::string bytes;
        ChecksumFileFault fault;
    };
    // Where two faults could apply, the table fixes which is reported: an image's start has the
    // control character 1A, but its first byte 89 cannot begin a character in UTF-8, so the fault
    // is BadEncoding. A long line counts even in a comment at the very end without a line end.
    const Case cases[] = {
        {"a NUL in the text", good + std::string("\0", 1), F::Binary},
        {"binary bytes after the line", good + pattern, F::BadEncoding},
        {"a control character", good + "\x1B[0m\n", F::Binary},
        {"an image's start", "\x89PNG\r\n\x1A\n" + good, F::BadEncoding},
        {"invalid UTF-8", good + "\xFF\n", F::BadEncoding},
        {"a line of 100 000 characters", std::string(100000, 'a') + "\n" + good, F::LongLine},
        {"a line of 100 000 characters after it", good + "# " + std::string(100000, 'a'), F::LongLine},
        {"larger than 16 MiB", huge, F::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old text shows that a failed decode empties the output instead of leaving it alone.
        std::wstring text = L"unchanged";
        ChecksumFileFault fault = F::None;
        EXPECT_FALSE(DecodeChecksumText(c.bytes.data(), c.bytes.size(), &text, &fault));
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(fault, c.fault);
        // Reset, so that the second call has to report the fault itself.
        fault = F::None;
        EXPECT_EQ(Describe(ChecksumFileVerdicts(c.bytes.data(), c.bytes.size(), L"tool.zip", kListing, kAll,
                                                &fault)),
                  "----");
        EXPECT_EQ(fault, c.fault);
    }
    // Up to the limits the text is read: the longest line and a file of exactly 16 MiB.
    const std::string longest = "#" + std::string(kLongestChecksumLine - 1, 'a') + "\r\n" + good;
    EXPECT_EQ(Describe(ChecksumFileVerdicts(longest.data(), longest.size(), L"tool.zip", kListing, kAll)),
              "--M-");
    // Down to exactly the limit; the byte removed is a '#' of the last comment, so the good line
    // is untouched.
    huge.pop_back();
    EXPECT_EQ(Describe(ChecksumFileVerdicts(huge.data(), huge.size(), L"tool.zip", kListing, kAll)), "--M-");
    // Nothing at all is no text worth a verdict, but no fault either.
    EXPECT_EQ(Describe(ChecksumFileVerdicts("", 0, L"tool.zip", KindOf(kChecksumSHA256), kAll)), "----");
}

TEST(ChecksumFile, NamesCompareAsWindowsComparesFileNames)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    };
    // Case is folded one character for one, without expanding or joining characters, so names of
    // different length differ: a trailing space or a missing last letter is enough. Two empty
    // names are the same.
    const Case cases[] = {
        {L"tool.zip", L"TOOL.ZIP", true},
        {L"\u00C4rger.zip", L"\u00E4RGER.ZIP", true},         // Ä ä
        {L"\u0391\u03B2.bin", L"\u03B1\u0392.BIN", true},     // Greek
        {L"\u0416.txt", L"\u0436.TXT", true},                 // Cyrillic
        {L"stra\u00DFe.zip", L"STRASSE.zip", false},          // no expansion: ß is not SS
        {L"tool.zip", L"tool.zip ", false},
        {L"tool.zip", L"tool.zi", false},
        {L"caf\u00E9.zip", L"cafe\u0301.zip", false},         // composed and decomposed differ
        {L"", L"", true},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(SameFileName(cases[i].a, cases[i].b), cases[i].same);
    }
}

TEST(ChecksumFile, EachDigestHasItsExtension)
{
    // The position is the digest's index, so the order here is a fixed one: MD5, SHA-1, SHA-256,
    // SHA-512.
    const wchar_t* expected[] = {L".md5", L".sha1", L".sha256", L".sha512"};
    // A further digest stops the build here until it gets its extension; without this the loop
    // below would read past the array.
    static_assert(sizeof(expected) / sizeof(expected[0]) == kChecksumDigestCount, "an extension for each digest");
    for (size_t d = 0; d < kChecksumDigestCount; ++d)
        EXPECT_STREQ(ChecksumFileExtension(d), expected[d]);
    EXPECT_STREQ(ChecksumFileExtension(kNoChecksumDigest), L"");
}

TEST(ChecksumFile, NamesOfChecksumFiles)
{
    using R = ChecksumFileRank;
    const size_t none = kNoChecksumDigest;
    // The last three fields are compared just for names that count as checksum files; in the other
    // rows they are fillers.
    struct Case {
        const wchar_t* entry;
        const wchar_t* file;
        bool checksumFile;
        size_t digest; // the digest the name tells
        bool bare;     // a bare digest counts
        ChecksumFileRank rank;
    };
    // A file's own checksum file is its name plus an extension, with sum or .txt allowed behind
    // it, and in these rows alone a bare digest counts. A listing ranks as SameStem when the
    // release part of its name begins like the file's: agent-1.15.4-SHA512SUMS goes with
    // agent.zip, but toolbox_1.0 does not go with tool_1.0.zip, as the first word has to agree as
    // a whole. A duplicate's (1) may stand before the extension, or at the end of a name without
    // one; tool.zip.sha256 (1) is refused.
    const Case cases[] = {
        // The file's own.
        {L"tool.zip.md5", L"tool.zip", true, kChecksumMD5, true, R::OwnFile},
        {L"tool.zip.sha1", L"tool.zip", true, kChecksumSHA1, true, R::OwnFile},
        {L"tool.zip.sha256", L"tool.zip", true, kChecksumSHA256, true, R::OwnFile},
        {L"tool.zip.sha512", L"tool.zip", true, kChecksumSHA512, true, R::OwnFile},
        {L"tool.zip.sha256sum", L"tool.zip", true, kChecksumSHA256, true, R::OwnFile},
        {L"tool.zip.md5sum", L"tool.zip", true, kChecksumMD5, true, R::OwnFile},
        {L"tool.zip.sha512.txt", L"tool.zip", true, kChecksumSHA512, true, R::OwnFile},
        {L"TOOL.ZIP.SHA256", L"tool.zip", true, kChecksumSHA256, true, R::OwnFile},
        {L"\u00C4RGER.zip.sha1", L"\u00E4rger.zip", true, kChecksumSHA1, true, R::OwnFile},
        {L"tool.zip (1).sha256", L"tool.zip", true, kChecksumSHA256, true, R::OwnFile},
        // Names of their own.
        {L"SHA256SUMS", L"tool.zip", true, kChecksumSHA256, false, R::Other},
        {L"SHA512SUMS", L"tool.zip", true, kChecksumSHA512, false, R::Other},
        {L"SHA1SUMS.txt", L"tool.zip", true, kChecksumSHA1, false, R::Other},
        {L"md5sums", L"tool.zip", true, kChecksumMD5, false, R::Other},
        {L"sha256sum.txt", L"tool.zip", true, kChecksumSHA256, false, R::Other},
        {L"sha512sum.txt", L"tool.zip", true, kChecksumSHA512, false, R::Other},
        {L"SHASUMS256.txt", L"tool.zip", true, kChecksumSHA256, false, R::Other},
        {L"shasums512.TXT", L"tool.zip", true, kChecksumSHA512, false, R::Other},
        {L"checksums.txt", L"tool.zip", true, none, false, R::Other},
        {L"checksums (1).txt", L"tool.zip", true, none, false, R::Other},
        {L"Checksums(2).txt", L"tool.zip", true, none, false, R::Other},
        {L"SHA256SUMS (3)", L"tool.zip", true, kChecksumSHA256, false, R::Other},
        {L"CHECKSUMS", L"tool.zip", true, none, false, R::Other},
        {L"CHECKSUM", L"tool.zip", true, none, false, R::Other},
        {L"checksums.sha256", L"tool.zip", true, kChecksumSHA256, false, R::Other},
        {L"checksums.md5", L"tool.zip", true, kChecksumMD5, false, R::Other},
        // Names of a release, by their patterns.
        {L"tool_1.4.2_checksums.txt", L"tool_1.4.2_windows_amd64.zip", true, none, false, R::SameStem},
        {L"tool-1.4.2-checksums.txt", L"tool-1.4.2-win64.zip", true, none, false, R::SameStem},
        {L"agent_1.15.4_SHA256SUMS", L"agent_1.15.4_windows_amd64.zip", true, kChecksumSHA256, false, R::SameStem},
        {L"agent-1.15.4-SHA512SUMS", L"agent.zip", true, kChecksumSHA512, false, R::SameStem},
        {L"agent_1.15.4_SHA1SUMS", L"tool.zip", true, kChecksumSHA1, false, R::Other},
        {L"agent_1.15.4_MD5SUMS", L"tool.zip", true, kChecksumMD5, false, R::Other},
        {L"Distro-Workstation-40-1.14-x86_64-CHECKSUM", L"Distro-Workstation-Live-x86_64-40-1.14.iso", true, none,
         false, R::SameStem},
        {L"CHECKSUM.SHA512-OS-14.0-RELEASE-amd64", L"OS-14.0-RELEASE-amd64-disc1.iso", true, kChecksumSHA512, false,
         R::SameStem},
        {L"CHECKSUM.SHA256-OS-14.0-RELEASE-amd64", L"tool.zip", true, kChecksumSHA256, false, R::Other},
        {L"tool_1.4.2_checksums (1).txt", L"tool_1.4.2.zip", true, none, false, R::SameStem},
        {L"toolbox_1.0_checksums.txt", L"tool_1.0.zip", true, none, false, R::Other}, // another stem
        // No checksum files.
        {L"tool.zip", L"tool.zip", false, none, false, R::Other},
        {L"SHA256SUMS", L"SHA256SUMS", false, none, false, R::Other}, // the file itself
        {L"other.zip.sha256", L"tool.zip", false, none, false, R::Other},
        {L"tool.zip.sha384", L"tool.zip", false, none, false, R::Other},
        {L"tool.zip.sha256.asc", L"tool.zip", false, none, false, R::Other},
        {L"tool.zipsha256", L"tool.zip", false, none, false, R::Other},
        {L"SHA256SUMS.asc", L"tool.zip", false, none, false, R::Other},
        {L"SHA256SUMS.sig", L"tool.zip", false, none, false, R::Other},
        {L"checksums.txt.bak", L"tool.zip", false, none, false, R::Other},
        {L"checksums.sha384", L"tool.zip", false, none, false, R::Other},
        {L"_checksums.txt", L"tool.zip", false, none, false, R::Other},
        {L"CHECKSUM.SHA512-", L"tool.zip", false, none, false, R::Other},
        {L"CHECKSUM.MD5-OS-14.0", L"tool.zip", false, none, false, R::Other},
        {L"release-checksum.txt", L"tool.zip", false, none, false, R::Other},
        {L"SHA256SUMS_old", L"tool.zip", false, none, false, R::Other},
        {L"tool.zip.sha256 (1)", L"tool.zip", false, none, false, R::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.entry, c.entry + std::wcslen(c.entry)).c_str());
        // The file's name matters as much as the entry's: other.zip.sha256 is refused for
        // tool.zip, and SHA256SUMS is no checksum file for itself.
        const ChecksumFileName name = ClassifyChecksumFileName(c.entry, c.file);
        EXPECT_EQ(name.checksumFile, c.checksumFile);
        if (!c.checksumFile)
            continue;
        EXPECT_EQ(name.kind.digest, c.digest);
        EXPECT_EQ(name.kind.bareCounts, c.bare);
        EXPECT_EQ(name.rank, c.rank);
    }
}

TEST(ChecksumFile, OrderOfReading)
{
    const std::wstring file = L"tool_1.0_windows.zip";
    std::vector<ChecksumFileEntry> entries;
    // The names go in shuffled, and each gets the rank that the classification gives it for this
    // file, so the order rests on real ranks and not on values set by hand.
    for (const wchar_t* name : {L"SHA256SUMS", L"checksums.txt", L"tool_1.0_windows.zip.sha256",
                                L"tool_1.0_SHA256SUMS", L"CHECKSUM.SHA512-other", L"md5sums",
                                L"tool_1.0_windows.zip.md5", L"tool_1.0_checksums.txt", L"agent_SHA1SUMS",
                                L"sha256sums"})
        entries.push_back({name, ClassifyChecksumFileName(name, file)});
    // Rank comes first, then the name without regard to case. By plain code units
    // tool_1.0_SHA256SUMS would stand before tool_1.0_checksums.txt, since S is 53 and c is 63 in
    // hex; here c comes before s. SHA256SUMS and sha256sums are equal but for case, so there the
    // code units decide and the capitals go first.
    SortChecksumFiles(&entries);
    std::vector<std::wstring> names;
    for (const ChecksumFileEntry& entry : entries)
        names.push_back(entry.name);
    // The file's own; the release's listings; the rest, letter case aside (and by code unit
    // where only the case differs).
    const std::vector<std::wstring> expected = {
        L"tool_1.0_windows.zip.md5", L"tool_1.0_windows.zip.sha256", L"tool_1.0_checksums.txt",
        L"tool_1.0_SHA256SUMS",      L"agent_SHA1SUMS",              L"CHECKSUM.SHA512-other",
        L"checksums.txt",            L"md5sums",                     L"SHA256SUMS",
        L"sha256sums"};
    EXPECT_EQ(names, expected);
}

namespace {

const std::string otherMd5 = "900150983cd24fb0d6963f7d28e17f73";

// The text with each mark replaced by the digest of "abc" or, where it should not match, by a
// digest that differs in its last digit: @md5, @sha1, @sha256, @sha512, and @G512 for SHA-512
// in gpg's groups of eight, four to a line, in capitals.
std::string Fill(std::string text, bool matching)
{
    std::string grouped;
    const std::string digest512 = matching ? sha512 : otherSha512;
    // 128 digits make 16 groups. A group starts a new line where its offset is a multiple of 32,
    // at 32, 64 and 96, which gives four lines; the others follow a space.
    for (size_t at = 0; at < digest512.size(); at += 8) {
        if (at > 0)
            grouped += at % 32 == 0 ? "\n                          " : " ";
        for (char c : digest512.substr(at, 8))
            grouped += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // No mark is the beginning of another, so the order of replacement does not matter.
    const std::pair<const char*, std::string> marks[] = {
        {"@G512", grouped},
        {"@md5", matching ? md5 : otherMd5},
        {"@sha1", matching ? sha1 : otherSha1},
        {"@sha256", matching ? sha256 : otherSha256},
        {"@sha512", digest512},
    };
    // The search starts over after a replacement and ends because no digest holds an @. A mark may
    // thus occur more than once in a text.
    for (const auto& mark : marks)
        for (size_t at; (at = text.find(mark.first)) != std::string::npos;)
            text.replace(at, std::strlen(mark.first), mark.second);
    return text;
}

} // namespace

// A listing in each form, under each name a checksum file goes by, as releases ship them.
TEST(ChecksumFile, ReleaseListings)
{
    // The digest listed for other files. It differs from that of "abc", so a line taken for the
    // wrong file would turn up as a mismatch.
    const std::string others256 = "0d5f7b4e6c1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4";
    struct Case {
        const char* what;
        const wchar_t* name; // the checksum file's
        const wchar_t* file; // the file's
        std::string text;
        const char* verdicts; // where the digests match; where they do not, each M is an X
    };
    // The rows vary the listing's name against its text. SHA256SUMS says that an untagged line
    // holds SHA-256, so a 32-digit line there counts for nothing, while checksums.txt leaves it to
    // the length and takes it as MD5. In the signed listing, the armour, the Hash: line, the
    // comment and the signature around the BSD line give no verdict. For gpg's groups the digest
    // runs over four lines and is put together again. A bare digest is taken under
    // tool.zip.sha256sum but not under checksums.sha256.
    const Case cases[] = {
        {"a release tool's listing", L"tool_1.4.2_checksums.txt", L"tool_1.4.2_windows_amd64.zip",
         others256 + "  tool_1.4.2_linux_amd64.tar.gz\n" + "@sha256  tool_1.4.2_windows_amd64.zip\n", "--M-"},
        {"a release tool's plain listing", L"checksums.txt", L"tool_1.4.2_darwin_arm64.tar.gz",
         "@sha256  tool_1.4.2_darwin_arm64.tar.gz\n" + others256 + "  tool_1.4.2_windows_amd64.zip\n", "--M-"},
        {"a runtime's SHASUMS256.txt", L"SHASUMS256.txt", L"runtime-v20.11.0-x64.msi",
         others256 + "  runtime-v20.11.0-arm64.msi\n@sha256  runtime-v20.11.0-x64.msi\n", "--M-"},
        {"a SHASUMS512.txt", L"SHASUMS512.txt", L"runtime-v20.11.0-x64.msi", "@sha512  runtime-v20.11.0-x64.msi\n",
         "---M"},
        {"a release's _SHA256SUMS", L"agent_1.15.4_SHA256SUMS", L"agent_1.15.4_windows_amd64.zip",
         "@sha256  agent_1.15.4_windows_amd64.zip\n" + others256 + "  agent_1.15.4_linux_amd64.zip\n", "--M-"},
        {"a release's -SHA512SUMS", L"agent-1.15.4-SHA512SUMS", L"agent-1.15.4.zip", "@sha512 *agent-1.15.4.zip\n",
         "---M"},
        {"a release's _SHA1SUMS", L"agent_2.0_SHA1SUMS", L"agent_2.0.zip", "@sha1  agent_2.0.zip\n", "-M--"},
        {"a release's -MD5SUMS", L"agent-2.0-MD5SUMS", L"agent-2.0.zip", "@md5  agent-2.0.zip\n", "M---"},
        {"a distribution's clear-signed -CHECKSUM, BSD lines and comments",
         L"Distro-Workstation-40-1.14-x86_64-CHECKSUM", L"Distro-Workstation-Live-x86_64-40-1.14.iso",
         "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n"
         "# Distro-Workstation-Live-x86_64-40-1.14.iso: 2295853056 bytes\n"
         "SHA256 (Distro-Workstation-Live-x86_64-40-1.14.iso) = @sha256\n"
         "-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEEgfTCBFzdRPM+pwG8=\n=Ab3d\n-----END PGP SIGNATURE-----\n",
         "--M-"},
        {"a BSD system's CHECKSUM.SHA512-", L"CHECKSUM.SHA512-OS-14.0-RELEASE-amd64", L"OS-14.0-RELEASE-amd64-disc1.iso",
         "SHA512 (OS-14.0-RELEASE-amd64-bootonly.iso) = " + std::string(128, 'e') +
             "\nSHA512 (OS-14.0-RELEASE-amd64-disc1.iso) = @sha512\n",
         "---M"},
        {"a CHECKSUM.SHA256- with GNU lines", L"CHECKSUM.SHA256-OS-14.0-RELEASE-amd64", L"OS-14.0-RELEASE-amd64.img",
         "@sha256  OS-14.0-RELEASE-amd64.img\n", "--M-"},
        {"a foundation's older .sha512, in gpg's groups", L"server-9.0.1-bin.zip.sha512", L"server-9.0.1-bin.zip",
         "server-9.0.1-bin.zip: @G512\n", "---M"},
        {"a foundation's .sha512, a GNU line", L"server-9.0.1-bin.zip.sha512", L"server-9.0.1-bin.zip",
         "@sha512 *server-9.0.1-bin.zip\n", "---M"},
        {"a .sha512 holding the digest alone", L"server-9.0.1-bin.zip.sha512", L"server-9.0.1-bin.zip", "@sha512\n",
         "---M"},
        {"a .sha256sum", L"tool.zip.sha256sum", L"tool.zip", "@sha256  tool.zip\n", "--M-"},
        {"a .sha256sum holding the digest alone", L"tool.zip.sha256sum", L"tool.zip", "@sha256\n", "--M-"},
        {"a .md5.txt holding the digest alone", L"tool.zip.md5.txt", L"tool.zip", "@md5\r\n", "M---"},
        {"a .sha1", L"tool.zip.sha1", L"tool.zip", "@sha1\n", "-M--"},
        {"a checksums.sha256", L"checksums.sha256", L"tool.zip", "# release 1.0\n@sha256  tool.zip\n", "--M-"},
        {"a SHA256SUMS", L"SHA256SUMS", L"tool.zip", "@sha256  ./tool.zip\n", "--M-"},
        {"a SHA512SUMS", L"SHA512SUMS", L"tool.zip", "@sha512  tool.zip\n", "---M"},
        {"a SHA1SUMS.txt", L"SHA1SUMS.txt", L"tool.zip", "@sha1 *tool.zip\n", "-M--"},
        {"an MD5SUMS", L"MD5SUMS", L"tool.zip", "@md5  tool.zip\n", "M---"},
        {"a sha512sum.txt", L"sha512sum.txt", L"tool.zip", "SHA512 (tool.zip) = @sha512\n", "---M"},
        {"a CHECKSUMS of every digest", L"CHECKSUMS", L"tool.zip",
         "MD5 (tool.zip) = @md5\nSHA1 (tool.zip) = @sha1\nSHA256 (tool.zip) = @sha256\n", "MMM-"},
        {"a CHECKSUM", L"CHECKSUM", L"tool.zip", "# tool 1.0\n@sha256  tool.zip\n", "--M-"},
        {"a -checksums.txt", L"tool-1.0-checksums.txt", L"tool-1.0.zip", "@sha1  tool-1.0.zip\n", "-M--"},
        {"a duplicate's marker", L"checksums (1).txt", L"tool.zip", "@sha256  tool.zip\n", "--M-"},
        // A download that the browser saved again: its name before the marker names it, unless
        // a line names it by its own name, which then decides; a listed name with a marker is
        // another file's.
        {"a download marked as a duplicate", L"SHA256SUMS", L"tool (1).zip", "@sha256  tool.zip\n", "--M-"},
        {"a line for the marked name itself decides", L"SHA256SUMS", L"tool (1).zip",
         "@sha256  tool (1).zip\n" + otherSha256 + "  tool.zip\n", "--M-"},
        {"a listed name with a marker", L"SHA256SUMS", L"tool.zip", "@sha256  tool (1).zip\n", "----"},
        {"a name in capitals", L"TOOL.ZIP.SHA256", L"tool.zip", "@sha256\n", "--M-"},
        // The name decides a line without a tag; a tag decides its line.
        {"a 32-digit line in SHA256SUMS is no MD5", L"SHA256SUMS", L"tool.zip", "@md5  tool.zip\n", "----"},
        {"a 32-digit line in checksums.txt is an MD5", L"checksums.txt", L"tool.zip", "@md5  tool.zip\n", "M---"},
        {"a 32-digit line in a .sha256 is no MD5", L"tool.zip.sha256", L"tool.zip", "@md5  tool.zip\n", "----"},
        {"a tag in SHA256SUMS decides", L"SHA256SUMS", L"tool.zip", "MD5 (tool.zip) = @md5\n", "M---"},
        {"a SHA-256 in CHECKSUM.SHA512- is none", L"CHECKSUM.SHA512-OS-14.0", L"tool.zip", "@sha256  tool.zip\n",
         "----"},
        {"groups of SHA-512 in a .sha256 are none", L"tool.zip.sha256", L"tool.zip", "tool.zip: @G512\n", "----"},
        // A bare digest speaks only in the file's own.
        {"a bare digest in checksums.sha256", L"checksums.sha256", L"tool.zip", "@sha256\n", "----"},
        {"a bare digest in SHA256SUMS", L"SHA256SUMS", L"tool.zip", "@sha256\n", "----"},
        {"a bare digest in a release's listing", L"tool_checksums.txt", L"tool.zip", "@sha256\n", "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChecksumFileName name = ClassifyChecksumFileName(c.name, c.file);
        // A name that is refused has no kind to read the text by, so the test stops here; the
        // ASSERT leaves the function and skips the remaining rows.
        ASSERT_TRUE(name.checksumFile);
        // The second run differs just in the marked digests. It tells a line that was compared
        // from one that was skipped: a compared line turns into a mismatch, a skipped one keeps
        // its '-'.
        for (bool matching : {true, false}) {
            SCOPED_TRACE(matching ? "matching" : "not matching");
            // Digests written out in the text stay as they are in both runs. In the row for tool
            // (1).zip the plain tool.zip line has the different digest even when matching, and the
            // expected match shows that the line for the full name wins.
            const std::string text = Fill(c.text, matching);
            std::string expected = c.verdicts;
            // An expected "MMM-" becomes "XXX-"; a '-' stays, since a wrong digest in a line that
            // does not count says nothing.
            if (!matching)
                for (char& v : expected)
                    v = v == 'M' ? 'X' : v;
            EXPECT_EQ(Describe(ChecksumFileVerdicts(text.data(), text.size(), c.file, name.kind, kAll)), expected);
        }
    }
}

// A listing that holds a line about the file in no form it reads ("tool.zip = hex", a tag with
// a digest of another length) may say that the file is another: however its other lines read,
// the checksum line does not turn green, and it names the line. Lines of another algorithm and
// lines about a file of another folder say nothing of the file.
TEST(ChecksumFile, ALineAboutTheFileThatIsNotUnderstoodKeepsItFromMatching)
{
    struct Case {
        const char* what;
        std::string text;
        size_t line; // the line not understood, from 1; 0: none
        Verdict verdict;
    };
    const Case cases[] = {
        {"a name, then an equals sign", sha256 + "  tool.zip\ntool.zip = " + otherSha256 + "\n", 2, N},
        {"a tag with a digest of another length", "SHA256 (tool.zip) = " + sha1 + "\n" + sha256 + "  tool.zip\n", 1, N},
        {"an escape that is none", sha256 + "  tool.zip\n\\" + otherSha256 + "  tool.zip\n", 2, N},
        {"a different digest stays red", otherSha256 + "  tool.zip\ntool.zip = " + sha256 + "\n", 2, X},
        {"another algorithm's tag", "BLAKE2b (tool.zip) = " + sha512 + "\n" + sha256 + "  tool.zip\n", 0, M},
        {"a file of another folder", sha256 + "  tool.zip\n" + otherSha256 + "  legacy/tool.zip\n", 0, M},
        {"a comment", "# tool.zip was " + otherSha256 + "\n" + sha256 + "  tool.zip\n", 0, M},
        {"another file's line", sha256 + "  tool.zip\nother.zip = " + otherSha256 + "\n", 0, M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChecksumFileVerdict file;
        file.name = L"SHA256SUMS";
        // The text is parsed into claims once. The verdicts and the search for the line both work
        // from them, so the two start from the same reading of a line.
        const std::vector<DigestClaim> claims = ChecksumFileClaims(c.text.data(), c.text.size(), L"tool.zip", kListing);
        file.verdicts = ChecksumClaimVerdicts(claims, kListing, kAll);
        // Has to run before the summary, which gets the line number through the struct; the
        // verdicts by themselves would give a match in the first three rows.
        FindNotUnderstoodLine(claims, &file);
        EXPECT_EQ(file.notUnderstoodLine, c.line);
        const ChecksumSummary summary = SummarizeChecksumFiles({file});
        EXPECT_EQ(summary.verdict, c.verdict);
        if (c.line != 0) {
            const std::wstring sentence =
                L"SHA256SUMS has a line about tool.zip that is not understood (line " + std::to_wstring(c.line) + L").";
            EXPECT_NE(summary.text.find(sentence), std::wstring::npos) << "the line says: " << summary.text;
        }
    }
}

TEST(ChecksumFile, SummaryLine)
{
    const ChecksumFileFault F17 = ChecksumFileFault::TooMany;
    struct Case {
        const char* what;
        // An entry gives the listing's name, its verdicts and, where it was not read, the fault; a
        // fault left out means that the file was read.
        std::vector<ChecksumFileVerdict> files;
        Verdict verdict;
        // Files that were not read on purpose share a sentence when the reason is the same. Up to
        // four are named in full, as in "q, r, s and t"; with five, three are named and the rest
        // become "2 more".
        const wchar_t* text;
    };
    // A mismatch in one file decides the verdict. Without one, a file that was not read keeps the
    // verdict at none even if another matches. The sentences follow the same weight: mismatches
    // first, then files not read, then matches, whatever the order of the input. Within a file a
    // mismatch also goes first: "lists a different SHA-1; MD5 matches".
    const Case cases[] = {
        {"none", {}, N, L""},
        {"one file matches", {{L"SHA256SUMS", {N, N, M}}}, M, L"SHA256SUMS lists this file: SHA-256 matches."},
        {"one file differs", {{L"tool.zip.sha256", {N, N, X}}}, X, L"tool.zip.sha256 lists a different SHA-256."},
        {"two digests match", {{L"sums.txt", {M, M, N}}}, M, L"sums.txt lists this file: MD5 and SHA-1 match."},
        {"three digests match", {{L"S", {M, M, M}}}, M, L"S lists this file: MD5, SHA-1 and SHA-256 match."},
        {"four digests match", {{L"S", {M, M, M, M}}}, M, L"S lists this file: MD5, SHA-1, SHA-256 and SHA-512 match."},
        {"a SHA-512 differs", {{L"tool.zip.sha512", {N, N, N, X}}}, X, L"tool.zip.sha512 lists a different SHA-512."},
        {"one of two digests differs", {{L"md5sum.txt", {M, X, N}}}, X,
         L"md5sum.txt lists a different SHA-1; MD5 matches."},
        {"two files agree", {{L"tool.zip.sha256", {N, N, M}}, {L"MD5SUMS", {M, N, N}}}, M,
         L"tool.zip.sha256 lists this file: SHA-256 matches. MD5SUMS lists this file: MD5 matches."},
        {"a match never hides a mismatch",
         {{L"tool.zip.sha256", {N, N, M}}, {L"SHA256SUMS", {N, N, X}}}, X,
         L"SHA256SUMS lists a different SHA-256. tool.zip.sha256 lists this file: SHA-256 matches."},
        // A file that could not be read might have listed another digest: no green, no mark.
        {"one could not be read, another matches",
         {{L"tool.zip.sha256", {N, N, M}}, {L"SHA256SUMS", {N, N, N}, ChecksumFileFault::Locked}}, N,
         L"SHA256SUMS could not be read: locked. tool.zip.sha256 lists this file: SHA-256 matches."},
        {"one could not be read, another differs",
         {{L"MD5SUMS", {N, N, N}, ChecksumFileFault::TooLarge}, {L"tool.zip.md5", {X, N, N}}}, X,
         L"tool.zip.md5 lists a different MD5. MD5SUMS could not be read: larger than 16 MiB."},
        {"none could be read",
         {{L"a", {N, N, N}, ChecksumFileFault::Denied}, {L"b", {N, N, N}, ChecksumFileFault::Unreadable},
          {L"c", {N, N, N}, ChecksumFileFault::Changed}, {L"d", {N, N, N}, ChecksumFileFault::Binary},
          {L"e", {N, N, N}, ChecksumFileFault::BadEncoding}, {L"f", {N, N, N}, ChecksumFileFault::LongLine}},
         N,
         L"a could not be read: access denied. b could not be read: read error. c could not be read: changed while "
         L"read. d could not be read: binary content. e could not be read: not UTF-8 or UTF-16 text. f could not be "
         L"read: a line too long."},
        // Not read on purpose: the line is neutral unless a listing differs.
        {"a placeholder of a file kept online, another matches",
         {{L"tool.zip.sha256", {N, N, M}}, {L"SHA256SUMS", {}, ChecksumFileFault::NotDownloaded}}, N,
         L"SHA256SUMS was not read: online only, and reading it would download it. tool.zip.sha256 lists this file: "
         L"SHA-256 matches."},
        {"two placeholders", {{L"a", {}, ChecksumFileFault::NotDownloaded}, {L"b", {}, ChecksumFileFault::NotDownloaded}},
         N, L"a and b were not read: online only, and reading them would download them."},
        {"a 17th checksum file, and one that differs",
         {{L"a", {N, N, X}}, {L"q", {}, ChecksumFileFault::TooMany}}, X,
         L"a lists a different SHA-256. q was not read: only 16 checksum files are read."},
        {"four beyond the 16th",
         {{L"a", {N, N, M}}, {L"q", {}, F17}, {L"r", {}, F17}, {L"s", {}, F17}, {L"t", {}, F17}}, N,
         L"q, r, s and t were not read: only 16 checksum files are read. a lists this file: SHA-256 matches."},
        {"five beyond, and one locked",
         {{L"p", {}, ChecksumFileFault::Locked}, {L"q", {}, F17}, {L"r", {}, F17}, {L"s", {}, F17}, {L"t", {}, F17},
          {L"u", {}, F17}},
         N, L"p could not be read: locked. q, r, s and 2 more were not read: only 16 checksum files are read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChecksumSummary summary = SummarizeChecksumFiles(c.files);
        EXPECT_EQ(summary.verdict, c.verdict);
        // The text is compared as a whole, so wording, order and the spaces between sentences are
        // fixed here; no files give an empty text.
        EXPECT_EQ(summary.text, c.text);
    }
}
