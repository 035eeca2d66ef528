// The results dialog in-process: its handlers observed between two messages, where no timer
// tick can have run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SystemColours.h"
#include "TestFiles.h"
#include "TestClipboard.h"
#include "framework/Dpi.h"
#include "framework/WinApp.h"
#include "tasks/HashState.h"
#include "ui/MorvaneDlg.h"

namespace {

const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
const wchar_t kSHA256[] = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
const wchar_t kSHA512[] = L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                          L"2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
const COLORREF kGreen = RGB(4, 124, 5);
const COLORREF kRed = RGB(186, 75, 20);
constexpr UINT kRunChecks = WM_APP + 50;

class TestApp : public CWinApp, public CHashState {};

// Runs the real dialog modally and the checks inside its first message after start-up.
class ProbeDialog : public CMorvaneDlg {
public:
    explicit ProbeDialog(std::function<void(ProbeDialog&)> checks) : m_checks(std::move(checks)) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CMorvaneDlg::OnInitDialog();
        m_initialMD5 = m_ctlMD5Edit.m_crText;
        m_initialSHA = m_ctlSHAEdit.m_crText;
        PostMessageW(m_hWnd, kRunChecks, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kRunChecks)
            return CMorvaneDlg::WindowProc(message, wParam, lParam);
        m_checks(*this);
        EndDialog(IDOK);
        return 0;
    }
    // A press of the left button on the label's link, as the mouse gives it; with markup,
    // the label shows that first. The link stands at the label's right edge.
    void Click(int labelId, const wchar_t* markup = nullptr)
    {
        HWND label = ::GetDlgItem(m_hWnd, labelId);
        if (markup)
            ::SetWindowTextW(label, markup);
        ::UpdateWindow(label); // lays the link out
        RECT r{};
        ::GetClientRect(label, &r);
        const LPARAM at = MAKELPARAM(r.right - 3, r.bottom / 2);
        ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(label, WM_LBUTTONUP, 0, at);
    }
    // What the box's last paint used: its text colour and its background colour.
    std::pair<COLORREF, COLORREF> Painted(int id)
    {
        HWND box = ::GetDlgItem(m_hWnd, id);
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const MFC::CEditControlPlus& control = id == IDC_MD5_EDIT ? m_ctlMD5Edit : m_ctlSHAEdit;
        return {control.m_crText, control.m_crBackground};
    }
    COLORREF MD5Colour() const { return m_ctlMD5Edit.m_crText; }
    COLORREF SHAColour() const { return m_ctlSHAEdit.m_crText; }
    COLORREF SHA256Colour() const { return m_ctlSHA256Edit.m_crText; }
    COLORREF SHA512Colour() const { return m_ctlSHA512Edit.m_crText; }
    // The three boxes' colours, MD5 first.
    std::vector<COLORREF> Colours() const { return {MD5Colour(), SHAColour(), SHA256Colour()}; }
    const CString& Headline() const { return m_strHeadline; }

    COLORREF m_initialMD5 = 0, m_initialSHA = 0;

private:
    std::function<void(ProbeDialog&)> m_checks;
};

struct Sent {
    HWND window;
    UINT message;
    WPARAM wParam;
};

DWORD WINAPI SendIt(void* parameter)
{
    const Sent* sent = static_cast<const Sent*>(parameter);
    ::SendMessageW(sent->window, sent->message, sent->wParam, 0);
    return 0;
}

// Sends the message from a thread of its own, while this thread lets it through.
void SendFromAnotherThread(HWND window, UINT message, WPARAM wParam)
{
    Sent sent{window, message, wParam};
    HANDLE sender = ::CreateThread(nullptr, 0, SendIt, &sent, 0, nullptr);
    ASSERT_TRUE(sender);
    while (::WaitForSingleObject(sender, 0) == WAIT_TIMEOUT) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        ::Sleep(1);
    }
    ::CloseHandle(sender);
}

void RunDialog(const wchar_t* md5, const wchar_t* sha, std::function<void(ProbeDialog&)> checks,
               const wchar_t* sha256 = kSHA256, std::function<void(TestApp&)> prepare = nullptr)
{
    TestApp app;
    app.m_strFilePath = L"C:\\Data\\report.pdf";
    app.m_strMD5 = md5;
    app.m_strSHA = sha;
    app.m_strSHA256 = sha256;
    if (prepare)
        prepare(app);
    ProbeDialog dialog(std::move(checks));
    app.m_pMainWnd = &dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
}

} // namespace

