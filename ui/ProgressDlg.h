#pragma once
// CProgressDlg: the window shown while the digests of a large file are computed: the file's
// name, a bar by bytes read, and Cancel.
#include "framework/Wnd.h"
#include "res/resource.h"
#include "ui/DigestTask.h"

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
    // DoModal gives IDOK once the digests are done, IDCANCEL when the user cancelled them.
    CProgressDlg(CDigestTask& task, const CString& filePath);
    ~CProgressDlg() override;
    enum { IDD = IDD_PROGRESS };

protected:
    BOOL OnInitDialog() override;
    // Only the finished digests end the dialog with IDOK.
    void OnOK() override;
    // Cancel, Esc and the close box: the run is cancelled and the dialog ends.
    void OnCancel() override;
    LRESULT OnDigestProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnDigestDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Moves the bar to the bytes read; a bar that cannot know the size runs as a marquee.
    void ShowProgress();

    CDigestTask& m_task;
    CString m_strFileName;
    HICON m_hIcon;
    int m_nPosition = -1; // the bar's position; -1 before the first
    bool m_bMarquee = false;
};
