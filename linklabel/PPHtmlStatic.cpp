/*
 * Makes a static control show markup as text with links that work by mouse, keyboard and screen
 * reader. The window text is the source: Parse turns it into m_runs, and Layout turns those into
 * m_fragments, the rectangles used for drawing, hit testing and accessible locations. m_hover and
 * m_focus are indices into m_runs, or -1, so a new text resets them. Clicks, keys and accessible
 * actions meet in ActivateLink, which opens a target through the shell or sends a message to the
 * owner. Accessible elements number the links alone, from 1; ElementOf and RunOf convert between
 * them and run indices.
 */
#include "linklabel/PPHtmlStatic.h"

#include "framework/Dpi.h"
#include "framework/SystemCalls.h"

#include <shellapi.h>
#include <windowsx.h>

namespace Codeproject {

namespace {

// Posted to the label itself: a screen reader's request runs outside its call.
constexpr UINT kActivateLinkLater = WM_APP + 0x3A1;

bool ShiftDown()
{
    return ::GetKeyState(VK_SHIFT) < 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CPPHtmlStatic, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_SIZE, OnSize)
    ON_MESSAGE(WM_DPICHANGED_AFTERPARENT, OnDpiChangedAfterParent)
    ON_MESSAGE(WM_PAINT, OnPaint)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
    ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
    ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
    ON_MESSAGE(kActivateLinkLater, OnActivateLinkLater)
END_MESSAGE_MAP()

LOGFONTW LinkLabelLogFont(HFONT dialogFont, UINT dpi)
{
    // The stock font supplies the face, weight and other attributes; the dialog's font contributes
    // its height alone.
    LOGFONTW lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    LOGFONTW given{};
    if (dialogFont && ::GetObjectW(dialogFont, sizeof(given), &given) == sizeof(given) && given.lfHeight != 0) {
        lf.lfHeight = given.lfHeight;
        // A zero width lets GDI choose the width that suits the height.
        lf.lfWidth = 0;
    } else {
        // Without a usable dialog font the stock size is scaled from the system DPI to the given
        // one: a height of -11 at 96 becomes -22 at 192.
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
    // The old index referred to the runs of the previous text.
    m_hover = -1;
    // Tab reaches the label while it has links to act on; a label that has the focus keeps
    // it on its first link.
    const std::vector<size_t> links = LinkRuns();
    m_focus = links.empty() || ::GetFocus() != m_hWnd ? -1 : static_cast<int>(links.front());
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    const LONG wanted = links.empty() ? style & ~WS_TABSTOP : style | WS_TABSTOP;
    if (wanted != style)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, wanted);
    // The old fragments still carry indices into the previous runs, and LinkAt uses them without a
    // range check, so they must be replaced before the label handles further input.
    Relayout();
    Invalidate();
}

LRESULT CPPHtmlStatic::OnSetText(WPARAM, LPARAM)
{
    // The window keeps the markup as its text; the label shows what it describes.
    const LRESULT result = Default();
    // Has to follow Default, which stores the new text that Parse reads back from the window.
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
    // The client size sets both the wrapping width and the number of lines that fit.
    Relayout();
    Invalidate();
    return result;
}

LRESULT CPPHtmlStatic::OnDpiChangedAfterParent(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // Without a dialog font the text size depends on the window's DPI, so the layout can change
    // although no new font was set.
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
    // The measured advances and both fonts belong to one size and are dropped together. Comparing
    // height and width is enough, because the other fields come from the stock font. The label
    // owns the fonts it makes: callers must not delete the returned handle, nor keep it past a
    // size change.
    if (!m_fontMade || lf.lfHeight != m_font.lfHeight || lf.lfWidth != m_font.lfWidth) {
        m_font = lf;
        m_fontMade = true;
        m_advances.Reset();
        m_underlineFont.reset();
        m_scaledFont.reset();
        LOGFONTW stock{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
        // At the stock size m_scaledFont stays null and the stock font itself is returned, as it
        // is when creating the font fails.
        if (lf.lfHeight != stock.lfHeight || lf.lfWidth != stock.lfWidth)
            m_scaledFont.reset(::CreateFontIndirectW(&lf));
    }
    return m_scaledFont ? m_scaledFont.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HFONT CPPHtmlStatic::UnderlineFont()
{
    // TextFont must run first: it drops an underlined font of an old size and refreshes m_font,
    // from which the new one is copied.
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
        // Nothing can be measured without a device context, and fragments of an earlier text could
        // point past the end of m_runs.
        m_fragments.clear();
        return;
    }
    Layout(hdc);
    ::ReleaseDC(m_hWnd, hdc);
}

void CPPHtmlStatic::Layout(HDC hdc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const HFONT normal = TextFont();
    const HFONT underlined = UnderlineFont();
    HGDIOBJ oldFont = ::SelectObject(hdc, normal);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(hdc, &tm);
    // At least 1, so that the division below is defined even if the metrics could not be read and
    // tm is still zero.
    const int lineHeight = std::max<int>(1, tm.tmHeight);
    // Whole lines only: a client height of 40 with lines of 16 gives 2. A label lower than one
    // line still gets one.
    const int maxLines = std::max<int>(1, (client.bottom - client.top) / lineHeight);
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // The callback picks the font by IsHot, the same test Draw uses, so a hovered link is measured
    // underlined just as it is drawn. Each fragment keeps the index of its run, which leads back
    // to the link.
    m_fragments = LayoutRuns(m_runs, client.right - client.left, lineHeight, maxLines, style & SS_TYPEMASK,
                             [&](size_t run, const std::wstring& text) {
                                 ::SelectObject(hdc, IsHot(run) ? underlined : normal);
                                 return m_advances.Width(hdc, text);
                             });
    ::SelectObject(hdc, oldFont);
}

bool CPPHtmlStatic::IsHot(size_t run) const
{
    return run < m_runs.size() && m_runs[run].isLink && static_cast<int>(run) == m_hover;
}

LRESULT CPPHtmlStatic::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(m_hWnd);
    Draw(dc.GetSafeHdc());
    return 0;
}

LRESULT CPPHtmlStatic::OnPrintClient(WPARAM wParam, LPARAM)
{
    if (wParam)
        Draw(reinterpret_cast<HDC>(wParam));
    return 0;
}

void CPPHtmlStatic::Draw(HDC hdc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The parent's answer for a static gives the face behind the label.
    HBRUSH background = reinterpret_cast<HBRUSH>(
        ::SendMessageW(GetParentHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_hWnd)));
    ::FillRect(hdc, &client, background ? background : ::GetSysColorBrush(COLOR_3DFACE));

