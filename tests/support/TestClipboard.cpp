#include "TestClipboard.h"

#include <cstring>

namespace {
void PutBlock(UINT format, HANDLE data)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            if (data)
                ::SetClipboardData(format, data);
            ::CloseClipboard();
            return;
        }
        ::Sleep(10);
    }
}
} // namespace

void ClipboardPutUnicode(const std::wstring& text)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(block);
    PutBlock(CF_UNICODETEXT, block);
}

void ClipboardPutAnsi(const std::string& bytes)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(::GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    ::GlobalUnlock(block);
    PutBlock(CF_TEXT, block);
}

void ClipboardPutImage()
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    ::ReleaseDC(nullptr, screen);
    PutBlock(CF_BITMAP, bitmap);
}

void ClipboardEmpty()
{
    PutBlock(0, nullptr);
}

std::string ClipboardAnsi()
{
    std::string text = "(none)";
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::OpenClipboard(nullptr)) {
            if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
                text = static_cast<const char*>(::GlobalLock(block));
                ::GlobalUnlock(block);
            }
            ::CloseClipboard();
            break;
        }
        ::Sleep(10);
    }
    return text;
}
