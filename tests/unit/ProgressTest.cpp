// The digest task on its own thread and the progress window that follows it, in-process:
// what the window is told, how it ends, and that a cancelled run lets go of the file.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "TestFiles.h"
#include "tasks/DigestTask.h"
#include "tasks/ProgressDlg.h"

using MFC::Cryptography::kDigestCount;
using MFC::Cryptography::kMD5;
using MFC::Cryptography::kSHA1;
using MFC::Cryptography::kSHA256;

namespace {

constexpr ULONGLONG kGiB = 1ull << 30;
// md5sum, sha1sum and sha256sum of `head -c 67108864 /dev/zero`.
const wchar_t kZeros64MiBMD5[] = L"7F614DA9329CD3AEBF59B91AADC30BF0";
const wchar_t kZeros64MiBSHA1[] = L"44FAC4BEDDE4DF04B9572AC665D3AC2C5CD00C7D";
const wchar_t kZeros64MiBSHA256[] = L"3B6A07D0D404FAB4E23B6D34BC6696A6A312DD92821332385E5AF7C01C421351";
// md5sum, sha1sum and sha256sum of `head -c 268435456 /dev/zero`.
const wchar_t kZeros256MiBMD5[] = L"1F5039E50BD66B290C56684D8550C6C2";
const wchar_t kZeros256MiBSHA1[] = L"7B91DBDC56C5781EDF6C8847B4AA6965566C5C75";
const wchar_t kZeros256MiBSHA256[] = L"A6D72AC7690F53BE6AE46BA88506BD97302A093F7108472BD9EFC3CEFDA06484";

std::wstring Text(bool ok, const CByteArray& digest)
{
    return ok ? Hex(digest.GetData(), static_cast<size_t>(digest.GetSize())) : L"(failed)";
}

// A message-only window that counts what the task posts to it.
class Listener {
public:
    Listener()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MorvaneTaskListener";
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Listener() { ::DestroyWindow(m_hWnd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Handles messages until the done message came or the time is up.
    void PumpUntilDone(DWORD timeoutMs)
    {
        const ULONGLONG end = ::GetTickCount64() + timeoutMs;
        while (done == 0 && ::GetTickCount64() < end)
            Pump(10);
    }
    void Pump(DWORD ms)
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }

    HWND m_hWnd = nullptr;
    CDigestTask* task = nullptr;
    int progress = 0;
    int done = 0;
    bool sane = true; // every progress message found no more bytes read than the size

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Listener*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_DIGEST_PROGRESS) {
            ++self->progress;
            const ULONGLONG read = self->task->BytesRead();
            bool known = false;
            if (self->task->Size(&known) < read || !known)
                self->sane = false;
            return 0;
        }
        if (self && message == WM_DIGEST_DONE) {
            ++self->done;
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

// What the user does to end the progress window: a message posted to it, or to its focus.
struct UserAction {
    const char* what;
    bool toFocus;
    UINT message;
    WPARAM wParam;
};
const UserAction kNothing{"nothing", false, 0, 0};

// Runs the real progress window modally with the task; records what it shows and, once three
// progress messages have come and the bar has moved, does the action. A minute without an end gives -2.
class ProbeProgress : public CProgressDlg {
public:
    ProbeProgress(CDigestTask& task, const std::wstring& path, const UserAction& action)
        : CProgressDlg(task, path.c_str()), m_action(action)
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CProgressDlg::OnInitDialog();
        initialised = true;
        // Enter while the digests run: nothing happens.
        ::PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
        ::SetTimer(m_hWnd, 1, 60000, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SHOWWINDOW && wParam)
            shown = true;
        if (message == WM_DIGEST_DONE && loseDone)
            return 0; // as if the post had never come

        if (message == WM_TIMER && wParam == 1) {
            EndDialog(-2);
            return 0;
        }
        const LRESULT result = CProgressDlg::WindowProc(message, wParam, lParam);
        if (message == WM_DIGEST_PROGRESS) {
            positions.push_back(static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0)));
            if (positions.size() >= 3 && positions.back() > 0 && !m_acted) {
                m_acted = true;
                positionAtAction = positions.back();
                name = AfxGetWindowText(::GetDlgItem(m_hWnd, IDC_PROGRESS_NAME)).str();
                if (m_action.message)
                    ::PostMessageW(m_action.toFocus ? ::GetFocus() : m_hWnd, m_action.message, m_action.wParam, 0);
            }
        }
        return result;
    }

