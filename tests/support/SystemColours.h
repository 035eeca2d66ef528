#pragma once
// A theme chosen for the lifetime of this object: the system's window and window-text
// colours, put back as they were at the end.
#include <windows.h>

class SystemColours {
public:
    SystemColours(COLORREF window, COLORREF text)
        : m_previous{::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOWTEXT)}
    {
        const COLORREF chosen[] = {window, text};
        ::SetSysColors(2, kIndices, chosen);
    }
    ~SystemColours() { ::SetSysColors(2, kIndices, m_previous); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

private:
    static constexpr INT kIndices[2] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
    COLORREF m_previous[2];
};
