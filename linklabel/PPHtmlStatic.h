#pragma once
// CPPHtmlStatic: a static control that shows its window text as markup (see Markup.h) with
// links. A link under the pointer is underlined and shows the hand cursor; a left click on
// an href link opens its target with the shell, on a msg link it sends the notification
// target's message with wParam pointing to the msg value (valid during the call only).
// The text stands in the default GUI font at the size of the font that the label's dialog
// gives it, which the dialog manager makes for the dialog's DPI: so the text fits the
// dialog's layout at any display scale. The label lays itself out again whenever that font,
// its size or its DPI changes.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "linklabel/Markup.h"

namespace Codeproject {

class CPPHtmlStatic : public CWnd {
public:
    // Where msg links report a click. A null window or message 0 sends nothing.
    void SetNotifyTarget(HWND window, UINT message, LPARAM lParam = 0)
    {
        m_notifyWindow = window;
        m_notifyMessage = message;
        m_notifyLParam = lParam;
    }

    // One laid-out piece of text.
    struct Fragment {
        size_t run;
        std::wstring text;
        RECT rect;
    };

protected:
    void PreSubclassWindow() override;
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnDpiChangedAfterParent(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Parse();
    // Lays the text out for the label's size and DPI, in a context of its own.
    void Relayout();
    void Layout(HDC hdc);
    // Index of the link run under the client point, or -1.
    int LinkAt(POINT point) const;
    void SetHover(int run);
    // The font of the text (see LinkLabelLogFont), and its underlined form for the link
    // under the pointer.
    HFONT TextFont();
    HFONT UnderlineFont();

    std::vector<MarkupRun> m_runs;
    std::vector<Fragment> m_fragments;
    int m_hover = -1;
    bool m_tracking = false;
    LOGFONTW m_font{};               // what the fonts below are made from
    bool m_fontMade = false;
    UniqueGdi<HFONT> m_scaledFont;   // none when the stock font itself has the size
    UniqueGdi<HFONT> m_underlineFont;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    LPARAM m_notifyLParam = 0;
};

// The label's font: the default GUI font at the height of the dialog's font; without a dialog
// font, the default GUI font (made for the system's DPI) scaled to the DPI.
LOGFONTW LinkLabelLogFont(HFONT dialogFont, UINT dpi);

// Lays out runs word by word in lines of the given width; a word wider than a line is
// broken between characters, and text beyond maxLines ends the last line in "...".
// measure(text) gives a text's width. Pure, for the control and its tests.
template <class Measure>
std::vector<CPPHtmlStatic::Fragment> LayoutRuns(const std::vector<MarkupRun>& runs, int width, int lineHeight,
                                                int maxLines, int alignment, Measure measure);

} // namespace Codeproject

#include "linklabel/Layout.inl"
