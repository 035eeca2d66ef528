#include <windows.h>

#include "framework/StartupTrace.h"
#include "framework/WinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The start-up benchmark's marks (nothing unless it asks for them).
    AfxStartupMark("main");
    AfxStartupTraceFirstPaint(L"Quillfen Morvane");
    return AfxWinMain(instance);
}