TEST(ResultsDialogInProcess, TheFirstPaintAlreadyShowsTheClipboardsColour)
{
    ClipboardPutAnsi("0000000000000000000000000000000000000000");
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        EXPECT_EQ(d.m_initialSHA, kRed);
        EXPECT_EQ(d.m_initialMD5, ::GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(d.Headline(), L"Below are the hashes for '<a href=\"file:\\C:\\Data\\report.pdf\">report.pdf</a>', "
                                L"in folder '<a href=\"file:\\C:\\Data\">Data</a>'.");
        // The system menu ends with the About entry.
        HMENU menu = ::GetSystemMenu(d.m_hWnd, FALSE);
        const int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 2);
        EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, L"&About Morvane...");
        EXPECT_EQ(::GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    });
}

TEST(ResultsDialogInProcess, AClickCopiesAndColoursAtOnce)
{
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        const COLORREF neutral = ::GetSysColor(COLOR_WINDOWTEXT);
        d.Click(IDC_MD5_LINK);
        EXPECT_EQ(ClipboardAnsi(), "900150983CD24FB0D6963F7D28E17F72");
        EXPECT_EQ(::GetClipboardOwner(), d.m_hWnd);
        EXPECT_EQ(d.MD5Colour(), kGreen); // no timer tick in between
        EXPECT_EQ(d.SHAColour(), neutral);
        d.Click(IDC_SHA_LINK);
        EXPECT_EQ(ClipboardAnsi(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
        EXPECT_EQ(d.MD5Colour(), neutral);
        EXPECT_EQ(d.SHAColour(), kGreen);
        // Any other link text, the same letters in lowercase too, empties the clipboard.
        for (const wchar_t* other : {L"md5", L"sha", L"MD5 "}) {
            d.Click(IDC_MD5_LINK, (L"<a msg=\"" + std::wstring(other) + L"\">MD5</a>").c_str());
            EXPECT_EQ(ClipboardAnsi(), "");
            EXPECT_EQ(d.MD5Colour(), neutral);
            EXPECT_EQ(d.SHAColour(), neutral);
        }
    });
}

