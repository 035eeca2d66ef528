#pragma once
// Waiting on a thread that has windows, which must keep answering meanwhile.
#include <windows.h>

// True when the event is set, waiting for it at most the given time while this thread's
// messages are handled. A request to end the thread (WM_QUIT) ends the wait and is left for
// the outer loop. False at once for a null event.
bool WaitHandlingMessages(HANDLE event, DWORD timeoutMs);
