#include "framework/WinApp.h"


#include <cstdlib>

#include "framework/SystemCalls.h"
#include "framework/SystemLibrary.h"

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace {
CWinApp* g_app = nullptr;

// Libraries load from the system folder only: never a DLL planted beside the program (it is
// often run from a download folder) or in the current folder, whether this program or the
// shell and dialog code it calls asks for it by name.
void RestrictDllSearchPath()
{
    // From Windows 8 on, and on Windows 7 with its update KB2533623: looked up at run time.
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    const auto setDefaultDllDirectories =
        reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void (*)()>(found));
    if (setDefaultDllDirectories)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    else
        AfxPreloadSystemLibraries(); // later loads by bare name find these, not a planted copy
    // Everywhere: the current folder leaves the search order.
    ::SetDllDirectoryW(L"");
}

} // namespace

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
    RestrictDllSearchPath();
    // The user-interface thread becomes a single-threaded COM apartment before its first
    // shell or COM call (framework/SystemCalls.h), not before: the results need none.
    AfxSetApartmentThread();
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
    const int result = app->InitInstance() ? app->Run() : app->ExitInstance();
    AfxEndComApartment();
    return result;
}
