#pragma once
// CDigestBox: a digest box of the results dialog. It is the colour edit control, and it
// also shows the verdict without needing colour: right beside the box, a check mark for a
// match or a cross for a mismatch, drawn in the box's text colour, and nothing without a
// verdict. The mark stands outside the box so that it takes no room from the digest text.
// Screen readers get the digest's name and the verdict as the box's name and the digest
// text as its value, and hear when the verdict changes.
#include <string>

#include "framework/Accessible.h"
#include "ui/EditControlPlus.h"
#include "verdict/Verdict.h"

// Draws the mark of a verdict into the top-left square of the rectangle, in the colour: a
// check mark for a match, a cross for a mismatch, nothing without a verdict.
void DrawVerdictMark(HDC hdc, const RECT& r, Verdict verdict, COLORREF colour);

class CDigestBox : public MFC::CEditControlPlus, private CAccessibleSource {
public:
    // The digest's name as screen readers say it ("MD5").
    explicit CDigestBox(const wchar_t* digest) : m_strDigest(digest) {}

    Verdict GetVerdict() const { return m_verdict; }
    // Takes the verdict; the mark shows it at its next repaint, which the change brings
    // about. Screen readers hear of a change at once. True when the verdict changed.
    bool SetVerdict(Verdict verdict);
    // The window of the mark, beside the box in the same parent; hidden while there is no
    // verdict. Null before the box is bound to its window.
    HWND MarkWindow() const { return m_mark.m_hWnd; }

protected:
    void PreSubclassWindow() override;
    LRESULT OnWindowPosChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The mark: a small window of its own that paints the box's verdict.
    class CMark : public CWnd {
    public:
        explicit CMark(const CDigestBox& box) : m_box(box) {}

    protected:
        LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
        LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
        DECLARE_MESSAGE_MAP()

    private:
        const CDigestBox& m_box;
    };

    // Puts the mark in the middle of the room between the box and its parent's right edge.
    void PlaceMark();

    // CAccessibleSource
    HWND AccWindow() const override { return m_hWnd; }
    std::wstring AccName(long element) const override;
    std::wstring AccValue(long element) const override;
    long AccRole(long element) const override;
    long AccState(long element) const override;

    std::wstring m_strDigest;
    Verdict m_verdict = Verdict::None;
    CMark m_mark{*this};
    CAccessibleServer m_accessible{*this};
};
