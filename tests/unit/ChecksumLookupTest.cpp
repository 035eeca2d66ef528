/*
 * Tests how checksum files lying beside a file are found, read and weighed against that file's
 * digests. ReadChecksumFile reads one file whole or reports why it could not.
 * ReadChecksumFilesBeside and, on its own thread, CChecksumFileTask turn the neighbours into
 * claims about the file; ChecksumFileVerdictsOf compares those with the digests, and
 * SummarizeChecksumFiles makes one verdict and one text of them. LookUpChecksumFiles covers the
 * way from the folder to the verdicts in one call. The tests set up real folders, locks and
 * concurrent writers, and the task's results are used after its wait or its message has reported
 * the end.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cwchar>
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
    // Here the folder exists but the file does not, while the call above looked in a folder
    // without such a file or subfolder; both are simply Missing and no error of their own.
    EXPECT_EQ(ReadChecksumFile(dir / L"sub\\SHA256SUMS", FileSystemView::Process, &bytes, &name),
              ChecksumFileRead::Missing);

    // Written in lowercase and asked for in capitals: the file system finds it regardless of case,
    // so the name handed back has to come from the folder's entry and not from the path given.
    dir.Write(L"sha256sums", text);
    ASSERT_EQ(ReadChecksumFile(dir / L"SHA256SUMS", FileSystemView::Process, &bytes, &name), ChecksumFileRead::Read);
    EXPECT_EQ(bytes, text);
    EXPECT_EQ(name, L"sha256sums"); // as the folder spells it

    // A folder of that name is no checksum file.
    ASSERT_TRUE(::CreateDirectoryW((dir / L"MD5SUMS").c_str(), nullptr));
    EXPECT_EQ(ReadChecksumFile(dir / L"MD5SUMS", FileSystemView::Process, &bytes, &name), ChecksumFileRead::Missing);
    // The earlier successful read left text in bytes, so this shows that a later call without a
    // result clears it.
    EXPECT_TRUE(bytes.empty());

    // Larger than 16 MiB: not read at all.
    ASSERT_TRUE(MakeZeroFile(dir / L"SHA1SUMS", kLargestChecksumFile + 1));
    // The file is one byte over the limit, the smallest size that must be turned away.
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
        // The exclusive handle shares nothing, so the reader already fails at opening the file.
        // That is reported as Locked and not as Missing, since the file may hold a digest that
        // matters.
        EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name), ChecksumFileRead::Locked);
        ::CloseHandle(exclusive);
    }
    // The same path reads normally once the handle is closed: Locked describes the moment, not the
    // file.
    EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name), ChecksumFileRead::Read);
}

TEST(ChecksumLookup, AFileWithLockedBytesReadsAsLocked)
{
    // Wine's ntdll.dll exports wine_get_version and that of Windows does not, which tells the two
    // apart at run time.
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
        // All zero, so the lock starts at the file's first byte. Its 1000 bytes reach past the end
        // of this short file, which Windows allows, and the whole content is covered.
        OVERLAPPED at{};
        // LOCKFILE_FAIL_IMMEDIATELY makes a refused lock an error here instead of a test that
        // hangs.
        ASSERT_TRUE(::LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1000, 0, &at));
        // Unlike in the test before, opening succeeds and it is the reading that fails. Both have
        // to end in the same answer.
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
    // The long tail makes the file much larger than its one useful line, so there is a good deal
    // to read besides the digest.
    const std::string text = sha256 + "  tool.zip\n" + std::string(200000, '#') + "\n";
    // Others keep writing while the file is read: each change through a handle of their own.
    struct Case {
        const char* what;
        // Runs inside ReadChecksumFile, which takes it as its last argument, and gets the writer's
        // handle. This places the change during the reading without a second thread or any timing.
        std::function<void(HANDLE)> change;
    };
    // Each row can be noticed by different means: the first two change the size, while the third
    // leaves the size as it was and moves the time of the last write.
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
             // One step of the high half is 2^32 units of 100 nanoseconds, about seven minutes.
             // The new time therefore differs clearly even where the system records write times
             // coarsely or late.
             later.dwHighDateTime += 1;
             ::SetFileTime(h, nullptr, nullptr, &later);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row, since the row before has altered the file.
        const std::wstring path = dir.Write(L"SHA256SUMS", text);
        // Opened before the reading starts and sharing everything. As this handle may write, the
        // reader has to share writing as well, or its open would fail and the result would be
        // Locked instead of Changed.
        HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        std::string bytes;
        std::wstring name;
        EXPECT_EQ(ReadChecksumFile(path, FileSystemView::Process, &bytes, &name, [&] { c.change(writer); }),
                  ChecksumFileRead::Changed);
        // The text read before the change was noticed must not be handed out, because it may mix
        // old and new content.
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
    dir.Write(L"checksums.txt", sha1 + "  tool.zip\n");
    dir.Write(L"notes.txt", sha1 + "  tool.zip\n");                    // no checksum file's name
    ::CreateDirectoryW((dir / L"SHA512SUMS").c_str(), nullptr);        // a folder: no checksum file
    ::CreateDirectoryW((dir / L"sub").c_str(), nullptr);
    dir.Write(L"sub\\SHA1SUMS", sha1 + "  tool.zip\n");                // not beside the file

    // Of the names written above, four come back. SHA1SUMS.txt has no line for tool.zip, notes.txt
    // has no checksum file's name, SHA512SUMS is a folder and the other SHA1SUMS lies in a
    // subfolder.
    const std::vector<ChecksumFileVerdict> found = LookUpChecksumFiles(file, FileSystemView::Process, kAll);
    std::vector<std::wstring> listing;
    // Describe gives one character per digest in the order MD5, SHA-1, SHA-256, SHA-512, with M or
    // X where there was something to compare. The digit is the place of the first such character,
    // so "tool.zip.sha256 2" means that a SHA-256 was compared.
    for (const ChecksumFileVerdict& f : found)
        listing.push_back(f.name + L" " + std::wstring(1, L'0' + static_cast<wchar_t>(Describe(f.verdicts).find_first_of("MX"))));
    // The file's own checksum file comes first, then the others alphabetically without regard to
    // letter case.
    EXPECT_EQ(listing, (std::vector<std::wstring>{L"tool.zip.sha256 2", L"checksums.txt 1", L"md5sums 0",
                                                  L"sha256sum.txt 2"}));
    const ChecksumSummary summary = SummarizeChecksumFiles(found);
    // One mismatch outweighs three matches, and its sentence moves to the front of the text, ahead
    // of the file's own checksum file.
    EXPECT_EQ(summary.verdict, X);
    EXPECT_EQ(summary.text, L"sha256sum.txt lists a different SHA-256. tool.zip.sha256 lists this file: SHA-256 "
                            L"matches. checksums.txt lists this file: SHA-1 matches. md5sums lists this file: MD5 "
                            L"matches.");

    // No digest computed: nothing to compare.
    EXPECT_TRUE(LookUpChecksumFiles(file, FileSystemView::Process, {L"", L"", L""}).empty());

    // Read on a thread of its own, the same files in the same order.
    CChecksumFileTask task(file, FileSystemView::Process);
    // Returns true once the reading has ended within the 30 seconds. Files() is looked at after
    // that.
    ASSERT_TRUE(task.WaitHandlingMessages(30000));
    const std::vector<ChecksumFileFound>& read = task.Files();
    std::vector<std::wstring> names;
    for (const ChecksumFileFound& f : read)
        names.push_back(f.name);
    // SHA1SUMS.txt is read too, and lists only another file.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"tool.zip.sha256", L"checksums.txt", L"md5sums", L"SHA1SUMS.txt",
                                                L"sha256sum.txt"}));
    // The task and the direct call must agree to the letter, whichever way the program takes.
    EXPECT_EQ(SummarizeChecksumFiles(ChecksumFileVerdictsOf(read, kAll)).text, summary.text);
    // The reading keeps only what speaks for the file: the bare digest of tool.zip.sha256, the
    // line for tool.zip of each listing, nothing of the line for other.zip.
    std::vector<size_t> claims;
    for (const ChecksumFileFound& f : read)
        claims.push_back(f.claims.size());
    // The 0 belongs to SHA1SUMS.txt: it stays in the list as a file that was read, but with no
    // claim, and so gets no sentence in the summary.
    EXPECT_EQ(claims, (std::vector<size_t>{1, 1, 1, 0, 1}));
}

TEST(ChecksumLookup, AReleaseFolder)
{
    // A system's release: listings by digest and a clear-signed one, the file's own .sha512 in
    // gpg's groups, and a downloaded copy of a SHA256SUMS whose only line for the file is an MD5.
    TempDir dir;
    const std::wstring file = dir.Write(L"OS-14.0-RELEASE-amd64-disc1.iso", "abc");
    dir.Write(L"CHECKSUM.SHA512-OS-14.0-RELEASE-amd64",
              "SHA512 (OS-14.0-RELEASE-amd64-disc1.iso) = " + sha512 + "\n");
    dir.Write(L"checksum.sha256-OS-14.0-RELEASE-amd64", sha256 + "  OS-14.0-RELEASE-amd64-disc1.iso\n");
    // Signed text wraps the listing. The header "Hash: SHA256", the comment line and the
    // dash-escaped "- -----" must be passed over, and the line between them and the signature must
    // still count. It carries the other digest, so this file decides the verdict.
    dir.Write(L"OS-14.0-x86_64-CHECKSUM", "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n# 3 bytes\n"
                                          "- -----\nSHA256 (OS-14.0-RELEASE-amd64-disc1.iso) = " +
                                              otherSha256 + "\n-----BEGIN PGP SIGNATURE-----\n\nwsB=\n"
                                                            "-----END PGP SIGNATURE-----\n");
    // Four rows of four groups with eight digits each give the 128 digits of a SHA-512. They have
    // to be joined across blanks and line ends before they can be compared.
    dir.Write(L"OS-14.0-RELEASE-amd64-disc1.iso.sha512",
              "OS-14.0-RELEASE-amd64-disc1.iso: DDAF35A1 93617ABA CC417349 AE204131\n"
              "                                 12E6FA4E 89A97EA2 0A9EEEE6 4B55D39A\n"
              "                                 2192992A 274FC1A8 36BA3C23 A3FEEBBD\n"
              "                                 454D4423 643CE80E 2A9AC94F A54CA49F\n");
    dir.Write(L"SHA256SUMS (1)", md5 + "  OS-14.0-RELEASE-amd64-disc1.iso\n");
    const ChecksumSummary summary = SummarizeChecksumFiles(LookUpChecksumFiles(file, FileSystemView::Process, kAll));
    EXPECT_EQ(summary.verdict, X);
    // "SHA256SUMS (1)" gets no sentence, although its MD5 is the right one: 32 digits are no
    // SHA-256, which is what its name announces. Of the remaining two, "checksum.sha256" sorts
    // before "CHECKSUM.SHA512" because letter case does not count.
    EXPECT_EQ(summary.text,
              L"OS-14.0-x86_64-CHECKSUM lists a different SHA-256. OS-14.0-RELEASE-amd64-disc1.iso.sha512 lists this "
              L"file: SHA-512 matches. checksum.sha256-OS-14.0-RELEASE-amd64 lists this file: SHA-256 matches. "
              L"CHECKSUM.SHA512-OS-14.0-RELEASE-amd64 lists this file: SHA-512 matches.");
}

TEST(ChecksumLookup, AtMostSixteenAreReadAndTheRestNamed)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"tool.zip", "abc");
    dir.Write(L"tool.zip.sha256", sha256 + "\n");
    // Seventeen release listings after it, alphabetically; the last two are not read, so the
    // mismatch of the last is not seen, and the line is neutral.
    for (int n = 1; n <= 17; ++n) {
        // The zero in front keeps alphabetical and numerical order the same. Without it r10 to r17
        // would sort before r2, and other files would be left unread.
        const std::wstring name = (n < 10 ? L"r0" : L"r") + std::to_wstring(n) + L"_checksums.txt";
        dir.Write(name, (n == 17 ? otherSha256 : sha256) + "  tool.zip\n");
    }
    std::vector<ChecksumFileFound> found = ReadChecksumFilesBeside(file, FileSystemView::Process);
    // The files beyond the limit are in the list too, marked with a fault, so that the summary can
    // name them.
    ASSERT_EQ(found.size(), 18u);
    size_t read = 0;
    for (const ChecksumFileFound& f : found)
        read += f.fault == ChecksumFileFault::None;
    // Sixteen reads go to tool.zip.sha256 and r01 to r15, which leaves r16 and r17.
    EXPECT_EQ(read, kMostChecksumFilesRead);
    const ChecksumSummary summary = SummarizeChecksumFiles(ChecksumFileVerdictsOf(found, kAll));
    // Every file that was read matches, yet the verdict is not a match, because an unread file
    // might say otherwise.
    EXPECT_EQ(summary.verdict, N);
    const std::wstring first = L"r16_checksums.txt and r17_checksums.txt were not read: only 16 checksum files are "
                               L"read. tool.zip.sha256 lists this file: SHA-256 matches. r01_checksums.txt lists";
    // Just the beginning is compared; the sentences for the other listings follow it.
    EXPECT_EQ(summary.text.substr(0, first.size()), first);

    // A mismatch among those read still shows.
    dir.Write(L"r01_checksums.txt", otherSha256 + "  tool.zip\n");
    // The same two files are still unread, but a mismatch that was seen ranks above the neutral
    // verdict.
    EXPECT_EQ(SummarizeChecksumFiles(LookUpChecksumFiles(file, FileSystemView::Process, kAll)).verdict, X);
}

TEST(ChecksumLookup, PlaceholdersAreKnownByTheirAttributes)
{
    // Wine keeps no such attributes on a file: the entries are made here, as a listing gives them.
    // The values of the cloud files' attributes, which these headers lack.
    constexpr DWORD kRecallOnOpen = 0x00040000, kPinned = 0x00080000, kUnpinned = 0x00100000,
                    kRecallOnDataAccess = 0x00400000;
    struct Case {
        DWORD attributes;
        bool placeholder;
    };
    // A reparse point alone does not make a placeholder, as the pinned row shows. What counts is
    // an attribute saying that the content is elsewhere: offline, or recalled on opening or on
    // access to the data.
    const Case cases[] = {
        {FILE_ATTRIBUTE_ARCHIVE, false},
        {FILE_ATTRIBUTE_NORMAL, false},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT | kPinned, false}, // kept on this computer
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT | kRecallOnDataAccess, true},
        {kRecallOnOpen, true},
        {FILE_ATTRIBUTE_OFFLINE, true},
        {FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_OFFLINE | kUnpinned, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.attributes);
        WIN32_FIND_DATAW entry{};
        entry.dwFileAttributes = c.attributes;
        wcscpy(entry.cFileName, L"SHA256SUMS");
        EXPECT_EQ(IsPlaceholderEntry(entry), c.placeholder);
        ChecksumFileListed listed;
        // A placeholder is still listed as a checksum file. It is marked, not dropped, so that the
        // summary can say why it was not read.
        ASSERT_TRUE(ChecksumFileOfEntry(entry, L"tool.zip", &listed));
        EXPECT_EQ(listed.placeholder, c.placeholder);
        EXPECT_EQ(listed.entry.name, L"SHA256SUMS");
        EXPECT_EQ(listed.entry.kind.kind.digest, kChecksumSHA256);
        // A folder of a checksum file's name, and a name of none, are no checksum files.
        entry.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
        // The name still fits here, so the directory attribute alone must cause the refusal.
        EXPECT_FALSE(ChecksumFileOfEntry(entry, L"tool.zip", &listed));
        // Takes the directory attribute away again, so that in the next check nothing but the name
        // can be the reason.
        entry.dwFileAttributes = c.attributes;
        wcscpy(entry.cFileName, L"notes.txt");
        EXPECT_FALSE(ChecksumFileOfEntry(entry, L"tool.zip", &listed));
    }
    // Named as not read, and the line is neutral.
    const std::vector<ChecksumFileFound> found = {
        {L"tool.zip.sha256", OwnChecksumFileKind(kChecksumSHA256), {}, ChecksumFileFault::None},
        {L"SHA256SUMS", {}, {}, ChecksumFileFault::NotDownloaded}};
    std::vector<ChecksumFileFound> withClaim = found;
    // The text is a bare digest without a name. It counts for tool.zip through the kind passed
    // along, that of the file's own .sha256, and without these claims the first entry would have
    // nothing to compare.
    withClaim[0].claims = ChecksumFileClaims(sha256.data(), sha256.size(), L"tool.zip", withClaim[0].kind);
    const ChecksumSummary summary = SummarizeChecksumFiles(ChecksumFileVerdictsOf(withClaim, kAll));
    // The match of tool.zip.sha256 is still told, but the online-only file keeps the verdict
    // neutral and its sentence comes first.
    EXPECT_EQ(summary.verdict, N);
    EXPECT_EQ(summary.text, L"SHA256SUMS was not read: online only, and reading it would download it. "
                            L"tool.zip.sha256 lists this file: SHA-256 matches.");
}

TEST(ChecksumLookup, ALargeListingIsReadIntoTheLinesForTheFileAlone)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"tool.zip", "abc");
    std::string listing;
    // Two such blocks come to about 3.3 MB, large for a listing but well under the 16 MiB at which
    // reading is refused.
    for (int n = 0; n < 20000; ++n)
        listing += otherSha256 + "  release-" + std::to_string(n) + ".zip\n";
    // The two lines that matter lie between and after the blocks. The last one names the file in
    // capitals and with the other digest, so names must be compared without regard to letter case
    // for the mismatch to be found.
    dir.Write(L"SHA256SUMS", listing + sha256 + "  tool.zip\n" + listing + otherSha256 + "  TOOL.ZIP\n");
    CChecksumFileTask task(file, FileSystemView::Process);
    ASSERT_TRUE(task.WaitHandlingMessages(30000));
    ASSERT_EQ(task.Files().size(), 1u);
    ASSERT_EQ(task.Files()[0].claims.size(), 2u) << "the lines of other files were kept";
    // Lines are counted from 0: the first block fills 0 to 19999, which puts the line for tool.zip
    // at 20000.
    EXPECT_EQ(task.Files()[0].claims[0].line, 20000u);
    // What the dialog's thread then does: compare those two.
    EXPECT_EQ(Describe(ChecksumFileVerdictsOf(task.Files(), kAll)[0].verdicts), "--X-");
}

namespace {
// Global because a timer's callback gets no pointer to data of its own. It needs no lock: the
// callback runs on the thread that dispatches the window's messages, the same one that reads the
// count.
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
    // A manual-reset event, not signalled at first. Once set it stays set, so it doesn't matter
    // whether the reading thread is already waiting for it.
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(release);
    // The function given last runs as part of the reading and blocks it until the event is set.
    // The reading is thus slow for as long as the test wants, independent of disk and machine.
    CChecksumFileTask task(file, FileSystemView::Process, [release] { ::WaitForSingleObject(release, INFINITE); });
    // A window of this thread, as the progress window is: its timer runs while the wait does.
    HWND window = ::CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    g_ticks = 0;
    ::SetTimer(window, 1, 10, CountTick);
    // False means that the 300 ms ran out first. Giving up the wait does not end the reading,
    // which goes on and is followed below.
    EXPECT_FALSE(task.WaitHandlingMessages(300));
    // Timer messages are delivered only when somebody dispatches them, so any tick at all proves
    // that the wait did. The number is left open because it depends on the machine's load.
    EXPECT_GT(g_ticks, 0) << "the window's messages waited";
    EXPECT_FALSE(task.Finished());
    // Nothing partial is shown while the reading runs.
    EXPECT_TRUE(task.Files().empty());

    constexpr UINT kDone = WM_APP + 9;
    // False says the reading is still going on and the message will be posted to the window when
    // it ends. It is called before the event is set, otherwise the reading could already be over.
    EXPECT_FALSE(task.Follow(window, kDone));
    ::SetEvent(release);
    MSG msg{};
    const ULONGLONG end = ::GetTickCount64() + 30000;
    bool told = false;
    // Looks for the message without blocking, so a message that fails to come ends in a failed
    // check after 30 seconds and not in a hang. The filter admits kDone alone; the timer's
    // messages stay out of it.
    while (!told && ::GetTickCount64() < end) {
        told = ::PeekMessageW(&msg, window, kDone, kDone, PM_REMOVE);
        ::Sleep(10);
    }
    EXPECT_TRUE(told) << "no message when the reading ended";
    // Whoever receives the message can use Files() right away, as the task is already finished by
    // then.
    EXPECT_TRUE(task.Finished());
    ASSERT_EQ(task.Files().size(), 1u);
    EXPECT_EQ(task.Files()[0].name, L"tool.zip.sha256");
    EXPECT_FALSE(::PeekMessageW(&msg, window, kDone, kDone, PM_REMOVE)) << "told twice";
    // The caller has to act on the true itself, since no message will follow it.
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
    // The length 1 is needed: a string made from the literal alone would stop at the zero byte and
    // be empty, and the file would be ordinary text.
    dir.Write(L"SHA1SUMS", sha1 + "  tool.zip\n" + std::string("\0", 1));
    // C0 AF is an overlong form that UTF-8 forbids, so the file does not pass as text although its
    // first line is a good one.
    dir.Write(L"MD5SUMS.txt", md5 + "  tool.zip\n\xC0\xAF\n");
    ASSERT_TRUE(MakeZeroFile(dir / L"md5sum.txt", kLargestChecksumFile + 1));
    ::CreateDirectoryW((dir / L"sha1sum.txt").c_str(), nullptr); // a folder: no checksum file
    // Held until the lookup is done, so the one listing with a differing digest can't be read
    // during it.
    HANDLE locked = ::CreateFileW(sums.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    const ChecksumSummary summary = SummarizeChecksumFiles(LookUpChecksumFiles(file, FileSystemView::Process, kAll));
    ::CloseHandle(locked);
    EXPECT_EQ(summary.verdict, N);
    // The four unread files come first, in alphabetical order without regard to letter case, each
    // with its own reason; the match follows. The folder sha1sum.txt is not mentioned, as it is no
    // file that could have been read.
    EXPECT_EQ(summary.text, L"md5sum.txt could not be read: larger than 16 MiB. MD5SUMS.txt could not be read: not "
                            L"UTF-8 or UTF-16 text. SHA1SUMS could not be read: binary content. SHA256SUMS could not "
                            L"be read: locked. tool.zip.sha256 lists this file: SHA-256 matches.");
    // Once it can be read, it speaks.
    EXPECT_EQ(SummarizeChecksumFiles(LookUpChecksumFiles(file, FileSystemView::Process, kAll)).verdict, X);
}

namespace {

// Ticks of the performance counter divided by its ticks per second: 25,000,000 ticks at 10,000,000
// per second give 2.5. The division is done in floating point to keep the fraction.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

} // namespace

// Made by the test large_folder_setup (make-large-folder): 100 000 files, tool.zip and its
// tool.zip.sha256 among them.
TEST(ChecksumLookupLargeFolder, PrintsTheLookupsTime)
{
    // The folder takes long to make, so the test is skipped unless the environment names one.
    const std::wstring folder = FolderFromEnvironment(L"MORVANE_LARGE_FOLDER");
    if (folder.empty())
        GTEST_SKIP() << "MORVANE_LARGE_FOLDER names no folder";
    const std::wstring file = folder + L"\\tool.zip";
    // The floor: the same listing with nothing done for its entries.
    {
        LARGE_INTEGER start, end;
        ::QueryPerformanceCounter(&start);
        WIN32_FIND_DATAW entry;
        size_t entries = 0;
        const HANDLE find = AfxFindFirstEntry(folder, &entry, FileSystemView::Process);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        // The first entry came with the opening of the search, so it is counted before
        // FindNextFileW is asked for another.
        do
            ++entries;
        while (::FindNextFileW(find, &entry));
        ::FindClose(find);
        ::QueryPerformanceCounter(&end);
        std::printf("listing %zu entries alone: %.3f s\n", entries, Seconds(start, end));
    }
    // Two runs, because the first may have to fetch from disk what the system then has in its
    // cache.
    for (int run = 1; run <= 2; ++run) {
        LARGE_INTEGER start, end;
        ::QueryPerformanceCounter(&start);
        const ChecksumSummary summary =
            SummarizeChecksumFiles(LookUpChecksumFiles(file, FileSystemView::Process, kAll));
        ::QueryPerformanceCounter(&end);
        // The times are printed and not judged. This text is what is checked: among all the
        // entries just the one checksum file is found, and it matches.
        EXPECT_EQ(summary.text, L"tool.zip.sha256 lists this file: SHA-256 matches.");
        std::printf("lookup in %ls, run %d: %.3f s\n", folder.c_str(), run, Seconds(start, end));
    }
    // As the program waits for it: the short wait, then the line once the reading ends.
    LARGE_INTEGER start, end;
    ::QueryPerformanceCounter(&start);
    CChecksumFileTask task(file, FileSystemView::Process);
    // Kept for the printed line and not asserted, since either outcome is fine on a slow or a fast
    // disk.
    const bool inShortWait = task.WaitHandlingMessages(kChecksumFileShortWaitMs);
    // Waits on for the same reading, up to five minutes, so the time printed covers it from its
    // start to its end.
    ASSERT_TRUE(task.WaitHandlingMessages(300000));
    ::QueryPerformanceCounter(&end);
    std::printf("on the lookup's thread: %.3f s, %s the short wait of %lu ms\n", Seconds(start, end),
                inShortWait ? "within" : "after", static_cast<unsigned long>(kChecksumFileShortWaitMs));
    std::fflush(stdout);
}
