// The floor of idle-bench: a bare dialog with a 50 ms timer that does nothing, which is what
// any program that polls as the results dialog does costs under Wine before it does any work.
// It stays open until it is ended. It is the dialog floor of startup-bench too, and traces its
// start as Morvane does (framework/StartupTrace.h).
#include <windows.h>

#include "framework/StartupTrace.h"

namespace {

INT_PTR CALLBACK BareDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        ::SetTimer(dialog, 1, 50, nullptr);
        return TRUE;
    case WM_TIMER:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            ::EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int wmain()
{
    AfxStartupMark("main");
    AfxStartupTraceFirstPaint(L"Bare dialog");
    // An in-memory template: no controls, a caption, no menu, the default class.
    alignas(DWORD) WORD buffer[64] = {};
    DLGTEMPLATE* dialog = reinterpret_cast<DLGTEMPLATE*>(buffer);
    dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
    dialog->x = 10;
    dialog->y = 10;
    dialog->cx = 200;
    dialog->cy = 100;
    WORD* p = reinterpret_cast<WORD*>(dialog + 1);
    *p++ = 0; // no menu
    *p++ = 0; // the dialog class
    for (const wchar_t* title = L"Bare dialog";; ++title) {
        *p++ = static_cast<WORD>(*title);
        if (!*title)
            break;
    }
    return static_cast<int>(::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog, nullptr, BareDialogProc, 0));
}