    bool initialised = false;
    bool shown = false;
    bool loseDone = false;     // every "done" from the task is lost on its way
    int positionAtAction = -1; // the bar's position when the action was done
    std::vector<int> positions;
    std::wstring name;

private:
    UserAction m_action;
    bool m_acted = false;
};

} // namespace

TEST(ProgressBarPosition, ProportionalAndNeverBeyondTheEnd)
{
    const ULONGLONG top = ~0ull;
    struct Case {
        ULONGLONG done, total;
        int position;
    } cases[] = {
        {0, 0, 0},       {0, 1000, 0},          {1, 1000, 1},          {999, 1000, 999},
        {1000, 1000, kProgressBarRange}, {5000, 1000, kProgressBarRange}, {1, 3, 333},
        {4 * kGiB, 8 * kGiB, 500},       {top / 2, top, 500},             {top - 1, top, kProgressBarRange},
        {top, top, kProgressBarRange},   {top, 0, 0},
        // Rounded to the nearest position, the same in both builds.
        {2, 3, 667},                     {1, 2001, 0},                    {1999, 2000, kProgressBarRange},
        {top / 1000 * 999, top, 999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBarPosition(c.done, c.total), c.position) << c.done << " of " << c.total;
}

TEST(DigestTask, AFinishedTaskGivesItsDigestsAndPostsNothingToALateFollower)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"abc.txt", "abc");
    CDigestTask task(path.c_str());
    ASSERT_TRUE(task.Wait(30000));
    EXPECT_EQ(Text(task.Result().ok[kMD5], task.Result().value[kMD5]), L"900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Text(task.Result().ok[kSHA1], task.Result().value[kSHA1]), L"A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Text(task.Result().ok[kSHA256], task.Result().value[kSHA256]),
              L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(task.BytesRead(), 3u);
    Listener listener;
    listener.task = &task;
    EXPECT_TRUE(task.Follow(listener.m_hWnd, WM_DIGEST_PROGRESS, WM_DIGEST_DONE));
    listener.Pump(200);
    EXPECT_EQ(listener.done, 0);
    EXPECT_EQ(listener.progress, 0);
}

TEST(DigestTask, TellsTheWindowItFollowsOnceWhenDone)
{
    TempDir dir;
    const std::wstring path = dir / L"zeros.bin";
    ASSERT_TRUE(MakeZeroFile(path, 64ull << 20));
    CDigestTask task(path.c_str());
    Listener listener;
    listener.task = &task;
    const bool finishedAlready = task.Follow(listener.m_hWnd, WM_DIGEST_PROGRESS, WM_DIGEST_DONE);
    listener.PumpUntilDone(120000);
    listener.Pump(200);
    EXPECT_EQ(listener.done, finishedAlready ? 0 : 1);
    EXPECT_TRUE(listener.sane);
    ASSERT_TRUE(task.Wait(0));
    EXPECT_EQ(task.BytesRead(), 64ull << 20);
    EXPECT_EQ(Text(task.Result().ok[kMD5], task.Result().value[kMD5]), kZeros64MiBMD5);
    EXPECT_EQ(Text(task.Result().ok[kSHA1], task.Result().value[kSHA1]), kZeros64MiBSHA1);
    EXPECT_EQ(Text(task.Result().ok[kSHA256], task.Result().value[kSHA256]), kZeros64MiBSHA256);
}

