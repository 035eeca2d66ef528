/*
 * Joins a digest printed in equal-width groups, perhaps over several lines: Begin fixes the width,
 * GoOn appends lines, and Digest judges the total once no more follow.
 */
#include "verdict/GroupedDigest.h"

#include <vector>

#include "crypto/DigestAlgorithms.h"
#include "verdict/TextPieces.h"
#include "verdict/Vocabulary.h"

namespace TextPieces {

std::wstring GroupedDigits(const std::wstring& line, size_t width)
{
    std::wstring hex;
    for (const std::wstring& word : Words(line)) {
        if (word.size() != width || !IsHexText(word))
            return std::wstring();
        hex += word;
    }
    return hex;
}

bool GroupedReading::Begin(const std::wstring& groups)
{
    const std::vector<std::wstring> words = Words(groups);
    m_width = words.empty() ? 0 : words[0].size();
    m_hex = GroupedDigits(groups, m_width);
    return !m_hex.empty();
}

bool GroupedReading::GoOn(const std::wstring& line)
{
    // Already longer than any digest, the text can only fail in Digest, so gathering stops.
    if (m_hex.size() > static_cast<size_t>(MFC::Cryptography::LongestDigestTextLength()))
        return false;
    const std::wstring more = GroupedDigits(line, m_width);
    // A refused line yields an empty string, leaving the earlier digits intact.
    m_hex += more;
    return !more.empty();
}

size_t GroupedReading::Digest() const
{
    const size_t digest = ChecksumDigestOfLength(m_hex.size());
    // Length alone does not decide: 64 digits in pairs are refused, as SHA-256 comes in eights.
    return digest != kNoChecksumDigest && kOurDigestWords[digest].groupWidth == m_width ? digest : kNoChecksumDigest;
}

} // namespace TextPieces
