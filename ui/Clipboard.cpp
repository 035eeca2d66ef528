#include "ui/Clipboard.h"

#include <cstring>
#include <iterator>
#include <cwchar>
#include <string>

namespace {

// The clipboard, open for the lifetime of this object.
class ClipboardLock {
public:
    explicit ClipboardLock(HWND owner = nullptr) : m_open(::OpenClipboard(owner) != FALSE) {}
    // Tries again while another program holds the clipboard, for up to the time given.
    ClipboardLock(HWND owner, unsigned patienceMs) : m_open(::OpenClipboard(owner) != FALSE)
    {
        const ULONGLONG end = ::GetTickCount64() + patienceMs;
        while (!m_open && ::GetTickCount64() < end) {
            ::Sleep(10);
            m_open = ::OpenClipboard(owner) != FALSE;
        }
    }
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
bool ReadOpenClipboard(size_t maxUnits, CString* text)
{
    *text = CString();
    HANDLE block = ::GetClipboardData(CF_UNICODETEXT);
    GlobalLockGuard lock(block);
    const wchar_t* data = static_cast<const wchar_t*>(lock.Data());
    if (!data)
        return !::IsClipboardFormatAvailable(CF_UNICODETEXT);
    // The text ends at its first NUL, and never beyond the block.
    size_t limit = ::GlobalSize(block) / sizeof(wchar_t);
    if (limit > maxUnits)
        limit = maxUnits;
    const wchar_t* nul = std::wmemchr(data, L'\0', limit);
    const size_t length = nul ? static_cast<size_t>(nul - data) : limit;
    *text = CString(std::wstring(data, length));
    return true;
}

} // namespace

CString GetClipboardText(size_t maxUnits)
{
    ClipboardLock clipboard;
    CString text;
    if (clipboard)
        ReadOpenClipboard(maxUnits, &text);
    return text;
}

bool CClipboardTextReader::Unread() const
{
    if (m_busy || (!m_valid && m_renderFailures == 0))
        return true;
    return m_renderFailures > 0 && m_renderFailures <= std::size(kClipboardRenderRetryMs) &&
           m_clock() - m_firstRenderFailure >= kClipboardRenderRetryMs[m_renderFailures - 1];
}

const CString& CClipboardTextReader::Read(bool* changed)
{
    bool dummy = false;
    bool& different = changed ? *changed : dummy;
    different = false;
    // Every change of the content moves the sequence number on; 0 means it cannot be had.
    const DWORD sequence = ::GetClipboardSequenceNumber();
    if (m_valid && m_sequence != 0 && sequence == m_sequence)
        return m_text;
    // A text its owner failed to render: tried again at the times set, then left until the
    // content changes.
    if (m_renderFailures > 0 && sequence == m_sequence && sequence != 0 && !Unread())
        return m_text;
    ClipboardLock clipboard;
    if (!clipboard) {
        // Busy: the text from before for a moment, then none, and every read tries again.
        const ULONGLONG now = m_clock();
        if (!m_busy) {
            m_busy = true;
            m_busySince = now;
            m_keptWhileBusy = !m_text.IsEmpty();
        }
        if (m_keptWhileBusy && now - m_busySince >= kClipboardBusyKeepMs) {
            m_keptWhileBusy = false;
            m_text = CString();
            different = true;
        }
        return m_text;
    }
    m_busy = false;
    const bool rendered = ReadOpenClipboard(m_maxUnits, &m_text);
    // Taken after the read while the clipboard is still open: no other program can change it
    // meanwhile, but opening it may itself have brought the content in and moved the number
    // on (Wine's bridge takes in the X clipboard's text when a program opens the clipboard:
    // the number reads 0 before, then 4). Taken before, the number would differ at the next
    // tick, and the same text would be read and judged again at every one.
    const DWORD after = ::GetClipboardSequenceNumber();
    if (rendered) {
        m_renderFailures = 0;
    } else if (m_renderFailures == 0 || after != m_sequence) {
        m_renderFailures = 1;
        m_firstRenderFailure = m_clock();
    } else {
        ++m_renderFailures;
    }
    m_sequence = after;
    m_valid = rendered;
    different = true;
    return m_text;
}

void SetClipboardText(CString text, HWND owner, unsigned patienceMs)
{
    ClipboardLock clipboard(owner, patienceMs);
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
