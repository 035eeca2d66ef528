// Reading texts into claims: every form, in both modes, and what the strict mode refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbcChecksums.h"
#include "verdict/DigestReader.h"

namespace {

// The digests of "abc", in lower case. Describe shows a digest by its first four digits and its
// length, so these appear below as 9001/32, a999/40, ba78/64 and ddaf/128.
const std::wstring kMd5 = L"900150983cd24fb0d6963f7d28e17f72";
const std::wstring kSha1 = L"a9993e364706816aba3e25717850c26c9cd0d89d";
const std::wstring kSha256 = L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// Differs from kSha256 at the very start, so that the four digits Describe shows, 0b78 against
// ba78, tell the two apart in the expected claims.
const std::wstring kOther256 = L"0b7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::wstring kSha512 = L"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                             L"2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";

// Makes expected values and failure messages plain strings. Each character from 0x80 up becomes
// one '?', so the length in characters stays the same but different letters can look alike.
std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Gives a short word for a label: the digest's name, "generic", or "other" with the length in
// digits, so that BLAKE3 over 64 digits reads "other64". A label of kind None gives an empty
// string.
std::string LabelText(const DigestLabel& label)
{
    switch (label.kind) {
    case DigestLabelKind::Ours:
    {
        // Indexed by label.digest, so the order has to follow the digests' own numbering. The
        // assertion below catches a digest added without a name, but not two names in the wrong
        // order.
        const char* const names[] = {"MD5", "SHA1", "SHA256", "SHA512"};
        static_assert(sizeof(names) / sizeof(names[0]) == kChecksumDigestCount, "a name for each digest");
        // An index out of range shows as "?" in the comparison instead of reading past the table.
        return label.digest < kChecksumDigestCount ? names[label.digest] : "?";
    }
    case DigestLabelKind::Generic:
        return "generic";
    case DigestLabelKind::Other:
        return "other" + std::to_string(label.otherLength);
    default:
        return "";
    }
}

// A claim in a few words: "L1 ba78/64 SHA256 name=tool.zip(this) folder=x q=x prose bare not understood
// H=[..]".
std::string Describe(const DigestClaim& claim)
{
    // Lines count from 0. A claim without a digest comes out as "/0", since substr(0, 4) of an
    // empty string is allowed and empty.
    std::string text = "L" + std::to_string(claim.line) + " " + Narrow(claim.hex.substr(0, 4)) + "/" +
                       std::to_string(claim.hex.size());
    // Each part from here on is added only when it is set, so comparing the whole string also
    // proves that the other flags are off. A new field of the claim goes untested until it gets a
    // part here.
    if (claim.label.kind != DigestLabelKind::None)
        text += " " + LabelText(claim.label);
    if (claim.named)
        text += " name=" + Narrow(claim.name) + (claim.thisFile ? "(this)" : "");
    if (claim.inFolder)
        text += " folder=" + Narrow(claim.folder);
    if (!claim.qualifier.empty())
        text += " q=" + Narrow(claim.qualifier);
    if (claim.prose)
        text += " prose";
    // Strict reading is expected to mark a digest alone on its line as bare; the lenient tests
    // expect the same digest without the word.
    if (claim.bare)
        text += " bare";
    if (claim.notUnderstood)
        text += " not understood";
    if (!claim.heading.empty()) {
        text += " H=[";
        // The labels are joined in order and repeats are kept, so the tests pin the exact list, as
        // in H=[SHA256,SHA256].
        for (size_t i = 0; i < claim.heading.size(); ++i)
            text += (i ? "," : "") + LabelText(claim.heading[i]);
        text += "]";
    }
    return text;
}

// Reads the text as one that comes with tool.zip, which is why "(this)" in the expected claims
// marks that name and no other. The claims keep the reader's order.
std::vector<std::string> Read(const std::wstring& text, ReadingMode mode, std::string* oneWord = nullptr)
{
    const DigestTextReading reading = ReadDigestText(text, L"tool.zip", mode);
    std::vector<std::string> claims;
    for (const DigestClaim& claim : reading.claims)
        claims.push_back(Describe(claim));
    // Overwritten on every call that passes a pointer, with an empty string too, so a caller can
    // use one variable for several readings without seeing an old value.
    if (oneWord)
        *oneWord = Narrow(reading.oneWord);
    return claims;
}

// A text and the claims it must give, as Describe writes them and in the order of the text. An
// empty list means that the text gives no claim at all, not even one that is not understood.
struct Case {
    const char* form;
    std::wstring text;
    std::vector<std::string> claims;
};

using V = std::vector<std::string>;

} // namespace

