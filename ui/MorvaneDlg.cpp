#include "ui/MorvaneDlg.h"

#include "about/AboutDlg.h"
#include "framework/StartupTrace.h"
#include "framework/WinApp.h"
#include "tasks/HashState.h"
#include "ui/ChecksumFileWriter.h"
#include "ui/HashReport.h"
#include "ui/SaveHashesDialog.h"
#include "verdict/PathFunctions.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

BEGIN_MESSAGE_MAP(CMorvaneDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_MESSAGE(WM_LINK_NOTIFY, OnLinkNotify)
    ON_WM_ACTIVATE()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SAVE, OnBnClickedSave)
    ON_MESSAGE(WM_DPICHANGED, OnDpiChanged)
    ON_MESSAGE(WM_CHECKSUMS_DONE, OnChecksumsDone)
    ON_MESSAGE(WM_SIGNATURE_DONE, OnSignatureDone)
    ON_MESSAGE(WM_CLIPBOARDUPDATE, OnClipboardUpdate)
    ON_MESSAGE(WM_DESTROY, OnDestroyWindow)
END_MESSAGE_MAP()

namespace {
// The dialog whose clipboard timer runs: a process shows one results dialog at a time.
CMorvaneDlg* g_tickingDialog = nullptr;
} // namespace

CMorvaneDlg::CMorvaneDlg() : CDialog(IDD_MORVANE_DIALOG, nullptr)
{
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

CMorvaneDlg::~CMorvaneDlg()
{
    if (const CHashState* state = AfxGetHashState()) {
        if (state->m_checksumFiles)
            state->m_checksumFiles->Follow(nullptr, 0);
        if (state->m_signature)
            state->m_signature->Follow(nullptr, 0);
    }
}

void CMorvaneDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_HEADLINE, m_ctlHeadline);
    DDX_Text(pDX, IDC_MD5_EDIT, m_strMD5Edit);
    DDX_Text(pDX, IDC_SHA_EDIT, m_strSHAEdit);
    DDX_Text(pDX, IDC_HEADLINE, m_strHeadline);
    DDX_Control(pDX, IDC_MD5_LINK, m_ctlMD5Link);
    DDX_Control(pDX, IDC_SHA_LINK, m_ctlSHALink);
    DDX_Control(pDX, IDC_MD5_EDIT, m_ctlMD5Edit);
    DDX_Control(pDX, IDC_SHA_EDIT, m_ctlSHAEdit);
    DDX_Text(pDX, IDC_SHA256_EDIT, m_strSHA256Edit);
    DDX_Control(pDX, IDC_SHA256_LINK, m_ctlSHA256Link);
    DDX_Control(pDX, IDC_SHA256_EDIT, m_ctlSHA256Edit);
    DDX_Text(pDX, IDC_SHA512_EDIT, m_strSHA512Edit);
    DDX_Control(pDX, IDC_SHA512_LINK, m_ctlSHA512Link);
    DDX_Control(pDX, IDC_SHA512_EDIT, m_ctlSHA512Edit);
}

CMorvaneDlg::DigestRow CMorvaneDlg::Row(size_t digest)
{
    using namespace MFC::Cryptography;
    static_assert(kDigestCount == 4, "a row of the dialog for each row of the table");
    const DigestRow rows[kDigestCount] = {
        {&m_ctlMD5Link, &m_ctlMD5Edit, &m_strMD5Edit},
        {&m_ctlSHALink, &m_ctlSHAEdit, &m_strSHAEdit},
        {&m_ctlSHA256Link, &m_ctlSHA256Edit, &m_strSHA256Edit},
        {&m_ctlSHA512Link, &m_ctlSHA512Edit, &m_strSHA512Edit},
    };
    return rows[digest];
}

