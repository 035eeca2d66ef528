#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "AbcChecksums.h"
#include "TestFiles.h"
#include "tasks/ChecksumLookup.h"

TEST(ChecksumLookup, ReadsAFileWholeOrNotAtAll)
{
    TempDir dir;
    std::string bytes;
    std::wstring name;
    const std::string text = sha256 + "  tool.zip\n";

    EXPECT_EQ(ReadChecksumFile(dir / L"SHA256SUMS", FileSystemView::Process, &bytes, &name),
              ChecksumFileRead::Missing);
    ::CreateDirectoryW((dir / L"sub").c_str(), nullptr);
    EXPECT_EQ(ReadChecksumFile(dir / L"sub\\SHA256SUMS", FileSystemView::Process, &bytes, &name),
              ChecksumFileRead::Missing);

    dir.Write(L"sha256sums", text);
    ASSERT_EQ(ReadChecksumFile(dir / L"SHA256SUMS", FileSystemView::Process, &bytes, &name), ChecksumFileRead::Read);
    EXPECT_EQ(bytes, text);
    EXPECT_EQ(name, L"sha256sums"); // as the folder spells it

    // A folder of that name is no checksum file.
    ASSERT_TRUE(::CreateDirectoryW((dir / L"MD5SUMS").c_str(), nullptr));
    EXPECT_EQ(ReadChecksumFile(dir / L"MD5SUMS", FileSystemView::Process, &bytes, &name), ChecksumFileRead::Missing);
    EXPECT_TRUE(bytes.empty());

    // Larger than 16 MiB: not read at all.
    ASSERT_TRUE(MakeZeroFile(dir / L"SHA1SUMS", kLargestChecksumFile + 1));
    EXPECT_EQ(ReadChecksumFile(dir / L"SHA1SUMS", FileSystemView::Process, &bytes, &name),
              ChecksumFileRead::TooLarge);
}

TEST(ChecksumLookup, ALockedFileReadsAsLocked)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"tool.zip.sha256", sha256 + "\n");
    std::string bytes;
    std::wstring name;
    {
        // Opened by another program that shares nothing.
        HANDLE exclusive = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                         nullptr);
        ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
        EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name), ChecksumFileRead::Locked);
        ::CloseHandle(exclusive);
    }
    EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name), ChecksumFileRead::Read);
}

TEST(ChecksumLookup, AFileWithLockedBytesReadsAsLocked)
{
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine's byte-range locks do not stop another handle's read";
    TempDir dir;
    const std::wstring path = dir.Write(L"tool.zip.sha256", sha256 + "\n");
    std::string bytes;
    std::wstring name;
    {
        // Its bytes locked by another program that lets it be opened.
        HANDLE locker = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(locker, INVALID_HANDLE_VALUE);
        OVERLAPPED at{};
        ASSERT_TRUE(::LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1000, 0, &at));
        EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name), ChecksumFileRead::Locked);
        EXPECT_TRUE(bytes.empty());
        ::UnlockFileEx(locker, 0, 1000, 0, &at);
        ::CloseHandle(locker);
    }
    EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name), ChecksumFileRead::Read);
}

TEST(ChecksumLookup, AFileThatChangesWhileReadSaysNothing)
{
    TempDir dir;
    const std::string text = sha256 + "  tool.zip\n" + std::string(200000, '#') + "\n";
    // Others keep writing while the file is read: each change through a handle of their own.
    struct Case {
        const char* what;
        std::function<void(HANDLE)> change;
    };
    const Case cases[] = {
        {"grows", [](HANDLE h) {
             DWORD n = 0;
             ::SetFilePointer(h, 0, nullptr, FILE_END);
             ::WriteFile(h, "x\n", 2, &n, nullptr);
         }},
        {"shrinks", [](HANDLE h) {
             ::SetFilePointer(h, 100, nullptr, FILE_BEGIN);
             ::SetEndOfFile(h);
         }},
        {"rewritten at the same size", [](HANDLE h) {
             DWORD n = 0;
             ::WriteFile(h, "0", 1, &n, nullptr);
             FILETIME later{};
             ::GetFileTime(h, nullptr, nullptr, &later);
             later.dwHighDateTime += 1;
             ::SetFileTime(h, nullptr, nullptr, &later);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = dir.Write(L"SHA256SUMS", text);
        HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        std::string bytes;
        std::wstring name;
        EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name, [&] { c.change(writer); }),
                  ChecksumFileRead::Changed);
        EXPECT_TRUE(bytes.empty());
        ::CloseHandle(writer);
    }
}

