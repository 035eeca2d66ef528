#pragma once
// CMorvaneDlg: the results dialog, the program's main window.
#include "framework/Dpi.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "crypto/DigestAlgorithms.h"
#include "linklabel/PPHtmlStatic.h"
#include "res/resource.h"
#include "ui/ChecksumLine.h"
#include "ui/Clipboard.h"
#include "ui/DigestBox.h"
#include "verdict/ChecksumFile.h"
#include "verdict/ClipboardVerdict.h"

#include <string>

// Sent by the digests' labels: wParam points to the clicked link's msg text.
constexpr UINT WM_LINK_NOTIFY = WM_APP + 1;
// Polls the clipboard while the dialog exists.
constexpr UINT_PTR ID_TIMER_CLIPBOARD = 69;
constexpr UINT kClipboardPollMs = 50;
// Posted by the checksum files' reading when it ends (wParam and lParam 0).
constexpr UINT WM_CHECKSUMS_DONE = WM_APP + 4;
// Looks at a reading of the checksum files that outlasted the short wait before the results.
constexpr UINT_PTR ID_TIMER_CHECKSUMS = 70;
constexpr UINT kChecksumPollMs = 500;
// From this long after the results appeared, a reading still running says so in the line.
constexpr ULONGLONG kChecksumSlowMs = 10000;
// Posted by the signature's check when it ends (wParam and lParam 0).
constexpr UINT WM_SIGNATURE_DONE = WM_APP + 5;

class CMorvaneDlg : public CDialog {
public:
    CMorvaneDlg();
    // Stops the checksum files' reading from posting to the window that was.
    ~CMorvaneDlg() override;
    enum { IDD = IDD_MORVANE_DIALOG };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Opens the About box for its system-menu entry; the rest is the default handling.
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    // Copies the clicked label's digest to the clipboard; ignores the message unless one of
    // the dialog's own labels sent it.
    LRESULT OnLinkNotify(WPARAM wParam, LPARAM lParam);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnTimer(UINT_PTR id);
    // Writes the hash report, or the checksum file of the type chosen, into a file the user
    // chooses.
    void OnBnClickedSave();
    // The dialog moved to a monitor of another DPI (or the DPI changed): the system lays the
    // dialog out again; the icons follow.
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    // Posted by the checksum files' reading, but possibly by any program: counts only when the
    // reading has finished.
    LRESULT OnChecksumsDone(WPARAM wParam, LPARAM lParam);
    // Posted by the signature's check, but possibly by any program: counts only when the
    // check has finished.
    LRESULT OnSignatureDone(WPARAM wParam, LPARAM lParam);
    // The system's notice that the clipboard's content changed: the next tick reads it.
    LRESULT OnClipboardUpdate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyWindow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

public:
    // Colours each digest box against the clipboard's text, and gives it the verdict that
    // its mark shows. The text is read and judged only when the clipboard has changed.
    void UpdateHashColours() { RefreshHashColours(true); }

protected:

    HICON m_hIcon;
    Codeproject::CPPHtmlStatic m_ctlHeadline;
    CString m_strMD5Edit;
    CString m_strSHAEdit;
    CString m_strHeadline;
    Codeproject::CPPHtmlStatic m_ctlMD5Link;
    Codeproject::CPPHtmlStatic m_ctlSHALink;
    CDigestBox m_ctlMD5Edit{MFC::Cryptography::kDigestAlgorithms[MFC::Cryptography::kMD5].name};
    CDigestBox m_ctlSHAEdit{MFC::Cryptography::kDigestAlgorithms[MFC::Cryptography::kSHA1].name};
    CString m_strSHA256Edit;
    Codeproject::CPPHtmlStatic m_ctlSHA256Link;
    CDigestBox m_ctlSHA256Edit{MFC::Cryptography::kDigestAlgorithms[MFC::Cryptography::kSHA256].name};
    CString m_strSHA512Edit;
    Codeproject::CPPHtmlStatic m_ctlSHA512Link;
    CDigestBox m_ctlSHA512Edit{MFC::Cryptography::kDigestAlgorithms[MFC::Cryptography::kSHA512].name};

private:
    // One row of the dialog for a row of the table of algorithms: its label, its box and the
    // digest text the box shows.
    struct DigestRow {
        Codeproject::CPPHtmlStatic* link;
        CDigestBox* box;
        const CString* text;
    };
    DigestRow Row(size_t digest);
    // UpdateHashColours, or with lookAtClipboard false the colours for the text last read
    // (the system's colours or the digests may have changed), without asking the system
    // anything about the clipboard.
    void RefreshHashColours(bool lookAtClipboard);
    // A tick of the clipboard timer: the colours, looking at the clipboard only when needed.
    void ClipboardTick();
    // The clipboard timer's procedure, which the message loop calls directly.
    static void CALLBACK ClipboardTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