// The forms that strict reading accepts: lines of GNU and BSD checksum tools, a digest alone on
// its line, and gpg's groups. A name equal to tool.zip apart from letter case, or with ./ before
// it, still counts as this file.
TEST(DigestReader, StrictReadsTheFormsOfChecksumFiles)
{
    const Case cases[] = {
        {"GNU, text mode", kSha256 + L"  tool.zip\n", V{"L0 ba78/64 name=tool.zip(this)"}},
        {"GNU, binary mode, another file", kSha256 + L" *other.zip\n", V{"L0 ba78/64 name=other.zip"}},
        {"GNU, ./ before the name", kMd5 + L"  ./tool.zip", V{"L0 9001/32 name=tool.zip(this)"}},
        {"BSD", L"SHA1 (tool.zip) = " + kSha1, V{"L0 a999/40 SHA1 name=tool.zip(this)"}},
        {"bare digest", kSha256 + L"\r\n", V{"L0 ba78/64 bare"}},
        {"lines, CRLF, a comment, a byte-order mark, blanks around",
         L"# list\r\n" + kMd5 + L"  a.txt\r\n\xFEFF" + kSha1 + L"  tool.zip  \r\n\r\n\t" + kSha256 + L"  b.txt",
         V{"L1 9001/32 name=a.txt", "L2 a999/40 name=tool.zip(this)", "L4 ba78/64 name=b.txt"}},
        {"a name in another letter case names the file", kSha256 + L"  TOOL.ZIP", V{"L0 ba78/64 name=TOOL.ZIP(this)"}},
        {"GNU, SHA-512", kSha512 + L" *tool.zip\n", V{"L0 ddaf/128 name=tool.zip(this)"}},
        {"BSD, SHA512", L"SHA512 (tool.zip) = " + kSha512, V{"L0 ddaf/128 SHA512 name=tool.zip(this)"}},
        {"gpg's groups of SHA-256", Grouped(L"tool.zip", kSha256, 8, 4), V{"L0 ba78/64 name=tool.zip(this)"}},
        {"gpg's groups of SHA-512 among other lines",
         L"# sums\n" + Grouped(L"other.zip", kSha512, 8, 4) + L"\r\n" + Grouped(L"tool.zip", kSha512, 8, 4) + L"\n" +
             kSha1 + L"  tool.zip",
         V{"L1 ddaf/128 name=other.zip", "L5 ddaf/128 name=tool.zip(this)", "L9 a999/40 name=tool.zip(this)"}},
        {"gpg's MD5 in byte pairs", L"tool.zip: 90 01 50 98 3C D2 4F B0  D6 96 3F 7D 28 E1 7F 72",
         V{"L0 9001/32 name=tool.zip(this)"}},
        {"gpg's groups under a long name",
         L"a-rather-long-file-name-for-the-release-x64.zip:\n" + Grouped(L"x", kSha1, 4, 10).substr(3),
         V{"L1 a999/40 name=a-rather-long-file-name-for-the-release-x64.zip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // The vectors are compared whole, so an extra, missing or misplaced claim fails as well as
        // a wrong one.
        EXPECT_EQ(Read(c.text, ReadingMode::Strict), c.claims);
    }
}

// Every other form is refused. A refused line that names the file by its plain name and holds
// a digest of one of our lengths, and names no other algorithm, is a line about the file that
// is not understood: it gives no digest, but keeps the file from matching.
TEST(DigestReader, StrictRefusesEveryOtherForm)
{
    // The claim keeps the name but has no digits, hence "/0": nothing can match it, yet the
    // reader's caller can see that the file was mentioned.
    const V notUnderstood{"L0 /0 name=tool.zip(this) not understood"};
    // Small differences decide between the two results. SHA256 with 40 digits is not understood,
    // because 40 is a length of ours though the wrong one for that tag. The BLAKE2b line holds 128
    // digits but names another algorithm, so it gives nothing, and so does a bare run of 96
    // digits. A folder, drive or stream makes the name something other than the plain tool.zip. In
    // the last case the lone CR stays inside the name, so the second digest becomes part of that
    // name and gives no claim of its own.
    const Case refused[] = {
        {"one blank", kSha256 + L" tool.zip", notUnderstood},
        {"a folder", kSha256 + L"  dl/tool.zip", V{}},
        {"a drive", kSha256 + L"  C:tool.zip", V{}},
        {"a stream", kSha256 + L"  tool.zip:x", V{}},
        {"a label", L"SHA256: " + kSha256, V{}},
        {"a comment", L"# " + kSha256 + L"  tool.zip", V{}},
        {"an escaped name", L"\\" + kSha256 + L"  tool\\nzip", V{}},
        {"the OpenSSL form", L"SHA256(tool.zip)= " + kSha256, notUnderstood},
        {"another algorithm's tag", L"BLAKE2b (tool.zip) = " + kSha512, V{}},
        {"a tag with a digest of another length", L"SHA256 (tool.zip) = " + kSha1, notUnderstood},
        {"a digest of no length of ours", L"ba7816bf  tool.zip", V{}},
        {"a bare digest of no length of ours", kSha512.substr(0, 96), V{}},
        {"a table's row", L"tool.zip\t" + kSha256, notUnderstood},
        {"gpg's groups with a folder", Grouped(L"dl/tool.zip", kSha256, 8, 4), V{}},
        {"gpg's groups going on without an indent", L"tool.zip: A999 3E36 4706 816A BA3E\n2571 7850 C26C 9CD0 D89D",
         V{}},
        {"gpg's groups of two widths", L"tool.zip: A999 3E36 4706 816A BA3E 25 71 78 50 C26C 9CD0 D89D", V{}},
        {"SHA-1 in gpg's byte pairs", Grouped(L"tool.zip", kSha1, 2, 20), V{}},
        {"a name line and a digest", L"tool.zip:\n" + kSha256 + L"x", V{}},
        {"a name after an equals sign", L"tool.zip = " + kSha256, notUnderstood},
        {"an escape that is none", L"\\" + kSha256 + L"  tool.zip", notUnderstood},
        {"a lone CR does not end a line", kSha256 + L"  a.txt\r" + kSha1 + L"  tool.zip",
         V{"L0 ba78/64 name=a.txt\r" + Narrow(kSha1) + "  tool.zip"}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(Read(c.text, ReadingMode::Strict), c.claims);
    }
}

TEST(DigestReader, StrictReadsTheSignedTextOfAClearSignedListing)
{
    const std::wstring head = L"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n";
    // A listing line for tool.zip with the other digest is planted inside the signature. If
    // reading went on past the signature's first line, a claim 0b78 would turn up and fail the
    // comparison.
    const std::wstring signature = L"-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAdFiEE\n" + kOther256 +
                                   L"  tool.zip\n=x4Ab\n-----END PGP SIGNATURE-----\n";
    const Case cases[] = {
        {"BSD lines and comments", head + L"# tool.zip: 3 bytes\nSHA256 (tool.zip) = " + kSha256 + L"\n" + signature,
         V{"L4 ba78/64 SHA256 name=tool.zip(this)"}},
        {"CR LF, a byte-order mark, two headers",
         L"\xFEFF-----BEGIN PGP SIGNED MESSAGE-----\r\nHash: SHA256\r\nCharset: UTF-8\r\n\r\n" + kSha256 +
             L"  tool.zip\r\n" + signature,
         V{"L4 ba78/64 name=tool.zip(this)"}},
        // A line of the signed text that begins with '-' is escaped, even one that looks like
        // the signature's armour; the listing goes on after it.
        {"dash-escaped lines", head + L"- ----- tool 1.0 -----\n- -----BEGIN PGP SIGNATURE-----\n" + kSha256 +
                                   L"  tool.zip\n" + signature,
         V{"L5 ba78/64 name=tool.zip(this)"}},
        {"a dash-escaped listing line", head + L"- " + kSha1 + L"  tool.zip\n" + signature,
         V{"L3 a999/40 name=tool.zip(this)"}},
        // Without its armour first, a text is read as it stands.
        {"armour after the first line", L"# sums\n" + head + kSha256 + L"  tool.zip\n" + signature,
         V{"L4 ba78/64 name=tool.zip(this)", "L8 0b78/64 name=tool.zip(this)"}},
        {"no signature after the signed text", head + kSha256 + L"  tool.zip\n", V{"L3 ba78/64 name=tool.zip(this)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(Read(c.text, ReadingMode::Strict), c.claims);
    }
}

// Lenient reading takes forms that the strict mode refuses, such as one blank before the name or a
// folder in front of it. With a folder the whole path stays in name, the folder is given apart,
// and the last part alone decides whether it is this file.
TEST(DigestReader, LenientReadsWhatPeopleCopy)
{
    // Where the algorithm stands decides where it shows up. On the digest's own line, or in the
    // header of a table's column, it is the label; on a line above it goes into the heading. In
    // the Get-FileHash list the word Hash is a generic label, Algorithm gives the heading, and
    // Path, one line below, still gives the name; the folder is written with forward slashes while
    // the name keeps its backslashes. Words in parentheses that are no file name become the
    // qualifier. The cut SHA-512 digests make 64 characters together with their dots, 61 and 3 or
    // 63 and 1, which is the length of a SHA-256.
    const Case cases[] = {
        {"GNU with one blank", kSha256 + L" tool.zip", V{"L0 ba78/64 name=tool.zip(this)"}},
        {"GNU with a folder", kSha256 + L"  win-x64/tool.zip", V{"L0 ba78/64 name=win-x64/tool.zip(this) folder=win-x64"}},
        {"BSD", L"SHA256 (tool.zip) = " + kSha256, V{"L0 ba78/64 SHA256 name=tool.zip(this)"}},
        {"OpenSSL", L"SHA2-256(tool.zip)= " + kSha256, V{"L0 ba78/64 SHA256 name=tool.zip(this)"}},
        {"BSD with words in the parentheses", L"SHA256 (Windows x64) = " + kSha256, V{"L0 ba78/64 SHA256 q=Windows x64"}},
        {"a label", L"SHA-256: " + kSha256, V{"L0 ba78/64 SHA256"}},
        {"a label of another algorithm", L"BLAKE3: " + kSha256, V{"L0 ba78/64 other64"}},
        {"a label naming the file", L"SHA-256 checksum of the file tool.zip: " + kSha256,
         V{"L0 ba78/64 SHA256 name=tool.zip(this)"}},
        {"a label with a qualifier", L"SHA-256 (Windows ARM64): " + kSha256, V{"L0 ba78/64 SHA256 q=Windows ARM64"}},
        {"a label, the digest below", L"SHA-256 for tool-mac.zip:\n" + kSha256,
         V{"L1 ba78/64 name=tool-mac.zip H=[SHA256,SHA256]"}},
        {"a heading", L"SHA256 checksums:\n\n" + kSha256 + L"\n" + kOther256,
         V{"L2 ba78/64 H=[SHA256,SHA256]", "L3 0b78/64 H=[SHA256,SHA256]"}},
        {"a name line", L"tool.zip:\n" + kSha256, V{"L1 ba78/64 name=tool.zip(this)"}},
        {"a tab-separated row", L"tool-2.0.zip\t" + kOther256 + L"\ntool.zip\t" + kSha256,
         V{"L0 0b78/64 name=tool-2.0.zip", "L1 ba78/64 name=tool.zip(this)"}},
        {"a Markdown table with its header", L"| File | SHA-256 |\n|---|---|\n| tool.zip | `" + kSha256 + L"` |",
         V{"L2 ba78/64 SHA256 name=tool.zip(this)"}},
        {"name: hex", L"tool.zip: " + kSha256, V{"L0 ba78/64 name=tool.zip(this)"}},
        {"certutil", L"SHA256 hash of tool.zip:\n" + kSha256 + L"\nCertUtil: -hashfile command completed successfully.",
         V{"L1 ba78/64 name=tool.zip(this) H=[SHA256,SHA256]"}},
        {"Get-FileHash as a list", L"Algorithm : SHA256\nHash      : " + kSha256 + L"\nPath      : C:\\dl\\tool.zip",
         V{"L1 ba78/64 generic name=C:\\dl\\tool.zip(this) folder=C:/dl H=[SHA256]"}},
        {"a digest in a sentence", L"The digest is " + kSha256 + L", as published.", V{"L0 ba78/64 prose"}},
        {"a digest cut short", L"sha256: " + kSha256.substr(0, 20) + L"...", V{}},
        {"a bullet and backticks", L"- `" + kSha256 + L"`", V{"L0 ba78/64"}},
        // SHA-512 by each rule the others go by.
        {"SHA512:", L"SHA512: " + kSha512, V{"L0 ddaf/128 SHA512"}},
        {"SHA-512:", L"SHA-512: " + kSha512, V{"L0 ddaf/128 SHA512"}},
        {"SHA2-512:", L"SHA2-512: " + kSha512, V{"L0 ddaf/128 SHA512"}},
        {"sha512:hex", L"sha512:" + kSha512, V{"L0 ddaf/128 SHA512"}},
        {"OpenSSL, SHA2-512", L"SHA2-512(tool.zip)= " + kSha512, V{"L0 ddaf/128 SHA512 name=tool.zip(this)"}},
        {"OpenSSL, SHA512", L"SHA512(tool.zip)= " + kSha512, V{"L0 ddaf/128 SHA512 name=tool.zip(this)"}},
        {"certutil, SHA512",
         L"SHA512 hash of tool.zip:\n" + kSha512 + L"\nCertUtil: -hashfile command completed successfully.",
         V{"L1 ddaf/128 name=tool.zip(this) H=[SHA512,SHA512]"}},
        {"Get-FileHash as a list, SHA512",
         L"Algorithm : SHA512\nHash      : " + kSha512 + L"\nPath      : C:\\dl\\tool.zip",
         V{"L1 ddaf/128 generic name=C:\\dl\\tool.zip(this) folder=C:/dl H=[SHA512]"}},
        {"Get-FileHash's table cuts a SHA-512 short with three dots",
         L"SHA512          " + kSha512.substr(0, 61) + L"...  C:\\dl\\tool.zip", V{}},
        {"or with an ellipsis", L"SHA512          " + kSha512.substr(0, 63) + L"\x2026 C:\\dl\\tool.zip", V{}},
        // Other algorithms of its length.
        {"SHA3-512", L"SHA3-512: " + kSha512, V{"L0 ddaf/128 other128"}},
        {"BLAKE2b-512", L"BLAKE2b-512: " + kSha512, V{"L0 ddaf/128 other128"}},
        {"Whirlpool", L"Whirlpool: " + kSha512, V{"L0 ddaf/128 other128"}},
        {"Skein-512", L"Skein-512: " + kSha512, V{"L0 ddaf/128 other128"}},
        {"a b2sum command above", L"$ b2sum tool.zip\n" + kSha512 + L"  tool.zip",
         V{"L1 ddaf/128 name=tool.zip(this) H=[other128]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // A name or folder missing from the claim fails here just like a wrong digest, because the
        // text of the claim is compared whole.
        EXPECT_EQ(Read(c.text, ReadingMode::Lenient), c.claims);
    }
}

// The width of the groups has to fit the algorithm: pairs for MD5, fours for SHA-1 and eights for
// SHA-256 and SHA-512. The right number of digits in another width gives no claim.
TEST(DigestReader, LenientReadsGpgsGroups)
{
    const Case cases[] = {
        {"MD5 in byte pairs, over three lines", Grouped(L"tool.zip", kMd5, 2, 6), V{"L0 9001/32 name=tool.zip(this)"}},
        {"SHA-1 in fours, over three lines", Grouped(L"tool.zip", kSha1, 4, 4), V{"L0 a999/40 name=tool.zip(this)"}},
        {"SHA-256 in eights, over three lines", Grouped(L"tool.zip", kSha256, 8, 3),
         V{"L0 ba78/64 name=tool.zip(this)"}},
        {"SHA-512 in eights, over three lines", Grouped(L"tool.zip", kSha512, 8, 7),
         V{"L0 ddaf/128 name=tool.zip(this)"}},
        {"as gpg writes MD5 on one line",
         L"tool.zip: 90 01 50 98 3C D2 4F B0  D6 96 3F 7D 28 E1 7F 72", V{"L0 9001/32 name=tool.zip(this)"}},
        {"a long name on the line above, as gpg writes it",
         L"a-rather-long-file-name-for-the-release-x64.zip: \n"
         L"DDAF35A1 93617ABA CC417349 AE204131 12E6FA4E 89A97EA2 0A9EEEE6 4B55D39A 2192992A\n"
         L" 274FC1A8 36BA3C23 A3FEEBBD 454D4423 643CE80E 2A9AC94F A54CA49F",
         V{"L1 DDAF/128 name=a-rather-long-file-name-for-the-release-x64.zip"}},
        {"one file after another", Grouped(L"other.zip", kOther256, 8, 3) + L"\n" + Grouped(L"tool.zip", kSha256, 8, 3),
         V{"L0 0b78/64 name=other.zip", "L3 ba78/64 name=tool.zip(this)"}},
        {"a path before the colon", Grouped(L"C:\\dl\\tool.zip", kSha1, 4, 10),
         V{"L0 a999/40 name=C:\\dl\\tool.zip(this) folder=C:/dl"}},
        // What is no digest in groups.
        {"words of hexadecimal letters", L"tool.zip: add bad cafe", V{}},
        {"a key's fingerprint", L"Primary key fingerprint: " + Grouped(L"x", kSha1, 4, 10).substr(3), V{}},
        {"groups of two widths", L"tool.zip: A999 3E36 4706 816A BA3E 25 71 78 50 C26C 9CD0 D89D", V{}},
        {"one group too many", Grouped(L"tool.zip", kSha1 + L"0000", 4, 4), V{}},
        {"SHA-1 in byte pairs", Grouped(L"tool.zip", kSha1, 2, 20), V{}},
        {"MD5 in fours", Grouped(L"tool.zip", kMd5, 4, 8), V{}},
        {"lines going on without an indent", L"tool.zip: A999 3E36 4706 816A BA3E\n2571 7850 C26C 9CD0 D89D", V{}},
        {"a blank line between", L"tool.zip: A999 3E36 4706 816A BA3E\n\n          2571 7850 C26C 9CD0 D89D", V{}},
        {"a word after the groups", Grouped(L"tool.zip", kSha1, 4, 5) + L" (checked)", V{}},
        {"a long name without its colon",
         L"a-long-name-for-the-release.zip\n" + Grouped(L"x", kSha1, 4, 10).substr(3), V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // An empty expected list also rules out a claim that is not understood, which strict
        // reading would give for some broken lines.
        EXPECT_EQ(Read(c.text, ReadingMode::Lenient), c.claims);
    }
}

TEST(DigestReader, LenientTellsAOneWordText)
{
    std::string oneWord;
    // The blanks and line ends around the word are dropped, the no-break space \xA0 among them,
    // and the digest is still reported as a claim besides.
    EXPECT_EQ(Read(L"  \r\n" + kSha256 + L"\xA0\n", ReadingMode::Lenient, &oneWord), (V{"L0 ba78/64"}));
    EXPECT_EQ(oneWord, Narrow(kSha256));
    Read(L"x " + kSha256, ReadingMode::Lenient, &oneWord);
    // Two words are not one, even when the second is a whole digest.
    EXPECT_EQ(oneWord, "");
    Read(L"not-a-digest", ReadingMode::Lenient, &oneWord);
    // The word is given whatever it is, so a caller cannot take a filled oneWord as a sign that a
    // digest was found.
    EXPECT_EQ(oneWord, "not-a-digest");
    // A digest cut short is none, even at a digest's length with its dots.
    for (const std::wstring& cut : {kSha512.substr(0, 61) + L"...", kSha512.substr(0, 127) + L"\x2026"}) {
        // The lengths are chosen to mislead: 61 digits and three dots make 64 characters, 127
        // digits and an ellipsis make 128. Counting characters alone would take them for a SHA-256
        // and a SHA-512.
        EXPECT_EQ(Read(cut, ReadingMode::Lenient, &oneWord), V{});
        EXPECT_EQ(oneWord, "");
    }
    // Strict reading tells no such thing.
    Read(kSha256, ReadingMode::Strict, &oneWord);
    // Read has assigned the variable again, so this is the strict reading's own result and nothing
    // left over from the loop. The lenient mode gave the full word for the same digest.
    EXPECT_EQ(oneWord, "");
}
