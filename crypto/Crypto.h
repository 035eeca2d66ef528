#pragma once
// CCrypto: the program's service object over the system's cryptographic provider.
#include <windows.h>
#include <wincrypt.h>

#include "framework/ByteArray.h"
#include "framework/String.h"

namespace MFC {
namespace Cryptography {

class CCrypto {
public:
    // Acquires a verify-only AES provider context and an initial SHA-1 hash object.
    CCrypto();
    virtual ~CCrypto();
    CCrypto(const CCrypto&) = delete;
    CCrypto& operator=(const CCrypto&) = delete;

    // Digest of the whole file through a fresh hash object of the given algorithm. On false
    // the digest array is left as it was.
    virtual bool HashFile(const CString& path, CByteArray& digest, ALG_ID algorithm);
    virtual HCRYPTPROV GetProvider();

protected:
    HCRYPTPROV m_hProv = 0;
    HCRYPTKEY m_hKey = 0;    // key derived from a password; 0 when none
    HCRYPTHASH m_hHash = 0;  // the one current hash object; 0 when none
};

} // namespace Cryptography
} // namespace MFC