TEST(DigestTask, AnUnfinishedTaskGoneLetsGoOfTheFileAndPostsNoMore)
{
    // 16 GiB take far longer to read than the wait below: the file is free again only
    // because the run was cancelled.
    TempDir dir;
    const std::wstring path = dir / L"large.bin";
    if (!MakeZeroFile(path, 16 * kGiB))
        GTEST_SKIP() << "no room for a 16 GiB sparse file";
    Listener listener;
    {
        CDigestTask task(path.c_str());
        listener.task = &task;
        ASSERT_FALSE(task.Follow(listener.m_hWnd, WM_DIGEST_PROGRESS, WM_DIGEST_DONE));
        const ULONGLONG end = ::GetTickCount64() + 30000;
        while (listener.progress == 0 && ::GetTickCount64() < end)
            listener.Pump(10);
        ASSERT_GT(listener.progress, 0) << "no progress within 30 s";
        listener.task = nullptr;
    }
    const int progress = listener.progress;
    EXPECT_TRUE(WaitUntilUnused(path, 10000));
    listener.Pump(200);
    EXPECT_EQ(listener.progress, progress);
    EXPECT_EQ(listener.done, 0);
}

TEST(ProgressDialog, ShowsTheNameAndTheBarIgnoresEnterAndCancelStopsTheRun)
{
    TempDir dir;
    const std::wstring path = dir / L"disk & image.iso";
    if (!MakeZeroFile(path, 4 * kGiB))
        GTEST_SKIP() << "no room for a 4 GiB sparse file";
    const UserAction actions[] = {
        {"Cancel", false, WM_COMMAND, IDCANCEL},
        {"Esc", true, WM_KEYDOWN, VK_ESCAPE},
        {"close box", false, WM_SYSCOMMAND, SC_CLOSE},
    };
    for (const UserAction& action : actions) {
        SCOPED_TRACE(action.what);
        CDigestTask task(path.c_str());
        ProbeProgress progress(task, path, action);
        EXPECT_EQ(progress.DoModal(), IDCANCEL);
        EXPECT_TRUE(progress.shown);
        EXPECT_EQ(progress.name, L"disk & image.iso");
        ASSERT_GE(progress.positions.size(), 3u);
        for (size_t i = 1; i < progress.positions.size(); ++i)
            EXPECT_GE(progress.positions[i], progress.positions[i - 1]);
        EXPECT_GT(progress.positions.back(), 0);
        EXPECT_LT(progress.positions.back(), kProgressBarRange);
        // The run was cancelled: it ends soon, without digests, and lets go of the file.
        ASSERT_TRUE(task.Wait(30000));
        for (size_t d = 0; d < kDigestCount; ++d)
            EXPECT_FALSE(task.Result().ok[d]) << d;
        EXPECT_LT(task.BytesRead(), 4 * kGiB);
        EXPECT_TRUE(WaitUntilUnused(path, 10000));
    }
}

TEST(ProgressDialog, EndsWithOkOnceTheDigestsAreDoneAndIsNeverShownForDigestsDoneBefore)
{
    TempDir dir;
    const std::wstring small = dir.Write(L"abc.txt", "abc");
    const std::wstring large = dir / L"zeros.bin";
    ASSERT_TRUE(MakeZeroFile(large, 64ull << 20));
    {
        CDigestTask task(small.c_str());
        ASSERT_TRUE(task.Wait(30000));
        ProbeProgress progress(task, small, kNothing);
        EXPECT_EQ(progress.DoModal(), IDOK);
        EXPECT_TRUE(progress.initialised);
        EXPECT_FALSE(progress.shown);
    }
    {
        CDigestTask task(large.c_str());
        ProbeProgress progress(task, large, kNothing);
        EXPECT_EQ(progress.DoModal(), IDOK);
        ASSERT_TRUE(task.Wait(0));
        EXPECT_EQ(Text(task.Result().ok[kMD5], task.Result().value[kMD5]), kZeros64MiBMD5);
        EXPECT_EQ(Text(task.Result().ok[kSHA1], task.Result().value[kSHA1]), kZeros64MiBSHA1);
        EXPECT_EQ(Text(task.Result().ok[kSHA256], task.Result().value[kSHA256]), kZeros64MiBSHA256);
    }
}