BOOL CMorvaneDlg::OnInitDialog()
{
    if (const CHashState* state = AfxGetHashState()) {
        m_strMD5Edit = state->m_strMD5;
        m_strSHAEdit = state->m_strSHA;
        m_strSHA256Edit = state->m_strSHA256;
        m_strSHA512Edit = state->m_strSHA512;
        m_strHeadline = HeadlineMarkup(state->m_strFilePath.str());
        m_fileName = GetFileNameFromPath(state->m_strFilePath.str());
    }
    // One exchange of data, the base's: it wraps the controls and gives them their texts at once.
    CDialog::OnInitDialog();

    if (HMENU systemMenu = GetSystemMenu(FALSE)) {
        wchar_t about[128] = {};
        if (::LoadStringW(AfxGetResourceHandle(), IDS_ABOUTBOX, about, 128) > 0) {
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    // The icon at the sizes that the window's DPI asks for: the caption's small icon drawn
    // from an image of its own size, not scaled from the large one.
    SetIconsForDpi(AfxGetWindowDpi(m_hWnd));

    for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d) {
        const std::wstring label = MFC::Cryptography::kDigestAlgorithms[d].label;
        Codeproject::CPPHtmlStatic* link = Row(d).link;
        link->SetWindowText((L"<a msg=\"" + label + L"\">" + label + L"</a>").c_str());
        HWND parent = link->GetParentHwnd();
        link->SetNotifyTarget(parent, parent ? WM_LINK_NOTIFY : 0, 0);
    }

    FitWideDigestFont();
    // Under the boxes, top to bottom: the checksum files' line, the signature's, the note.
    MakeClipboardNote();
    StartSignatureLine();
    StartChecksumLine();

    // Listening before the first read: a change between the two is then noticed, not lost.
    m_clipboardNotices = ::AddClipboardFormatListener(m_hWnd) != FALSE;
    // The first paint already shows the colours for what the clipboard holds now.
    UpdateHashColours();
    // The timer's procedure is called by the message loop directly, not through the window's
    // procedures: under Wine each message through a subclassed window costs three calls to
    // the wineserver (the subclassing keeps its chain in a window property), twenty times a
    // second, three times what the tick itself costs.
    g_tickingDialog = this;
    SetTimer(ID_TIMER_CLIPBOARD, kClipboardPollMs, ClipboardTimerProc);
    AfxStartupMark("dialog");
    return TRUE;
}

void CMorvaneDlg::OnSysCommand(UINT id, LPARAM)
{
    // The system keeps the low four bits of a command for itself.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        Default();
    }
}

void CMorvaneDlg::OnPaint()
{
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(m_hWnd);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const UINT dpi = AfxGetWindowDpi(m_hWnd);
    const int cxIcon = AfxGetSystemMetricsForDpi(SM_CXICON, dpi);
    const int cyIcon = AfxGetSystemMetricsForDpi(SM_CYICON, dpi);
    RECT rect;
    ::GetClientRect(m_hWnd, &rect);
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    ::DrawIconEx(dc.GetSafeHdc(), x, y, m_iconLarge ? m_iconLarge.get() : m_hIcon, cxIcon, cyIcon, 0, nullptr,
                 DI_NORMAL);
}

void CMorvaneDlg::SetIconsForDpi(UINT dpi)
{
    UniqueIcon large = AfxLoadIconForDpi(AfxGetResourceHandle(), IDR_MAINFRAME, IconSize::Large, dpi);
    UniqueIcon smallIcon = AfxLoadIconForDpi(AfxGetResourceHandle(), IDR_MAINFRAME, IconSize::Small, dpi);
    // An icon that cannot be loaded at the size leaves the shared one, which the system scales.
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large ? large.get() : m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon ? smallIcon.get() : m_hIcon));
    // The window uses the new icons now: the old ones can go.
    m_iconLarge = std::move(large);
    m_iconSmall = std::move(smallIcon);
}