    const HFONT normal = TextFont();
    const HFONT underlined = UnderlineFont();
    HGDIOBJ oldFont = ::SelectObject(hdc, normal);
    // Laid out again on this device context and with the present hover. SetHover only invalidates,
    // so this is where a change of hover reaches the measurements, and later hit tests use the
    // same rectangles that were drawn.
    Layout(hdc);
    ::SetBkMode(hdc, TRANSPARENT);
    const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    for (const Fragment& f : m_fragments) {
        const MarkupRun& run = m_runs[f.run];
        const bool hot = IsHot(f.run);
        int color = run.isLink ? (hot ? COLOR_HOTLIGHT : COLOR_HIGHLIGHT) : COLOR_WINDOWTEXT;
        if (!enabled)
            color = COLOR_GRAYTEXT;
        ::SetTextColor(hdc, ::GetSysColor(color));
        ::SelectObject(hdc, hot ? underlined : normal);
        // Each character where the layout measured it, in the font it is drawn in: so the
        // piece ends where the next begins.
        const std::vector<int> advances = m_advances.Of(hdc, f.text);
        ::ExtTextOutW(hdc, f.rect.left, f.rect.top, ETO_CLIPPED, &client, f.text.c_str(),
                      static_cast<UINT>(f.text.size()), advances.empty() ? nullptr : advances.data());
    }
    // Drawn after the text so that the frame lies on top of it.
    DrawFocusMark(hdc);
    ::SelectObject(hdc, oldFont);
}

int CPPHtmlStatic::LinkAt(POINT point) const
{
    // Takes client coordinates and answers from the last layout. PtInRect leaves out the right and
    // bottom edges, so with pieces at 0-40 and 40-90 on one line, x = 40 belongs to the second
    // alone.
    for (const Fragment& f : m_fragments)
        if (m_runs[f.run].isLink && ::PtInRect(&f.rect, point))
            return static_cast<int>(f.run);
    return -1;
}

void CPPHtmlStatic::SetHover(int run)
{
    // Mouse moves come in quick succession; repainting only on a change keeps them cheap.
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
    // WM_SETCURSOR carries no position, so the cursor is asked for it. Over a link Default is
    // skipped, since it would put the class cursor back.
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
    // One request yields one WM_MOUSELEAVE, so m_tracking stays set until OnMouseLeave clears it.
    // If the request fails it stays false and the next move tries again.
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
    // Acts on the press, not the release. A press beside the links passes -1, which ActivateLink
    // ignores.
    ActivateLink(LinkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
    return 0;
}

void CPPHtmlStatic::ActivateLink(int run)
{
    // Callers may pass -1 or an index from a queued request that is older than the present text;
    // anything that is not a link now is ignored.
    if (run < 0 || static_cast<size_t>(run) >= m_runs.size() || !m_runs[static_cast<size_t>(run)].isLink)
        return;
    // Copies: the receiver may change this label's text while it handles the click.
    const std::wstring href = m_runs[static_cast<size_t>(run)].href;
    const std::wstring msg = m_runs[static_cast<size_t>(run)].msg;
    // An href takes precedence: a link with both attributes opens its target and sends no message.
    if (!href.empty()) {
        const std::wstring target = ShellTarget(href);
        if (!target.empty())
            AfxShellExecute(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOW);
    } else if (!msg.empty() && m_notifyWindow && m_notifyMessage) {
        // The receiver gets a pointer into the local copy. It is good only until SendMessageW
        // returns, so a receiver that needs the text longer must copy it. m_notifying holds the
        // same pointer for just that time.
        m_notifying = msg.c_str();
        ::SendMessageW(m_notifyWindow, m_notifyMessage, reinterpret_cast<WPARAM>(msg.c_str()), m_notifyLParam);
        m_notifying = nullptr;
    }
}

std::vector<size_t> CPPHtmlStatic::LinkRuns() const
{
    std::vector<size_t> links;
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].isLink)
            links.push_back(i);
    return links;
}

