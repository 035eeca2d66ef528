// CCrypto's password-based encryption: a key derived from a password, texts and objects
// staged through an archive in m_memFile, and whole files streamed in blocks.
#include "crypto/Crypto.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "framework/Archive.h"
#include "framework/FileOpen.h"
#include "framework/Handle.h"

namespace MFC {
namespace Cryptography {

namespace {

constexpr DWORD kFileBlock = 65536;
constexpr int kArchiveBuffer = 4096;
// Staged plaintexts up to this size leave the cipher room for its padding in a DWORD.
constexpr ULONGLONG kMaxStaged = 0xFFFFFFFFull - 1024;

struct FreeBlock {
    void operator()(BYTE* block) const { std::free(block); }
};
// A block taken over from a CMemFile.
using MemBlock = std::unique_ptr<BYTE, FreeBlock>;

// A copy of the key for one message. The cipher keeps its chaining state in the key until
// a final block; a run that stops half-way (a read or write failure) leaves that state in
// its copy, never in the key that the next operation starts from.
class KeyCopy {
public:
    explicit KeyCopy(HCRYPTKEY key)
    {
        if (!key || !::CryptDuplicateKey(key, nullptr, 0, &m_key))
            m_key = 0;
    }
    ~KeyCopy()
    {
        if (m_key)
            ::CryptDestroyKey(m_key);
    }
    KeyCopy(const KeyCopy&) = delete;
    KeyCopy& operator=(const KeyCopy&) = delete;

