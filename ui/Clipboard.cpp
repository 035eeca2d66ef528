#include "ui/Clipboard.h"

#include "ui/Verdict.h"

#include <cstring>
#include <vector>

namespace {

// The clipboard, open for the lifetime of this object.
class ClipboardLock {
public:
    ClipboardLock() : m_open(::OpenClipboard(nullptr) != FALSE) {}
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

// The text of the clipboard, which the caller has open.
CString ReadOpenClipboard(size_t maxBytes)
{
    HANDLE block = ::GetClipboardData(CF_TEXT);
    GlobalLockGuard lock(block);
    const char* text = static_cast<const char*>(lock.Data());
    if (!text)
        return CString();
    // The text ends at its first NUL, and never beyond the block.
    size_t limit = ::GlobalSize(block);
    if (limit > maxBytes)
        limit = maxBytes;
    const void* nul = std::memchr(text, '\0', limit);
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : limit;
    // Sizes beyond what the conversion takes cannot be a digest either.
    return FromAnsi(text, length > 0x7FFFFFFF ? 0x7FFFFFFF : length);
}

} // namespace

CString GetClipboardText(size_t maxBytes)
{
    ClipboardLock clipboard;
    return clipboard ? ReadOpenClipboard(maxBytes) : CString();
}

CString CClipboardTextReader::Read()
{
    ClipboardLock clipboard;
    if (!clipboard)
        return CString();
    const DWORD sequence = ::GetClipboardSequenceNumber();
    if (!m_valid || sequence != m_sequence || sequence == 0) {
        m_text = ReadOpenClipboard(m_maxBytes);
        m_sequence = sequence;
        m_valid = true;
    }
    return m_text;
}

void SetClipboardText(CString text)
{
    ClipboardLock clipboard;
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

HashColours ChooseHashColours(const CString& clipboard, const CString& md5, const CString& sha, COLORREF neutral)
{
    const HashVerdicts verdicts = ChooseHashVerdicts(clipboard, md5, sha);
    const auto colour = [neutral](Verdict verdict) {
        return verdict == Verdict::Match ? kMatchColour : verdict == Verdict::Mismatch ? kMismatchColour : neutral;
    };
    return {colour(verdicts.md5), colour(verdicts.sha)};
}
