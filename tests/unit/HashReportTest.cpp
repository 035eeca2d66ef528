// The hash report's text and its writing into a file.
#include <gtest/gtest.h>

#include <cwchar>
#include <numeric>
#include <set>

#include "TestFiles.h"
#include "ui/HashReport.h"
#include "ui/WholeFileWrite.h"

namespace {

// The 32 and 40 digits of these two digests enter the sizes and offsets that the first test
// checks, so a digest of another length would shift them.
const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";

// Joins the report's lines into the one byte string that the tests compare. A report without a
// value is recorded as a failure and gives an empty string. EXPECT is used because gtest's ASSERT
// macros return without a value and so cannot stand in a function that returns one.
std::string Bytes(const std::wstring& path, const std::wstring& md5, const std::wstring& sha)
{
    const auto lines = HashReportLines(path, md5, sha);
    EXPECT_TRUE(lines.has_value());
    return lines ? std::accumulate(lines->begin(), lines->end(), std::string()) : std::string();
}

// Each element carries its own line break, and the blank line is an element too, so joining them
// needs no separator.
const std::vector<std::string> kReport = {"Hashes for 'C:\\dir\\a.bin'.\r\n", "\r\n",
                                          "MD5: 900150983CD24FB0D6963F7D28E17F72\r\n",
                                          "SHA: A9993E364706816ABA3E25717850C26C9CD0D89D\r\n"};

} // namespace

TEST(HashReport, FourLinesOfTheExample)
{
    const auto lines = HashReportLines(L"C:\\dir\\a.bin", kMD5, kSHA);
    // ASSERT ends the test here when there is no value, before the next line dereferences it.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, kReport);
    const std::string bytes = Bytes(L"C:\\dir\\a.bin", kMD5, kSHA);
    // The first line has 12 + 12 + 2 + 2 = 28 bytes: the opening words, the path, the quote with
    // its full stop, and the line break. The blank line brings that to 30, where the MD5 line
    // starts. Its 5 + 32 + 2 bytes end at 69, and the SHA line's 5 + 40 + 2 end at 116.
    EXPECT_EQ(bytes.size(), 116u);
    EXPECT_EQ(bytes.substr(0, 12), "Hashes for '");
    EXPECT_EQ(bytes.substr(30, 5), "MD5: ");
    EXPECT_EQ(bytes.substr(69, 5), "SHA: ");
    EXPECT_EQ(bytes.substr(114), "\r\n");
}

TEST(HashReport, AnEmptyDigestLeavesItsLabelAlone)
{
    // A missing digest takes away only the digits. The label, the space after it and the line
    // break stay, so the report keeps its four lines.
    EXPECT_EQ(Bytes(L"C:\\dir\\a.bin", L"", kSHA),
              "Hashes for 'C:\\dir\\a.bin'.\r\n\r\nMD5: \r\nSHA: A9993E364706816ABA3E25717850C26C9CD0D89D\r\n");
    EXPECT_EQ(Bytes(L"C:\\dir\\a.bin", kMD5, L""),
              "Hashes for 'C:\\dir\\a.bin'.\r\n\r\nMD5: 900150983CD24FB0D6963F7D28E17F72\r\nSHA: \r\n");
    EXPECT_EQ(Bytes(L"", L"", L""), "Hashes for ''.\r\n\r\nMD5: \r\nSHA: \r\n");
}

TEST(HashReport, ThePathInTheThreadsAnsiCodePage)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the expected bytes are those of code page 1252";
    // In the code page: e-acute, o-acute, z-caron, euro sign, en dash. Outside it: L-stroke
    // and z-acute (best fit: L, z), a Cyrillic and a Chinese letter (no best fit: '?').
    const std::wstring path = L"C:\\Caf\u00e9\\\u0141\u00f3\u017a \u017e\u0436\u6587 \u20ac\u2013.txt";
    // Each character of this path becomes one byte. Letters that the code page lacks do not make
    // the report fail: Bytes would record a missing value as a failure.
    EXPECT_EQ(Bytes(path, kMD5, kSHA), "Hashes for 'C:\\Caf\xE9\\L\xF3z \x9E??"
                                       " \x80\x96.txt'.\r\n\r\n"
                                       "MD5: 900150983CD24FB0D6963F7D28E17F72\r\n"
                                       "SHA: A9993E364706816ABA3E25717850C26C9CD0D89D\r\n");
}