TEST(ProgressDialog, EndsOnlyWhenTheDigestsAreReallyDoneWhateverIsPostedOrLost)
{
    TempDir dir;
    const std::wstring path = dir / L"zeros.bin";
    // Large enough for progress before the digests are done, small enough for the emulated
    // 32-bit build to read twice well within the progress window's minute.
    ASSERT_TRUE(MakeZeroFile(path, 256ull << 20));
    struct Case {
        const char* what;
        UserAction action;
        bool loseDone;
    };
    const Case cases[] = {
        // Another program posts the task's "done" while the file is read.
        {"a forged done", {"forged done", false, WM_DIGEST_DONE, 0}, false},
        // The task's one "done" post never arrives (a full queue, say).
        {"a lost done", kNothing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDigestTask task(path.c_str());
        ProbeProgress progress(task, path, c.action);
        progress.loseDone = c.loseDone;
        EXPECT_EQ(progress.DoModal(), IDOK);
        EXPECT_TRUE(task.Wait(0)) << "ended before the digests were done";
        EXPECT_EQ(Text(task.Result().ok[kMD5], task.Result().value[kMD5]), kZeros256MiBMD5);
        EXPECT_EQ(Text(task.Result().ok[kSHA1], task.Result().value[kSHA1]), kZeros256MiBSHA1);
        EXPECT_EQ(Text(task.Result().ok[kSHA256], task.Result().value[kSHA256]), kZeros256MiBSHA256);
        // The forged message came while the bar was short of its end, the digests not done.
        if (c.action.message) {
            EXPECT_LT(progress.positionAtAction, kProgressBarRange);
        }
    }
}

namespace {

// The window that follows the progress window, as the results dialog does: records whether
// the progress window was still up when it became active, and when that went.
class NextWindow : public CDialog {
public:
    explicit NextWindow(HWND progress) : CDialog(IDD_PROGRESS), m_progress(progress) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        progressUpAtStart = ::IsWindow(m_progress) && ::IsWindowVisible(m_progress);
        ::SetTimer(m_hWnd, 1, 20, nullptr);
        m_end = ::GetTickCount64() + 30000;
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !activated) {
            activated = true;
            progressUpWhenActivated = ::IsWindow(m_progress) && ::IsWindowVisible(m_progress);
        }
        if (message == WM_TIMER && wParam == 1) {
            if (!::IsWindow(m_progress)) {
                progressGone = true;
                activeAfter = ::GetActiveWindow() == m_hWnd;
                foregroundAfter = ::GetForegroundWindow() == m_hWnd;
                EndDialog(IDOK);
            } else if (::GetTickCount64() > m_end) {
                EndDialog(IDCANCEL);
            }
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

    bool progressUpAtStart = false;
    bool activated = false;
    bool progressUpWhenActivated = false;
    bool progressGone = false;
    bool activeAfter = false;
    bool foregroundAfter = false;

private:
    HWND m_progress;
    ULONGLONG m_end = 0;
};

} // namespace

TEST(ProgressDialog, StaysUntilTheNextWindowIsUpAndActiveAndThenGoes)
{
    TempDir dir;
    const std::wstring path = dir / L"zeros.bin";
    ASSERT_TRUE(MakeZeroFile(path, 64ull << 20));
    CDigestTask task(path.c_str());
    ProbeProgress progress(task, path, kNothing);
    ASSERT_EQ(progress.DoModal(), IDOK);
    ASSERT_TRUE(progress.shown);
    // Done, and still on screen: it holds the foreground until the next window takes it.
    HWND window = progress.m_hWnd;
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(::GetActiveWindow(), window);
    // Now deaf to the user: Cancel no longer ends anything.
    ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(::IsWindow(window));

    NextWindow next(window);
    EXPECT_EQ(next.DoModal(), IDOK) << "the progress window never went";
    EXPECT_TRUE(next.progressUpAtStart);
    EXPECT_TRUE(next.activated);
    EXPECT_TRUE(next.progressUpWhenActivated);
    EXPECT_TRUE(next.progressGone);
    EXPECT_TRUE(next.activeAfter);
    EXPECT_TRUE(next.foregroundAfter);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(progress.m_hWnd);
}
