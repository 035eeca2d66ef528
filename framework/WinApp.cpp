#include "framework/WinApp.h"

#include <cstdlib>

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetResourceHandle()
{
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleW(nullptr);
}

void CCommandLineInfo::ParseParam(const wchar_t* param, BOOL isFlag, BOOL)
{
    if (!isFlag && m_strFileName.IsEmpty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(const wchar_t* appName) : m_strAppName(appName)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run()
{
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return ExitInstance();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    // The runtime has split the command line already: quotes group words and are removed.
    for (int i = 1; i < __argc; ++i) {
        const wchar_t* param = __wargv[i];
        const BOOL isFlag = param[0] == L'-' || param[0] == L'/';
        info.ParseParam(isFlag ? param + 1 : param, isFlag, i + 1 == __argc);
    }
}

int AfxWinMain(HINSTANCE instance)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = instance;
    if (app->m_strAppName.IsEmpty()) {
        wchar_t path[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring name(path, length < MAX_PATH ? length : 0);
        name = name.substr(name.find_last_of(L"\\/") + 1);
        app->m_strAppName = name.substr(0, name.rfind(L'.'));
    }
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
