#pragma once
// The clipboard's text: read as Unicode text, so that names in any script keep their letters;
// written as 8-bit text in the thread's ANSI code page, which every program reads.
#include <windows.h>

#include <cstddef>

#include "framework/String.h"

// The clipboard's text (CF_UNICODETEXT, which the system also makes from 8-bit text) up to its
// first NUL; empty when the clipboard cannot be opened or holds no text. At most maxUnits
// UTF-16 units are read: a caller that only reads texts up to some length passes one more, and
// any longer text then comes back cut to that many units, still too long.
CString GetClipboardText(size_t maxUnits = static_cast<size_t>(-1));

// Reads the clipboard's text like GetClipboardText, but opens the clipboard only when its
// content may have changed since the last successful read (the system's clipboard sequence
// number tells). A steady clipboard is thus never opened: the poll never refuses another
// program's copy or paste, and a tool that holds the clipboard open changes nothing.
// When the clipboard has changed and another program holds it open, the last text stays for
// up to kClipboardBusyKeepMs (clipboard tools open it for a moment after every change), then
// the read gives an empty text; each read tries again. When the owner offers text but fails
// to render it, the read gives an empty text and tries again kClipboardRenderRetryMs after
// the first failure, then waits for the next change.
constexpr unsigned kClipboardBusyKeepMs = 500;
constexpr unsigned kClipboardRenderRetryMs[] = {1000, 5000};
class CClipboardTextReader {
public:
    // clock gives milliseconds, as GetTickCount64 does (tests pass their own).
    explicit CClipboardTextReader(size_t maxUnits, ULONGLONG (*clock)() = DefaultClock)
        : m_maxUnits(maxUnits), m_clock(clock)
    {
    }
    // The text, valid until the next read; *changed (when given) tells whether it was read
    // anew (or emptied) rather than kept. A kept text is not copied: it may be as long as the
    // reader reads.
    const CString& Read(bool* changed = nullptr);
    // The text of the last read, without a look at the clipboard.
    const CString& Text() const { return m_text; }
    // A read is due although the clipboard's content has not changed: none was made, the
    // clipboard was busy, or a failed rendering is to be tried again now.
    bool Unread() const;

private:
    static ULONGLONG DefaultClock() { return ::GetTickCount64(); }

    size_t m_maxUnits;
    ULONGLONG (*m_clock)();
    bool m_valid = false; // m_text is the clipboard's text at sequence number m_sequence
    DWORD m_sequence = 0;
    CString m_text;
    bool m_busy = false;        // the last read found the clipboard held by another program ...
    ULONGLONG m_busySince = 0;  // ... since then
    bool m_keptWhileBusy = false; // and still shows the text from before
    size_t m_renderFailures = 0;  // the owner failed to render the text at m_sequence this often
    ULONGLONG m_firstRenderFailure = 0;
};

// Replaces the clipboard's content with the text as CF_TEXT, with the owner window as the
// clipboard's owner (a clipboard emptied without an owner may refuse the data). Another
// program may hold the clipboard open for a moment (clipboard tools, and Wine's bridge to the
// X clipboard, open it after every change): the copy waits up to patienceMs for it, then does
// nothing.
constexpr unsigned kClipboardCopyPatienceMs = 1000;
void SetClipboardText(CString text, HWND owner = nullptr, unsigned patienceMs = kClipboardCopyPatienceMs);