TEST(HashReport, TheNameOffered)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    };
    // The name is what follows the last slash of either kind, with its extension kept and the
    // suffix added. A path that ends in a backslash leaves nothing before the suffix, which begins
    // with a space.
    const Case cases[] = {
        {L"C:\\dir\\a.bin", L"a.bin Hashes.txt"},
        {L"C:\\dir\\", L" Hashes.txt"},
        {L"a.bin", L"a.bin Hashes.txt"},
        {L"C:/dir/x.bin", L"x.bin Hashes.txt"},
        {L"\\\\server\\share\\\u0444.txt", L"\u0444.txt Hashes.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashReportFileName(c.path), c.name);
}

TEST(HashReportFile, CreatesOrReplacesTheFileWhole)
{
    TempDir dir;
    const std::wstring subject = dir.Write(L"a.bin", "abc");
    const std::string expected = Bytes(subject, kMD5, kSHA);
    // Only a path so far: the save below has to create the file.
    const std::wstring fresh = dir / L"fresh.txt";
    EXPECT_EQ(SaveHashReport(fresh, subject, kMD5, kSHA), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadBytes(fresh), expected);
    // A longer file is replaced, not appended to or partly overwritten.
    const std::wstring old = dir.Write(L"old.txt", std::string(1000, 'x'));
    EXPECT_EQ(SaveHashReport(old, subject, kMD5, kSHA), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadBytes(old), expected);
    // The exact set of names also shows that neither save left a helper file in the folder.
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::wstring>{L"a.bin", L"fresh.txt", L"old.txt"}));
}

TEST(HashReportFile, TheHashedFileItselfIsNeverTheTarget)
{
    TempDir dir;
    const std::wstring subject = dir.Write(L"abc.txt", "abc");
    // A hard link is a second name for the same file, so comparing the paths as text could not
    // tell that this target is the subject.
    ASSERT_TRUE(::CreateHardLinkW((dir / L"link.txt").c_str(), subject.c_str(), nullptr));
    for (const std::wstring& target : {subject, dir / L"ABC.TXT", dir / L"link.txt"}) {
        SCOPED_TRACE(std::string(target.begin(), target.end()));
        EXPECT_EQ(SaveHashReport(target, subject, kMD5, kSHA), kSaveTargetIsTheFile);
        // Reading the subject is enough for all three targets, since each of them names this one
        // file.
        EXPECT_EQ(ReadBytes(subject), "abc");
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::wstring>{L"abc.txt", L"link.txt"}));
    }
}

