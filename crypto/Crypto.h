#pragma once
// CCrypto: the program's service object over the system's cryptographic provider.
#include <windows.h>
#include <wincrypt.h>

#include "framework/ByteArray.h"
#include "framework/MemFile.h"
#include "framework/Object.h"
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

    // The virtual operations keep this order.

    // Replaces the key by an RC2 key derived from the SHA-1 of the password's UTF-16LE code
    // units. Needs the provider and the hash object; false leaves no key when the password
    // could not be hashed or the key not derived, and the old key when the hash object
    // could not be renewed.
    virtual bool DeriveKey(CString password);
    // Encrypts the text's wide record, or what the object's Serialize writes. False (the
    // output untouched) without a key, for an object that does not serialise, or when the
    // provider fails. Exceptions of the archive and of Serialize pass through.
    virtual bool Encrypt(const CString& text, CByteArray& encrypted);
    virtual bool Encrypt(CObject& object, CByteArray& encrypted);
    // Decrypts and reads one text record (bytes after it are ignored), or fills the object
    // through its Serialize. False (the text or object untouched) without a key, for an
    // object that does not serialise, or when the provider rejects the bytes (wrong key,
    // damaged or cut data). A record shorter than its length throws CArchiveException.
    virtual bool Decrypt(const CByteArray& encrypted, CString& text);
    virtual bool Decrypt(const CByteArray& encrypted, CObject& object);
    // Encrypts or decrypts a whole file into another, in blocks of 64 KiB. On false no
    // output file is left behind (an existing file at the output path is left alone when
    // the input cannot be opened or is that same file).
    virtual bool EncryptFile(const CString& inputPath, const CString& outputPath);
    virtual bool DecryptFile(const CString& inputPath, const CString& outputPath);
    // Digest of the whole file through a fresh hash object of the given algorithm. On false
    // the digest array is left as it was.
    virtual bool HashFile(const CString& path, CByteArray& digest, ALG_ID algorithm);
    virtual HCRYPTPROV GetProvider();
    // Encrypts the staged bytes of m_memFile into the output, which is left alone on
    // false; the staging file is empty afterwards.
    virtual bool EncryptMemFile(CByteArray& encrypted);
    // Decrypts the bytes into m_memFile, rewound to its start; empty on false.
    virtual bool DecryptToMemFile(const CByteArray& encrypted);

protected:
    HCRYPTPROV m_hProv = 0;
    HCRYPTKEY m_hKey = 0;    // key derived from a password; 0 when none
    HCRYPTHASH m_hHash = 0;  // the one current hash object; 0 when none
    CMemFile m_memFile{1024}; // plaintext between the archive and the cipher

private:
    // The shared procedure of EncryptFile and DecryptFile.
    bool TransformFile(const CString& inputPath, const CString& outputPath, bool encrypt);
};

} // namespace Cryptography
} // namespace MFC
