#pragma once
// Small GDI wrappers.
#include <windows.h>

#include <memory>
#include <type_traits>

// A device context the caller owns; this only wraps it.
class CDC {
public:
    explicit CDC(HDC hdc = nullptr) : m_hDC(hdc) {}
    HDC GetSafeHdc() const { return m_hDC; }
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }

    HDC m_hDC;
};

// BeginPaint/EndPaint for one WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND hwnd) : CDC(::BeginPaint(hwnd, &m_ps)), m_hWnd(hwnd) {}
    ~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

// Owner of one GDI object of any kind (brush, font, ...), deleted with DeleteObject.
struct GdiObjectDeleter {
    void operator()(void* object) const { ::DeleteObject(static_cast<HGDIOBJ>(object)); }
};
template <class Handle>
using UniqueGdi = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

// A solid brush that remembers the colour it was created for.
class CSolidBrush {
public:
    HBRUSH Get() const { return m_brush.get(); }
    bool Holds(COLORREF color) const { return m_brush && m_color == color; }
    // Replaces the held brush with one of the given colour; null when creation fails.
    HBRUSH Create(COLORREF color)
    {
        m_brush.reset(::CreateSolidBrush(color));
        m_color = color;
        return Get();
    }

private:
    UniqueGdi<HBRUSH> m_brush;
    COLORREF m_color = 0;
};
