/*
 * Turns a plain static control into a line that paints a verdict mark and wrapped text, shows a
 * tip and answers screen readers. Create makes and subclasses the window, after which the message
 * map brings painting, hit testing and accessibility requests here. The stored text, verdict and
 * description are the state that the painting and the Acc methods read, so the setters change them
 * before they tell anyone. Measuring and painting share Layout and kTextFormat; a change to only
 * one side would make the measured height differ from the text drawn.
 */
#include "ui/ChecksumLine.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/DigestBox.h"

namespace {
// Text drawn as a multiline edit control shows it: broken between words, and inside a word
// that is wider than the line; '&' is a character like any other.
constexpr UINT kTextFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

// Selects the window's font into the device context for the object's lifetime.
class FontSelection {
public:
    FontSelection(HDC hdc, HWND hwnd)
        : m_hdc(hdc), m_old(::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(hwnd, WM_GETFONT, 0, 0))))
    {
    }
    // The old font must be back before the device context is given up. HeightOf therefore ends
    // this object's scope before ReleaseDC, and OnPaint declares it after the CPaintDC, so that it
    // is destroyed first.
    ~FontSelection() { ::SelectObject(m_hdc, m_old); }
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_old;
};
} // namespace

BEGIN_MESSAGE_MAP(CChecksumLine, CWnd)
    ON_MESSAGE(WM_PAINT, OnPaint)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()

bool CChecksumLine::Create(HWND parent, int id, HWND insertAfter, const std::wstring& text, Verdict verdict)
{
    m_text = text;
    m_verdict = verdict;
    // A static that neither the keyboard nor the mouse stops at.
    HWND line = ::CreateWindowExW(0, L"Static", text.c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (!line)
        return false;
    // Without the subclassing the window would be an ordinary static with no mark or tip, so it is
    // destroyed and the caller sees one kind of failure.
    if (!SubclassWindow(line)) {
        ::DestroyWindow(line);
        return false;
    }
    ::SendMessageW(line, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(parent, WM_GETFONT, 0, 0)), FALSE);
    // Changes only the place among the siblings; the size stays 0 by 0 until the line is
    // positioned.
    if (insertAfter)
        ::SetWindowPos(line, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

void CChecksumLine::SetContent(const std::wstring& text, Verdict verdict)
{
    // Stored before the notification below, because a screen reader that then asks for the name is
    // answered from m_text.
    m_text = text;
    m_verdict = verdict;
    if (!m_hWnd)
        return;
    ::SetWindowTextW(m_hWnd, text.c_str());
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_accessible.Notify(EVENT_OBJECT_NAMECHANGE);
}

void CChecksumLine::SetDescription(const std::wstring& description)
{
    m_description = description;
    if (!m_hWnd)
        return;
    // The tip is made once, at the first description that is not empty while the window exists;
    // later calls change its text.
    if (!m_tip && !description.empty()) {
        // Owned by the dialog, which destroys it with itself.
        m_tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParentHwnd(), nullptr,
                                  reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(m_hWnd, GWLP_HINSTANCE)), nullptr);
        // The description is still there for screen readers, and the next call tries to make the
        // tip again.
        if (!m_tip)
            return;
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // The line's own window is the tool, and the tip watches its mouse messages by subclassing
        // it. Those messages reach the line only because OnNcHitTest claims the pointer once m_tip
        // is set.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = GetParentHwnd();
        tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        tool.lpszText = const_cast<wchar_t*>(m_description.c_str());
        ::SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        // Wide enough for the text on one or two lines, as the line's own width allows.
        RECT line{};
        ::GetWindowRect(m_hWnd, &line);
        ::SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, std::max<LPARAM>(200, line.right - line.left));
        return;
    }
    if (m_tip) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // The parent and the line's handle together identify the tool, so both must be the values
        // it was added with.
        tool.hwnd = GetParentHwnd();
        tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        tool.lpszText = const_cast<wchar_t*>(m_description.c_str());
        ::SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(m_tip, TTM_ACTIVATE, !m_description.empty(), 0);
    }
}

LRESULT CChecksumLine::OnNcHitTest(WPARAM, LPARAM)
{
    // A static without SS_NOTIFY answers HTTRANSPARENT by default, which passes the pointer to the
    // window beneath.
    return m_tip ? HTCLIENT : Default();
}

