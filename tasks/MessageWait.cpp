#include "tasks/MessageWait.h"

namespace {
bool IsSet(HANDLE event)
{
    return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}
} // namespace

bool WaitHandlingMessages(HANDLE event, DWORD timeoutMs)
{
    if (!event)
        return false;
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!IsSet(event)) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            return false;
        ::MsgWaitForMultipleObjectsEx(1, &event, static_cast<DWORD>(end - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return IsSet(event);
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return true;
}
