// Reading texts into claims: every form, in both modes, and what the strict mode refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verdict/DigestReader.h"

namespace {

const std::wstring kMd5 = L"900150983cd24fb0d6963f7d28e17f72";
const std::wstring kSha1 = L"a9993e364706816aba3e25717850c26c9cd0d89d";
const std::wstring kSha256 = L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::wstring kOther256 = L"0b7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::wstring kSha512 = kSha256 + kSha256;

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

std::string LabelText(const DigestLabel& label)
{
    switch (label.kind) {
    case DigestLabelKind::Ours:
        return label.digest == kChecksumMD5 ? "MD5" : label.digest == kChecksumSHA1 ? "SHA1" : "SHA256";
    case DigestLabelKind::Generic:
        return "generic";
    case DigestLabelKind::Other:
        return "other" + std::to_string(label.otherLength);
    default:
        return "";
    }
}

// A claim in a few words: "L1 ba78/64 SHA256 name=tool.zip(this) folder=x q=x prose bare H=[..]".
std::string Describe(const DigestClaim& claim)
{
    std::string text = "L" + std::to_string(claim.line) + " " + Narrow(claim.hex.substr(0, 4)) + "/" +
                       std::to_string(claim.hex.size());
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
    if (claim.bare)
        text += " bare";
    if (!claim.heading.empty()) {
        text += " H=[";
        for (size_t i = 0; i < claim.heading.size(); ++i)
            text += (i ? "," : "") + LabelText(claim.heading[i]);
        text += "]";
    }
    return text;
}

std::vector<std::string> Read(const std::wstring& text, ReadingMode mode, std::string* oneWord = nullptr)
{
    const DigestTextReading reading = ReadDigestText(text, L"tool.zip", mode);
    std::vector<std::string> claims;
    for (const DigestClaim& claim : reading.claims)
        claims.push_back(Describe(claim));
    if (oneWord)
        *oneWord = Narrow(reading.oneWord);
    return claims;
}

struct Case {
    const char* form;
    std::wstring text;
    std::vector<std::string> claims;
};

using V = std::vector<std::string>;

} // namespace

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(Read(c.text, ReadingMode::Strict), c.claims);
    }
}

TEST(DigestReader, StrictRefusesEveryOtherForm)
{
    const Case refused[] = {
        {"one blank", kSha256 + L" tool.zip", V{}},
        {"a folder", kSha256 + L"  dl/tool.zip", V{}},
        {"a drive", kSha256 + L"  C:tool.zip", V{}},
        {"a stream", kSha256 + L"  tool.zip:x", V{}},
        {"a label", L"SHA256: " + kSha256, V{}},
        {"a comment", L"# " + kSha256 + L"  tool.zip", V{}},
        {"an escaped name", L"\\" + kSha256 + L"  tool\\nzip", V{}},
        {"the OpenSSL form", L"SHA256(tool.zip)= " + kSha256, V{}},
        {"another algorithm's tag", L"SHA512 (tool.zip) = " + kSha512, V{}},
        {"a tag with a digest of another length", L"SHA256 (tool.zip) = " + kSha1, V{}},
        {"a digest of no length of ours", L"ba7816bf  tool.zip", V{}},
        {"a bare digest of no length of ours", kSha512, V{}},
        {"a table's row", L"tool.zip\t" + kSha256, V{}},
        {"a name line and a digest", L"tool.zip:\n" + kSha256 + L"x", V{}},
        {"a lone CR does not end a line", kSha256 + L"  a.txt\r" + kSha1 + L"  tool.zip",
         V{"L0 ba78/64 name=a.txt\r" + Narrow(kSha1) + "  tool.zip"}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(Read(c.text, ReadingMode::Strict), c.claims);
    }
}

TEST(DigestReader, LenientReadsWhatPeopleCopy)
{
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(Read(c.text, ReadingMode::Lenient), c.claims);
    }
}

TEST(DigestReader, LenientTellsAOneWordText)
{
    std::string oneWord;
    EXPECT_EQ(Read(L"  \r\n" + kSha256 + L"\xA0\n", ReadingMode::Lenient, &oneWord), (V{"L0 ba78/64"}));
    EXPECT_EQ(oneWord, Narrow(kSha256));
    Read(L"x " + kSha256, ReadingMode::Lenient, &oneWord);
    EXPECT_EQ(oneWord, "");
    Read(L"not-a-digest", ReadingMode::Lenient, &oneWord);
    EXPECT_EQ(oneWord, "not-a-digest");
    // Strict reading tells no such thing.
    Read(kSha256, ReadingMode::Strict, &oneWord);
    EXPECT_EQ(oneWord, "");
}
