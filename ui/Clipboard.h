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
// program's copy or paste, and a tool that holds the clipboard open changes nothing. When the
// clipboard has changed and cannot be opened, the read gives an empty text, as
// GetClipboardText does, and the next read tries again.
class CClipboardTextReader {
public:
    explicit CClipboardTextReader(size_t maxUnits) : m_maxUnits(maxUnits) {}
    // The text, valid until the next read; *changed (when given) tells whether it was read anew
    // rather than kept. A kept text is not copied: it may be as long as the reader reads.
    const CString& Read(bool* changed = nullptr);
    // The text of the last read, without a look at the clipboard.
    const CString& Text() const { return m_text; }
    // The last read found the clipboard busy (or none was made): its empty text is no answer.
    bool Unread() const { return !m_valid; }

private:
    size_t m_maxUnits;
    bool m_valid = false; // m_text is the clipboard's text at sequence number m_sequence
    DWORD m_sequence = 0;
    CString m_text;
};

// Replaces the clipboard's content with the text as CF_TEXT, with the owner window as the
// clipboard's owner (a clipboard emptied without an owner may refuse the data). Does nothing
// when the clipboard cannot be opened.
void SetClipboardText(CString text, HWND owner = nullptr);
