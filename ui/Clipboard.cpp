#include "ui/Clipboard.h"

#include <cstring>
#include <vector>

namespace {

// The clipboard, open for the lifetime of this object.
class ClipboardLock {
public:
    explicit ClipboardLock(HWND owner = nullptr) : m_open(::OpenClipboard(owner) != FALSE) {}
    ~ClipboardLock()
    {
        if (m_open)
            ::CloseClipboard();
    }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;
    explicit operator bool() const { return m_open; }

private:
    bool m_open;
};

// A global memory block, locked for the lifetime of this object.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : m_block(block), m_data(block ? ::GlobalLock(block) : nullptr) {}
    ~GlobalLockGuard()
    {
        if (m_data)
            ::GlobalUnlock(m_block);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* Data() const { return m_data; }

private:
    HGLOBAL m_block;
    void* m_data;
};

CString FromAnsi(const char* text, size_t length)
{
    if (length == 0)
        return CString();
    const int units = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (units <= 0)
        return CString();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(length), &wide[0], units);
    return CString(std::move(wide));
}

std::string ToAnsi(const CString& text)
{
    if (text.IsEmpty())
        return std::string();
    const int bytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string ansi(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, text.GetLength(), &ansi[0], bytes, nullptr, nullptr);
    return ansi;
}

// The text of the clipboard, which the caller has open, into *text. False when the clipboard
// offers text that could not be had (its owner failed to render it, or the block cannot be
// locked): that read has not seen the clipboard's content.
bool ReadOpenClipboard(size_t maxBytes, CString* text)
{
    *text = CString();
    HANDLE block = ::GetClipboardData(CF_TEXT);
    GlobalLockGuard lock(block);
    const char* data = static_cast<const char*>(lock.Data());
    if (!data)
        return !::IsClipboardFormatAvailable(CF_TEXT);
    // The text ends at its first NUL, and never beyond the block.
    size_t limit = ::GlobalSize(block);
    if (limit > maxBytes)
        limit = maxBytes;
    const void* nul = std::memchr(data, '\0', limit);
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : limit;
    // Sizes beyond what the conversion takes cannot be a digest either.
    *text = FromAnsi(data, length > 0x7FFFFFFF ? 0x7FFFFFFF : length);
    return true;
}

} // namespace

CString GetClipboardText(size_t maxBytes)
{
    ClipboardLock clipboard;
    CString text;
    if (clipboard)
        ReadOpenClipboard(maxBytes, &text);
    return text;
}

CString CClipboardTextReader::Read()
{
    // Every change of the content moves the sequence number on; 0 means it cannot be had.
    if (m_valid && m_sequence != 0 && ::GetClipboardSequenceNumber() == m_sequence)
        return m_text;
    ClipboardLock clipboard;
    if (!clipboard)
        return CString(); // busy: empty for now, and the next read tries again
    // Taken while the clipboard is open, where no change can come between it and the read.
    const DWORD sequence = ::GetClipboardSequenceNumber();
    CString text;
    m_valid = ReadOpenClipboard(m_maxBytes, &text);
    m_sequence = sequence;
    m_text = text;
    return text;
}

void SetClipboardText(CString text, HWND owner)
{
    ClipboardLock clipboard(owner);
    if (!clipboard)
        return;
    ::EmptyClipboard();
    const std::string ansi = ToAnsi(text);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, ansi.size() + 1);
    if (!block)
        return;
    {
        GlobalLockGuard lock(block);
        if (!lock.Data()) {
            ::GlobalFree(block);
            return;
        }
        std::memcpy(lock.Data(), ansi.c_str(), ansi.size() + 1);
    }
    // On success the block belongs to the clipboard; otherwise it is still ours.
    if (!::SetClipboardData(CF_TEXT, block))
        ::GlobalFree(block);
}