void CMorvaneDlg::FitWideDigestFont()
{
    HWND box = m_ctlSHA512Edit.m_hWnd;
    if (!box)
        return;
    LOGFONTW font{};
    if (!::GetObjectW(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)), sizeof(font), &font))
        return;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = font.lfUnderline = font.lfStrikeOut = FALSE;
    wcscpy_s(font.lfFaceName, L"Courier New");
    // Half the digits on each line: the text wraps by the width alone, after 64 of them.
    const int perLine = MFC::Cryptography::kDigestAlgorithms[MFC::Cryptography::kSHA512].textLength / 2;
    const int dialogHeight = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    // The largest size, up to the dialog font's, at which a line of digits fits the width the
    // box lays its text out in; the right margin then takes what the line leaves, so that the
    // lines break after 64 digits, not wherever the width happens to end. A size at which the
    // box still needs more than two lines gives way to a smaller one.
    HDC dc = ::GetDC(box);
    for (int size = dialogHeight > 0 ? dialogHeight : 13; size >= 6; --size) {
        font.lfHeight = -size;
        UniqueGdi<HFONT> candidate(::CreateFontIndirectW(&font));
        if (!candidate)
            break;
        // A line of the widest digit (should the font not be fixed-pitch after all), measured
        // whole: the digits' fractions of a pixel add up.
        HGDIOBJ old = ::SelectObject(dc, candidate.get());
        wchar_t widest = L'0';
        int widestWidth = 0;
        for (const wchar_t* digit = L"0123456789ABCDEF"; *digit; ++digit) {
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, digit, 1, &extent);
            if (extent.cx > widestWidth) {
                widestWidth = extent.cx;
                widest = *digit;
            }
        }
        const std::wstring line(static_cast<size_t>(perLine), widest);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, line.c_str(), perLine, &extent);
        ::SelectObject(dc, old);
        // A line wider than the whole box fits it at no margins: the next size, without asking
        // the box anything (each message to it costs, and this runs before the first paint).
        RECT client{};
        ::GetClientRect(box, &client);
        if (extent.cx >= client.right - client.left && size > 6)
            continue;
        ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(candidate.get()), FALSE);
        m_wideDigestFont = std::move(candidate); // the box uses it now; the one before can go
        ::SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                       MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
        const LRESULT margins = ::SendMessageW(box, EM_GETMARGINS, 0, 0);
        RECT format{};
        ::SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int base = HIWORD(margins);
        const int spare = static_cast<int>(format.right - format.left) - extent.cx - 1;
        if (spare < 0)
            continue;
        // From the measured width, a pixel at a time, to the margin at which the second line
        // starts at digit 64: the box may round each digit's width otherwise than the measure.
        int right = base + spare;
        for (int step = 0; step <= 4 * widestWidth && right >= base; ++step) {
            ::SendMessageW(box, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, right));
            const LRESULT lines = ::SendMessageW(box, EM_GETLINECOUNT, 0, 0);
            const LRESULT second = ::SendMessageW(box, EM_LINEINDEX, 1, 0);
            if (lines < 2 || second < 0)
                break; // no digest of two lines to fit: the measured width holds
            if (lines == 2 && second == perLine)
                break;
            right += (lines > 2 || second < perLine) ? -1 : 1;
        }
        if (::SendMessageW(box, EM_GETLINECOUNT, 0, 0) <= 2)
            break;
        // Even the width as it is breaks the digest thrice: a smaller size.
        ::SendMessageW(box, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, base));
        if (::SendMessageW(box, EM_GETLINECOUNT, 0, 0) <= 2)
            break;
    }
    ::ReleaseDC(box, dc);
    ::InvalidateRect(box, nullptr, TRUE);
}

