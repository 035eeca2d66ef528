// The checksum file that "&Save..." writes: its one line, byte for byte, the names it refuses,
// and its writing: whole or not at all, never over the file itself, nothing left behind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestFiles.h"
#include "ui/ChecksumFileWriter.h"
#include "verdict/ChecksumFile.h"

namespace {

// The digests of "abc" (RFC 1321, FIPS 180-2), as the results dialog holds them.
const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA1[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
const wchar_t kSHA256[] = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
// The digests above are in capitals as the dialog holds them, while the line carries them in
// lowercase. After the 64 digits come one blank, an asterisk, the bare name and a single line feed
// with no carriage return, so a writer in text mode would break the comparison of bytes.
const char kSHA256Line[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad *abc.txt\n";

// Passes a digest's text and a name to ChecksumFileLine and hands back both of its answers: the
// line as the return value, the error code through result.
std::string Line(size_t digest, const std::wstring& text, const std::wstring& name, DWORD* result)
{
    // A marker no outcome may leave behind. The refusal tests expect an empty string, so
    // ChecksumFileLine has to clear its output when it fails, not just leave it alone.
    std::string line = "(untouched)";
    *result = ChecksumFileLine(digest, text, name, &line);
    return line;
}

} // namespace

TEST(ChecksumFileLine, TheBytesOfEachDigestsLine)
{
    struct Case {
        size_t digest;
        const wchar_t* text;
        const char* line;
    };
    // The two SHA-256 rows differ only in the letter case of the text and expect the same line, so
    // lowercase input is accepted and passes unchanged.
    const Case cases[] = {
        {kChecksumMD5, kMD5, "900150983cd24fb0d6963f7d28e17f72 *abc.txt\n"},
        {kChecksumSHA1, kSHA1, "a9993e364706816aba3e25717850c26c9cd0d89d *abc.txt\n"},
        {kChecksumSHA256, kSHA256, kSHA256Line},
        {kChecksumSHA256, L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kSHA256Line},
        {MFC::Cryptography::kSHA512,
         L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
         L"2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f *abc.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DWORD result = 0;
        EXPECT_EQ(Line(c.digest, c.text, L"abc.txt", &result), c.line);
        EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
    }
}

TEST(ChecksumFileLine, NamesInUtf8AsTheyAre)
{
    struct Case {
        const char* what;
        std::wstring name;
        std::string bytes;
    };
    // No name is quoted, escaped, trimmed or normalized. In the last row U+1F600 is the surrogate
    // pair D83D DE00 in Windows' wide text and must come out as the one four-byte sequence F0 9F
    // 98 80, not as two three-byte halves.
    const Case cases[] = {
        {"blanks", L"my  file .iso", "my  file .iso"},
        {"a leading dash", L"-rf.tar.gz", "-rf.tar.gz"},
        {"Latin, Cyrillic and Chinese letters", L"r\u00e9sum\u00e9 \u0444\u0430\u0439\u043b \u6587\u4ef6.zip",
         "r\xC3\xA9sum\xC3\xA9 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE6\x96\x87\xE4\xBB\xB6.zip"},
        {"a letter beyond the BMP", L"\U0001F600.txt", "\xF0\x9F\x98\x80.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD result = 0;
        EXPECT_EQ(Line(kChecksumMD5, kMD5, c.name, &result), "900150983cd24fb0d6963f7d28e17f72 *" + c.bytes + "\n");
        EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
    }
}

TEST(ChecksumFileLine, WhatNoLineCanCarryIsRefused)
{
    struct Case {
        const char* what;
        size_t digest;
        std::wstring text;
        std::wstring name;
        DWORD result;
    };
    // The text has to fit the digest it is saved under. A SHA-1 has 40 digits where SHA-256 needs
    // 64, and the MD5 ending in G has the right 32 characters but one that is no hexadecimal
    // digit. In the last row D83D is followed by a full stop instead of a low surrogate, so it has
    // no UTF-8 form and the system's own error code is expected.
    const Case cases[] = {
        {"a line feed in the name", kChecksumSHA256, kSHA256, L"a\nb.txt", kChecksumNameHasLineBreak},
        {"a carriage return in the name", kChecksumSHA256, kSHA256, L"a.txt\r", kChecksumNameHasLineBreak},
        {"a digest not computed", kChecksumSHA256, L"", L"abc.txt", kChecksumDigestMissing},
        {"another digest's text", kChecksumSHA256, kSHA1, L"abc.txt", kChecksumDigestMissing},
        {"not hexadecimal", kChecksumMD5, L"900150983CD24FB0D6963F7D28E17F7G", L"abc.txt", kChecksumDigestMissing},
        {"half a surrogate pair", kChecksumMD5, kMD5, L"a\xD83D.txt", ERROR_NO_UNICODE_TRANSLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD result = 0;
        // Empty, not "(untouched)": a caller that overlooked the code would still have no
        // half-made line to write.
        EXPECT_EQ(Line(c.digest, c.text, c.name, &result), "");
        EXPECT_EQ(result, c.result);
    }
}

TEST(SaveChecksumFile, WritesTheLineOrReplacesAFileWhole)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"abc.txt", "abc");
    // The empty string stands for the round in which no target exists yet. The second round puts
    // other text into the target first, and the result must be the new line alone.
    for (const char* before : {"", "an older and much longer checksum file\n"}) {
        SCOPED_TRACE(before);
        const std::wstring target = dir / L"abc.txt.sha256";
        if (*before)
            dir.Write(L"abc.txt.sha256", before);
        EXPECT_EQ(SaveChecksumFile(target, file, kChecksumSHA256, kSHA256), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(ReadBytes(target), kSHA256Line);
        // Lists the whole folder, so a temporary file left beside the target would show up as a
        // third name.
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::wstring>{L"abc.txt", L"abc.txt.sha256"}));
    }
}

TEST(SaveChecksumFile, TheFileItselfIsNeverTheTarget)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"abc.txt", "abc");
    // A hard link is a second name for the same data and shares no path with the first. Comparing
    // paths, even without regard to letter case, would miss it, so the check has to recognize the
    // file itself.
    ASSERT_TRUE(::CreateHardLinkW((dir / L"link.txt").c_str(), file.c_str(), nullptr));
    struct Case {
        const char* what;
        std::wstring target;
    };
    const Case cases[] = {
        {"its own path", file},
        {"its name in other letter case", dir / L"ABC.TXT"},
        {"a hard link to it", dir / L"link.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveChecksumFile(c.target, file, kChecksumSHA256, kSHA256), kChecksumTargetIsTheFile);
        // Checked after each target, because a write through any of the three names would change
        // these same bytes.
        EXPECT_EQ(ReadBytes(file), "abc");
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::wstring>{L"abc.txt", L"link.txt"}));
    }
}

