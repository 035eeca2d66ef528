// Closes every results dialog on the display with OK: the end of an unattended tools/run.
#include <windows.h>

int wmain()
{
    HWND dialog;
    while ((dialog = ::FindWindowW(L"#32770", L"Quillfen Morvane")) != nullptr) {
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 100 && ::IsWindow(dialog); ++i)
            ::Sleep(50);
        if (::IsWindow(dialog))
            return 1;
    }
    return 0;
}
