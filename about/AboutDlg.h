#pragma once
// CAboutDlg: the About box, with the version, the copyright notice and two web links.
#include "framework/Dpi.h"
#include "framework/Wnd.h"
#include "linklabel/PPHtmlStatic.h"
#include "res/resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;
    enum { IDD = IDD_ABOUTBOX };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Puts the two links into the labels.
    BOOL OnInitDialog() override;
    // The box moved to a monitor of another DPI: the system lays it out again; the icon
    // follows.
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    Codeproject::CPPHtmlStatic m_ctlDonateLink;
    Codeproject::CPPHtmlStatic m_ctlToolsLink;

private:
    // Shows the application icon at the large icon size of the DPI.
    void SetIconForDpi(UINT dpi);

    UniqueIcon m_icon; // the icon shown, at the box's DPI
};
