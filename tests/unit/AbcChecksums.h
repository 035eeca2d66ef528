#pragma once
// What the tests of checksum files share: the digests of "abc" as the program computes them
// and as listings give them, the verdicts in short, and gpg's grouped layout of a digest.
#include <string>

#include "verdict/ChecksumFile.h"

// The digests of "abc", from the published test vectors (RFC 1321, FIPS 180-2), as the
// program shows them and in the lowercase that checksum files use.
inline const std::wstring kMD5 = L"900150983CD24FB0D6963F7D28E17F72";
inline const std::wstring kSHA1 = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
inline const std::wstring kSHA256 = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
inline const std::wstring kSHA512 = L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                                    L"2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
inline const std::string md5 = "900150983cd24fb0d6963f7d28e17f72";
inline const std::string sha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
inline const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
inline const std::string sha512 = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                  "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
// The same digest with its last digit changed.
inline const std::string otherSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae";
inline const std::string otherSha1 = "a9993e364706816aba3e25717850c26c9cd0d89e";
inline const std::string otherSha512 = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49e";

// The kind of <file>.<alg> for that digest, whose bare digest counts; or, for
// kNoChecksumDigest, of a listing whose name tells no digest (checksums.txt).
inline ChecksumFileKind KindOf(size_t bareDigest)
{
    return bareDigest == kNoChecksumDigest ? ChecksumFileKind{} : OwnChecksumFileKind(bareDigest);
}

// A listing whose name tells no digest.
inline const ChecksumFileKind kListing{};

inline const ComputedDigests kAll = {kMD5, kSHA1, kSHA256, kSHA512};

inline constexpr Verdict N = Verdict::None;
inline constexpr Verdict M = Verdict::Match;
inline constexpr Verdict X = Verdict::Mismatch;

// The verdicts by digest, one letter each: M matches, X differs, - is not listed.
inline std::string Describe(const ChecksumVerdicts& v)
{
    std::string out;
    for (Verdict x : v)
        out += x == M ? 'M' : x == X ? 'X' : '-';
    return out;
}

// gpg --print-md's layout: "name: " and the digest in groups of width digits, perLine groups to a
// line, the lines after the first indented to under the first group.
inline std::wstring Grouped(const std::wstring& name, const std::wstring& hex, size_t width, size_t perLine)
{
    std::wstring text = name + L": ";
    const std::wstring indent(text.size(), L' ');
    for (size_t at = 0; at < hex.size(); at += width) {
        if (at > 0)
            text += at / width % perLine == 0 ? L"\n" + indent : L" ";
        text += hex.substr(at, width);
    }
    return text;
}
