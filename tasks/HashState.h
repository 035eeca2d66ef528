#pragma once
// The file whose digests are shown and its digest texts: written once at start-up, before
// the results dialog exists, and only read afterwards.
#include <memory>

#include "crypto/DigestAlgorithms.h"
#include "framework/String.h"
#include "tasks/ChecksumLookup.h"
#include "tasks/SignatureCheck.h"
#include "verdict/ChecksumFile.h"

struct CHashState {
    virtual ~CHashState() = default;
    CString m_strFilePath; // full path of the file
    CString m_strMD5;      // 32 uppercase hex digits, or empty when the digest failed
    CString m_strSHA;      // 40 uppercase hex digits, or empty when the digest failed
    CString m_strSHA256;   // 64 uppercase hex digits, or empty when the digest failed
    CString m_strSHA512;   // 128 uppercase hex digits, or empty when the digest failed
    // The reading of the checksum files beside the file, which may still be running when the
    // results appear; null when nobody looks for them.
    std::shared_ptr<CChecksumFileTask> m_checksumFiles;
    // The check of the file's signature, which may still be running when the results
    // appear; null when nobody checks it.
    std::shared_ptr<CSignatureTask> m_signature;

    // What the checksum files say about the file, once their reading has finished: no text
    // when none lists it and none could not be read, or when the reading has not finished.
    ChecksumSummary ChecksumFilesSummary() const;

    // The digest text of a row of the table of algorithms (digest below kDigestCount).
    CString& DigestText(size_t digest)
    {
        static_assert(MFC::Cryptography::kDigestCount == 4, "a digest text for each row of the table");
        CString* const texts[MFC::Cryptography::kDigestCount] = {&m_strMD5, &m_strSHA, &m_strSHA256, &m_strSHA512};
        return *texts[digest];
    }
    const CString& DigestText(size_t digest) const { return const_cast<CHashState*>(this)->DigestText(digest); }
};

// The application object's state, or null when the application keeps none.
const CHashState* AfxGetHashState();
