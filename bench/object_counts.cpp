// Prints the kernel handle, GDI object and USER object counts of the process that shows
// the results dialog, and its private bytes.
#include <windows.h>
#include <psapi.h>

#include <cstdio>

int wmain()
{
    HWND dialog = ::FindWindowW(L"#32770", L"Quillfen Morvane");
    DWORD pid = 0;
    ::GetWindowThreadProcessId(dialog, &pid);
    HANDLE process = dialog ? ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid) : nullptr;
    if (!process)
        return 1;
    DWORD handles = 0;
    ::GetProcessHandleCount(process, &handles);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
    std::printf("handles %lu gdi %lu user %lu private_kib %lu\n", handles, ::GetGuiResources(process, GR_GDIOBJECTS),
                ::GetGuiResources(process, GR_USEROBJECTS), static_cast<unsigned long>(memory.PrivateUsage / 1024));
    ::CloseHandle(process);
    return 0;
}
