/*
 * Moves bytes between a caller and a memory file through one buffer, in a direction fixed at
 * construction. When storing, m_end counts the gathered bytes; when loading, those from m_next to
 * m_end are read ahead but not yet handed out, so the file's position runs ahead of the caller's.
 * Numbers and text records build on Write and Read, which throw on a closed archive or the wrong
 * direction. Gathered bytes reach the file when the next write does not fit, or on Flush or Close.
 */
#include "framework/Archive.h"

#include <climits>
#include <cstring>
#include <string>

#include "framework/Exception.h"

// A size of zero or less becomes one byte: Read refills by the buffer's size and takes an empty
// refill for the end of the file.
CArchive::CArchive(CMemFile* file, UINT mode, int bufferSize)
    : m_file(file), m_loading((mode & load) != 0),
      m_buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : 1))
{
}

CArchive::~CArchive() = default;

void CArchive::CheckOpen() const
{
    if (!m_file)
        throw CArchiveException(CArchiveException::genericException);
}

void CArchive::Write(const void* buffer, UINT count)
{
    CheckOpen();
    if (m_loading)
        throw CArchiveException(CArchiveException::readOnly);
    // m_end never exceeds the buffer's size, so the subtraction cannot wrap. With 4000 of 4096
    // bytes gathered, 96 more fit; 200 are not split but cause a flush and then start the buffer
    // afresh.
    if (count <= m_buffer.size() - m_end) {
        if (count)
            std::memcpy(m_buffer.data() + m_end, buffer, count);
        m_end += count;
        return;
    }
    // The gathered bytes must reach the file first, or a long run written directly would land
    // ahead of them.
    Flush();
    if (count >= m_buffer.size()) {
        m_file->Write(buffer, count); // a long run goes straight through
        return;
    }
    std::memcpy(m_buffer.data(), buffer, count);
    m_end = count;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    CheckOpen();
    if (!m_loading)
        throw CArchiveException(CArchiveException::writeOnly);
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_next == m_end) {
            // The buffer is used up here, so a remainder at least as large as it can go straight
            // from the file to the caller without breaking the order.
            if (count - done >= m_buffer.size())
                return done + m_file->Read(out + done, count - done);
            m_next = 0;
            m_end = m_file->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            if (m_end == 0)
                break;
        }
        const size_t available = m_end - m_next;
        const UINT taken = available < count - done ? static_cast<UINT>(available) : count - done;
        std::memcpy(out + done, m_buffer.data() + m_next, taken);
        m_next += taken;
        done += taken;
    }
    return done;
}

void CArchive::ReadExactly(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::Flush()
{
    CheckOpen();
    if (m_loading) {
        // Seeks back over what was read ahead but not taken: with 4096 bytes fetched and 10 taken,
        // by 4086.
        if (m_end > m_next)
            m_file->Seek(-static_cast<LONGLONG>(m_end - m_next), CMemFile::current);
        m_next = m_end = 0;
    } else {
        if (m_end)
            m_file->Write(m_buffer.data(), static_cast<UINT>(m_end));
        m_end = 0;
        m_file->Flush();
    }
}

void CArchive::Close()
{
    // Flush comes first because it needs the file; if it throws, the archive stays open. A second
    // Close throws, as CheckOpen then finds no file.
    Flush();
    m_file = nullptr;
}

ULONGLONG CArchive::GetBytesLeft() const
{
    if (!m_file || !m_loading)
        return 0;
    const ULONGLONG length = m_file->GetLength();
    const ULONGLONG position = m_file->GetPosition();
    // After one byte of a 10000-byte file through a 4096-byte buffer this gives 4095 + 5904 =
    // 9999. A position beyond the end counts as nothing left in the file instead of wrapping.
    return (m_end - m_next) + (position < length ? length - position : 0);
}

CArchive& CArchive::operator<<(BYTE value)
{
    Write(&value, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD value)
{
    const BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    Write(bytes, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    Write(bytes, 4);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& value)
{
    ReadExactly(&value, 1);
    return *this;
}

CArchive& CArchive::operator>>(WORD& value)
{
    BYTE bytes[2];
    ReadExactly(bytes, 2);
    value = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    return *this;
}

CArchive& CArchive::operator>>(DWORD& value)
{
    BYTE bytes[4];
    ReadExactly(bytes, 4);
    value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
            (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return *this;
}

void AfxWriteStringLength(CArchive& ar, UINT_PTR length, BOOL wide)
{
    const ULONGLONG value = length; // wider than four bytes only in 64-bit builds
    if (value > 0xFFFFFFFFull)
        throw CArchiveException(CArchiveException::badIndex);
    if (wide)
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
    // 300 goes out as FF 2C 01. 0xFFFE itself takes the four-byte form, because as a two-byte
    // length it would be read as the wide-text tag.
    if (length < 0xFF) {
        ar << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    }
}

UINT_PTR AfxReadStringLength(CArchive& ar, int& charSize)
{
    charSize = 1;
    BYTE shortLength = 0;
    ar >> shortLength;
    if (shortLength < 0xFF)
        return shortLength;
    WORD mediumLength = 0;
    ar >> mediumLength;
    if (mediumLength == 0xFFFE) {
        // The wide-text tag; the length follows in the same forms.
        charSize = 2;
        ar >> shortLength;
        if (shortLength < 0xFF)
            return shortLength;
        ar >> mediumLength;
    }
    if (mediumLength < 0xFFFF)
        return mediumLength;
    DWORD longLength = 0;
    ar >> longLength;
    return longLength;
}

CArchive& operator<<(CArchive& ar, const CString& text)
{
    const UINT length = static_cast<UINT>(text.GetLength());
    AfxWriteStringLength(ar, length, TRUE);
    ar.Write(text.GetString(), length * static_cast<UINT>(sizeof(wchar_t)));
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& text)
{
    int charSize = 1;
    const ULONGLONG length = AfxReadStringLength(ar, charSize);
    // Checked against what is there before anything is allocated: a damaged length must
    // not ask for gigabytes.
    const ULONGLONG bytes = length * static_cast<ULONGLONG>(charSize);
    if (bytes > ar.GetBytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    // The 8-bit path passes the length to MultiByteToWideChar as an int, and Read takes the byte
    // count as a UINT.
    if (length > INT_MAX || bytes > UINT_MAX)
        throw CArchiveException(CArchiveException::badIndex);

    std::wstring value;
    if (charSize == 2) {
        value.resize(static_cast<size_t>(length));
        if (ar.Read(&value[0], static_cast<UINT>(bytes)) != bytes)
            throw CArchiveException(CArchiveException::endOfFile);
    } else if (length > 0) {
        std::string narrow(static_cast<size_t>(length), '\0');
        if (ar.Read(&narrow[0], static_cast<UINT>(bytes)) != bytes)
            throw CArchiveException(CArchiveException::endOfFile);
        const int count = static_cast<int>(length);
        // This call only measures. The length is passed explicitly, so zero characters inside the
        // text are kept and no terminator is counted.
        const int wideCount = ::MultiByteToWideChar(CP_THREAD_ACP, 0, narrow.data(), count, nullptr, 0);
        if (wideCount <= 0)
            throw CArchiveException(CArchiveException::genericException);
        value.resize(static_cast<size_t>(wideCount));
        ::MultiByteToWideChar(CP_THREAD_ACP, 0, narrow.data(), count, &value[0], wideCount);
    }
    text = CString(std::move(value));
    return ar;
}
