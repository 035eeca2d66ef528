#include "crypto/Crypto.h"

#include <vector>

#include "framework/FileOpen.h"
#include "framework/Handle.h"

namespace MFC {
namespace Cryptography {

namespace {
constexpr DWORD kBlockSize = 65536;
}

CCrypto::CCrypto()
{
    // A verify-only context needs no key container; many profiles (and every fresh Wine
    // prefix) have no default one, and hashing never needs a stored key.
    if (::CryptAcquireContextW(&m_hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
        if (!::CryptCreateHash(m_hProv, CALG_SHA1, 0, 0, &m_hHash))
            m_hHash = 0;
    } else {
        m_hProv = 0;
    }
}

CCrypto::~CCrypto()
{
    m_memFile.Close();
    if (m_hHash)
        ::CryptDestroyHash(m_hHash);
    if (m_hKey)
        ::CryptDestroyKey(m_hKey);
    if (m_hProv)
        ::CryptReleaseContext(m_hProv, 0);
}

HCRYPTPROV CCrypto::GetProvider()
{
    return m_hProv;
}

bool CCrypto::HashFile(const CString& path, CByteArray& digest, ALG_ID algorithm)
{
    if (!m_hProv || !m_hHash)
        return false;
    ::CryptDestroyHash(m_hHash);
    m_hHash = 0;
    if (!::CryptCreateHash(m_hProv, algorithm, 0, 0, &m_hHash)) {
        m_hHash = 0;
        return false;
    }

    // Others may go on reading, writing, renaming and deleting the file while it is digested.
    CHandle file(AfxOpenFileForReading(path.str(), FILE_FLAG_SEQUENTIAL_SCAN));
    if (!file)
        return false;

    // Sequential blocks through one fixed buffer: memory does not grow with the file, and no
    // size or offset is held, so files of any length hash exactly.
    std::vector<BYTE> block(kBlockSize);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), block.data(), kBlockSize, &got, nullptr))
            return false;
        if (got == 0)
            break;
        if (!::CryptHashData(m_hHash, block.data(), got, 0))
            return false;
    }
    file.Close();

    DWORD size = 0;
    DWORD sizeLength = sizeof(size);
    if (!::CryptGetHashParam(m_hHash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeLength, 0))
        return false;
    CByteArray value;
    value.SetSize(size);
    DWORD valueLength = size;
    if (!::CryptGetHashParam(m_hHash, HP_HASHVAL, value.GetData(), &valueLength, 0) ||
        valueLength != size)
        return false;
    digest = value;
    return true;
}

} // namespace Cryptography
} // namespace MFC
