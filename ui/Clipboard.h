#pragma once
// The clipboard as 8-bit text in the thread's ANSI code page, converted to and from UTF-16.
#include <windows.h>

#include <cstddef>

#include "crypto/DigestAlgorithms.h"
#include "framework/String.h"

// The longest 8-bit text that can convert to a digest text: as many UTF-16 units as the
// longest digest text, of at most 4 bytes each (4-byte GB18030 and UTF-8 forms; every other
// code page needs fewer).
constexpr size_t kLongestDigestTextBytes = static_cast<size_t>(MFC::Cryptography::LongestDigestTextLength()) * 4;

// The clipboard's CF_TEXT up to its first NUL, as UTF-16; empty when the clipboard cannot
// be opened or holds no text. At most maxBytes bytes are read and converted: a caller that
// only needs to know whether the text can be a digest passes kLongestDigestTextBytes + 1,
// and any longer text then comes back cut to that many bytes, still too long to be one.
CString GetClipboardText(size_t maxBytes = static_cast<size_t>(-1));

// Reads the clipboard's text like GetClipboardText, but opens the clipboard only when its
// content may have changed since the last successful read (the system's clipboard sequence
// number tells). A steady clipboard is thus never opened: the poll never refuses another
// program's copy or paste, and a tool that holds the clipboard open changes nothing. When the
// clipboard has changed and cannot be opened, the read gives an empty text, as
// GetClipboardText does, and the next read tries again.
class CClipboardTextReader {
public:
    explicit CClipboardTextReader(size_t maxBytes) : m_maxBytes(maxBytes) {}
    CString Read();

private:
    size_t m_maxBytes;
    bool m_valid = false; // m_text is the clipboard's text at sequence number m_sequence
    DWORD m_sequence = 0;
    CString m_text;
};

// Replaces the clipboard's content with the text as CF_TEXT, with the owner window as the
// clipboard's owner (a clipboard emptied without an owner may refuse the data). Does nothing
// when the clipboard cannot be opened.
void SetClipboardText(CString text, HWND owner = nullptr);
