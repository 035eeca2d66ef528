#pragma once
// CAboutDlg: the About box, with the version, the copyright notice and two web links.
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
    DECLARE_MESSAGE_MAP()

    Codeproject::CPPHtmlStatic m_ctlDonateLink;
    Codeproject::CPPHtmlStatic m_ctlToolsLink;
};
