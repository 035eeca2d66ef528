#pragma once
// CMorvaneApp: the program's run, from the file's choice to the results dialog.
#include "framework/WinApp.h"
#include "tasks/HashState.h"

// Every parameter is a file path; the last one counts.
class CMorvaneCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) override;
    CString m_strPath;
};

class CMorvaneApp : public CWinApp, public CHashState {
public:
    CMorvaneApp() = default;
    BOOL InitInstance() override;
    DECLARE_MESSAGE_MAP()
};

extern CMorvaneApp theApp;
