#include "ui/EditControlPlus.h"

namespace MFC {

BEGIN_MESSAGE_MAP(CEditControlPlus, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {
// A colour that is still the system colour it was last seen as takes the system's current one.
void FollowSystemColour(COLORREF& colour, COLORREF& lastSeen, int index)
{
    const COLORREF now = ::GetSysColor(index);
    if (colour == lastSeen)
        colour = now;
    lastSeen = now;
}
} // namespace

CEditControlPlus::CEditControlPlus()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_crBackground(::GetSysColor(COLOR_WINDOW)),
      m_crSystemText(m_crText), m_crSystemBackground(m_crBackground)
{
}

HBRUSH CEditControlPlus::CtlColor(CDC* pDC, UINT)
{
    // At every paint: after a change of the system colours the whole screen repaints.
    FollowSystemColour(m_crText, m_crSystemText, COLOR_WINDOWTEXT);
    FollowSystemColour(m_crBackground, m_crSystemBackground, COLOR_WINDOW);
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBackground);
    // One brush for all repaints; a new one only when the background colour changes.
    if (!m_brBackground.Holds(m_crBackground))
        m_brBackground.Create(m_crBackground);
    return m_brBackground.Get();
}

} // namespace MFC
