#pragma once
// The words of digests, in one place. For each of the program's digests: the words that name
// it in a label, its tag in the BSD form, its word in checksum files' names, the extension of
// its checksum file, and the width of its groups in gpg's output. Then the algorithms that are
// not ours, each with the length of its digests, and the words that name a digest of no
// algorithm in particular. The readers of texts, the judges of checksum files and the Save
// dialog's types all read it. It is constant data: nothing builds it at run time.
#include <cstddef>
#include <string>

#include "crypto/DigestAlgorithms.h"

// The digests a text can give for the file: the rows of the program's table of algorithms.
enum ChecksumDigest : size_t {
    kChecksumMD5 = MFC::Cryptography::kMD5,
    kChecksumSHA1 = MFC::Cryptography::kSHA1,
    kChecksumSHA256 = MFC::Cryptography::kSHA256,
    kChecksumSHA512 = MFC::Cryptography::kSHA512,
    kChecksumDigestCount = MFC::Cryptography::kDigestCount,
};
// In place of a digest: none.
constexpr size_t kNoChecksumDigest = kChecksumDigestCount;

// The words of one of the program's digests.
struct OurDigestWords {
    size_t digest;            // its row of the table of algorithms
    const wchar_t* tag;       // the BSD form's tag: "SHA256 (name) = hex"
    const wchar_t* fileWord;  // its word in checksum files' names, letter case aside: "sha256sums"
    const wchar_t* extension; // the extension of its checksum file: ".sha256"
    size_t groupWidth;        // hexadecimal digits in each group of gpg --print-md's output
};
inline constexpr OurDigestWords kOurDigestWords[kChecksumDigestCount] = {
    {kChecksumMD5, L"MD5", L"md5", L".md5", 2},
    {kChecksumSHA1, L"SHA1", L"sha1", L".sha1", 4},
    {kChecksumSHA256, L"SHA256", L"sha256", L".sha256", 8},
    {kChecksumSHA512, L"SHA512", L"sha512", L".sha512", 8},
};
constexpr bool OurDigestWordsInTableOrder()
{
    for (size_t d = 0; d < kChecksumDigestCount; ++d)
        if (kOurDigestWords[d].digest != d)
            return false;
    return true;
}
static_assert(OurDigestWordsInTableOrder(), "the words of each digest in the row of its digest");

// A label's word for one of our digests: lowercase, without hyphens and underscores.
struct OurLabel {
    const wchar_t* name;
    size_t digest;
};
inline constexpr OurLabel kOurLabels[] = {{L"md5", kChecksumMD5},       {L"sha1", kChecksumSHA1},
                                          {L"sha256", kChecksumSHA256}, {L"sha2256", kChecksumSHA256},
                                          {L"sha512", kChecksumSHA512}, {L"sha2512", kChecksumSHA512}};

// Labels of a digest of some kind, whose length tells which: lowercase, without hyphens.
inline constexpr const wchar_t* kGenericLabels[] = {L"sha", L"sha2", L"hash", L"checksum", L"digest"};

// Algorithms that are not ours.
struct OtherAlgorithm {
    const wchar_t* name; // lowercase, without hyphens and underscores
    size_t length;       // of its usual hexadecimal text; 0 where it varies
};
inline constexpr OtherAlgorithm kOtherAlgorithms[] = {
    {L"sha224", 56},       {L"sha384", 96},       {L"sha512/224", 56},   {L"sha512/256", 64},   {L"sha2224", 56},
    {L"sha2384", 96},      {L"sha2512/224", 56},  {L"sha2512/256", 64},  {L"skein", 0},         {L"skein256", 64},
    {L"skein512", 128},    {L"skein1024", 256},   {L"sha3", 0},          {L"sha3224", 56},      {L"sha3256", 64},
    {L"sha3384", 96},      {L"sha3512", 128},     {L"shake128", 0},      {L"shake256", 0},      {L"keccak", 0},
    {L"keccak256", 64},    {L"blake2", 0},        {L"blake2b", 128},     {L"blake2s", 64},      {L"blake2bp", 128},
    {L"blake2sp", 64},     {L"blake2b256", 64},   {L"blake2b512", 128},  {L"blake2s256", 64},   {L"b2", 128},
    {L"blake3", 64},       {L"b3", 64},           {L"md2", 32},          {L"md4", 32},          {L"md6", 0},
    {L"ripemd", 0},        {L"ripemd128", 32},    {L"ripemd160", 40},    {L"ripemd256", 64},    {L"ripemd320", 80},
    {L"rmd160", 40},       {L"crc", 0},           {L"crc32", 8},         {L"crc32c", 8},        {L"crc64", 16},
    {L"adler32", 8},       {L"xxhash", 0},        {L"xxhash32", 8},      {L"xxhash64", 16},     {L"xxhash3", 16},
    {L"xxhash128", 32},    {L"xxh32", 8},         {L"xxh64", 16},        {L"xxh3", 16},         {L"xxh128", 32},
    {L"whirlpool", 128},   {L"tiger", 48},        {L"sm3", 64},          {L"gost", 64},         {L"streebog256", 64},
    {L"streebog512", 128}, {L"k12", 0},
};

// What a word that may name an algorithm names.
enum class DigestLabelKind {
    None,    // no algorithm's name
    Ours,    // one of the program's digests: digest
    Generic, // a digest of some kind ("Hash", "Checksum"): its length tells which
    Other,   // another algorithm, whose digests have otherLength hexadecimal digits (0: any)
};
struct DigestLabel {
    DigestLabelKind kind = DigestLabelKind::None;
    size_t digest = kNoChecksumDigest;
    size_t otherLength = 0;
    // A word that names an algorithm, ours or another, rather than a digest of any kind.
    bool NamesAlgorithm() const { return kind == DigestLabelKind::Ours || kind == DigestLabelKind::Other; }
};

// The word as an algorithm's name: letter case, hyphens and underscores aside, and a tool's
// "sum" or "sums" after it ("sha256sum", "b3sum", "SHA256SUMS").
DigestLabel ClassifyLabel(const std::wstring& word);
// The digest whose hexadecimal text has that length, or kNoChecksumDigest.
size_t ChecksumDigestOfLength(size_t length);