LRESULT CMorvaneDlg::OnDpiChanged(WPARAM wParam, LPARAM)
{
    // The dialog manager resizes the dialog and lays out its controls for the new DPI.
    const LRESULT result = Default();
    SetIconsForDpi(LOWORD(wParam));
    FitWideDigestFont();
    // The checksum line is no control of the template: it takes the dialog's new font.
    for (HWND line : {m_ctlChecksumLine.m_hWnd, m_ctlClipboardNote.m_hWnd, m_ctlSignatureLine.m_hWnd}) {
        if (!line)
            continue;
        ::SendMessageW(line, WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
        ::InvalidateRect(line, nullptr, TRUE);
    }
    return result;
}

namespace {
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
} // namespace

void CMorvaneDlg::ShowChecksumLine(const ChecksumSummary& summary)
{
    // Nothing to say: the dialog stays exactly as it was laid out.
    if (summary.text.empty() || !LastDigestBox().m_hWnd || !m_ctlHeadline.m_hWnd)
        return;
    RECT place{};
    if (!MakeChecksumLine(summary, &place))
        return;
    if (!InsertUnderBoxes(m_ctlChecksumLine.m_hWnd, place.bottom))
        m_ctlChecksumLine.DestroyWindow();
}

bool CMorvaneDlg::InsertUnderBoxes(HWND line, int height)
{
    HWND lastBox = LastDigestBox().m_hWnd;
    HWND headline = m_ctlHeadline.m_hWnd;
    if (!lastBox || !headline)
        return false;
    // What is below the boxes moves down; the line takes the place of the first of it, at
    // the same distance from the boxes, as wide as the headline.
    const RECT box = RectInParent(lastBox);
    std::vector<std::pair<HWND, RECT>> below;
    int top = INT_MAX;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = RectInParent(child);
        if (child != line && r.top >= box.bottom) {
            below.emplace_back(child, r);
            top = std::min<int>(top, r.top);
        }
    }
    if (below.empty())
        return false;
    const RECT across = RectInParent(headline);
    const int shift = height + (top - box.bottom);
    ::SetWindowPos(line, nullptr, across.left, top, across.right - across.left, height,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    for (const auto& [child, r] : below)
        ::SetWindowPos(child, nullptr, r.left, r.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GrowDown(shift);
    return true;
}

void CMorvaneDlg::MakeClipboardNote()
{
    HWND mark = LastDigestBox().MarkWindow();
    if (!m_ctlClipboardNote.Create(m_hWnd, IDC_CLIPBOARD_NOTE, mark ? mark : LastDigestBox().m_hWnd, L"",
                                   Verdict::None))
        return;
    // Two lines: a name from the clipboard may make the text wrap.
    if (!InsertUnderBoxes(m_ctlClipboardNote.m_hWnd, 2 * m_ctlClipboardNote.HeightFor(0)))
        m_ctlClipboardNote.DestroyWindow();
}

bool CMorvaneDlg::MakeChecksumLine(const ChecksumSummary& summary, RECT* place)
{
    HWND lastBox = LastDigestBox().m_hWnd;
    HWND mark = LastDigestBox().MarkWindow();
    if (!m_ctlChecksumLine.Create(m_hWnd, IDC_CHECKSUM_LINE, mark ? mark : lastBox, summary.text, summary.verdict))
        return false;
    const RECT across = RectInParent(m_ctlHeadline.m_hWnd);
    *place = RECT{across.left, 0, across.right, m_ctlChecksumLine.HeightFor(across.right - across.left)};
    return true;
}

void CMorvaneDlg::GrowDown(int pixels)
{
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + pixels,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMorvaneDlg::StartChecksumLine()
{
    const CHashState* state = AfxGetHashState();
    if (!state || !state->m_checksumFiles)
        return;
    if (state->m_checksumFiles->Follow(m_hWnd, WM_CHECKSUMS_DONE)) {
        ShowChecksumLine(state->ChecksumFilesSummary());
        return;
    }
    // The dialog appears without the line. The reading posts when it ends; the timer looks
    // too, for the still-reading line, and in case that post was lost.
    m_bChecksumsPending = true;
    m_checksumsSince = ::GetTickCount64();
    SetTimer(ID_TIMER_CHECKSUMS, kChecksumPollMs, nullptr);
}

LRESULT CMorvaneDlg::OnChecksumsDone(WPARAM, LPARAM)
{
    CheckChecksumReading();
    return 0;
}

void CMorvaneDlg::CheckChecksumReading()
{
    const CHashState* state = AfxGetHashState();
    if (!m_bChecksumsPending || !state || !state->m_checksumFiles)
        return;
    if (state->m_checksumFiles->Finished()) {
        m_bChecksumsPending = false;
        ::KillTimer(m_hWnd, ID_TIMER_CHECKSUMS);
        state->m_checksumFiles->Follow(nullptr, 0);
        ShowLateChecksumLine(state->ChecksumFilesSummary());
    } else if (!m_ctlChecksumLine.m_hWnd && ::GetTickCount64() - m_checksumsSince >= kChecksumSlowMs) {
        ShowLateChecksumLine(ChecksumFilesStillReading());
    }
}

void CMorvaneDlg::ShowLateChecksumLine(const ChecksumSummary& summary)
{
    // The line comes after the dialog appeared, when the pointer may be on a button: it goes
    // under the buttons, and the dialog grows at its bottom edge, so that nothing moves.
    HWND line = m_ctlChecksumLine.m_hWnd;
    const auto grow = [this](int by) {
        GrowDown(by);
        m_nLateLineGrowth += by;
    };
    if (line) {
        const RECT at = RectInParent(line);
        if (summary.text.empty()) {
            // Nothing to say after all: the still-reading line goes, and the room it took.
            ::ShowWindow(line, SW_HIDE);
            grow(-m_nLateLineGrowth);
            return;
        }
        m_ctlChecksumLine.SetContent(summary.text, summary.verdict);
        const int height = m_ctlChecksumLine.HeightFor(at.right - at.left);
        ::SetWindowPos(line, nullptr, 0, 0, at.right - at.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        grow(height - (at.bottom - at.top));
        return;
    }
    HWND lastBox = LastDigestBox().m_hWnd;
    HWND headline = m_ctlHeadline.m_hWnd;
    if (summary.text.empty() || !lastBox || !headline)
        return;
    // As far under the lowest control as the first control under the boxes is under them.
    const RECT box = RectInParent(lastBox);
    int first = INT_MAX, lowest = box.bottom;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = RectInParent(child);
        if (r.top >= box.bottom)
            first = std::min<int>(first, r.top);
        lowest = std::max<int>(lowest, r.bottom);
    }
    const int gap = first == INT_MAX ? 0 : first - box.bottom;
    RECT place{};
    if (!MakeChecksumLine(summary, &place))
        return;
    grow(gap + place.bottom);
    // Shown once there is room for it, and heard.
    ::SetWindowPos(m_ctlChecksumLine.m_hWnd, nullptr, place.left, lowest + gap, place.right - place.left,
                   place.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_ctlChecksumLine.AnnounceShown();
}

void CMorvaneDlg::StartSignatureLine()
{
    const CHashState* state = AfxGetHashState();
    CSignatureTask* task = state ? state->m_signature.get() : nullptr;
    // A file whose kind was not yet known when the dialog appeared gets no line: its first
    // bytes could not be read in the moment that the results waited.
    if (!task || !task->KindKnown() || task->Kind() == SignableKind::None || !m_ctlHeadline.m_hWnd)
        return;
    const bool done = task->Follow(m_hWnd, WM_SIGNATURE_DONE);
    const SignatureLine line = done ? SignatureLineFor(task->Found().check) : SignatureBeingChecked();
    if (!line.shown)
        return;
    HWND mark = LastDigestBox().MarkWindow();
    if (!m_ctlSignatureLine.Create(m_hWnd, IDC_SIGNATURE_LINE, mark ? mark : LastDigestBox().m_hWnd, line.text,
                                   line.verdict))
        return;
    const RECT across = RectInParent(m_ctlHeadline.m_hWnd);
    const int width = across.right - across.left;
    const int height = std::max(2 * m_ctlSignatureLine.HeightOf(L"", width), m_ctlSignatureLine.HeightFor(width));
    if (!InsertUnderBoxes(m_ctlSignatureLine.m_hWnd, height)) {
        m_ctlSignatureLine.DestroyWindow();
        return;
    }
    m_bSignaturePending = !done;
    if (done)
        ShowSignatureVerdict();
}

LRESULT CMorvaneDlg::OnSignatureDone(WPARAM, LPARAM)
{
    const CHashState* state = AfxGetHashState();
    if (m_bSignaturePending && state && state->m_signature && state->m_signature->Finished()) {
        m_bSignaturePending = false;
        state->m_signature->Follow(nullptr, 0);
        ShowSignatureVerdict();
    }
    return 0;
}

void CMorvaneDlg::ShowSignatureVerdict()
{
    const CHashState* state = AfxGetHashState();
    HWND line = m_ctlSignatureLine.m_hWnd;
    if (!line || !state || !state->m_signature || !state->m_signature->Finished())
        return;
    const SignatureFound& found = state->m_signature->Found();
    SignatureCheck check = found.check;
    SignatureLine verdict = SignatureLineFor(check);
    if (!verdict.shown) {
        // The type turned out to carry no signature the system checks: the place stays empty.
        m_ctlSignatureLine.SetContent(L"", Verdict::None);
        ::ShowWindow(line, SW_HIDE);
        return;
    }
    // A long name is shortened until the text fits the place kept for it.
    RECT place{};
    ::GetClientRect(line, &place);
    std::wstring name = CleanSignerName(check.signer);
    while (m_ctlSignatureLine.HeightOf(verdict.text, place.right) > place.bottom && name.size() > 1) {
        name.erase(name.size() - std::min<size_t>(name.size() - 1, 4));
        if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF)
            name.pop_back();
        check.signer = name + L"\x2026";
        verdict = SignatureLineFor(check);
    }
    m_ctlSignatureLine.SetDescription(
        SignerFingerprintText(found.fingerprint.GetData(), static_cast<size_t>(found.fingerprint.GetSize())));
    m_ctlSignatureLine.SetContent(verdict.text, verdict.verdict);
}

HCURSOR CMorvaneDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

namespace {
// True when wParam is what one of the labels is reporting a click with right now. The dialog
// is a top-level window that any program can send or post this message to, with any wParam:
// only a label of this thread, inside its own synchronous send, passes a text of this process.
bool IsLabelClick(WPARAM wParam, const Codeproject::CPPHtmlStatic& label)
{
    // InSendMessage: sent by another thread or process.
    return wParam != 0 && !::InSendMessage() && reinterpret_cast<const wchar_t*>(wParam) == label.NotifyingText();
}
} // namespace

LRESULT CMorvaneDlg::OnLinkNotify(WPARAM wParam, LPARAM)
{
    bool ours = false;
    for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d)
        ours = ours || IsLabelClick(wParam, *Row(d).link);
    if (!ours)
        return 0; // not from a label of this dialog: ignored
    const CString link(reinterpret_cast<const wchar_t*>(wParam));
    // The link's msg names the digest; any other text copies an empty one.
    CString digest;
    for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d)
        if (link == MFC::Cryptography::kDigestAlgorithms[d].label)
            digest = *Row(d).text;
    SetClipboardText(digest, m_hWnd);
    UpdateHashColours();
    return 0;
}

void CMorvaneDlg::OnTimer(UINT_PTR id)
{
    if (id == ID_TIMER_CHECKSUMS) {
        CheckChecksumReading();
        return;
    }
    ClipboardTick();
    Default();
}

void CMorvaneDlg::ClipboardTick()
{
    // Without the system's notices every tick compares the clipboard's sequence number.
    RefreshHashColours(!m_clipboardNotices || m_clipboardNoticed);
}

void CALLBACK CMorvaneDlg::ClipboardTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    // Anyone can post a WM_TIMER naming this procedure: only the ticking dialog's window
    // ticks, until its window is destroyed.
    if (g_tickingDialog && g_tickingDialog->m_hWnd == hwnd)
        g_tickingDialog->ClipboardTick();
}

