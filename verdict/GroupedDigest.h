#pragma once
// gpg's grouped digests, as both readers read them. What gpg --print-md ALGO FILE writes:
// "FILE: " and the digest in groups of a fixed width, by digest (the vocabulary's group
// widths). A long line goes on below it, indented to under the first group; a long name stands
// on a line of its own, and the groups begin on the next.
#include <cstddef>
#include <string>

namespace TextPieces {

// The digits of a line that holds only groups of width digits each, blanks between them; empty
// for any other line.
std::wstring GroupedDigits(const std::wstring& line, size_t width);
// A digest in groups, read line by line: the first line's groups tell the width, and every
// line that goes on holds groups of that width only.
class GroupedReading {
public:
    // The groups of the first line; false when they are none.
    bool Begin(const std::wstring& groups);
    // A line that may go on with more groups; false when it does not. Past the longest digest
    // nothing more is read: it is none.
    bool GoOn(const std::wstring& line);
    // The digest whose grouped form the groups read are, joined; or the vocabulary's
    // kNoChecksumDigest.
    size_t Digest() const;
    const std::wstring& Hex() const { return m_hex; }

private:
    size_t m_width = 0;
    std::wstring m_hex;
};

} // namespace TextPieces