    // Gives the window the application icon at the sizes of the DPI.
    void SetIconsForDpi(UINT dpi);
    // Gives the SHA-512 box a fixed-pitch font as tall as the dialog's, or smaller where 64
    // digits of it would not fill one line of the box: its 128 digits then always take two
    // lines and are shown whole.
    void FitWideDigestFont();
    // The last of the digest boxes, under which the checksum line goes.
    CDigestBox& LastDigestBox() { return *Row(MFC::Cryptography::kDigestCount - 1).box; }
    // Shows the checksum files' verdict in a line under the digest boxes, moving what is
    // below them down and the dialog's bottom edge with it. Without a verdict nothing changes.
    void ShowChecksumLine(const ChecksumSummary& summary);
    // Places the line, shown, right under the digest boxes (and any line already there),
    // height pixels high and as wide as the headline; what is below moves down and the
    // dialog's bottom edge with it. False when there is nothing below the boxes.
    bool InsertUnderBoxes(HWND line, int height);
    // Makes the line that tells about the clipboard's variants and other files' names: its
    // place, two lines high, is kept from the start, so that nothing moves when it speaks.
    void MakeClipboardNote();
    // The checksum line at once when the reading has finished; else the reading is followed.
    void StartChecksumLine();
    // A reading that outlasted the short wait: its line once it has finished; until then,
    // from kChecksumSlowMs after the dialog appeared, a line that says it is still reading.
    void CheckChecksumReading();
    // Shows the summary in a line under everything else, or replaces the one shown there,
    // growing or shrinking the dialog at its bottom edge: nothing the pointer may be on moves.
    void ShowLateChecksumLine(const ChecksumSummary& summary);
    // Makes the checksum line, hidden, next after the last box in the reading order: its
    // place as wide as the headline, top 0 and bottom its height. False when it cannot be made.
    bool MakeChecksumLine(const ChecksumSummary& summary, RECT* place);
    // Moves the dialog's bottom edge down by the pixels (up when negative).
    void GrowDown(int pixels);
    // For a file whose type carries a signature: the line that tells who signed it, under the
    // digest boxes. Its place, two lines high or what its text needs, is kept from the start,
    // so that nothing moves when the check ends.
    void StartSignatureLine();
    // The check's verdict in the line, once the check has finished; its text fitted into the
    // place kept for it.
    void ShowSignatureVerdict();

    CChecksumLine m_ctlChecksumLine;
    CChecksumLine m_ctlClipboardNote;
    CChecksumLine m_ctlSignatureLine;
    bool m_bSignaturePending = false; // the check had not finished when the dialog appeared
    bool m_bChecksumsPending = false; // the reading had not finished when the dialog appeared
    ULONGLONG m_checksumsSince = 0;   // when the dialog appeared
    int m_nLateLineGrowth = 0;        // what the late line added to the dialog's height

    // The SHA-512 box's font, at the window's DPI.
    UniqueGdi<HFONT> m_wideDigestFont;
    // The caption (small) and task-switching (large) icons at the window's DPI.
    UniqueIcon m_iconSmall;
    UniqueIcon m_iconLarge;
    // A text longer than the verdicts read is never read whole.
    CClipboardTextReader m_clipboard{kLongestClipboardText + 1};
    // The system tells this window of every change of the clipboard (WM_CLIPBOARDUPDATE), so
    // that a tick with no notice since the last read asks nothing of the system: under Wine
    // even the clipboard's sequence number is a call to the wineserver, twenty times a second.
    bool m_clipboardNotices = false;
    bool m_clipboardNoticed = false; // a notice came after the last read
    // The verdicts on the clipboard's text, decided once for each change of the clipboard (or
    // of the digests), for the file of this name.
    std::wstring m_fileName;
    bool m_verdictsKnown = false;
    ComputedDigests m_verdictDigests;
    ChecksumVerdicts m_verdicts{};
    std::wstring m_clipboardNote; // what the clipboard note says now
};
