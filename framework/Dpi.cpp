/*
 * Answers DPI questions through user32 functions looked up by name, and falls back to system-wide
 * figures where one is absent. Icon loading takes its sizes from the metrics function, and the
 * window and metrics fallbacks both rest on the system DPI.
 */
#include "framework/Dpi.h"

namespace {

// A function of user32 that this Windows may lack, or null.
template <class Function>
Function User32Function(const char* name)
{
    const FARPROC proc = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
    // Through a function type without parameters, as function pointers convert between types.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

using GetDpiForSystemFunction = UINT(WINAPI*)();
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

} // namespace

UINT AfxGetSystemDpi()
{
    // The lookup runs once, on the first call, and a null result is kept as well.
    static const auto getDpiForSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
    if (getDpiForSystem)
        return getDpiForSystem();
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    if (HDC screen = ::GetDC(nullptr)) {
        const int pixels = ::GetDeviceCaps(screen, LOGPIXELSY);
        if (pixels > 0)
            dpi = static_cast<UINT>(pixels);
        ::ReleaseDC(nullptr, screen);
    }
    return dpi;
}

UINT AfxGetWindowDpi(HWND hwnd)
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // A null window, a missing function or the zero that GetDpiForWindow gives for an invalid
    // window all lead to the system DPI.
    const UINT dpi = getDpiForWindow && hwnd ? getDpiForWindow(hwnd) : 0;
    return dpi ? dpi : AfxGetSystemDpi();
}

int AfxGetSystemMetricsForDpi(int index, UINT dpi)
{
    static const auto getSystemMetricsForDpi =
        User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (getSystemMetricsForDpi)
        return getSystemMetricsForDpi(index, dpi);
    // Only a system-aware program gets here, whose windows all have the system's DPI.
    const UINT systemDpi = AfxGetSystemDpi();
    const int value = ::GetSystemMetrics(index);
    // Scales in proportion: a 32-pixel metric at a system DPI of 96 becomes 48 at 144.
    return dpi == systemDpi ? value : ::MulDiv(value, static_cast<int>(dpi), static_cast<int>(systemDpi));
}

UniqueIcon AfxLoadIconForDpi(HINSTANCE module, UINT resourceId, IconSize size, UINT dpi)
{
    const bool isSmall = size == IconSize::Small;
    const int cx = AfxGetSystemMetricsForDpi(isSmall ? SM_CXSMICON : SM_CXICON, dpi);
    const int cy = AfxGetSystemMetricsForDpi(isSmall ? SM_CYSMICON : SM_CYICON, dpi);
    // Without LR_SHARED the loaded icon belongs to the caller, so UniqueIcon may destroy it.
    return UniqueIcon(static_cast<HICON>(
        ::LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR)));
}
