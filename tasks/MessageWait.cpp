/*
 * Lets a thread with windows wait for an event while it dispatches its messages, and tells it when
 * a task ends. The flag under the lock decides; the event and the posted message only wake. Finish
 * sets the flag before both, so whoever is woken finds Finished true.
 */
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
        // Past the end, end - now would wrap to a huge wait.
        if (now >= end)
            return false;
        ::MsgWaitForMultipleObjectsEx(1, &event, static_cast<DWORD>(end - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The peek took WM_QUIT off the queue, so it is posted again.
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

CTaskEnd::CTaskEnd() : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CTaskEnd::~CTaskEnd()
{
    if (m_event)
        ::CloseHandle(m_event);
}

void CTaskEnd::Finish()
{
    ::AcquireSRWLockExclusive(&m_guard);
    m_done = true;
    HWND target = m_window;
    const UINT message = m_message;
    ::ReleaseSRWLockExclusive(&m_guard);
    if (m_event)
        ::SetEvent(m_event);
    if (target)
        ::PostMessageW(target, message, 0, 0);
}

bool CTaskEnd::Finished() const
{
    ::AcquireSRWLockShared(&m_guard);
    const bool done = m_done;
    ::ReleaseSRWLockShared(&m_guard);
    return done;
}

bool CTaskEnd::WaitHandlingMessages(DWORD timeoutMs) const
{
    // The event is set once the flag is; without an event the task ended before its owner
    // returned.
    return Finished() || (::WaitHandlingMessages(m_event, timeoutMs) && Finished());
}

bool CTaskEnd::Follow(HWND window, UINT doneMessage)
{
    ::AcquireSRWLockExclusive(&m_guard);
    m_window = window;
    m_message = doneMessage;
    // Read under the lock that stores the window: Finish either came before and is reported here,
    // or comes later and posts.
    const bool done = m_done;
    ::ReleaseSRWLockExclusive(&m_guard);
    return done;
}