    HCRYPTKEY Get() const { return m_key; }

private:
    HCRYPTKEY m_key = 0;
};

// Whether a ciphertext can end after this many bytes of its last part: it is never empty
// (the padding takes at least one block) and a whole number of the cipher's blocks. The
// provider is not asked about any other length: with a cut final block, some providers
// decrypt the missing bytes as if they were there, and now and then accept the result.
bool IsWholeCiphertext(HCRYPTKEY key, DWORD length)
{
    DWORD bits = 0;
    DWORD size = sizeof(bits);
    if (length == 0 || !::CryptGetKeyParam(key, KP_BLOCKLEN, reinterpret_cast<BYTE*>(&bits), &size, 0))
        return false;
    return bits < 8 || length % (bits / 8) == 0;
}

// Fills the buffer from the file; fewer bytes only at the end of the file. False on a read
// error.
bool ReadBlock(HANDLE file, BYTE* buffer, DWORD size, DWORD& got)
{
    got = 0;
    while (got < size) {
        DWORD read = 0;
        if (!::ReadFile(file, buffer + got, size - got, &read, nullptr))
            return false;
        if (read == 0)
            break;
        got += read;
    }
    return true;
}

bool WriteBlock(HANDLE file, const BYTE* data, DWORD size)
{
    DWORD written = 0;
    return size == 0 || (::WriteFile(file, data, size, &written, nullptr) && written == size);
}

// Runs the input through the cipher into the output, 64 KiB at a time.
bool Stream(HCRYPTKEY original, HANDLE input, HANDLE output, bool encrypt)
{
    const KeyCopy key(original);
    if (!key.Get())
        return false;
    // Encryption adds up to one cipher block of padding to the final block.
    const DWORD room = encrypt ? 2 * kFileBlock : kFileBlock;
    std::vector<BYTE> current(room), next(room);
    DWORD have = 0;
    if (!ReadBlock(input, current.data(), kFileBlock, have))
        return false;
    for (;;) {
        // The block that reaches the end of the input is the final one, also when the input
        // ends on a block boundary: a full block is final only if nothing follows it.
        DWORD ahead = 0;
        if (have == kFileBlock && !ReadBlock(input, next.data(), kFileBlock, ahead))
            return false;
        const BOOL final = ahead == 0;
        DWORD length = have;
        const bool done = encrypt
            ? ::CryptEncrypt(key.Get(), 0, final, 0, current.data(), &length, room) != FALSE
            : (!final || IsWholeCiphertext(key.Get(), have)) &&
                  ::CryptDecrypt(key.Get(), 0, final, 0, current.data(), &length) != FALSE;
        if (!done || !WriteBlock(output, current.data(), length))
            return false;
        if (final)
            return true;
        current.swap(next);
        have = ahead;
    }
}

} // namespace

bool CCrypto::DeriveKey(CString password)
{
    if (!m_hProv || !m_hHash)
        return false;
    ::CryptDestroyHash(m_hHash);
    m_hHash = 0;
    if (!::CryptCreateHash(m_hProv, CALG_SHA1, 0, 0, &m_hHash)) {
        m_hHash = 0;
        return false;
    }
    if (m_hKey) {
        ::CryptDestroyKey(m_hKey);
        m_hKey = 0;
    }
    const DWORD bytes = static_cast<DWORD>(password.GetLength()) * sizeof(wchar_t);
    if (!::CryptHashData(m_hHash, reinterpret_cast<const BYTE*>(password.GetString()), bytes, 0))
        return false;
    // No cipher parameters are set: the provider's defaults for a key derived this way are
    // the same on every system, so what one encrypts another decrypts.
    if (!::CryptDeriveKey(m_hProv, CALG_RC2, m_hHash, CRYPT_EXPORTABLE, &m_hKey)) {
        m_hKey = 0;
        return false;
    }
    return true;
}

bool CCrypto::Encrypt(const CString& text, CByteArray& encrypted)
{
    if (!m_hProv || !m_hKey)
        return false;
    m_memFile.SetLength(0);
    CArchive archive(&m_memFile, CArchive::store, kArchiveBuffer);
    archive << text;
    archive.Close();
    return EncryptMemFile(encrypted);
}

bool CCrypto::Encrypt(CObject& object, CByteArray& encrypted)
{
    if (!m_hProv || !m_hKey || !object.IsSerializable())
        return false;
    m_memFile.SetLength(0);
    CArchive archive(&m_memFile, CArchive::store, kArchiveBuffer);
    object.Serialize(archive);
    archive.Close();
    return EncryptMemFile(encrypted);
}

bool CCrypto::Decrypt(const CByteArray& encrypted, CString& text)
{
    if (!m_hProv || !m_hKey)
        return false;
    if (!DecryptToMemFile(encrypted))
        return false;
    CArchive archive(&m_memFile, CArchive::load, kArchiveBuffer);
    archive >> text;
    archive.Close();
    return true;
}

bool CCrypto::Decrypt(const CByteArray& encrypted, CObject& object)
{
    if (!m_hProv || !m_hKey || !object.IsSerializable())
        return false;
    if (!DecryptToMemFile(encrypted))
        return false;
    CArchive archive(&m_memFile, CArchive::load, kArchiveBuffer);
    object.Serialize(archive);
    archive.Close();
    return true;
}

bool CCrypto::EncryptFile(const CString& inputPath, const CString& outputPath)
{
    return TransformFile(inputPath, outputPath, true);
}

bool CCrypto::DecryptFile(const CString& inputPath, const CString& outputPath)
{
    return TransformFile(inputPath, outputPath, false);
}

bool CCrypto::EncryptMemFile(CByteArray& encrypted)
{
    const ULONGLONG staged = m_memFile.GetLength();
    const DWORD length = static_cast<DWORD>(staged);
    const KeyCopy key(m_hKey);
    // The provider says how much room the plaintext and its padding take.
    DWORD needed = length;
    if (staged > kMaxStaged || !key.Get() ||
        !::CryptEncrypt(key.Get(), 0, TRUE, 0, nullptr, &needed, 0) || needed < length) {
        m_memFile.Close();
        return false;
    }
    m_memFile.SetLength(needed);
    MemBlock buffer(m_memFile.Detach());
    DWORD dataLength = length;
    if (!buffer || !::CryptEncrypt(key.Get(), 0, TRUE, 0, buffer.get(), &dataLength, needed))
        return false;
    CByteArray result;
    result.SetSize(dataLength);
    if (dataLength)
        std::memcpy(result.GetData(), buffer.get(), dataLength);
    encrypted = std::move(result);
    return true;
}

bool CCrypto::DecryptToMemFile(const CByteArray& encrypted)
{
    const INT_PTR count = encrypted.GetSize();
    m_memFile.SetLength(0);
    const KeyCopy key(m_hKey);
    if (count <= 0 || static_cast<ULONGLONG>(count) > 0xFFFFFFFFull || !key.Get() ||
        !IsWholeCiphertext(key.Get(), static_cast<DWORD>(count))) {
        m_memFile.Close();
        return false;
    }
    m_memFile.Write(encrypted.GetData(), static_cast<UINT>(count));
    m_memFile.Flush();
    MemBlock buffer(m_memFile.Detach());
    DWORD length = static_cast<DWORD>(count);
    if (!::CryptDecrypt(key.Get(), 0, TRUE, 0, buffer.get(), &length))
        return false;
    m_memFile.SetLength(length);
    m_memFile.Write(buffer.get(), length);
    m_memFile.Flush();
    m_memFile.SeekToBegin();
    return true;
}

bool CCrypto::TransformFile(const CString& inputPath, const CString& outputPath, bool encrypt)
{
    if (!m_hProv || !m_hKey)
        return false;
    // The input is opened at any path length, in this process's view as the output's is,
    // and shared for reading only: no one may write it while it is read, and so no name of
    // it, however reached, opens for writing as the output. File systems and file servers
    // enforce that per file, where an identity check can be fooled (a server that gives two
    // shares of one disk different volume serial numbers).
    CHandle input(AfxOpenFileForReading(inputPath.str(), FILE_FLAG_SEQUENTIAL_SCAN, FileSystemView::Process,
                                        FILE_SHARE_READ));
    if (!input)
        return false; // nothing made, and a file already at the output path is left alone
    // Opened first and cut only once it is known not to be the input under another name (a
    // hard link, a network or mapped-drive alias): a file made just now cannot be the input;
    // one that was there must be told apart from it, or nothing is done. This second guard
    // stands where sharing is not enforced.
    const std::wstring outputOpenable = AfxExtendedLengthPath(outputPath.str());
    CHandle output(::CreateFileW(outputOpenable.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    if (!output)
        return false;
    if (existed && AfxSameFile(input.Get(), output.Get()) != SameFileAnswer::Different)
        return false;
    const bool ok = ::SetEndOfFile(output.Get()) && Stream(m_hKey, input.Get(), output.Get(), encrypt);
    // A failed output goes through its own handle: its path may name another file by now.
    if (!ok)
        AfxDeleteOpenFile(output.Get());
    output.Close();
    input.Close();
    return ok;
}

} // namespace Cryptography
} // namespace MFC
