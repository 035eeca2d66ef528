// The About box in-process: what its labels show and that its texts fit their places.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "about/AboutDlg.h"
#include "about/AboutSettings.h"
#include "framework/Dpi.h"
#include "linklabel/Markup.h"

using Codeproject::MarkupRun;

namespace {

constexpr UINT kRunChecks = WM_APP + 50;

// Runs the real About box modally and the checks inside its first message after start-up.
class ProbeAbout : public CAboutDlg {
public:
    explicit ProbeAbout(std::function<void(HWND)> checks) : m_checks(std::move(checks)) {}
    BOOL OnInitDialog() override
    {
        // The base class goes first, so that the controls exist. The message is posted, not sent,
        // and therefore waits until the modal loop runs and start-up is over.
        const BOOL result = CAboutDlg::OnInitDialog();
        PostMessageW(m_hWnd, kRunChecks, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kRunChecks)
            return CAboutDlg::WindowProc(message, wParam, lParam);
        // An ASSERT that fails in the checks leaves only their function, so EndDialog is still
        // reached and DoModal returns.
        m_checks(m_hWnd);
        EndDialog(IDOK);
        return 0;
    }

private:
    std::function<void(HWND)> m_checks;
};

void RunAbout(std::function<void(HWND)> checks)
{
    ProbeAbout about(std::move(checks));
    // A dialog that could not be created gives another result, which fails the test instead of
    // letting it pass with no checks run.
    ASSERT_EQ(about.DoModal(), IDOK);
}

// A label shows what the markup parser makes of its window text.
std::wstring Shown(HWND dialog, int id)
{
    // Plain runs stand in round brackets and links in square ones with their target, so one string
    // comparison covers the order, the texts and the addresses.
    std::wstring out;
    for (const MarkupRun& run : Codeproject::ParseMarkup(AfxGetWindowText(::GetDlgItem(dialog, id)).str())) {
        if (!run.isLink)
            out += L"(" + run.text + L")";
        else
            out += L"[" + run.text + L" -> " + run.href + (run.msg.empty() ? L"" : L" msg " + run.msg) + L"]";
    }
    return out;
}

} // namespace

TEST(AboutBoxInProcess, TheLabelsShowPlainWordsAndLinksToTheAddresses)
{
    RunAbout([](HWND about) {
        EXPECT_EQ(Shown(about, IDC_DONATE_LINK),
                  std::wstring(L"(Like this code? )[Buy me a beer! -> ") + kDonatePageAddress + L"]");
        // The full stop after the host name is a plain run of its own, outside the link.
        EXPECT_EQ(Shown(about, IDC_TOOLS_LINK), std::wstring(L"(More free tools at )[") + kWebSiteHostName + L" -> " +
                                                    kWebSiteAddress + L"](.)");
    });
}

TEST(AboutBoxInProcess, TheSettingsAreWebAddressesOfTheHostShown)
{
    const std::wstring site = std::wstring(L"https://") + kWebSiteHostName;
    const std::wstring address = kWebSiteAddress;
    // rfind from position 0 tests for a beginning. The slash is part of it, so that a longer host
    // name that merely starts with the same letters does not pass.
    EXPECT_TRUE(address == site || address.rfind(site + L"/", 0) == 0) << "the second link leads elsewhere";
    EXPECT_EQ(std::wstring(kDonatePageAddress).rfind(L"https://", 0), 0u);
}

TEST(AboutBoxInProcess, EveryTextFitsItsPlace)
{
    RunAbout([](HWND about) {
        // The picture is taken to be the dialog's first child, here and in the test of its size.
        EXPECT_TRUE(::SendMessageW(::GetWindow(about, GW_CHILD), STM_GETICON, 0, 0)) << "no icon";
        // The fixed texts stand in the dialog's font; the labels draw what their markup
        // shows in the default GUI font.
        struct Place {
            HWND control;
            HFONT font;
            std::wstring text;
        };
        std::vector<Place> places;
        for (HWND child = ::GetWindow(about, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            const int id = ::GetDlgCtrlID(child);
            // The icon has no text to measure. The type bits of a static control hold a number
            // rather than flags, so they are masked out and compared as a whole.
            if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && id == IDC_STATIC)
                continue;
            const std::wstring text = AfxGetWindowText(child).str();
            if (id != IDC_DONATE_LINK && id != IDC_TOOLS_LINK) {
                places.push_back({child, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)), text});
                continue;
            }
            // The tags are not drawn, and measuring them would make the text far too wide.
            std::wstring shown;
            for (const MarkupRun& run : Codeproject::ParseMarkup(text))
                shown += run.text;
            places.push_back({child, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), shown});
        }
        // Guards the loop below against passing because it found too few controls.
        ASSERT_EQ(places.size(), 5u);
        for (const Place& place : places) {
            const std::wstring& text = place.text;
            SCOPED_TRACE(std::string(text.begin(), text.end()));
            RECT client{};
            ::GetClientRect(place.control, &client);
            HDC dc = ::GetDC(place.control);
            // A fresh device context has the system font selected, which would give other widths.
            // The old object goes back before the context is released.
            HGDIOBJ old = ::SelectObject(dc, place.font);
            // DT_CALCRECT draws nothing but changes the rectangle. Starting from the client width
            // makes the text wrap where the control would: more lines push the bottom down, and a
            // single word that is too wide pushes the right edge out, so both edges are checked.
            RECT needed = client;
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                        DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            ::SelectObject(dc, old);
            ::ReleaseDC(place.control, dc);
            EXPECT_LE(needed.right, client.right);
            EXPECT_LE(needed.bottom, client.bottom) << "wraps to a line that is not shown";
        }
    });
}

TEST(AboutBoxInProcess, ItsIconHasTheLargeSizeOfItsDpiAndFollowsADpiChange)
{
    RunAbout([](HWND about) {
        HWND picture = ::GetWindow(about, GW_CHILD);
        // Asks the control for its icon anew at each call, since a DPI change may have replaced
        // it.
        auto shown = [picture] {
            RECT r{};
            ::GetClientRect(picture, &r);
            ICONINFO info{};
            BITMAP bitmap{};
            HICON icon = reinterpret_cast<HICON>(::SendMessageW(picture, STM_GETICON, 0, 0));
            // GetIconInfo hands over copies of the bitmaps, which the caller must delete. A
            // monochrome icon has only the mask, which is just as wide. Without an icon the width
            // stays 0 and the comparison fails.
            if (icon && ::GetIconInfo(icon, &info)) {
                ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
                if (info.hbmColor)
                    ::DeleteObject(info.hbmColor);
                ::DeleteObject(info.hbmMask);
            }
            // The image's size, and the control's, which takes it.
            return std::make_pair(static_cast<int>(bitmap.bmWidth), static_cast<int>(r.right));
        };
        const UINT dpi = AfxGetWindowDpi(about);
        const int size = AfxGetSystemMetricsForDpi(SM_CXICON, dpi);
        EXPECT_EQ(shown(), std::make_pair(size, size));
        // Scales of 150, 200 and 125 percent; the last step goes down, so shrinking is tried as
        // well as growing.
        for (UINT next : {144u, 192u, 120u}) {
            SCOPED_TRACE(next);
            // The message must carry a suggested window rectangle. The present one will do, as
            // only the icon is looked at, and sending means that the change has been handled when
            // the call returns.
            RECT place{};
            ::GetWindowRect(about, &place);
            ::SendMessageW(about, WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&place));
            const int nextSize = AfxGetSystemMetricsForDpi(SM_CXICON, next);
            EXPECT_EQ(shown(), std::make_pair(nextSize, nextSize));
        }
    });
}
