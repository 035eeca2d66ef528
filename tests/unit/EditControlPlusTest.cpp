// The colour edit control inside a real dialog-less parent window, as the system paints it.
#include <gtest/gtest.h>

#include "ui/EditControlPlus.h"

namespace {

// A parent window bound to a CWnd, which reflects control colours to its children.
class Parent : public CWnd {};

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
    ASSERT_TRUE(parent.SubclassWindow(top));
    HWND edit = MakeWindow(L"EDIT", WS_CHILD | WS_VISIBLE | ES_READONLY, top);
    MFC::CEditControlPlus control;
    EXPECT_EQ(control.m_crText, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(control.m_crBackground, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(control.m_brBackground.Get(), nullptr); // nothing made before the first paint
    ASSERT_TRUE(control.SubclassWindow(edit));

    // A read-only edit asks its parent with WM_CTLCOLORSTATIC; the parent hands it back.
    HDC dc = ::GetDC(edit);
    auto ask = [&] {
        return reinterpret_cast<HBRUSH>(::SendMessageW(top, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(edit)));
    };
    control.m_crText = RGB(4, 124, 5);
    HBRUSH first = ask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(::GetTextColor(dc), RGB(4, 124, 5));
    EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_WINDOW));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ask(), first);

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