TEST(SaveChecksumFile, AFailureLeavesTheTargetAndNoTemporaryFile)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"abc.txt", "abc");
    const std::wstring readOnly = dir.Write(L"read-only.sha256", "kept");
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(::CreateDirectoryW((dir / L"folder.sha256").c_str(), nullptr));
    const std::wstring held = dir.Write(L"held.sha256", "held");
    // A share mode of 0 makes other attempts to open the file fail until this handle is closed.
    HANDLE holder = ::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // Taken once everything is set up. Each failing save must leave just these names, neither a
    // new target nor a temporary file.
    const std::set<std::wstring> before = NamesIn(dir.Path());
    struct Case {
        const char* what;
        std::wstring target;
        DWORD result; // 0: any failure of the system's
    };
    // The target held open has 0 because the code depends on which step of the system's fails
    // first. The other three rows pin the exact code.
    const Case cases[] = {
        {"a read-only file", readOnly, ERROR_ACCESS_DENIED},
        {"a folder", dir / L"folder.sha256", ERROR_ACCESS_DENIED},
        {"a file held open without sharing", held, 0},
        {"a path through a missing folder", dir / L"missing\\abc.txt.sha256", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DWORD result = SaveChecksumFile(c.target, file, kChecksumSHA256, kSHA256);
        if (c.result != 0) {
            EXPECT_EQ(result, c.result);
        } else {
            EXPECT_NE(result, static_cast<DWORD>(ERROR_SUCCESS));
        }
        EXPECT_EQ(NamesIn(dir.Path()), before);
    }
    // Refused before anything is written.
    EXPECT_EQ(SaveChecksumFile(held, file, kChecksumSHA256, L""), kChecksumDigestMissing);
    ::CloseHandle(holder);
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Contents are compared only down here because the handle with share mode 0 would have kept
    // ReadBytes from opening the held file.
    EXPECT_EQ(ReadBytes(readOnly), "kept");
    EXPECT_EQ(ReadBytes(held), "held");
    // A folder as target must not be taken as a place to put the file into.
    EXPECT_TRUE(NamesIn(dir / L"folder.sha256").empty());
}

