/* A library that nobody should load: it stands for a DLL planted in a download folder. */
#include <windows.h>

__declspec(dllexport) int Planted(void)
{
    return 1;
}
