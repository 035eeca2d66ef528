#include "about/AboutDlg.h"

#include <string>
#include <utility>

#include "about/AboutSettings.h"
#include "crypto/TextFormat.h"
#include "framework/VersionInfo.h"
#include "framework/WinApp.h"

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
    ON_MESSAGE(WM_DPICHANGED, OnDpiChanged)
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

    // The template's icon comes at the system's icon size; the box's DPI may ask for another.
    SetIconForDpi(AfxGetWindowDpi(m_hWnd));

    // The version as the version record gives it, the one Explorer and the installer show.
    const std::wstring version = AfxGetModuleVersionString(AfxGetResourceHandle(), L"ProductVersion");
    if (!version.empty())
        ::SetDlgItemTextW(m_hWnd, IDC_VERSION, (L"Morvane Version " + version).c_str());

    m_ctlDonateLink.SetWindowText(
        FormatText(L"Like this code? <a href=\"%s\">Buy me a beer!</a>", kDonatePageAddress).c_str());
    const std::wstring toolsFormat =
        std::wstring(L"More free tools at <a href=\"%s\">") + kWebSiteHostName + L"</a>.";
    m_ctlToolsLink.SetWindowText(FormatText(toolsFormat.c_str(), kWebSiteAddress).c_str());

    return TRUE; // the focus goes to the OK button
}

void CAboutDlg::SetIconForDpi(UINT dpi)
{
    HWND picture = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child && !picture; child = ::GetWindow(child, GW_HWNDNEXT))
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            picture = child;
    UniqueIcon icon = AfxLoadIconForDpi(AfxGetResourceHandle(), IDR_MAINFRAME, IconSize::Large, dpi);
    if (!picture || !icon)
        return;
    // The control takes the icon's size. The icon it gives back is either the template's,
    // a shared one, or the previous one of this box, which goes below.
    ::SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
    m_icon = std::move(icon);
}

LRESULT CAboutDlg::OnDpiChanged(WPARAM wParam, LPARAM)
{
    // The dialog manager resizes the box and lays out its controls for the new DPI.
    const LRESULT result = Default();
    SetIconForDpi(LOWORD(wParam));
    return result;
}
