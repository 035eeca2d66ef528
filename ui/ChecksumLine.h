#pragma once
// CChecksumLine: the line under the digest boxes that tells what the checksum files beside
// the file say about it: the mark of its verdict, then its text, both in the verdict's colour,
// wrapped to its width. Screen readers read its text as its name, as they read the boxes.
#include <string>

#include "framework/Accessible.h"
#include "framework/Wnd.h"
#include "verdict/Verdict.h"

class CChecksumLine : public CWnd, private CAccessibleSource {
public:
    // Creates the line as a hidden child of the parent with the id, with the parent's font, the text and
    // the verdict (Match, Mismatch, or None for a neutral text without a mark), next after
    // insertAfter in the order screen readers and the keyboard follow. False when the window
    // cannot be made.
    bool Create(HWND parent, int id, HWND insertAfter, const std::wstring& text, Verdict verdict);
    // Shows another text and verdict, and tells screen readers of the new name.
    void SetContent(const std::wstring& text, Verdict verdict);
    // Tells screen readers that the line appeared after its dialog: not every system does
    // when a child window is shown.
    void AnnounceShown() const { m_accessible.Notify(EVENT_OBJECT_SHOW); }
    // What screen readers read after the name, and a tip shows while the pointer rests on the
    // line; empty for nothing.
    void SetDescription(const std::wstring& description);
    // The height that the text needs at the width, in the line's font: one line at least.
    int HeightFor(int width) const { return HeightOf(m_text, width); }
    // The height that another text would need.
    int HeightOf(const std::wstring& text, int width) const;
    Verdict GetVerdict() const { return m_verdict; }
    // The colour of the text and the mark.
    COLORREF Colour() const;

protected:
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    // The pointer over a line with a tip is over the line, not through it to the dialog.
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Lays out the mark and the text for a width: the mark's square and the text's rectangle,
    // whose bottom is where that text would end when calculate points to one.
    void Layout(HDC hdc, int width, RECT* mark, RECT* text, const std::wstring* calculate) const;

    // CAccessibleSource
    HWND AccWindow() const override { return m_hWnd; }
    std::wstring AccName(long element) const override;
    std::wstring AccDescription(long) const override { return m_description; }
    long AccRole(long element) const override;
    long AccState(long element) const override;

    std::wstring m_text;
    std::wstring m_description;
    HWND m_tip = nullptr; // the tip window that shows the description, owned by the dialog
    Verdict m_verdict = Verdict::None;
    CAccessibleServer m_accessible{*this};
};
