// The colour edit control inside a real dialog-less parent window, as the system paints it.
#include <gtest/gtest.h>

#include "SystemColours.h"
#include "ui/EditControlPlus.h"

namespace {

// A parent window bound to a CWnd, which reflects control colours to its children.
class Parent : public CWnd {};

// A null parent together with WS_OVERLAPPEDWINDOW gives a top-level window. The edits are made
// with WS_CHILD under that window, since it is the one asked for their colours.
HWND MakeWindow(const wchar_t* cls, DWORD style, HWND parent)
{
    return ::CreateWindowExW(0, cls, L"0123456789ABCDEF", style, 10, 10, 200, 24, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

} // namespace

TEST(EditControlPlus, OneBrushAcrossRepaintsReplacedWhenTheBackgroundChanges)
{
    HWND top = MakeWindow(L"STATIC", WS_OVERLAPPEDWINDOW, nullptr);
    ASSERT_TRUE(top);
    Parent parent;
    // Subclassing puts the CWnd in front of the window's own procedure, so a colour message sent
    // to top reaches code that can pass it back to the edit's control object.
    ASSERT_TRUE(parent.SubclassWindow(top));
    HWND edit = MakeWindow(L"EDIT", WS_CHILD | WS_VISIBLE | ES_READONLY, top);
    MFC::CEditControlPlus control;
    EXPECT_EQ(control.m_crText, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(control.m_crBackground, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(control.m_brBackground.Get(), nullptr); // nothing made before the first paint
    ASSERT_TRUE(control.SubclassWindow(edit));

    // A read-only edit asks its parent with WM_CTLCOLORSTATIC; the parent hands it back.
    HDC dc = ::GetDC(edit);
    // The answer comes in two parts: the returned brush fills the background, while the text and
    // background colours are set on dc. The same dc is held until the end, so those colours can be
    // read after each call.
    auto ask = [&] {
        return reinterpret_cast<HBRUSH>(::SendMessageW(top, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(edit)));
    };
    control.m_crText = RGB(4, 124, 5);
    HBRUSH first = ask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(::GetTextColor(dc), RGB(4, 124, 5));
    EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_WINDOW));
    // A brush made per paint would use up GDI handles, so repeated requests with unchanged colours
    // must return the very same handle.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ask(), first);

    // Assigning the member alone must be enough: the next request notices that the cached brush
    // has another colour and makes a new one.
    control.m_crBackground = RGB(1, 2, 3);
    HBRUSH second = ask();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(ask(), second);
    EXPECT_EQ(::GetBkColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(::GetObjectType(first), 0u); // the old brush is gone
    LOGBRUSH lb{};
    ASSERT_TRUE(::GetObjectW(second, sizeof(lb), &lb));
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));

    ::ReleaseDC(edit, dc);
    ::DestroyWindow(top);
}

TEST(EditControlPlus, ColoursLeftAtTheSystemsFollowAThemeChange)
{
    HWND top = MakeWindow(L"STATIC", WS_OVERLAPPEDWINDOW, nullptr);
    ASSERT_TRUE(top);
    Parent parent;
    ASSERT_TRUE(parent.SubclassWindow(top));
    HWND plainEdit = MakeWindow(L"EDIT", WS_CHILD | WS_VISIBLE | ES_READONLY, top);
    HWND greenEdit = MakeWindow(L"EDIT", WS_CHILD | WS_VISIBLE | ES_READONLY, top);
    MFC::CEditControlPlus plain, green;
    ASSERT_TRUE(plain.SubclassWindow(plainEdit));
    ASSERT_TRUE(green.SubclassWindow(greenEdit));
    // Green's background stays at the system's colour, so the theme below has to change that and
    // leave the text.
    green.m_crText = RGB(4, 124, 5);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);

    struct Painted {
        COLORREF text, background, brush;
    };
    // The brush's colour is copied out at once, because a later request may replace the brush and
    // delete the handle.
    auto paint = [&](HWND edit) {
        HDC dc = ::GetDC(edit);
        HBRUSH brush = reinterpret_cast<HBRUSH>(::SendMessageW(top, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(edit)));
        LOGBRUSH lb{};
        ::GetObjectW(brush, sizeof(lb), &lb);
        const Painted painted{::GetTextColor(dc), ::GetBkColor(dc), lb.lbColor};
        ::ReleaseDC(edit, dc);
        return painted;
    };
    // These first paints give both controls a brush in the normal colours, so the dark theme meets
    // brushes that are already cached.
    paint(plainEdit);
    paint(greenEdit);
    {
        // A dark high-contrast theme while the boxes are shown.
        SystemColours dark(RGB(0, 0, 0), RGB(255, 255, 255));
        const Painted p = paint(plainEdit);
        EXPECT_EQ(p.text, RGB(255, 255, 255));
        EXPECT_EQ(p.background, RGB(0, 0, 0));
        EXPECT_EQ(p.brush, RGB(0, 0, 0));
        const Painted g = paint(greenEdit);
        EXPECT_EQ(g.text, RGB(4, 124, 5)); // the owner's colour stays
        EXPECT_EQ(g.background, RGB(0, 0, 0));
    }
    // The colours read before the dark block are expected again, which takes a second replacement
    // of the brush.
    const Painted back = paint(plainEdit);
    EXPECT_EQ(back.text, text);
    EXPECT_EQ(back.background, window);
    EXPECT_EQ(back.brush, window);
    ::DestroyWindow(top);
}
