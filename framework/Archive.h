#pragma once
// CArchive: writes values into a memory file, or reads them back, through a buffer.
#include <windows.h>

#include <vector>

#include "framework/MemFile.h"
#include "framework/String.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // Stores into or loads from the file at its current position. bufferSize bytes are
    // gathered before they go to the file, or taken from it at once.
    CArchive(CMemFile* file, UINT mode, int bufferSize = 4096);
    // Destroying an archive that was not closed drops what it has not yet written.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }

    // Reads up to count bytes and returns how many: fewer only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Storing: writes the gathered bytes to the file. Loading: gives the bytes read ahead
    // back to the file, whose position is then just after what was read.
    void Flush();
    // Flushes and lets go of the file; the archive takes no more calls.
    void Close();
    // Loading: how many bytes can still be read. Storing: 0.
    ULONGLONG GetBytesLeft() const;

    // Values in little-endian order. A read past the end throws
    // CArchiveException(endOfFile); a read from a storing archive throws writeOnly, a write
    // to a loading one readOnly.
    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(DWORD value);
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(DWORD& value);

private:
    void CheckOpen() const;
    void ReadExactly(void* buffer, UINT count);

    CMemFile* m_file;
    bool m_loading;
    std::vector<BYTE> m_buffer;
    size_t m_next = 0; // loading: next unread byte in the buffer
    size_t m_end = 0;  // storing: bytes gathered; loading: end of the bytes read ahead
};

// The text record: an optional wide-text tag (FF, FE FF), then the length in code units,
// as one byte below 255, else FF and two bytes below 0xFFFE, else FF, FF FF and four
// bytes; then the characters, two bytes each for wide text, one byte each otherwise.
// A length beyond four bytes throws CArchiveException(badIndex).
void AfxWriteStringLength(CArchive& ar, UINT_PTR length, BOOL wide);
// Reads the tag and the length; charSize becomes 2 for wide text, else 1.
UINT_PTR AfxReadStringLength(CArchive& ar, int& charSize);
// Writes the text as a wide record.
CArchive& operator<<(CArchive& ar, const CString& text);
// Reads a wide or an 8-bit record (8-bit characters are widened through the thread's ANSI
// code page). The text is assigned only once the whole record has been read; a record that
// claims more characters than are left throws CArchiveException(endOfFile) before any room
// is made for them.
CArchive& operator>>(CArchive& ar, CString& text);