TEST(SaveChecksumFile, EachRefusalIsToldInWords)
{
    // These three codes are the program's own, so the message has to explain them itself and must
    // not fall back on the wording for system errors.
    for (DWORD refusal : {kChecksumNameHasLineBreak, kChecksumDigestMissing, kChecksumTargetIsTheFile}) {
        SCOPED_TRACE(refusal);
        const std::wstring text = ChecksumFileFailureText(L"C:\\dl\\tool.zip.sha256", kChecksumSHA256, refusal);
        // Position 0 means the message begins with this text, the full path of the target on a
        // line of its own, followed by an empty line and then the reason.
        EXPECT_EQ(text.find(L"The hashes could not be saved to\nC:\\dl\\tool.zip.sha256\n\n"), 0u);
        EXPECT_EQ(text.find(L"System error"), std::wstring::npos);
    }
}

TEST(SaveChecksumFile, ATargetOfTheLongestNameAFolderTakesIsWritten)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"abc.txt", "abc");
    // 255 characters, the most a name may have: the new file takes a short name of its own
    // until it replaces the target.
    const std::wstring name = std::wstring(248, L'n') + L".sha256";
    // 248 letters and the seven characters of ".sha256" make 255. A temporary name formed by
    // adding even one character to the target's would be too long for the folder.
    ASSERT_EQ(name.size(), 255u);
    const std::wstring target = dir / name;
    EXPECT_EQ(SaveChecksumFile(target, file, kChecksumSHA256, kSHA256), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadBytes(target), kSHA256Line);
    // And once more over the file it wrote.
    EXPECT_EQ(SaveChecksumFile(target, file, kChecksumSHA256, kSHA256), static_cast<DWORD>(ERROR_SUCCESS));
    // Both saves, the creating one and the replacing one, must have cleaned up their short
    // temporary name.
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::wstring>{L"abc.txt", name}));
}

TEST(SaveChecksumFile, AHashedFileThatCannotBeOpenedIsToldAsItIs)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"abc.txt", "abc");
    const std::wstring target = dir.Write(L"abc.txt.sha256", "old");
    {
        // Held by another program without sharing: it cannot be told from the target.
        HANDLE holder = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        // Whether the target is the hashed file can't be settled while that file refuses to be
        // opened, so the save stops here and does not risk overwriting it.
        EXPECT_EQ(SaveChecksumFile(target, file, kChecksumSHA256, kSHA256), kSaveSubjectLocked);
        ::CloseHandle(holder);
        const std::wstring text = ChecksumFileFailureText(target, kChecksumSHA256, kSaveSubjectLocked);
        // On failure the message is shown narrowed character by character, since the test's stream
        // takes narrow text.
        EXPECT_NE(text.find(L"held open by another program"), std::wstring::npos) << std::string(text.begin(), text.end());
        // The message must not claim that target and file are the same, because that was not
        // established.
        EXPECT_EQ(text.find(L"That is the file whose digests these are"), std::wstring::npos);
    }
    // Gone since it was hashed.
    ASSERT_TRUE(::DeleteFileW(file.c_str()));
    EXPECT_EQ(SaveChecksumFile(target, file, kChecksumSHA256, kSHA256), kSaveSubjectGone);
    EXPECT_NE(ChecksumFileFailureText(target, kChecksumSHA256, kSaveSubjectGone).find(L"no longer there"),
              std::wstring::npos);
    // Covers both failures above: neither the locked nor the deleted file let the old checksum
    // file be touched.
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::wstring>{L"abc.txt.sha256"}));
}
