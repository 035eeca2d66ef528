#pragma once
// Waiting on a thread that has windows, which must keep answering meanwhile, and telling such
// a thread that a task on another thread has ended.
#include <windows.h>

// True when the event is set, waiting for it at most the given time while this thread's
// messages are handled. A request to end the thread (WM_QUIT) ends the wait and is left for
// the outer loop. False at once for a null event.
bool WaitHandlingMessages(HANDLE event, DWORD timeoutMs);

// The end of a task that runs on a thread of its own: a flag, an event, and a message posted
// to the window that follows the task. What the task leaves is written before Finish and read
// only once Finished is true.
class CTaskEnd {
public:
    CTaskEnd();
    ~CTaskEnd();
    CTaskEnd(const CTaskEnd&) = delete;
    CTaskEnd& operator=(const CTaskEnd&) = delete;

    // Whether the event could be made: without it the task must run before its owner returns.
    bool HasEvent() const { return m_event != nullptr; }
    // On the task's thread, once its result is written: marks the end, sets the event and
    // posts the followers' message.
    void Finish();
    bool Finished() const;
    // True when the task has ended, waiting for it at most the given time while this thread's
    // messages are handled.
    bool WaitHandlingMessages(DWORD timeoutMs) const;
    // From now on posts doneMessage (wParam and lParam 0) to the window once the task has
    // ended. A null window stops the post. True when it has ended already: then no message
    // comes.
    bool Follow(HWND window, UINT doneMessage);

private:
    HANDLE m_event;
    mutable SRWLOCK m_guard = SRWLOCK_INIT; // guards the fields below
    bool m_done = false;
    HWND m_window = nullptr;
    UINT m_message = 0;
};