TEST(HashReportFile, AFailureGivesTheReasonAndLeavesTheTargetAsItWas)
{
    TempDir dir;
    const std::wstring subject = dir.Write(L"a.bin", "abc");
    const std::wstring folder = dir / L"a folder.txt";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring held = dir.Write(L"held.txt", "held");
    // Share mode 0 makes other attempts to open the file fail until this handle is closed.
    HANDLE holder = ::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::wstring open = dir.Write(L"open elsewhere.txt", "open");
    // Others may read and write this file, but without FILE_SHARE_DELETE it cannot be deleted or
    // renamed while the handle is open.
    HANDLE other = ::CreateFileW(open.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // Taken after all the files and the folder exist, so any later difference comes from a save.
    const std::set<std::wstring> before = NamesIn(dir.Path());
    struct Case {
        const char* what;
        std::wstring path;
        DWORD error; // 0: any failure of the system's
    };
    const Case cases[] = {
        {"a path through a missing folder", dir / L"missing\\r.txt", ERROR_PATH_NOT_FOUND},
        {"a name that is a folder", folder, ERROR_ACCESS_DENIED},
        {"a file held open without sharing", held, 0},
        {"a file open elsewhere that may not be replaced meanwhile", open, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DWORD result = SaveHashReport(c.path, subject, kMD5, kSHA);
        if (c.error != 0) {
            EXPECT_EQ(result, c.error);
        } else {
            EXPECT_NE(result, static_cast<DWORD>(ERROR_SUCCESS));
        }
        EXPECT_EQ(NamesIn(dir.Path()), before) << "a new file was left behind";
    }
    ::CloseHandle(holder);
    ::CloseHandle(other);
    // The contents can be read only now: while the holder was open, its share mode kept this file
    // from being opened again.
    EXPECT_EQ(ReadBytes(held), "held");
    EXPECT_EQ(ReadBytes(open), "open");
    EXPECT_NE(::GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(HashReportFile, ADeviceIsNoTarget)
{
    TempDir dir;
    const std::wstring subject = dir.Write(L"a.bin", "abc");
    // Wine shows the Unix root as drive Z:; Windows has its NUL device everywhere.
    size_t tried = 0;
    for (const wchar_t* device : {L"Z:\\dev\\full", L"Z:\\dev\\null", L"\\\\.\\NUL"}) {
        // An access of 0 asks for neither reading nor writing, only whether the name can be
        // opened. Devices that this system lacks are skipped.
        HANDLE probe = ::CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            continue;
        ::CloseHandle(probe);
        // Counted so that the test cannot pass by skipping every device.
        ++tried;
        SCOPED_TRACE(std::string(device, device + std::wcslen(device)));
        EXPECT_EQ(SaveHashReport(device, subject, kMD5, kSHA), kSaveTargetIsNoFile);
    }
    EXPECT_GE(tried, 2u) << "too few devices to try here";
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::wstring>{L"a.bin"}));
}

TEST(HashReportFile, TheMessageNamesTheFileAndTheReason)
{
    const std::wstring text = HashReportFailureText(L"C:\\dir\\a.bin Hashes.txt", ERROR_PATH_NOT_FOUND);
    // A position of 0 means that the message starts with this text, not merely that it contains
    // it.
    EXPECT_EQ(text.find(L"The hashes could not be saved to\nC:\\dir\\a.bin Hashes.txt\n\n"), 0u);
    wchar_t reason[512] = {};
    ASSERT_GT(::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               ERROR_PATH_NOT_FOUND, 0, reason, 512, nullptr), 0u);
    // The system's text ends with a line break, so it is cut at the first one before the message
    // is searched for it.
    const std::wstring firstLine(reason, std::wcscspn(reason, L"\r\n"));
    EXPECT_NE(text.find(firstLine), std::wstring::npos);
    // An error the system has no text for still says which one it was.
    EXPECT_NE(HashReportFailureText(L"x", 0x2FFFFFFF).find(L"805306367"), std::wstring::npos);
    // The program's own refusals say what happened, each in its own words.
    std::set<std::wstring> said;
    for (DWORD refusal : {kSaveTargetIsTheFile, kSaveTargetIsNoFile, kSaveSubjectLocked, kSaveSubjectGone,
                          kSaveSubjectUnreadable}) {
        const std::wstring refused = HashReportFailureText(L"C:\\dl\\r.txt", refusal);
        EXPECT_EQ(refused.find(L"The hashes could not be saved to\nC:\\dl\\r.txt\n\n"), 0u);
        // These codes are the program's own, so the wording for a system error must not appear.
        EXPECT_EQ(refused.find(L"System error"), std::wstring::npos);
        said.insert(refused);
    }
    // A set drops duplicates, and the path is the same each time, so five entries mean five
    // different reasons.
    EXPECT_EQ(said.size(), 5u);
}
