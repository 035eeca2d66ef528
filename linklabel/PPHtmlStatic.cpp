#include "linklabel/PPHtmlStatic.h"

#include "framework/Dpi.h"

#include <shellapi.h>
#include <windowsx.h>

namespace Codeproject {

BEGIN_MESSAGE_MAP(CPPHtmlStatic, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_SIZE, OnSize)
    ON_MESSAGE(WM_DPICHANGED_AFTERPARENT, OnDpiChangedAfterParent)
    ON_MESSAGE(WM_PAINT, OnPaint)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
END_MESSAGE_MAP()

LOGFONTW LinkLabelLogFont(HFONT dialogFont, UINT dpi)
{
    LOGFONTW lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    LOGFONTW given{};
    if (dialogFont && ::GetObjectW(dialogFont, sizeof(given), &given) == sizeof(given) && given.lfHeight != 0) {
        lf.lfHeight = given.lfHeight;
        lf.lfWidth = 0;
    } else {
        const int systemDpi = static_cast<int>(AfxGetSystemDpi());
        lf.lfHeight = ::MulDiv(lf.lfHeight, static_cast<int>(dpi), systemDpi);
        lf.lfWidth = ::MulDiv(lf.lfWidth, static_cast<int>(dpi), systemDpi);
    }
    return lf;
}

void CPPHtmlStatic::PreSubclassWindow()
{
    Parse();
}

void CPPHtmlStatic::Parse()
{
    m_runs = ParseMarkup(GetWindowText().str());
    m_hover = -1;
    Relayout();
    Invalidate();
}

LRESULT CPPHtmlStatic::OnSetText(WPARAM, LPARAM)
{
    // The window keeps the markup as its text; the label shows what it describes.
    const LRESULT result = Default();
    Parse();
    return result;
}

LRESULT CPPHtmlStatic::OnSetFont(WPARAM, LPARAM)
{
    // The dialog's font, for a new DPI: the label's own font follows it.
    const LRESULT result = Default();
    Relayout();
    Invalidate();
    return result;
}

LRESULT CPPHtmlStatic::OnSize(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    Relayout();
    Invalidate();
    return result;
}

LRESULT CPPHtmlStatic::OnDpiChangedAfterParent(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    Relayout();
    Invalidate();
    return result;
}

LRESULT CPPHtmlStatic::OnEraseBkgnd(WPARAM, LPARAM)
{
    return 1; // painted with the text
}

HFONT CPPHtmlStatic::TextFont()
{
    // The font that the dialog gave the control; the static keeps it.
    const HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    const LOGFONTW lf = LinkLabelLogFont(dialogFont, dialogFont ? 0 : AfxGetWindowDpi(m_hWnd));
    if (!m_fontMade || lf.lfHeight != m_font.lfHeight || lf.lfWidth != m_font.lfWidth) {
        m_font = lf;
        m_fontMade = true;
        m_underlineFont.reset();
        m_scaledFont.reset();
        LOGFONTW stock{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
        if (lf.lfHeight != stock.lfHeight || lf.lfWidth != stock.lfWidth)
            m_scaledFont.reset(::CreateFontIndirectW(&lf));
    }
    return m_scaledFont ? m_scaledFont.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HFONT CPPHtmlStatic::UnderlineFont()
{
    const HFONT normal = TextFont();
    if (!m_underlineFont) {
        LOGFONTW lf = m_font;
        lf.lfUnderline = TRUE;
        m_underlineFont.reset(::CreateFontIndirectW(&lf));
    }
    return m_underlineFont ? m_underlineFont.get() : normal;
}

void CPPHtmlStatic::Relayout()
{
    if (!m_hWnd)
        return;
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) {
        m_fragments.clear();
        return;
    }
    HGDIOBJ oldFont = ::SelectObject(hdc, TextFont());
    Layout(hdc);
    ::SelectObject(hdc, oldFont);
    ::ReleaseDC(m_hWnd, hdc);
}

void CPPHtmlStatic::Layout(HDC hdc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(hdc, &tm);
    const int lineHeight = std::max<int>(1, tm.tmHeight);
    const int maxLines = std::max<int>(1, (client.bottom - client.top) / lineHeight);
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    m_fragments = LayoutRuns(m_runs, client.right - client.left, lineHeight, maxLines, style & SS_TYPEMASK,
                             [hdc](const std::wstring& text) {
                                 SIZE size{};
                                 ::GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
                                 return static_cast<int>(size.cx);
                             });
}

LRESULT CPPHtmlStatic::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(m_hWnd);
    HDC hdc = dc.GetSafeHdc();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The parent's answer for a static gives the face behind the label.
    HBRUSH background = reinterpret_cast<HBRUSH>(
        ::SendMessageW(GetParentHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_hWnd)));
    ::FillRect(hdc, &client, background ? background : ::GetSysColorBrush(COLOR_3DFACE));

