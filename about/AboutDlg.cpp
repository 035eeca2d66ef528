#include "about/AboutDlg.h"

#include <string>

#include "about/AboutSettings.h"
#include "crypto/TextFormat.h"

namespace {

// The host name stands in the second label's format and markup as it is.
constexpr bool IsPlainText(const wchar_t* text)
{
    for (; *text; ++text)
        if (*text == L'%' || *text == L'<' || *text == L'>')
            return false;
    return true;
}
static_assert(IsPlainText(kWebSiteHostName), "the host name must not contain '%', '<' or '>'");

} // namespace

// OK, Enter, Esc and the close box end the dialog by the default handling.
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX, nullptr) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_DONATE_LINK, m_ctlDonateLink);
    DDX_Control(pDX, IDC_TOOLS_LINK, m_ctlToolsLink);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_ctlDonateLink.SetWindowText(
        FormatText(L"Like this code? <a href=\"%s\">Buy me a beer!</a>", kDonatePageAddress).c_str());
    const std::wstring toolsFormat =
        std::wstring(L"More free tools at <a href=\"%s\">") + kWebSiteHostName + L"</a>.";
    m_ctlToolsLink.SetWindowText(FormatText(toolsFormat.c_str(), kWebSiteAddress).c_str());

    return TRUE; // the focus goes to the OK button
}
