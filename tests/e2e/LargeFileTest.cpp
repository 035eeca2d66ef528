// Large files as the user meets them: the progress window while the digests are computed, the
// ways out of it, and the digests at the end. The files are sparse zeros of a few GiB: made
// at once, and read as fast as the digests go: some hundreds of MB/s under Wine, tens where the
// 32-bit build runs under emulation. So the tests wait for the results for as long as the
// progress bar moves, as its user would.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <set>

#include "Harness.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const wchar_t kResults[] = L"Quillfen Morvane";
const wchar_t kProgress[] = L"Computing Hashes";
constexpr unsigned long long kGiB = 1ull << 30;
// md5sum and sha1sum of `head -c 1073741825 /dev/zero`.
const wchar_t kZeros1GiBPlus1MD5[] = L"BA82F54484BAEB7846D8DF0FE3623C99";
const wchar_t kZeros1GiBPlus1SHA1[] = L"6EDA9723F78B8846CA0A86118B28D6540B8F95A5";
// md5sum and sha1sum of `head -c 4294967296 /dev/zero`.
const wchar_t kZeros4GiBMD5[] = L"C9A5A6878D97B48CC965C1E41859F034";
const wchar_t kZeros4GiBSHA1[] = L"1BF99EE9F374E58E201E4DDA4F474E570EB77229";
// The message with which the program's reading tells its progress window that it is done.
constexpr UINT kDigestDoneMessage = WM_APP + 3;

bool HasDialog(const MorvaneProcess& morvane, const std::wstring& caption)
{
    for (HWND hwnd : morvane.Windows()) {
        wchar_t cls[16] = {};
        ::GetClassNameW(hwnd, cls, 16);
        if (std::wstring(cls) == L"#32770" && WindowText(hwnd) == caption)
            return true;
    }
    return false;
}

// The bar's position, asked of the window's own thread; -1 when it does not answer.
int BarPosition(HWND progress)
{
    DWORD_PTR position = 0;
    if (!::SendMessageTimeoutW(::GetDlgItem(progress, IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000,
                               &position))
        return -1;
    return static_cast<int>(position);
}

// Drags the window by its caption with the mouse.
void DragCaption(HWND hwnd, int dx, int dy)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    POINT at{r.left + 40, r.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
    ::SetCursorPos(at.x, at.y);
    Settle(100);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &input, sizeof(INPUT));
    Settle(100);
    for (int step = 1; step <= 5; ++step) {
        ::SetCursorPos(at.x + dx * step / 5, at.y + dy * step / 5);
        Settle(50);
    }
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &input, sizeof(INPUT));
    Settle(200);
}

// Waits for the results dialog as its user does: for as long as the progress bar moves on.
// Fails (nullptr) when the bar has stood still for two minutes, or the program has ended.
// Whatever the test checks while it waits, it checks in `look`, between polls.
HWND ResultsAfterProgress(const MorvaneProcess& morvane, HWND progress, const std::function<void()>& look = {})
{
    const ULONGLONG stall = 120000;
    int last = -1;
    ULONGLONG moved = ::GetTickCount64();
    for (;;) {
        if (HWND results = morvane.WaitForDialog(kResults, 100))
            return results;
        if (look)
            look();
        if (::IsWindow(progress)) {
            const int position = BarPosition(progress);
            if (position > last) {
                last = position;
                moved = ::GetTickCount64();
            }
        }
        if (::GetTickCount64() - moved > stall || morvane.WaitForExit(0))
            return morvane.WaitForDialog(kResults, 0);
    }
}

class LargeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MakeZeroFile(m_dir / L"disk image.iso", kGiB + 1) || !MakeZeroFile(m_dir / L"huge.img", 8 * kGiB))
            GTEST_SKIP() << "no room for sparse files of 8 GiB";
    }
    TempDir m_dir;
};

} // namespace

TEST_F(LargeFile, ShowsProgressWithItsNameAndThenTheExactDigests)
{
    const std::wstring path = m_dir / L"disk image.iso";
    MorvaneProcess morvane(Quote(path));
    HWND progress = morvane.WaitForDialog(kProgress);
    ASSERT_TRUE(progress) << "no progress window";
    EXPECT_EQ(ItemText(progress, IDC_PROGRESS_NAME), L"disk image.iso");
    EXPECT_FALSE(HasDialog(morvane, kResults));

    // The bar moves forward by bytes read and stays within its range.
    int last = 0;
    HWND results = ResultsAfterProgress(morvane, progress, [&] {
        if (::IsWindow(progress)) {
            const int position = BarPosition(progress);
            if (position >= 0 && ::IsWindow(progress)) {
                EXPECT_GE(position, last);
                EXPECT_LE(position, 1000);
                last = position;
            }
        }
    });
    ASSERT_TRUE(results) << "no results dialog";
    EXPECT_GT(last, 0);
    // The progress window hands the foreground over to the results dialog and goes.
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(progress); }, 5000)) << "the progress window outlived the digests";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == results; }, 5000)) << "the results are not in front";
    EXPECT_TRUE(::IsChild(results, FocusIn(results))) << "no control of the results dialog has the keyboard focus";
    EXPECT_EQ(ItemText(results, IDC_MD5_EDIT), kZeros1GiBPlus1MD5);
    EXPECT_EQ(ItemText(results, IDC_SHA_EDIT), kZeros1GiBPlus1SHA1);
    EXPECT_NE(ItemText(results, IDC_HEADLINE).find(L">disk image.iso</a>"), std::wstring::npos);
    ::PostMessageW(results, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}

