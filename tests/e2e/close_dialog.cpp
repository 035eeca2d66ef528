// For unattended runs of tools/run:
//   close_dialog          closes every results dialog on the display with OK
//   close_dialog --rect   prints the results dialog's screen rectangle as WxH+X+Y
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wcscmp(argv[1], L"--rect") == 0) {
        RECT r{};
        HWND dialog = ::FindWindowW(L"#32770", L"Quillfen Morvane");
        if (!dialog || !::GetWindowRect(dialog, &r))
            return 1;
        std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        return 0;
    }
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
