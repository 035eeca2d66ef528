#pragma once
// The application object, its run and command-line parsing.
#include <windows.h>

#include "framework/CmdTarget.h"
#include "framework/String.h"

class CWnd;

// What the command line asked for. Derived classes take each parameter in ParseParam.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing = -1 };
    virtual ~CCommandLineInfo() = default;
    // One parameter, without its leading '-' or '/' when isFlag is TRUE.
    virtual void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast);

    int m_nShellCommand = FileNew;
    CString m_strFileName;
};

constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget {
public:
    // With no name, the application is named after the executable's base name.
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // The message loop, for applications whose InitInstance returns TRUE.
    virtual int Run();

    // Records the registry key for profile settings; this program stores none.
    void SetRegistryKey(const wchar_t* key) { m_strRegistryKey = key; }
    void ParseCommandLine(CCommandLineInfo& info);
    void OnHelp() {}

    HINSTANCE m_hInstance = nullptr;
    CString m_strAppName;
    CString m_strRegistryKey;
    CWnd* m_pMainWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetResourceHandle();
// Nothing to prepare: the program hosts no ActiveX controls.
inline void AfxEnableControlContainer() {}
// Runs the application object; called from the executable's entry point. Before anything
// else it restricts the DLL search path to the system folder and makes the thread a
// single-threaded COM apartment.
int AfxWinMain(HINSTANCE instance);
