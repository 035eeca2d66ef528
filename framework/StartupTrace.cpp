#include "framework/StartupTrace.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// The trace file, opened once on the first mark; INVALID_HANDLE_VALUE when not tracing.
HANDLE TraceFile()
{
    static const HANDLE file = [] {
        wchar_t path[MAX_PATH];
        const DWORD length = ::GetEnvironmentVariableW(L"MORVANE_STARTUP_TRACE", path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return INVALID_HANDLE_VALUE;
        return ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }();
    return file;
}

const wchar_t* g_caption = nullptr;
HHOOK g_hook = nullptr;
UINT_PTR g_timer = 0;

// A timer's message comes only once no paint is pending: every paint that the first one
// caused (the controls') has been handled by then.
void CALLBACK AfterPaints(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    AfxStartupMark("painted");
    if (HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, kStartupTraceEvent)) {
        ::SetEvent(event);
        ::CloseHandle(event);
    }
}

LRESULT CALLBACK WatchPaints(int code, WPARAM wParam, LPARAM lParam)
{
    // Paints are taken from the queue, not sent: the hook on messages taken sees them.
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && message && message->message == WM_PAINT && !g_timer && g_caption &&
        !::GetParent(message->hwnd)) {
        wchar_t caption[128] = {};
        ::GetWindowTextW(message->hwnd, caption, 128);
        if (std::wcscmp(caption, g_caption) == 0) {
            g_timer = ::SetTimer(nullptr, 0, 0, AfterPaints);
            ::UnhookWindowsHookEx(g_hook);
            g_hook = nullptr;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

bool AfxStartupTracing()
{
    return TraceFile() != INVALID_HANDLE_VALUE;
}

void AfxStartupMark(const char* phase)
{
    HANDLE file = TraceFile();
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    char line[96];
    const int length = std::snprintf(line, sizeof(line), "%s %lld\n", phase, static_cast<long long>(now.QuadPart));
    if (length > 0 && static_cast<size_t>(length) < sizeof(line)) {
        DWORD written = 0;
        ::WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    }
}

void AfxStartupTraceFirstPaint(const wchar_t* caption)
{
    if (!AfxStartupTracing() || g_hook)
        return;
    g_caption = caption;
    g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, WatchPaints, nullptr, ::GetCurrentThreadId());
}