TEST(ResultsDialogInProcess, TheSHA256RowCopiesAndIsJudgedAloneWhateverTheLetterCase)
{
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        const COLORREF n = ::GetSysColor(COLOR_WINDOWTEXT);
        wchar_t shown[80] = {};
        ::GetDlgItemTextW(d.m_hWnd, IDC_SHA256_EDIT, shown, 80);
        EXPECT_STREQ(shown, kSHA256);
        d.Click(IDC_SHA256_LINK);
        EXPECT_EQ(ClipboardAnsi(), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
        EXPECT_EQ(d.Colours(), (std::vector<COLORREF>{n, n, kGreen}));
        struct Case {
            const char* what;
            const char* clipboard;
            std::vector<COLORREF> colours;
        };
        const Case cases[] = {
            {"the SHA-256 in lowercase", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", {n, n, kGreen}},
            {"another 64 characters", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae", {n, n, kRed}},
            {"the MD5 in lowercase", "900150983cd24fb0d6963f7d28e17f72", {kGreen, n, n}},
            {"the SHA-1 in lowercase", "a9993e364706816aba3e25717850c26c9cd0d89d", {n, kGreen, n}},
            {"the SHA-256 and a blank", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD ", {n, n, kGreen}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ClipboardPutAnsi(c.clipboard);
            d.UpdateHashColours();
            EXPECT_EQ(d.Colours(), c.colours);
        }
        // The label's link names its digest; lowercase names none.
        d.Click(IDC_SHA256_LINK, L"<a msg=\"sha-256\">SHA-256</a>");
        EXPECT_EQ(ClipboardAnsi(), "");
    });
}

TEST(ResultsDialogInProcess, TheSHA512RowShowsItsDigestWholeOnTwoLinesAndKeepsTheDialogsKeys)
{
    RunDialog(
        kMD5, kSHA,
        [](ProbeDialog& d) {
            const COLORREF n = ::GetSysColor(COLOR_WINDOWTEXT);
            HWND box = ::GetDlgItem(d.m_hWnd, IDC_SHA512_EDIT);
            wchar_t shown[200] = {};
            ::GetWindowTextW(box, shown, 200);
            EXPECT_STREQ(shown, kSHA512) << "the text holds no line break";
            // Two lines, both inside the box: nothing to scroll to.
            EXPECT_EQ(::SendMessageW(box, EM_GETLINECOUNT, 0, 0), 2);
            EXPECT_EQ(::SendMessageW(box, EM_LINEINDEX, 1, 0), 64) << "the lines break after 64 digits";
            RECT format{}, client{};
            ::SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
            ::GetClientRect(box, &client);
            const LRESULT second = ::SendMessageW(box, EM_POSFROMCHAR, 127, 0);
            TEXTMETRICW tm{};
            HDC dc = ::GetDC(box);
            HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(box, WM_GETFONT, 0, 0)));
            ::GetTextMetricsW(dc, &tm);
            ::SelectObject(dc, old);
            ::ReleaseDC(box, dc);
            EXPECT_LE(static_cast<short>(HIWORD(second)) + tm.tmHeight, client.bottom) << "the last digit is cut off";
            EXPECT_LE(format.right, client.right);
            // A click copies the whole digest as one word, and the row is judged as the others.
            d.Click(IDC_SHA512_LINK);
            std::string copied;
            for (const wchar_t* c = kSHA512; *c; ++c)
                copied += static_cast<char>(*c);
            EXPECT_EQ(ClipboardAnsi(), copied);
            d.UpdateHashColours();
            EXPECT_EQ(d.SHA512Colour(), kGreen);
            EXPECT_EQ(d.Colours(), (std::vector<COLORREF>{n, n, n}));
            std::string off = copied;
            off[127] = off[127] == 'F' ? 'E' : 'F';
            ClipboardPutAnsi(off);
            d.UpdateHashColours();
            EXPECT_EQ(d.SHA512Colour(), kRed);
            // The dialog keeps Tab, Enter and Esc, as for the one-line boxes.
            for (WPARAM key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
                MSG msg{box, WM_KEYDOWN, key, 0, 0, {0, 0}};
                const LRESULT code = ::SendMessageW(box, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg));
                EXPECT_EQ(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB), 0) << "key " << key;
            }
            ::SetFocus(box);
            MSG tab{box, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
            EXPECT_TRUE(::IsDialogMessageW(d.m_hWnd, &tab));
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, IDC_SAVE)) << "Tab leaves the box for Save";
        },
        kSHA256, [](TestApp& app) { app.m_strSHA512 = kSHA512; });
}

TEST(ResultsDialogInProcess, ASteadyClipboardRepaintsNothingAndTheBoxesAreNotReadBack)
{
    ClipboardPutAnsi("900150983cd24fb0d6963f7d28e17f72");
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        const int boxes[] = {IDC_MD5_EDIT, IDC_SHA_EDIT, IDC_SHA256_EDIT};
        ::RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (int tick = 0; tick < 3; ++tick)
            d.UpdateHashColours();
        for (int id : boxes) {
            HWND box = ::GetDlgItem(d.m_hWnd, id);
            EXPECT_FALSE(::GetUpdateRect(box, nullptr, FALSE)) << "box " << id << " waits for a repaint";
            EXPECT_FALSE(::GetUpdateRect(::GetWindow(box, GW_HWNDNEXT), nullptr, FALSE)) << "mark of box " << id;
        }
        // The verdict is on the digest the program holds, whatever a box may be made to show.
        ::SetWindowTextW(::GetDlgItem(d.m_hWnd, IDC_MD5_EDIT), L"0123456789ABCDEF0123456789ABCDEF");
        d.UpdateHashColours();
        EXPECT_EQ(d.MD5Colour(), kGreen);
        // A change of the clipboard repaints the boxes whose verdict changed, and only those.
        ::RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        ClipboardPutAnsi(std::string(64, '0'));
        d.UpdateHashColours();
        EXPECT_TRUE(::GetUpdateRect(::GetDlgItem(d.m_hWnd, IDC_MD5_EDIT), nullptr, FALSE));
        EXPECT_FALSE(::GetUpdateRect(::GetDlgItem(d.m_hWnd, IDC_SHA_EDIT), nullptr, FALSE));
        EXPECT_TRUE(::GetUpdateRect(::GetDlgItem(d.m_hWnd, IDC_SHA256_EDIT), nullptr, FALSE));
        EXPECT_EQ(d.SHA256Colour(), kRed);
    });
}

