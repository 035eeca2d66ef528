#include "ui/DigestBox.h"

#include <algorithm>

#include "framework/Gdi.h"

void DrawVerdictMark(HDC hdc, const RECT& r, Verdict verdict, COLORREF colour)
{
    if (verdict == Verdict::None)
        return;
    // A stroke about as heavy as bold text, with round ends; inset by half of it so that the
    // ends stay inside the square.
    const int size = std::min<int>(r.right - r.left, r.bottom - r.top);
    const int width = std::max(2, size / 6);
    const int inset = width / 2;
    LOGBRUSH ink{BS_SOLID, colour, 0};
    UniqueGdi<HPEN> pen(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                       static_cast<DWORD>(width), &ink, 0, nullptr));
    if (!pen)
        return;
    const HGDIOBJ old = ::SelectObject(hdc, pen.get());
    const int left = r.left + inset, top = r.top + inset;
    const int right = r.left + size - 1 - inset, bottom = r.top + size - 1 - inset;
    if (verdict == Verdict::Match) {
        // A check mark: a short stroke down to the foot, a long one up to the right.
        const POINT check[3] = {{left, top + (bottom - top) * 11 / 20},
                                {left + (right - left) * 2 / 5, bottom},
                                {right, top}};
        ::Polyline(hdc, check, 3);
    } else {
        // A cross: two diagonals.
        const POINT down[2] = {{left, top}, {right, bottom}};
        const POINT up[2] = {{left, bottom}, {right, top}};
        ::Polyline(hdc, down, 2);
        ::Polyline(hdc, up, 2);
    }
    ::SelectObject(hdc, old);
}

BEGIN_MESSAGE_MAP(CDigestBox, MFC::CEditControlPlus)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

LRESULT CDigestBox::OnGetDlgCode(WPARAM, LPARAM)
{
    // A box that wraps its digest over two lines is a multi-line edit control, which would
    // take every key, Tab, Enter and Esc among them. Read-only, it needs none of them: the
    // dialog keeps them, as it does for the one-line boxes.
    LRESULT code = Default();
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & ES_MULTILINE)
        code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    return code;
}

BEGIN_MESSAGE_MAP(CDigestBox::CMark, CWnd)
    ON_MESSAGE(WM_PAINT, OnPaint)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

bool CDigestBox::SetVerdict(Verdict verdict)
{
    if (verdict == m_verdict)
        return false;
    m_verdict = verdict;
    if (HWND mark = m_mark.m_hWnd) {
        ::InvalidateRect(mark, nullptr, TRUE);
        ::ShowWindow(mark, verdict == Verdict::None ? SW_HIDE : SW_SHOWNA);
    }
    // The box's name carries the verdict: screen readers announce the new one.
    m_accessible.Notify(EVENT_OBJECT_NAMECHANGE);
    return true;
}

void CDigestBox::PreSubclassWindow()
{
    MFC::CEditControlPlus::PreSubclassWindow();
    // A plain child of the same parent, next after the box. Disabled, so that neither the
    // keyboard nor the mouse ever stops at it; hidden until there is a verdict.
    HWND parent = GetParentHwnd();
    HWND mark = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_DISABLED, 0, 0, 0, 0, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)),
                                  reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (!mark)
        return;
    if (!m_mark.SubclassWindow(mark)) {
        ::DestroyWindow(mark);
        return;
    }
    PlaceMark();
    if (m_verdict != Verdict::None)
        ::ShowWindow(mark, SW_SHOWNA);
}

void CDigestBox::PlaceMark()
{
    HWND mark = m_mark.m_hWnd;
    HWND parent = GetParentHwnd();
    if (!mark || !parent)
        return;
    RECT box{}, room{};
    ::GetWindowRect(m_hWnd, &box);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
    ::GetClientRect(parent, &room);
    room.left = box.right;
    // As tall as the box's text, and never wider than the room.
    TEXTMETRICW tm{};
    if (HDC hdc = ::GetDC(m_hWnd)) {
        const HGDIOBJ old = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
        ::GetTextMetricsW(hdc, &tm);
        ::SelectObject(hdc, old);
        ::ReleaseDC(m_hWnd, hdc);
    }
    const int width = room.right - room.left;
    const int size = std::max<int>(5, std::min<int>(tm.tmHeight - 2, width - 4));
    const int left = room.left + std::max(1, (width - size) / 2);
    const int top = (box.top + box.bottom - size) / 2;
    ::SetWindowPos(mark, m_hWnd, left, top, size, size, SWP_NOACTIVATE);
}

LRESULT CDigestBox::OnWindowPosChanged(WPARAM, LPARAM)
{
    // The mark goes where the box goes.
    const LRESULT result = Default();
    PlaceMark();
    return result;
}

LRESULT CDigestBox::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    return m_accessible.OnGetObject(wParam, lParam, &result) ? result : Default();
}

std::wstring CDigestBox::AccName(long) const
{
    return DigestBoxName(m_strDigest, m_verdict);
}

std::wstring CDigestBox::AccValue(long) const
{
    return GetWindowText().str();
}

long CDigestBox::AccRole(long) const
{
    return ROLE_SYSTEM_TEXT;
}

long CDigestBox::AccState(long element) const
{
    long state = CAccessibleSource::AccState(element);
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & ES_READONLY)
        state |= STATE_SYSTEM_READONLY;
    return state;
}

LRESULT CDigestBox::CMark::OnEraseBkgnd(WPARAM, LPARAM)
{
    return 1; // painted with the mark
}

LRESULT CDigestBox::CMark::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(m_hWnd);
    HDC hdc = dc.GetSafeHdc();
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    // The dialog's face, as behind any static text.
    HBRUSH face = reinterpret_cast<HBRUSH>(::SendMessageW(GetParentHwnd(), WM_CTLCOLORSTATIC,
                                                           reinterpret_cast<WPARAM>(hdc),
                                                           reinterpret_cast<LPARAM>(m_hWnd)));
    ::FillRect(hdc, &r, face ? face : ::GetSysColorBrush(COLOR_3DFACE));
    DrawVerdictMark(hdc, r, m_box.GetVerdict(), m_box.m_crText);
    return 0;
}
