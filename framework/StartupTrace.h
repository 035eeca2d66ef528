#pragma once
// Marks of how far the program's start has come, for the start-up benchmark: nothing at all
// unless MORVANE_STARTUP_TRACE names a file when the process starts. Each mark appends a line
// "PHASE TICKS" to that file, TICKS being the performance counter (the same clock in every
// process of the system); the first paint of the window of the caption given, once every paint
// it caused has been handled, writes the mark "painted" and sets the event
// kStartupTraceEvent.
#include <windows.h>

constexpr wchar_t kStartupTraceEvent[] = L"Local\\morvane-startup-trace";

// Whether the process traces its start.
bool AfxStartupTracing();
// Appends the mark when tracing.
void AfxStartupMark(const char* phase);
// When tracing: from now on this thread watches for the first paint of a top-level window of
// the caption (which it keeps), and writes "painted" once that paint and the ones it caused
// are handled.
void AfxStartupTraceFirstPaint(const wchar_t* caption);
