#pragma once
// CPPHtmlStatic: a static control that shows its window text as markup (see Markup.h) with
// links. A link under the pointer is underlined and shows the hand cursor; a left click on
// an href link opens its target with the shell, on a msg link it sends the notification
// target's message with wParam pointing to the msg value (valid during the call only).
// The text stands in the default GUI font at the size of the font that the label's dialog
// gives it, which the dialog manager makes for the dialog's DPI: so the text fits the
// dialog's layout at any display scale. The label lays itself out again whenever that font,
// its size or its DPI changes.
// From the keyboard, Tab moves through the links (the label is a tab stop while it has
// any) and Enter or Space does what a click does. Screen readers see the shown text as the
// label's name and each link as an element with the link role.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/Accessible.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "linklabel/Markup.h"
#include "linklabel/TextAdvances.h"

namespace Codeproject {

class CPPHtmlStatic : public CWnd, private CAccessibleSource {
public:
    // Where msg links report a click. A null window or message 0 sends nothing.
    void SetNotifyTarget(HWND window, UINT message, LPARAM lParam = 0)
    {
        m_notifyWindow = window;
        m_notifyMessage = message;
        m_notifyLParam = lParam;
    }

    // The msg value that a click is being reported with, while the notification is being
    // sent (the very pointer sent as wParam); null at any other time. A receiver that can
    // be reached by other programs tells its labels' own notifications by it.
    const wchar_t* NotifyingText() const { return m_notifying; }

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
    // Draws the label into the context given, as it paints itself.
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    // Posted by a screen reader's default action: wParam is the link's run.
    LRESULT OnActivateLinkLater(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // What a click on the link does: opens an href with the shell, or sends a msg to the
    // notification target. Keys and screen readers come here too. -1 does nothing.
    void ActivateLink(int run);
    // The runs that are links, in order: the element number of a link is its position
    // here plus one.
    std::vector<size_t> LinkRuns() const;
    // The link after (step 1) or before (step -1) the run, or -1.
    int NextLink(int run, int step) const;
    long ElementOf(int run) const;
    int RunOf(long element) const;
    void SetFocusLink(int run);
    void DrawFocusMark(HDC hdc) const;
    void Parse();
    // Lays the text out for the label's size and DPI, in a context of its own.
    void Relayout();
    // Lays the text out, measuring each piece in the font that its run is drawn in now.
    void Layout(HDC hdc);
    void Draw(HDC hdc);
    // Index of the link run under the client point, or -1.
    int LinkAt(POINT point) const;
    void SetHover(int run);
    // The font of the text (see LinkLabelLogFont), and its underlined form for the link
    // under the pointer.
    HFONT TextFont();
    HFONT UnderlineFont();
    // Whether the run is the link under the pointer, drawn underlined.
    bool IsHot(size_t run) const;

    // CAccessibleSource: the label and its links as screen readers see them.
    HWND AccWindow() const override { return m_hWnd; }
    long AccChildCount() const override;
    std::wstring AccName(long element) const override;
    std::wstring AccValue(long element) const override;
    long AccRole(long element) const override;
    long AccState(long element) const override;
    std::wstring AccDefaultAction(long element) const override;
    bool AccDoDefaultAction(long element) override;
    bool AccTakeFocus(long element) override;
    bool AccLocation(long element, RECT* screen) const override;
    long AccHitTest(POINT screen) const override;
    long AccFocus() const override;

    std::vector<MarkupRun> m_runs;
    std::vector<Fragment> m_fragments;
    int m_hover = -1;
    int m_focus = -1; // the link that the keyboard acts on while the label has the focus
    bool m_tracking = false;
    LOGFONTW m_font{};               // what the fonts below are made from
    bool m_fontMade = false;
    UniqueGdi<HFONT> m_scaledFont;   // none when the stock font itself has the size
    UniqueGdi<HFONT> m_underlineFont;
    CTextAdvances m_advances;        // of the label's fonts
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    LPARAM m_notifyLParam = 0;
    CAccessibleServer m_accessible{*this};
    const wchar_t* m_notifying = nullptr;
};

// The label's font: the default GUI font at the height of the dialog's font; without a dialog
// font, the default GUI font (made for the system's DPI) scaled to the DPI.
LOGFONTW LinkLabelLogFont(HFONT dialogFont, UINT dpi);

// Lays out runs word by word in lines of the given width; a word wider than a line is
// broken between characters, and text beyond maxLines ends the last line in "...".
// measure(run, text) or measure(text) gives the width of a text of a run. Pure, for the
// control and its tests.
template <class Measure>
std::vector<CPPHtmlStatic::Fragment> LayoutRuns(const std::vector<MarkupRun>& runs, int width, int lineHeight,
                                                int maxLines, int alignment, Measure measure);

} // namespace Codeproject

#include "linklabel/Layout.inl"