TEST(ResultsDialogInProcess, TheTimerTakesAChangeOfTheClipboardFromTheSystemsNotice)
{
    ClipboardPutAnsi("not a digest");
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        // One tick of the timer, after the messages waiting for the dialog, as its message
        // loop would have handled them (the system's notice of a clipboard change among them).
        const auto tick = [&d] {
            MSG msg;
            while (::PeekMessageW(&msg, d.m_hWnd, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&msg);
            d.SendMessage(WM_TIMER, ID_TIMER_CLIPBOARD, 0);
        };
        tick();
        EXPECT_EQ(d.Colours(), (std::vector<COLORREF>{::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOWTEXT),
                                                      ::GetSysColor(COLOR_WINDOWTEXT)}));
        // Changes one after another, each taken at the next tick.
        const std::pair<const char*, COLORREF> changes[] = {
            {"900150983cd24fb0d6963f7d28e17f72", kGreen},
            {"0123456789ABCDEF0123456789ABCDEF", kRed},
            {"MD5: 900150983CD24FB0D6963F7D28E17F72\r\n", kGreen},
        };
        for (const auto& change : changes) {
            SCOPED_TRACE(change.first);
            ClipboardPutAnsi(change.first);
            tick();
            EXPECT_EQ(d.MD5Colour(), change.second);
        }
    });
}

TEST(ResultsDialogInProcess, ADigestThatFailedCopiesAnEmptyText)
{
    RunDialog(L"", kSHA, [](ProbeDialog& d) {
        d.Click(IDC_MD5_LINK);
        EXPECT_EQ(ClipboardAnsi(), "");
        EXPECT_EQ(d.MD5Colour(), ::GetSysColor(COLOR_WINDOWTEXT));
        // Any 32-character text is a mismatch for an empty digest (which shows no text).
        ClipboardPutAnsi("0123456789ABCDEF0123456789ABCDEF");
        d.UpdateHashColours();
        EXPECT_EQ(d.MD5Colour(), kRed);
    });
}

TEST(ResultsDialogInProcess, ALinkNotificationThatNoLabelSentIsIgnored)
{
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        ClipboardPutAnsi("left as it was");
        d.UpdateHashColours();
        // A text of this process, sent from this thread but not by a label; then from another
        // thread; then bad pointers, posted as another program could.
        static const wchar_t md5[] = L"MD5";
        EXPECT_EQ(d.SendMessage(WM_LINK_NOTIFY, reinterpret_cast<WPARAM>(md5), 0), 0);
        SendFromAnotherThread(d.m_hWnd, WM_LINK_NOTIFY, reinterpret_cast<WPARAM>(md5));
        ::PostMessageW(d.m_hWnd, WM_LINK_NOTIFY, 0x10, 0);
        ::PostMessageW(d.m_hWnd, WM_LINK_NOTIFY, 0, 0);
        MSG msg;
        while (::PeekMessageW(&msg, d.m_hWnd, WM_LINK_NOTIFY, WM_LINK_NOTIFY, PM_REMOVE))
            ::DispatchMessageW(&msg);
        EXPECT_EQ(ClipboardAnsi(), "left as it was");
        EXPECT_EQ(d.MD5Colour(), ::GetSysColor(COLOR_WINDOWTEXT));
    });
}

TEST(ResultsDialogInProcess, AThemeChangeWhileOpenRecoloursTheBoxes)
{
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        d.Click(IDC_MD5_LINK);
        const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
        // A dark high-contrast theme: light text on dark boxes at once, the match colour kept.
        SystemColours dark(black, white);
        EXPECT_EQ(d.Painted(IDC_MD5_EDIT), std::make_pair(kGreen, black));
        EXPECT_EQ(d.Painted(IDC_SHA_EDIT), std::make_pair(white, black));
        d.UpdateHashColours(); // the next tick keeps them
        EXPECT_EQ(d.Painted(IDC_MD5_EDIT), std::make_pair(kGreen, black));
        EXPECT_EQ(d.Painted(IDC_SHA_EDIT), std::make_pair(white, black));
    });
}

namespace {
// The width of an icon's image in pixels.
int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}
} // namespace

