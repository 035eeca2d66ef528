/*
 * Keeps a file's contents in one heap block, with a length and a position beside it. Write and
 * SetLength get their room from Reserve before they touch the block; Read copies from the position
 * and stops at the length. Seek may leave the position past the length, and the gap is filled only
 * when a write lands there.
 */
#include "framework/MemFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/Exception.h"

// Reserve divides by the step, so zero becomes 1.
CMemFile::CMemFile(UINT growBytes) : m_growBytes(growBytes ? growBytes : 1) {}

CMemFile::~CMemFile()
{
    Close();
}

void CMemFile::Reserve(size_t needed, bool forWrite)
{
    if (needed <= m_capacity)
        return;
    size_t wanted = needed;
    // Writes grow by at least half, so that many small ones seldom reallocate: with a step of 1024
    // and a capacity of 4096, needing 4097 gives 6144.
    if (forWrite && m_capacity / 2 <= SIZE_MAX - m_capacity && m_capacity + m_capacity / 2 > wanted)
        wanted = m_capacity + m_capacity / 2;
    // A whole number of growth steps.
    const size_t steps = wanted / m_growBytes + (wanted % m_growBytes ? 1 : 0);
    if (steps > SIZE_MAX / m_growBytes)
        throw CFileException(CFileException::diskFull);
    const size_t capacity = steps * m_growBytes;
    // On failure realloc leaves the old block alone, so m_buffer must keep it until the call has
    // succeeded.
    void* grown = std::realloc(m_buffer, capacity);
    if (!grown)
        throw std::bad_alloc();
    m_buffer = static_cast<BYTE*>(grown);
    m_capacity = capacity;
}

void CMemFile::SetLength(ULONGLONG length)
{
    if (length > SIZE_MAX)
        throw CFileException(CFileException::diskFull);
    const size_t newLength = static_cast<size_t>(length);
    Reserve(newLength, false);
    if (newLength > m_length)
        std::memset(m_buffer + m_length, 0, newLength - m_length);
    m_length = newLength;
    if (m_position > m_length)
        m_position = m_length;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    ULONGLONG base = 0;
    if (from == current)
        base = m_position;
    else if (from == end)
        base = m_length;
    else if (from != begin)
        throw CFileException(CFileException::badSeek);
    ULONGLONG target;
    if (offset < 0) {
        // Negated as unsigned, since the lowest LONGLONG has no positive counterpart.
        const ULONGLONG back = 0ULL - static_cast<ULONGLONG>(offset);
        if (back > base)
            throw CFileException(CFileException::badSeek);
        target = base - back;
    } else {
        if (static_cast<ULONGLONG>(offset) > SIZE_MAX - base)
            throw CFileException(CFileException::badSeek);
        target = base + static_cast<ULONGLONG>(offset);
    }
    m_position = static_cast<size_t>(target);
    return target;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (m_position >= m_length || count == 0)
        return 0;
    const size_t available = m_length - m_position;
    const UINT taken = available < count ? static_cast<UINT>(available) : count;
    std::memcpy(buffer, m_buffer + m_position, taken);
    m_position += taken;
    return taken;
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (count > SIZE_MAX - m_position)
        throw CFileException(CFileException::diskFull);
    const size_t endOfWrite = m_position + count;
    Reserve(endOfWrite, true);
    // The gap may hold old bytes, as SetLength shortens the file without clearing or freeing
    // anything.
    if (m_position > m_length)
        std::memset(m_buffer + m_length, 0, m_position - m_length);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position = endOfWrite;
    if (endOfWrite > m_length)
        m_length = endOfWrite;
}

// The caller takes over the block, null if none was allocated, and releases it with free; the
// object is left empty and can be written again.
BYTE* CMemFile::Detach()
{
    BYTE* block = m_buffer;
    m_buffer = nullptr;
    m_capacity = m_length = m_position = 0;
    return block;
}

void CMemFile::Close()
{
    std::free(Detach());
}
