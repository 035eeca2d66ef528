#pragma once
// Display DPI: of the system, of a window, and system metrics and icons for a DPI. The
// functions that Windows 10 added for monitors of their own DPI are looked up at run time;
// where they are missing the program is system-aware and every window has the system's DPI.
#include <windows.h>

#include <memory>
#include <type_traits>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
// Sent to each child window once its top-level window has handled WM_DPICHANGED.
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

// The DPI that the system's own fonts and metrics are made for.
UINT AfxGetSystemDpi();
// The DPI that the window is laid out and drawn for.
UINT AfxGetWindowDpi(HWND hwnd);
// GetSystemMetrics as it is at the DPI.
int AfxGetSystemMetricsForDpi(int index, UINT dpi);

// Owner of an icon that the program made or loaded at a size of its own, destroyed with
// DestroyIcon (never a shared icon).
struct IconDeleter {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

enum class IconSize { Small, Large };
// The icon resource at the size of a small (SM_CXSMICON) or large (SM_CXICON) icon at the
// DPI; empty when it cannot be loaded.
UniqueIcon AfxLoadIconForDpi(HINSTANCE module, UINT resourceId, IconSize size, UINT dpi);
