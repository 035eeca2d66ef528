#include "tasks/ProgressDlg.h"

#include <commctrl.h>

#include "framework/WinApp.h"
#include "verdict/PathFunctions.h"

int ProgressBarPosition(ULONGLONG done, ULONGLONG total)
{
    if (total == 0)
        return 0;
    if (done >= total)
        return kProgressBarRange;
    // done * range / total in integers, exact for every 64-bit size: binary long
    // multiplication of done by the range, reduced modulo total at each step, so no
    // intermediate exceeds total. (Floating point gave the 32-bit build, which computes on the
    // x87 unit, other positions than the 64-bit one.)
    ULONGLONG position = 0;
    ULONGLONG remainder = 0; // always below total
    // remainder += addend modulo total, carrying into the position; both are below total, so
    // nothing overflows.
    const auto add = [total, &position, &remainder](ULONGLONG addend) {
        if (remainder >= total - addend) {
            remainder -= total - addend;
            ++position;
        } else {
            remainder += addend;
        }
    };
    for (int bit = 30; bit >= 0; --bit) {
        position *= 2;
        add(remainder);
        if ((static_cast<unsigned>(kProgressBarRange) >> bit) & 1)
            add(done);
    }
    // To the nearest position: a bar just short of a step shows that step.
    if (remainder >= total - remainder)
        ++position;
    return static_cast<int>(position < kProgressBarRange ? position : kProgressBarRange);
}

namespace {
// Every so often the window looks at the task itself.
constexpr UINT_PTR kCheckTimer = 0x4D56;
constexpr UINT kCheckIntervalMs = 100;

// A visible top-level window of the thread other than the given one and those it owns.
struct WindowSearch {
    HWND self;
    bool found;
};

BOOL CALLBACK FindAnotherWindow(HWND hwnd, LPARAM parameter)
{
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(parameter);
    if (hwnd != search.self && ::IsWindowVisible(hwnd) && ::GetWindow(hwnd, GW_OWNER) != search.self)
        search.found = true;
    return !search.found;
}
} // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_MESSAGE(WM_DIGEST_PROGRESS, OnDigestProgress)
    ON_MESSAGE(WM_DIGEST_DONE, OnDigestDone)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CDigestTask& task, const CString& filePath)
    : CDialog(IDD_PROGRESS, nullptr), m_task(task), m_strFileName(GetFileNameFromPath(filePath.str()))
{
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

CProgressDlg::~CProgressDlg()
{
    m_task.Follow(nullptr, 0, 0);
    DestroyWindow();
}

INT_PTR CProgressDlg::DoModal()
{
    m_nResult = 0;
    m_bDone = false;
    if (!Create(IDD_PROGRESS, m_pParentWnd))
        return -1;
    if (m_nResult == 0)
        ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    MSG msg;
    while (m_nResult == 0 && m_hWnd) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The thread is asked to end: leave the request for the outer loop, as a
            // modal dialog does, and the digests with it.
            if (got == 0)
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_task.Cancel();
            m_nResult = IDCANCEL;
            break;
        }
        if (!::IsDialogMessageW(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (m_nResult == 0)
        m_nResult = IDCANCEL; // the window went without an end
    // A window never shown, or one that ended other than done, goes at once.
    if (m_nResult != IDOK || !::IsWindowVisible(m_hWnd))
        DestroyWindow();
    return m_nResult;
}

void CProgressDlg::EndDialog(int result)
{
    if (m_nResult == 0)
        m_nResult = result;
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    ::SetDlgItemTextW(m_hWnd, IDC_PROGRESS_NAME, m_strFileName);
    ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, kProgressBarRange);
    SetTimer(kCheckTimer, kCheckIntervalMs, nullptr);
    // Done between the start-up's wait and now: end before the window is ever shown.
    if (m_task.Follow(m_hWnd, WM_DIGEST_PROGRESS, WM_DIGEST_DONE)) {
        EndIfDone();
        return TRUE;
    }
    ShowProgress();
    return TRUE; // the focus goes to Cancel
}

void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel()
{
    if (m_bDone)
        return; // too late: the digests are there
    m_task.Cancel();
    EndDialog(IDCANCEL);
}

LRESULT CProgressDlg::OnDigestProgress(WPARAM, LPARAM)
{
    ShowProgress();
    return 0;
}

LRESULT CProgressDlg::OnDigestDone(WPARAM, LPARAM)
{
    EndIfDone();
    return 0;
}

void CProgressDlg::OnTimer(UINT_PTR id)
{
    if (id != kCheckTimer)
        return;
    if (!m_bDone)
        EndIfDone();
    else if (AnotherWindowIsUp())
        DestroyWindow();
}

void CProgressDlg::EndIfDone()
{
    if (m_bDone || m_nResult != 0 || !m_task.Wait(0))
        return;
    m_bDone = true;
    EndDialog(IDOK);
}

bool CProgressDlg::AnotherWindowIsUp() const
{
    WindowSearch search{m_hWnd, false};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindAnotherWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CProgressDlg::ShowProgress()
{
    HWND bar = ::GetDlgItem(m_hWnd, IDC_PROGRESS_BAR);
    // The bytes before the size: the size is never below the bytes read before it.
    const ULONGLONG done = m_task.BytesRead();
    bool sizeKnown = false;
    const ULONGLONG size = m_task.Size(&sizeKnown);
    if (sizeKnown == m_bMarquee) {
        m_bMarquee = !sizeKnown;
        const LONG_PTR style = ::GetWindowLongPtrW(bar, GWL_STYLE);
        ::SetWindowLongPtrW(bar, GWL_STYLE, m_bMarquee ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
        ::SendMessageW(bar, PBM_SETMARQUEE, m_bMarquee, 0);
        m_nPosition = -1;
    }
    if (m_bMarquee)
        return;
    const int position = ProgressBarPosition(done, size);
    if (position != m_nPosition) {
        m_nPosition = position;
        ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
}
