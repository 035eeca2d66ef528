#pragma once
// CMemFile: a file held in one block of memory that grows in steps of a fixed size.
#include <windows.h>

#include <cstddef>

class CMemFile {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    // The block is always a whole number of growth steps (a step of 0 counts as 1).
    explicit CMemFile(UINT growBytes = 1024);
    ~CMemFile();
    CMemFile(const CMemFile&) = delete;
    CMemFile& operator=(const CMemFile&) = delete;

    ULONGLONG GetLength() const { return m_length; }
    // Cuts the file or extends it with zero bytes; the block then holds at least that many
    // bytes. A position beyond the new end moves to the end.
    void SetLength(ULONGLONG length);
    ULONGLONG GetPosition() const { return m_position; }
    // Moves the position and returns it. A position before the start throws
    // CFileException(badSeek); one beyond the end is allowed (a write there fills the gap
    // with zero bytes).
    ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { m_position = 0; }
    // Copies up to count bytes from the position and returns how many: fewer only at the end.
    UINT Read(void* buffer, UINT count);
    // Writes at the position and moves past what was written, growing the file as needed.
    void Write(const void* buffer, UINT count);
    // Nothing to write through: the data is in memory already.
    void Flush() {}
    // Hands the block to the caller, who frees it with free(); the file is empty afterwards.
    // Null when no block was allocated.
    BYTE* Detach();
    // Frees the block; the file is empty afterwards.
    void Close();

private:
    // Makes the block hold at least `needed` bytes. Growing for a write takes at least half
    // the block again, so that many small writes cost linear time.
    void Reserve(size_t needed, bool forWrite);

    BYTE* m_buffer = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;
    size_t m_position = 0;
    size_t m_growBytes;
};
