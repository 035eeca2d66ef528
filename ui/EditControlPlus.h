#pragma once
// CEditControlPlus: an edit control drawn in colours its owner sets. The owner writes
// m_crText and m_crBackground and invalidates the control; the control answers the
// control-colour notification its parent reflects back to it. A colour that is still the
// system's (window text, window background) follows the system when the user changes it,
// for instance to a high-contrast theme.
#include "framework/Gdi.h"
#include "framework/Wnd.h"

namespace MFC {

class CEditControlPlus : public CEdit {
public:
    CEditControlPlus();

    COLORREF m_crText;
    COLORREF m_crBackground;
    CSolidBrush m_brBackground; // created at the first paint, replaced when the colour changes

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()

private:
    // The system colours as last seen: a colour equal to its system colour follows it.
    COLORREF m_crSystemText;
    COLORREF m_crSystemBackground;
};

} // namespace MFC