COLORREF CChecksumLine::Colour() const
{
    // The system colour is asked for at each call, so a changed colour scheme shows at the next
    // paint.
    return VerdictColour(m_verdict, ::GetSysColor(COLOR_WINDOWTEXT));
}

// With a line height of 16 and an average character width of 7, the mark is 14 square from (0, 1)
// to (14, 15), and the text starts at 21. Without calculate the text's rectangle is just one line
// high.
void CChecksumLine::Layout(HDC hdc, int width, RECT* mark, RECT* text, const std::wstring* calculate) const
{
    TEXTMETRICW tm{};
    ::GetTextMetricsW(hdc, &tm);
    // The mark as the digest boxes' marks are: a square a little smaller than a line of text,
    // beside the first line; the text after a gap of a character's width.
    const int size = std::max<int>(5, tm.tmHeight - 2);
    *mark = RECT{0, (tm.tmHeight - size) / 2, size, (tm.tmHeight - size) / 2 + size};
    *text = RECT{size + std::max<int>(2, tm.tmAveCharWidth), 0, std::max<int>(width, size + 1), tm.tmHeight};
    if (calculate) {
        // Measured in a copy, since DT_CALCRECT may change the right edge too; only the bottom is
        // taken, and empty text still gets one line.
        RECT measured = *text;
        ::DrawTextW(hdc, calculate->c_str(), static_cast<int>(calculate->size()), &measured,
                    kTextFormat | DT_CALCRECT);
        text->bottom = std::max<LONG>(measured.bottom, tm.tmHeight);
    }
}

int CChecksumLine::HeightOf(const std::wstring& measured, int width) const
{
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc)
        return 0;
    int height = 0;
    {
        FontSelection font(hdc, m_hWnd);
        RECT mark{}, text{};
        Layout(hdc, width, &mark, &text, &measured);
        // The mark is at least 5 high, so with a tiny font it can reach lower than the text: a
        // line height of 4 gives a mark ending at 5.
        height = std::max<int>(text.bottom, mark.bottom);
    }
    ::ReleaseDC(m_hWnd, hdc);
    return height;
}

LRESULT CChecksumLine::OnEraseBkgnd(WPARAM, LPARAM)
{
    // Nonzero tells Windows that the background is done, so OnPaint has to fill the whole client
    // area itself.
    return 1; // painted with the text
}

LRESULT CChecksumLine::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(m_hWnd);
    HDC hdc = dc.GetSafeHdc();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The dialog's face, as behind any static text.
    HBRUSH face = reinterpret_cast<HBRUSH>(::SendMessageW(GetParentHwnd(), WM_CTLCOLORSTATIC,
                                                           reinterpret_cast<WPARAM>(hdc),
                                                           reinterpret_cast<LPARAM>(m_hWnd)));
    ::FillRect(hdc, &client, face ? face : ::GetSysColorBrush(COLOR_3DFACE));
    FontSelection font(hdc, m_hWnd);
    RECT mark{}, text{};
    Layout(hdc, client.right - client.left, &mark, &text, nullptr);
    // Layout gave one line's height here, and DrawTextW would clip the wrapped lines below it.
    text.bottom = client.bottom;
    // The colour and background mode are set after WM_CTLCOLORSTATIC, whose handler in the parent
    // may set its own in this device context.
    const COLORREF colour = Colour();
    DrawVerdictMark(hdc, mark, m_verdict, colour);
    ::SetTextColor(hdc, colour);
    ::SetBkMode(hdc, TRANSPARENT);
    ::DrawTextW(hdc, m_text.c_str(), static_cast<int>(m_text.size()), &text, kTextFormat);
    return 0;
}

LRESULT CChecksumLine::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Requests that the accessible server does not take go on to the static's own handling.
    return m_accessible.OnGetObject(wParam, lParam, &result) ? result : Default();
}

std::wstring CChecksumLine::AccName(long) const
{
    return m_text;
}

long CChecksumLine::AccRole(long) const
{
    return ROLE_SYSTEM_STATICTEXT;
}

long CChecksumLine::AccState(long element) const
{
    return CAccessibleSource::AccState(element) | STATE_SYSTEM_READONLY;
}