int CPPHtmlStatic::NextLink(int run, int step) const
{
    // Step is 1 or -1, and the search does not wrap. With links at runs 1 and 3, going forward
    // from -1 gives 1, then 3, then -1 for none; going backward from -1 ends at once.
    for (int i = run + step; i >= 0 && static_cast<size_t>(i) < m_runs.size(); i += step)
        if (m_runs[static_cast<size_t>(i)].isLink)
            return i;
    return -1;
}

long CPPHtmlStatic::ElementOf(int run) const
{
    // Counts links, not runs: links at runs 1 and 3 are elements 1 and 2. Plain text and -1 give
    // CHILDID_SELF, the label itself.
    const std::vector<size_t> links = LinkRuns();
    for (size_t i = 0; i < links.size(); ++i)
        if (static_cast<int>(links[i]) == run)
            return static_cast<long>(i) + 1;
    return CHILDID_SELF;
}

int CPPHtmlStatic::RunOf(long element) const
{
    // The inverse of ElementOf: element 2 is the second link. CHILDID_SELF and numbers beyond the
    // last link give -1.
    const std::vector<size_t> links = LinkRuns();
    if (element < 1 || static_cast<size_t>(element) > links.size())
        return -1;
    return static_cast<int>(links[static_cast<size_t>(element) - 1]);
}

void CPPHtmlStatic::SetFocusLink(int run)
{
    m_focus = run;
    Invalidate();
    // Screen readers hear of the move only while the label really has the keyboard focus.
    if (::GetFocus() == m_hWnd)
        m_accessible.Notify(EVENT_OBJECT_FOCUS, ElementOf(run));
}