    HFONT normal = TextFont();
    HGDIOBJ oldFont = ::SelectObject(hdc, normal);
    Layout(hdc);
    ::SetBkMode(hdc, TRANSPARENT);
    const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    for (const Fragment& f : m_fragments) {
        const MarkupRun& run = m_runs[f.run];
        const bool hot = run.isLink && static_cast<int>(f.run) == m_hover;
        int color = run.isLink ? (hot ? COLOR_HOTLIGHT : COLOR_HIGHLIGHT) : COLOR_WINDOWTEXT;
        if (!enabled)
            color = COLOR_GRAYTEXT;
        ::SetTextColor(hdc, ::GetSysColor(color));
        ::SelectObject(hdc, hot ? UnderlineFont() : normal);
        ::ExtTextOutW(hdc, f.rect.left, f.rect.top, ETO_CLIPPED, &client, f.text.c_str(),
                      static_cast<UINT>(f.text.size()), nullptr);
    }
    ::SelectObject(hdc, oldFont);
    return 0;
}

int CPPHtmlStatic::LinkAt(POINT point) const
{
    for (const Fragment& f : m_fragments)
        if (m_runs[f.run].isLink && ::PtInRect(&f.rect, point))
            return static_cast<int>(f.run);
    return -1;
}

void CPPHtmlStatic::SetHover(int run)
{
    if (run != m_hover) {
        m_hover = run;
        Invalidate();
    }
}

LRESULT CPPHtmlStatic::OnNcHitTest(WPARAM, LPARAM)
{
    return HTCLIENT; // a plain static is transparent to the mouse
}

LRESULT CPPHtmlStatic::OnSetCursor(WPARAM, LPARAM)
{
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    if (LinkAt(point) < 0)
        return Default();
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
}

LRESULT CPPHtmlStatic::OnMouseMove(WPARAM, LPARAM lParam)
{
    SetHover(LinkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_tracking = ::TrackMouseEvent(&track) != FALSE;
    }
    return 0;
}

LRESULT CPPHtmlStatic::OnMouseLeave(WPARAM, LPARAM)
{
    m_tracking = false;
    SetHover(-1);
    return 0;
}

LRESULT CPPHtmlStatic::OnLButtonDown(WPARAM, LPARAM lParam)
{
    if (!::IsWindowEnabled(m_hWnd))
        return 0;
    const int run = LinkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (run < 0)
        return 0;
    // Copies: the receiver may change this label's text while it handles the click.
    const std::wstring href = m_runs[static_cast<size_t>(run)].href;
    const std::wstring msg = m_runs[static_cast<size_t>(run)].msg;
    if (!href.empty()) {
        ::ShellExecuteW(nullptr, L"open", href.c_str(), nullptr, nullptr, SW_SHOW);
    } else if (!msg.empty() && m_notifyWindow && m_notifyMessage) {
        ::SendMessageW(m_notifyWindow, m_notifyMessage, reinterpret_cast<WPARAM>(msg.c_str()), m_notifyLParam);
    }
    return 0;
}

} // namespace Codeproject
