#pragma once
// CProgressDlg: the window shown while the digests of a large file are computed: the file's
// name, a bar by bytes read, and Cancel.
#include "framework/Wnd.h"
#include "res/resource.h"
#include "tasks/DigestTask.h"

// Posted by the digest task to the progress window: more bytes read; the digests are done.
constexpr UINT WM_DIGEST_PROGRESS = WM_APP + 2;
constexpr UINT WM_DIGEST_DONE = WM_APP + 3;

// Digests done within this time show no progress window at all.
constexpr DWORD kProgressDelayMs = 500;
// The bar's positions run from 0 to this.
constexpr int kProgressBarRange = 1000;

// The bar's position for bytes done of a total: proportional, rounded to the nearest
// position, never beyond the range, and 0 for a total of 0. Integer arithmetic, so both
// builds give the same position.
int ProgressBarPosition(ULONGLONG done, ULONGLONG total);

class CProgressDlg : public CDialog {
public:
    // Follows the task while the dialog is open and shows the name of the file at the path.
    CProgressDlg(CDigestTask& task, const CString& filePath);
    // Destroys the window if it is still there.
    ~CProgressDlg() override;
    enum { IDD = IDD_PROGRESS };

    // Shows the window and handles this thread's messages until the digests are done (IDOK)
    // or the user cancelled them (IDCANCEL); -1 when the window cannot be created. Digests
    // done before the window would show end it unseen. After IDOK the window stays on
    // screen, deaf to the user, until another window of this thread is up: the window that
    // follows it so takes over the foreground that this one holds, instead of opening behind
    // whatever the system activates once this one is gone.
    INT_PTR DoModal() override;
    // Ends DoModal with the result.
    void EndDialog(int result);

protected:
    BOOL OnInitDialog() override;
    // Only the finished digests end the dialog with IDOK.
    void OnOK() override;
    // Cancel, Esc and the close box: the run is cancelled and the dialog ends.
    void OnCancel() override;
    LRESULT OnDigestProgress(WPARAM wParam, LPARAM lParam);
    // Posted by the task, but possibly by any program: counts only when the task has finished.
    LRESULT OnDigestDone(WPARAM wParam, LPARAM lParam);
    // Looks at the task now and then, so that a lost "done" cannot leave the window up, and
    // once done, retires the window when the next one is up.
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    // Moves the bar to the bytes read; a bar that cannot know the size runs as a marquee.
    void ShowProgress();
    // Ends DoModal with IDOK if the task has really finished.
    void EndIfDone();
    // Whether another visible top-level window of this thread, not owned by this one, exists.
    bool AnotherWindowIsUp() const;

    CDigestTask& m_task;
    CString m_strFileName;
    HICON m_hIcon;
    int m_nPosition = -1; // the bar's position; -1 before the first
    bool m_bMarquee = false;
    int m_nResult = 0;    // DoModal's result once it ends; 0 while it runs
    bool m_bDone = false; // the digests are done: the window no longer answers the user
};