void CPPHtmlStatic::DrawFocusMark(HDC hdc) const
{
    if (m_focus < 0 || ::GetFocus() != m_hWnd)
        return;
    // As other controls do: only once the keyboard is in use.
    if (::SendMessageW(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)
        return;
    // A dotted frame around each piece of the link, drawn in the text colour rather than
    // inverted, so that it shows on any background.
    LOGBRUSH ink{BS_SOLID, ::GetSysColor(COLOR_WINDOWTEXT), 0};
    // PS_ALTERNATE sets every other pixel and exists only for cosmetic pens, hence ExtCreatePen.
    // The pen is selected out again before its owner deletes it at the end of the function.
    UniqueGdi<HPEN> pen(::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &ink, 0, nullptr));
    if (!pen)
        return;
    const HGDIOBJ oldPen = ::SelectObject(hdc, pen.get());
    // Rectangle also fills its inside; the null brush keeps it from painting over the text.
    const HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    for (const Fragment& f : m_fragments)
        if (static_cast<int>(f.run) == m_focus)
            ::Rectangle(hdc, f.rect.left, f.rect.top, f.rect.right, f.rect.bottom);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
}

LRESULT CPPHtmlStatic::OnGetDlgCode(WPARAM, LPARAM lParam)
{
    const LRESULT code = Default();
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // The dialog manager passes the key message it is about to handle. A general query without
    // one, or a label with no focused link, gets the static's own answer.
    if (!msg || msg->message != WM_KEYDOWN || m_focus < 0)
        return code;
    // Enter acts on the link rather than pressing the default button; Tab stays in the
    // label while there is another link in its direction.
    if (msg->wParam == VK_RETURN)
        return code | DLGC_WANTALLKEYS;
    if (msg->wParam == VK_TAB && NextLink(m_focus, ShiftDown() ? -1 : 1) >= 0)
        return code | DLGC_WANTTAB;
    return code;
}

LRESULT CPPHtmlStatic::OnKeyDown(WPARAM key, LPARAM lParam)
{
    if (key == VK_TAB) {
        // The same search by which OnGetDlgCode claimed the key, so the two must agree on the
        // direction.
        const int next = NextLink(m_focus, ShiftDown() ? -1 : 1);
        if (next >= 0)
            SetFocusLink(next);
        return 0;
    }
    if (key == VK_RETURN || key == VK_SPACE) {
        // A held key does not repeat the action.
        if (!(lParam & 0x40000000) && ::IsWindowEnabled(m_hWnd))
            ActivateLink(m_focus);
        return 0;
    }
    return Default();
}

LRESULT CPPHtmlStatic::OnSetFocus(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    const std::vector<size_t> links = LinkRuns();
    if (!links.empty()) {
        // Tab arrives at the first link, Shift+Tab at the last; otherwise the focus comes
        // back to the link that had it.
        if (m_focus < 0 || ::GetKeyState(VK_TAB) < 0)
            m_focus = static_cast<int>(ShiftDown() ? links.back() : links.front());
        // Called even when the index has not changed, because it also repaints the frame and
        // announces the link.
        SetFocusLink(m_focus);
    }
    return result;
}

LRESULT CPPHtmlStatic::OnKillFocus(WPARAM, LPARAM)
{
    // m_focus is kept so that OnSetFocus can return to the same link. The repaint removes the
    // frame, since DrawFocusMark checks who has the focus.
    Invalidate();
    return Default();
}

LRESULT CPPHtmlStatic::OnUpdateUIState(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // After Default has updated the state that DrawFocusMark queries, the frame may have to appear
    // or vanish.
    Invalidate();
    return result;
}

LRESULT CPPHtmlStatic::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    return m_accessible.OnGetObject(wParam, lParam, &result) ? result : Default();
}

LRESULT CPPHtmlStatic::OnActivateLinkLater(WPARAM wParam, LPARAM)
{
    // Tested again here, since the label may have been disabled after the request was posted.
    if (::IsWindowEnabled(m_hWnd))
        ActivateLink(static_cast<int>(wParam));
    return 0;
}

long CPPHtmlStatic::AccChildCount() const
{
    // Only links are children; plain text is read through the name of the label itself.
    return static_cast<long>(LinkRuns().size());
}

std::wstring CPPHtmlStatic::AccName(long element) const
{
    if (element != CHILDID_SELF)
        return m_runs[static_cast<size_t>(RunOf(element))].text;
    // The text as shown, without the markup.
    std::wstring text;
    for (const MarkupRun& run : m_runs)
        text += run.text;
    return text;
}

