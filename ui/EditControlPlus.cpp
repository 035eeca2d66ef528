#include "ui/EditControlPlus.h"

namespace MFC {

BEGIN_MESSAGE_MAP(CEditControlPlus, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CEditControlPlus::CEditControlPlus()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_crBackground(::GetSysColor(COLOR_WINDOW))
{
}

HBRUSH CEditControlPlus::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBackground);
    // One brush for all repaints; a new one only when the background colour changes.
    if (!m_brBackground.Holds(m_crBackground))
        m_brBackground.Create(m_crBackground);
    return m_brBackground.Get();
}

} // namespace MFC
