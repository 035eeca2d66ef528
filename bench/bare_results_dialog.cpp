// A floor of startup-bench: the results dialog's own template, with the program's manifest
// (the common controls of version 6, as Morvane loads them) and resources, shown by a dialog
// procedure that does nothing: what the dialog costs to create and paint before any of the
// program's work. Traces its start as Morvane does (framework/StartupTrace.h).
#include <windows.h>
#include <commctrl.h>

#include "framework/StartupTrace.h"
#include "res/resource.h"

namespace {

INT_PTR CALLBACK BareResultsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(dialog, 0);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

} // namespace

int wmain()
{
    AfxStartupMark("main");
    AfxStartupTraceFirstPaint(L"Quillfen Morvane");
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    return static_cast<int>(::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MORVANE_DIALOG), nullptr,
                                              BareResultsProc, 0));
}
