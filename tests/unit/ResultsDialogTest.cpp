// The results dialog in-process: its handlers observed between two messages, where no timer
// tick can have run.
#include <gtest/gtest.h>

#include <functional>

#include "TestClipboard.h"
#include "framework/Dpi.h"
#include "framework/WinApp.h"
#include "ui/HashState.h"
#include "ui/MorvaneDlg.h"

namespace {

const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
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
    LRESULT Click(const wchar_t* link) { return SendMessage(WM_LINK_NOTIFY, reinterpret_cast<WPARAM>(link), 0); }
    COLORREF MD5Colour() const { return m_ctlMD5Edit.m_crText; }
    COLORREF SHAColour() const { return m_ctlSHAEdit.m_crText; }
    const CString& Headline() const { return m_strHeadline; }

    COLORREF m_initialMD5 = 0, m_initialSHA = 0;

private:
    std::function<void(ProbeDialog&)> m_checks;
};

void RunDialog(const wchar_t* md5, const wchar_t* sha, std::function<void(ProbeDialog&)> checks)
{
    TestApp app;
    app.m_strFilePath = L"C:\\Data\\report.pdf";
    app.m_strMD5 = md5;
    app.m_strSHA = sha;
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
        EXPECT_EQ(d.Click(L"MD5"), 0);
        EXPECT_EQ(ClipboardAnsi(), "900150983CD24FB0D6963F7D28E17F72");
        EXPECT_EQ(d.MD5Colour(), kGreen); // no timer tick in between
        EXPECT_EQ(d.SHAColour(), neutral);
        d.Click(L"SHA");
        EXPECT_EQ(ClipboardAnsi(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
        EXPECT_EQ(d.MD5Colour(), neutral);
        EXPECT_EQ(d.SHAColour(), kGreen);
        // Any other link text, the same letters in lowercase too, empties the clipboard.
        for (const wchar_t* other : {L"md5", L"sha", L"MD5 ", L""}) {
            d.Click(other);
            EXPECT_EQ(ClipboardAnsi(), "");
            EXPECT_EQ(d.MD5Colour(), neutral);
            EXPECT_EQ(d.SHAColour(), neutral);
        }
    });
}

TEST(ResultsDialogInProcess, ADigestThatFailedCopiesAnEmptyText)
{
    RunDialog(L"", kSHA, [](ProbeDialog& d) {
        d.Click(L"MD5");
        EXPECT_EQ(ClipboardAnsi(), "");
        EXPECT_EQ(d.MD5Colour(), ::GetSysColor(COLOR_WINDOWTEXT));
        // Any 32-character text is a mismatch for an empty digest (which shows no text).
        ClipboardPutAnsi("0123456789ABCDEF0123456789ABCDEF");
        d.UpdateHashColours();
        EXPECT_EQ(d.MD5Colour(), kRed);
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