TEST(ChecksumLookup, LooksOnlyBesideTheFile)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"tool.zip", "abc");
    dir.Write(L"tool.zip.sha256", sha256 + "\n");
    dir.Write(L"md5sums", md5 + " *tool.zip\n");                       // in lowercase
    dir.Write(L"SHA1SUMS.txt", "SHA1 (other.zip) = " + sha1 + "\n");   // lists another file only
    dir.Write(L"sha256sum.txt", otherSha256 + "  tool.zip\n");
    dir.Write(L"checksums.txt", sha1 + "  tool.zip\n");                // no name looked for
    ::CreateDirectoryW((dir / L"sub").c_str(), nullptr);
    dir.Write(L"sub\\SHA1SUMS", sha1 + "  tool.zip\n");                // not beside the file

    const std::vector<ChecksumFileVerdict> found = LookUpChecksumFiles(file, FileSystemView::Process, kAll);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, L"tool.zip.sha256");
    EXPECT_EQ(Describe(found[0].verdicts), "--M-");
    EXPECT_EQ(found[1].name, L"md5sums");
    EXPECT_EQ(Describe(found[1].verdicts), "M---");
    EXPECT_EQ(found[2].name, L"sha256sum.txt");
    EXPECT_EQ(Describe(found[2].verdicts), "--X-");
    const ChecksumSummary summary = SummarizeChecksumFiles(found);
    EXPECT_EQ(summary.verdict, X);
    EXPECT_EQ(summary.text, L"sha256sum.txt lists a different SHA-256. tool.zip.sha256 lists this file: SHA-256 "
                            L"matches. md5sums lists this file: MD5 matches.");

    // No digest computed: nothing to compare.
    EXPECT_TRUE(LookUpChecksumFiles(file, FileSystemView::Process, {L"", L"", L""}).empty());

    // Read on a thread of its own, the same files in the same order.
    CChecksumFileTask task(file, FileSystemView::Process);
    ASSERT_TRUE(task.WaitHandlingMessages(30000));
    const std::vector<ChecksumFileFound>& read = task.Files();
    std::vector<std::wstring> names;
    for (const ChecksumFileFound& f : read)
        names.push_back(f.name);
    // SHA1SUMS.txt is read too, and lists only another file.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"tool.zip.sha256", L"SHA1SUMS.txt", L"md5sums", L"sha256sum.txt"}));
    EXPECT_EQ(SummarizeChecksumFiles(ChecksumFileVerdictsOf(read, kAll)).text, summary.text);
    // The reading keeps only what speaks for the file: the bare digest of tool.zip.sha256, the
    // line for tool.zip of each listing, nothing of the line for other.zip.
    std::vector<size_t> claims;
    for (const ChecksumFileFound& f : read)
        claims.push_back(f.claims.size());
    EXPECT_EQ(claims, (std::vector<size_t>{1, 0, 1, 1}));
}

TEST(ChecksumLookup, ALargeListingIsReadIntoTheLinesForTheFileAlone)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"tool.zip", "abc");
    std::string listing;
    for (int n = 0; n < 20000; ++n)
        listing += otherSha256 + "  release-" + std::to_string(n) + ".zip\n";
    dir.Write(L"SHA256SUMS", listing + sha256 + "  tool.zip\n" + listing + otherSha256 + "  TOOL.ZIP\n");
    CChecksumFileTask task(file, FileSystemView::Process);
    ASSERT_TRUE(task.WaitHandlingMessages(30000));
    ASSERT_EQ(task.Files().size(), 1u);
    ASSERT_EQ(task.Files()[0].claims.size(), 2u) << "the lines of other files were kept";
    EXPECT_EQ(task.Files()[0].claims[0].line, 20000u);
    // What the dialog's thread then does: compare those two.
    EXPECT_EQ(Describe(ChecksumFileVerdictsOf(task.Files(), kAll)[0].verdicts), "--X-");
}