LRESULT CMorvaneDlg::OnClipboardUpdate(WPARAM, LPARAM)
{
    m_clipboardNoticed = true;
    return 0;
}

LRESULT CMorvaneDlg::OnDestroyWindow(WPARAM, LPARAM)
{
    if (m_clipboardNotices)
        ::RemoveClipboardFormatListener(m_hWnd);
    m_clipboardNotices = false;
    if (g_tickingDialog == this)
        g_tickingDialog = nullptr;
    return Default();
}

void CMorvaneDlg::OnActivate(UINT, CWnd*, BOOL)
{
    Default(); // the dialog's own focus saving and restoring
    UpdateHashColours();
}

void CMorvaneDlg::RefreshHashColours(bool lookAtClipboard)
{
    // The digest texts are the program's own, set at initialisation into read-only boxes:
    // compared as held, never read back from the boxes at every tick. A steady clipboard costs
    // a look at its sequence number (or nothing, between notices) and the digests; only a
    // change reads and judges its text.
    bool changed = false;
    if (lookAtClipboard || !m_verdictsKnown || m_clipboard.Unread()) {
        m_clipboardNoticed = false; // a notice from here on is of a change after this read
        m_clipboard.Read(&changed);
    }
    const CString& clipboard = m_clipboard.Text();
    bool digestsChanged = false;
    for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d)
        digestsChanged = digestsChanged || Row(d).text->str() != m_verdictDigests[d];
    if (changed || !m_verdictsKnown || digestsChanged) {
        for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d)
            m_verdictDigests[d] = Row(d).text->str();
        const ClipboardJudgement judgement = JudgeClipboard(clipboard.str(), m_fileName, m_verdictDigests);
        m_verdicts = judgement.verdicts;
        m_verdictsKnown = true;
        // The note changes, and is heard, only when what it says changes.
        std::wstring note = ClipboardNoteText(judgement);
        if (note != m_clipboardNote) {
            m_clipboardNote.swap(note);
            m_ctlClipboardNote.SetContent(m_clipboardNote, Verdict::None);
        }
    }
    const COLORREF neutral = ::GetSysColor(COLOR_WINDOWTEXT);
    // A box repaints only when its colour or verdict changes (a change of the system's text
    // colour changes the neutral one): redrawing the boxes twenty times a second would show
    // nothing new and keep the program busy for as long as it is open. The mark beside a box
    // changes on the same update as its colour.
    for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d) {
        const DigestRow row = Row(d);
        CDigestBox* box = row.box;
        const Verdict verdict = m_verdicts[d];
        const COLORREF colour = VerdictColour(verdict, neutral);
        const bool verdictChanged = box->SetVerdict(verdict);
        if (box->m_crText == colour && !verdictChanged)
            continue;
        box->m_crText = colour;
        if (box->m_hWnd)
            ::InvalidateRect(box->m_hWnd, nullptr, TRUE);
    }
}

void CMorvaneDlg::OnBnClickedSave()
{
    const CHashState* state = AfxGetHashState();
    if (!state)
        return;
    CSaveHashesDialog save(state->m_strFilePath.str(), this);
    if (save.DoModal() != IDOK)
        return;
    const CString file = save.GetPathName();
    const size_t digest = save.ChosenDigest();
    if (digest != kNoChecksumDigest) {
        const DWORD error =
            SaveChecksumFile(file.str(), state->m_strFilePath.str(), digest, state->DigestText(digest).str());
        if (error != ERROR_SUCCESS)
            MessageBox(ChecksumFileFailureText(file.str(), digest, error).c_str(), nullptr, MB_ICONERROR | MB_OK);
        return;
    }
    // A report that could not be written must not look saved.
    const DWORD error = SaveHashReport(file.str(), state->m_strFilePath.str(), state->m_strMD5.str(),
                                       state->m_strSHA.str());
    if (error != ERROR_SUCCESS)
        MessageBox(HashReportFailureText(file.str(), error).c_str(), nullptr, MB_ICONERROR | MB_OK);
}
