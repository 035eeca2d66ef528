#include "TestClipboard.h"

#include <cstring>

namespace {
bool PutBlock(UINT format, HANDLE data)
{
    // Up to five seconds: Wine's bridge to the X clipboard may hold it for a moment, and then
    // opening, emptying or setting it fails. The data stays the caller's until a set succeeds,
    // so it is offered again.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (::OpenClipboard(nullptr)) {
            const bool put = ::EmptyClipboard() && (!data || ::SetClipboardData(format, data));
            ::CloseClipboard();
            if (put)
                return true;
        }
        ::Sleep(10);
    }
    return false;
}
} // namespace

bool ClipboardPutUnicode(const std::wstring& text)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(block);
    return PutBlock(CF_UNICODETEXT, block);
}

bool ClipboardPutAnsi(const std::string& bytes)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(::GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    ::GlobalUnlock(block);
    return PutBlock(CF_TEXT, block);
}

bool ClipboardPutImage()
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    ::ReleaseDC(nullptr, screen);
    return PutBlock(CF_BITMAP, bitmap);
}

bool ClipboardEmpty()
{
    return PutBlock(0, nullptr);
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