namespace {
int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
}
} // namespace

TEST(ChecksumLookup, AReadingThatTakesLongIsFollowedWithoutBlockingTheWindows)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"tool.zip", "abc");
    dir.Write(L"tool.zip.sha256", sha256 + "\n");
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(release);
    CChecksumFileTask task(file, FileSystemView::Process, [release] { ::WaitForSingleObject(release, INFINITE); });
    // A window of this thread, as the progress window is: its timer runs while the wait does.
    HWND window = ::CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    g_ticks = 0;
    ::SetTimer(window, 1, 10, CountTick);
    EXPECT_FALSE(task.WaitHandlingMessages(300));
    EXPECT_GT(g_ticks, 0) << "the window's messages waited";
    EXPECT_FALSE(task.Finished());
    EXPECT_TRUE(task.Files().empty());

    constexpr UINT kDone = WM_APP + 9;
    EXPECT_FALSE(task.Follow(window, kDone));
    ::SetEvent(release);
    MSG msg{};
    const ULONGLONG end = ::GetTickCount64() + 30000;
    bool told = false;
    while (!told && ::GetTickCount64() < end) {
        told = ::PeekMessageW(&msg, window, kDone, kDone, PM_REMOVE);
        ::Sleep(10);
    }
    EXPECT_TRUE(told) << "no message when the reading ended";
    EXPECT_TRUE(task.Finished());
    ASSERT_EQ(task.Files().size(), 1u);
    EXPECT_EQ(task.Files()[0].name, L"tool.zip.sha256");
    EXPECT_FALSE(::PeekMessageW(&msg, window, kDone, kDone, PM_REMOVE)) << "told twice";
    EXPECT_TRUE(task.Follow(window, kDone)); // finished: nothing more comes
    ::DestroyWindow(window);
    ::CloseHandle(release);
}

TEST(ChecksumLookup, FilesThereButNotReadAreNamedWithWhy)
{
    // A SHA256SUMS that lists another digest must not vanish while tool.zip.sha256 matches.
    TempDir dir;
    const std::wstring file = dir.Write(L"tool.zip", "abc");
    dir.Write(L"tool.zip.sha256", sha256 + "\n");
    const std::wstring sums = dir.Write(L"SHA256SUMS", otherSha256 + "  tool.zip\n");
    dir.Write(L"SHA1SUMS", sha1 + "  tool.zip\n" + std::string("\0", 1));
    dir.Write(L"MD5SUMS.txt", md5 + "  tool.zip\n\xC0\xAF\n");
    ASSERT_TRUE(MakeZeroFile(dir / L"md5sum.txt", kLargestChecksumFile + 1));
    ::CreateDirectoryW((dir / L"sha1sum.txt").c_str(), nullptr); // a folder: no checksum file
    HANDLE locked = ::CreateFileW(sums.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    const ChecksumSummary summary = SummarizeChecksumFiles(LookUpChecksumFiles(file, FileSystemView::Process, kAll));
    ::CloseHandle(locked);
    EXPECT_EQ(summary.verdict, N);
    EXPECT_EQ(summary.text, L"SHA256SUMS could not be read: locked. SHA1SUMS could not be read: binary content. "
                            L"MD5SUMS.txt could not be read: not UTF-8 or UTF-16 text. md5sum.txt could not be read: "
                            L"larger than 16 MiB. tool.zip.sha256 lists this file: SHA-256 matches.");
    // Once it can be read, it speaks.
    EXPECT_EQ(SummarizeChecksumFiles(LookUpChecksumFiles(file, FileSystemView::Process, kAll)).verdict, X);
}