TEST(ResultsDialogInProcess, ItsIconsHaveTheSizesOfItsDpiAndFollowADpiChange)
{
    RunDialog(kMD5, kSHA, [](ProbeDialog& d) {
        auto icon = [&d](WPARAM which) {
            return IconWidth(reinterpret_cast<HICON>(d.SendMessage(WM_GETICON, which, 0)));
        };
        const UINT dpi = AfxGetWindowDpi(d.m_hWnd);
        EXPECT_EQ(icon(ICON_SMALL), AfxGetSystemMetricsForDpi(SM_CXSMICON, dpi));
        EXPECT_EQ(icon(ICON_BIG), AfxGetSystemMetricsForDpi(SM_CXICON, dpi));
        // Moved to monitors of other scales (the system suggests the window's new place).
        for (UINT next : {144u, 192u, 120u, dpi}) {
            SCOPED_TRACE(next);
            RECT place{};
            ::GetWindowRect(d.m_hWnd, &place);
            d.SendMessage(WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&place));
            EXPECT_EQ(icon(ICON_SMALL), AfxGetSystemMetricsForDpi(SM_CXSMICON, next));
            EXPECT_EQ(icon(ICON_BIG), AfxGetSystemMetricsForDpi(SM_CXICON, next));
        }
        EXPECT_EQ(AfxGetSystemMetricsForDpi(SM_CXSMICON, 192), 32) << "the sizes do not follow the DPI";
    });
}

namespace {
// Lets the dialog's thread handle its messages until the condition holds, at most the time.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (::GetTickCount64() > end)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
    return true;
}

RECT ScreenRect(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
}
} // namespace

TEST(ResultsDialogInProcess, ALateReadingAddsItsLineUnderTheButtonsOnceItHasReallyEnded)
{
    TempDir dir;
    const std::wstring file = dir.Write(L"tool.zip", "abc");
    dir.Write(L"tool.zip.sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n");
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(release);
    RunDialog(
        kMD5, kSHA,
        [release](ProbeDialog& d) {
            EXPECT_FALSE(::GetDlgItem(d.m_hWnd, IDC_CHECKSUM_LINE));
            HWND ok = ::GetDlgItem(d.m_hWnd, IDOK);
            const RECT okAt = ScreenRect(ok);
            const RECT dialogAt = ScreenRect(d.m_hWnd);
            // Another program says the reading is done: it is not, and nothing changes.
            ::PostMessageW(d.m_hWnd, WM_CHECKSUMS_DONE, 0, 0);
            ::PostMessageW(d.m_hWnd, WM_CHECKSUMS_DONE, 1, 2);
            PumpUntil([] { return false; }, 200);
            EXPECT_FALSE(::GetDlgItem(d.m_hWnd, IDC_CHECKSUM_LINE)) << "a forged message showed the line";

            ::SetEvent(release);
            ASSERT_TRUE(PumpUntil([&] { return ::GetDlgItem(d.m_hWnd, IDC_CHECKSUM_LINE) != nullptr; }, 10000));
            HWND line = ::GetDlgItem(d.m_hWnd, IDC_CHECKSUM_LINE);
            EXPECT_TRUE(::IsWindowVisible(line));
            wchar_t text[128] = {};
            ::GetWindowTextW(line, text, 128);
            EXPECT_STREQ(text, L"tool.zip.sha256 lists this file: SHA-256 matches.");
            // Nothing the pointer may be on moved: the line is under the buttons, and the
            // dialog grew at its bottom edge.
            const RECT okNow = ScreenRect(ok);
            EXPECT_TRUE(::EqualRect(&okAt, &okNow)) << "OK moved";
            const RECT lineAt = ScreenRect(line);
            EXPECT_GT(lineAt.top, okAt.bottom);
            const RECT dialogNow = ScreenRect(d.m_hWnd);
            EXPECT_EQ(dialogNow.left, dialogAt.left);
            EXPECT_EQ(dialogNow.top, dialogAt.top);
            EXPECT_GE(dialogNow.bottom, lineAt.bottom);
        },
        L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
        [&](TestApp& app) {
            app.m_strFilePath = file.c_str();
            app.m_checksumFiles = std::make_shared<CChecksumFileTask>(
                file, FileSystemView::Process, [release] { ::WaitForSingleObject(release, INFINITE); });
        });
    ::CloseHandle(release);
}
