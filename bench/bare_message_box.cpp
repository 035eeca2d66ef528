// The floor of startup-bench: a program that only shows a message box with the results
// dialog's caption, and traces its start as Morvane does (framework/StartupTrace.h).
#include <windows.h>

#include "framework/StartupTrace.h"

int wmain()
{
    AfxStartupMark("main");
    AfxStartupTraceFirstPaint(L"Quillfen Morvane");
    return ::MessageBoxW(nullptr, L"Below are the hashes for 'small.zip'.", L"Quillfen Morvane", MB_OK);
}