TEST_F(LargeFile, ADoneMessageFromAnotherProgramNeitherEndsTheWindowNorSpoilsTheDigests)
{
    const std::wstring path = m_dir / L"four.bin";
    ASSERT_TRUE(MakeZeroFile(path, 4 * kGiB));
    MorvaneProcess morvane(Quote(path));
    HWND progress = morvane.WaitForDialog(kProgress);
    ASSERT_TRUE(progress) << "no progress window";
    // This test program is the other program: any program on the desktop can post the
    // program's own "done" message to its window while the file is read.
    const int before = BarPosition(progress);
    for (int i = 0; i < 3; ++i) {
        ::PostMessageW(progress, kDigestDoneMessage, 0, 0);
        Settle(100);
    }
    const int after = BarPosition(progress);
    EXPECT_TRUE(::IsWindow(progress)) << "the window ended on a forged message";
    EXPECT_FALSE(HasDialog(morvane, kResults));
    EXPECT_GE(before, 0);
    EXPECT_LT(after, 1000) << "the file was read before the messages came: this test shows nothing";

    HWND results = ResultsAfterProgress(morvane, progress);
    ASSERT_TRUE(results) << "no results dialog";
    EXPECT_EQ(ItemText(results, IDC_MD5_EDIT), kZeros4GiBMD5);
    EXPECT_EQ(ItemText(results, IDC_SHA_EDIT), kZeros4GiBSHA1);
    ::PostMessageW(results, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}

TEST_F(LargeFile, CancelEscAndTheCloseBoxEndTheProgramWithoutResults)
{
    const std::wstring path = m_dir / L"huge.img";
    const std::set<std::wstring> files = NamesIn(m_dir.Path());
    enum Way { CancelButton, EscapeKey, CloseBoxClick };
    for (Way way : {CancelButton, EscapeKey, CloseBoxClick}) {
        SCOPED_TRACE(way == CancelButton ? "Cancel" : way == EscapeKey ? "Esc" : "close box");
        MorvaneProcess morvane(Quote(path));
        HWND progress = morvane.WaitForDialog(kProgress);
        ASSERT_TRUE(progress) << "no progress window";
        EXPECT_EQ(ItemText(progress, IDC_PROGRESS_NAME), L"huge.img");
        switch (way) {
        case CancelButton:
            {
                // While the digests run, the window follows the mouse; Cancel is then where
                // it was moved to.
                RECT before{}, after{};
                ::GetWindowRect(progress, &before);
                DragCaption(progress, 60, 40);
                ::GetWindowRect(progress, &after);
                // (The system may begin the move only at the first step of the mouse.)
                EXPECT_GE(after.left - before.left, 30);
                EXPECT_LE(after.left - before.left, 60);
                EXPECT_GE(after.top - before.top, 20);
                EXPECT_LE(after.top - before.top, 40);
            }
            ClickAt(Centre(::GetDlgItem(progress, IDCANCEL)));
            break;
        case EscapeKey:
            Activate(progress);
            PressKey(VK_ESCAPE);
            break;
        case CloseBoxClick:
            ASSERT_EQ(::SendMessageW(progress, WM_NCHITTEST, 0,
                                     MAKELPARAM(CloseBox(progress).x, CloseBox(progress).y)),
                      HTCLOSE);
            ClickAt(CloseBox(progress));
            break;
        }
        // The program ends, and no results dialog appears on the way.
        bool resultsSeen = false;
        DWORD code = 99;
        const ULONGLONG end = ::GetTickCount64() + 15000;
        while (!morvane.WaitForExit(50, &code) && ::GetTickCount64() < end)
            resultsSeen = resultsSeen || HasDialog(morvane, kResults);
        EXPECT_TRUE(morvane.WaitForExit(0, &code)) << "still running";
        EXPECT_FALSE(resultsSeen);
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(NamesIn(m_dir.Path()), files) << "a file was written";
    }
}

TEST(SmallFile, ShowsNoProgressWindowBeforeItsResults)
{
    TempDir dir;
    MorvaneProcess morvane(Quote(dir.Write(L"abc.txt", "abc")));
    bool progressSeen = false;
    HWND results = nullptr;
    const ULONGLONG end = ::GetTickCount64() + 30000;
    while (!results && ::GetTickCount64() < end) {
        progressSeen = progressSeen || HasDialog(morvane, kProgress);
        results = morvane.WaitForDialog(kResults, 10);
    }
    ASSERT_TRUE(results);
    EXPECT_FALSE(progressSeen);
    EXPECT_EQ(ItemText(results, IDC_MD5_EDIT), L"900150983CD24FB0D6963F7D28E17F72");
    ::PostMessageW(results, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}

TEST_F(LargeFile, TheProgressWindowAnswersWhileTheChecksumFilesAreRead)
{
    // The checksum files beside the file take longer than the digests: the progress window,
    // which stays up until the results are, must go on answering all the while.
    ChecksumFilesHold hold;
    MorvaneProcess morvane(Quote(m_dir / L"disk image.iso"));
    HWND progress = morvane.WaitForDialog(kProgress);
    ASSERT_TRUE(progress) << "no progress window";
    int unanswered = 0;
    HWND results = ResultsAfterProgress(morvane, progress, [&] {
        DWORD_PTR answer = 0;
        if (::IsWindow(progress) &&
            !::SendMessageTimeoutW(progress, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer) && ::IsWindow(progress))
            ++unanswered;
    });
    ASSERT_TRUE(results) << "no results dialog";
    EXPECT_EQ(unanswered, 0) << "the progress window stopped answering";
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(progress); }, 5000)) << "the progress window outlived the digests";
    EXPECT_EQ(ItemText(results, IDC_MD5_EDIT), kZeros1GiBPlus1MD5);
    ::PostMessageW(results, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}