std::wstring CPPHtmlStatic::AccValue(long element) const
{
    // The href as written, not the form handed to the shell. It is empty for a link that carries
    // only a msg.
    return element == CHILDID_SELF ? std::wstring() : m_runs[static_cast<size_t>(RunOf(element))].href;
}

long CPPHtmlStatic::AccRole(long element) const
{
    return element == CHILDID_SELF ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_LINK;
}

long CPPHtmlStatic::AccState(long element) const
{
    // The base class gives the state of the window as a whole, from which the label's and each
    // link's state are derived.
    const long window = CAccessibleSource::AccState(CHILDID_SELF);
    // The label itself is presented as read-only text; being focusable or focused is reported on
    // its links instead.
    if (element == CHILDID_SELF)
        return (window & ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED)) | STATE_SYSTEM_READONLY;
    const int run = RunOf(element);
    // A hidden or disabled window makes its links invisible or unavailable too, and a disabled one
    // offers no focusable links.
    long state = STATE_SYSTEM_LINKED | (window & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE));
    if (!(window & STATE_SYSTEM_UNAVAILABLE))
        state |= STATE_SYSTEM_FOCUSABLE;
    if ((window & STATE_SYSTEM_FOCUSED) && run == m_focus)
        state |= STATE_SYSTEM_FOCUSED;
    if (run == m_hover)
        state |= STATE_SYSTEM_HOTTRACKED;
    return state;
}

std::wstring CPPHtmlStatic::AccDefaultAction(long element) const
{
    return element == CHILDID_SELF ? std::wstring() : std::wstring(L"Jump");
}

bool CPPHtmlStatic::AccDoDefaultAction(long element)
{
    if (element == CHILDID_SELF || !::IsWindowEnabled(m_hWnd))
        return false;
    // True says only that the request was queued, not that the link was opened.
    return ::PostMessageW(m_hWnd, kActivateLinkLater, static_cast<WPARAM>(RunOf(element)), 0) != FALSE;
}

bool CPPHtmlStatic::AccTakeFocus(long element)
{
    if (element == CHILDID_SELF || !::IsWindowEnabled(m_hWnd))
        return false;
    const int run = RunOf(element);
    // SetFocus on a window that already has the focus sends no WM_SETFOCUS, so the link is moved
    // directly.
    if (::GetFocus() == m_hWnd) {
        SetFocusLink(run);
        return true;
    }
    // Set before the call, because OnSetFocus runs inside SetFocus and keeps a link that is
    // already chosen unless Tab is down.
    m_focus = run;
    ::SetFocus(m_hWnd);
    // SetFocus can be refused, so the outcome is checked rather than assumed.
    return ::GetFocus() == m_hWnd;
}

bool CPPHtmlStatic::AccLocation(long element, RECT* screen) const
{
    if (element == CHILDID_SELF)
        return CAccessibleSource::AccLocation(element, screen);
    // The union of the link's pieces as last laid out.
    const int run = RunOf(element);
    // UnionRect ignores empty rectangles, so starting from zeros does not stretch the result to
    // the corner of the client area.
    RECT bounds{};
    for (const Fragment& f : m_fragments)
        if (static_cast<int>(f.run) == run)
            ::UnionRect(&bounds, &bounds, &f.rect);
    // A link with no piece in the layout has no place on the screen to report.
    if (::IsRectEmpty(&bounds))
        return false;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
    *screen = bounds;
    return true;
}

long CPPHtmlStatic::AccHitTest(POINT screen) const
{
    ::ScreenToClient(m_hWnd, &screen);
    // A point beside the links gives -1 from LinkAt, which ElementOf turns into the label itself.
    return ElementOf(LinkAt(screen));
}

long CPPHtmlStatic::AccFocus() const
{
    // Here -1 means that the focus is elsewhere, as distinct from CHILDID_SELF, which is 0 and
    // means the label without a focused link.
    if (::GetFocus() != m_hWnd)
        return -1;
    return m_focus >= 0 ? ElementOf(m_focus) : CHILDID_SELF;
}

} // namespace Codeproject
