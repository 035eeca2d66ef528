/*
 * Judges the digest texts against the checksum files' claims on request, without waiting for their
 * reading.
 */
#include "tasks/HashState.h"

#include "framework/WinApp.h"

const CHashState* AfxGetHashState()
{
    return dynamic_cast<const CHashState*>(AfxGetApp());
}

ChecksumSummary CHashState::ChecksumFilesSummary() const
{
    if (!m_checksumFiles || !m_checksumFiles->Finished())
        return ChecksumSummary();
    ComputedDigests computed;
    // DigestText indexes a table of four, so kChecksumDigestCount must not exceed that.
    for (size_t d = 0; d < kChecksumDigestCount; ++d)
        computed[d] = DigestText(d).str();
    return SummarizeChecksumFiles(ChecksumFileVerdictsOf(m_checksumFiles->Files(), computed));
}
