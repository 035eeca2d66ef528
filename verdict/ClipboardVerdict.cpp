#include "verdict/ClipboardVerdict.h"

#include <vector>

#include "crypto/DigestAlgorithms.h"
#include "framework/String.h"
#include "verdict/Verdict.h"

namespace {

using namespace MFC::Cryptography;

// What copying adds around a digest: blanks, line ends, no-break and zero-width spaces, and the
// byte-order mark that some pages and editors leave in.
bool IsCopyBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\x00A0' || c == L'\x200B' || c == L'\xFEFF';
}

std::wstring Trim(const std::wstring& text, size_t begin, size_t end)
{
    while (begin < end && IsCopyBlank(text[begin]))
        ++begin;
    while (end > begin && IsCopyBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The lines of the text, each without the blanks around it (CR LF, LF and CR end a line).
std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", begin);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(Trim(text, begin, end));
        if (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n')
            ++end;
        begin = end + 1;
    }
    return lines;
}

// The words of a line, split at its blanks.
std::vector<std::wstring> Words(const std::wstring& line)
{
    std::vector<std::wstring> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsCopyBlank(line[i]))
            ++i;
        const size_t begin = i;
        while (i < line.size() && !IsCopyBlank(line[i]))
            ++i;
        if (i > begin)
            words.push_back(line.substr(begin, i - begin));
    }
    return words;
}

bool IsLabelCharacter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'_' || c == L'/';
}

// What a word that may name an algorithm names.
enum class LabelKind {
    None,    // no algorithm's name
    Ours,    // one of the program's digests: digest
    Generic, // a digest of some kind: its length tells which
    Other,   // another algorithm, whose digests have otherLength hexadecimal digits (0: any)
};
struct Label {
    LabelKind kind = LabelKind::None;
    size_t digest = kNoChecksumDigest;
    size_t otherLength = 0;
};

struct OtherAlgorithm {
    const wchar_t* name; // lowercase, without hyphens and underscores
    size_t length;       // of its usual hexadecimal text; 0 where it varies
};
constexpr OtherAlgorithm kOtherAlgorithms[] = {
    {L"sha224", 56},      {L"sha384", 96},      {L"sha512", 128},      {L"sha512/224", 56},   {L"sha512/256", 64},
    {L"sha2224", 56},     {L"sha2384", 96},     {L"sha2512", 128},     {L"sha2512/224", 56},  {L"sha2512/256", 64},
    {L"sha3", 0},         {L"sha3224", 56},     {L"sha3256", 64},      {L"sha3384", 96},      {L"sha3512", 128},
    {L"shake128", 0},     {L"shake256", 0},     {L"keccak", 0},        {L"keccak256", 64},    {L"blake2", 0},
    {L"blake2b", 128},    {L"blake2s", 64},     {L"blake2bp", 128},    {L"blake2sp", 64},     {L"blake2b256", 64},
    {L"blake2b512", 128}, {L"blake2s256", 64},  {L"b2", 128},          {L"blake3", 64},       {L"b3", 64},
    {L"md2", 32},         {L"md4", 32},         {L"md6", 0},           {L"ripemd", 0},        {L"ripemd128", 32},
    {L"ripemd160", 40},   {L"ripemd256", 64},   {L"ripemd320", 80},    {L"rmd160", 40},       {L"crc", 0},
    {L"crc32", 8},        {L"crc32c", 8},       {L"crc64", 16},        {L"adler32", 8},       {L"xxhash", 0},
    {L"xxhash32", 8},     {L"xxhash64", 16},    {L"xxhash3", 16},      {L"xxhash128", 32},    {L"xxh32", 8},
    {L"xxh64", 16},       {L"xxh3", 16},        {L"xxh128", 32},       {L"whirlpool", 128},   {L"tiger", 48},
    {L"sm3", 64},         {L"gost", 64},        {L"streebog256", 64},  {L"streebog512", 128}, {L"k12", 0},
};

bool EndsWith(const std::wstring& text, const wchar_t* suffix)
{
    const size_t n = std::wstring::traits_type::length(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// The word as an algorithm's name: letter case, hyphens and underscores aside, and a tool's
// "sum" or "sums" after it ("sha256sum", "b3sum", "SHA256SUMS").
Label ClassifyLabel(const std::wstring& word)
{
    Label label;
    if (word.empty() || IsHexText(word))
        return label; // a digest, or a word of hexadecimal letters ("add", "bad"), names nothing
    std::wstring name;
    for (wchar_t c : word) {
        if (c == L'-' || c == L'_')
            continue;
        name += c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    }
    // "checksum" and "checksums" are words of their own.
    if (name == L"checksums")
        name.pop_back();
    else if (EndsWith(name, L"sums"))
        name.resize(name.size() - 4);
    else if (EndsWith(name, L"sum") && name != L"checksum")
        name.resize(name.size() - 3);
    struct OurName {
        const wchar_t* name;
        size_t digest;
    };
    static const OurName kOurs[] = {
        {L"md5", kChecksumMD5}, {L"sha1", kChecksumSHA1}, {L"sha256", kChecksumSHA256}, {L"sha2256", kChecksumSHA256}};
    for (const OurName& ours : kOurs)
        if (name == ours.name) {
            label.kind = LabelKind::Ours;
            label.digest = ours.digest;
            return label;
        }
    for (const wchar_t* generic : {L"sha", L"sha2", L"hash", L"checksum", L"digest"})
        if (name == generic) {
            label.kind = LabelKind::Generic;
            return label;
        }
    for (const OtherAlgorithm& other : kOtherAlgorithms)
        if (name == other.name) {
            label.kind = LabelKind::Other;
            label.otherLength = other.length;
            return label;
        }
    return label;
}

// The lengths of the digests of other algorithms that the text names anywhere: as a label, a
// tag, a heading or a tool's name.
struct OtherNames {
    bool anyLength = false;
    std::vector<size_t> lengths;
    bool Of(size_t length) const
    {
        if (anyLength)
            return true;
        for (size_t l : lengths)
            if (l == length)
                return true;
        return false;
    }
};

OtherNames OtherAlgorithmsNamed(const std::wstring& text)
{
    OtherNames named;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsLabelCharacter(text[i]))
            ++i;
        const size_t begin = i;
        while (i < text.size() && IsLabelCharacter(text[i]))
            ++i;
        // No algorithm's name is long; a long word is a digest or a path.
        if (i == begin || i - begin > 24)
            continue;
        const Label label = ClassifyLabel(text.substr(begin, i - begin));
        if (label.kind != LabelKind::Other)
            continue;
        if (label.otherLength == 0)
            named.anyLength = true;
        else
            named.lengths.push_back(label.otherLength);
    }
    return named;
}

// Whether a name from the text names this file: its last path component, compared as Windows
// compares file names.
bool NamesThisFile(const std::wstring& name, const std::wstring& fileName)
{
    const size_t slash = name.find_last_of(L"/\\");
    const std::wstring last = slash == std::wstring::npos ? name : name.substr(slash + 1);
    return !last.empty() && SameFileName(last, fileName);
}

Verdict Combine(Verdict a, Verdict b)
{
    if (a == Verdict::Mismatch || b == Verdict::Mismatch)
        return Verdict::Mismatch;
    if (a == Verdict::Match || b == Verdict::Match)
        return Verdict::Match;
    return Verdict::None;
}

// One digest that the text gives for this file, and how it was given.
struct Claim {
    Label label;          // its label or tag; LabelKind::Generic when only its length tells
    std::wstring hex;     // its digits
    bool named = false;     // the text names a file for it ...
    std::wstring name;      // ... this one
    std::wstring otherName; // or this one, where the text can be read both ways
};

class ClipboardReading {
public:
    ClipboardReading(const std::wstring& text, const std::wstring& fileName, const ComputedDigests& digests)
        : m_fileName(fileName), m_digests(digests), m_others(OtherAlgorithmsNamed(text))
    {
        m_verdicts.fill(Verdict::None);
    }

    // The verdict that one claim gives, on the digest it is of.
    void Take(const Claim& claim)
    {
        if (claim.label.kind == LabelKind::Other || claim.label.kind == LabelKind::None)
            return;
        if (claim.named && !NamesThisFile(claim.name, m_fileName) && !NamesThisFile(claim.otherName, m_fileName))
            return;
        const size_t digest =
            claim.label.kind == LabelKind::Ours ? claim.label.digest : ChecksumDigestOfLength(claim.hex.size());
        if (digest == kNoChecksumDigest || !IsHexText(claim.hex) ||
            claim.hex.size() != static_cast<size_t>(kDigestAlgorithms[digest].textLength) || m_digests[digest].empty())
            return;
        const bool same = SameDigestText(claim.hex, m_digests[digest]);
        // Digits whose algorithm the text does not name may be another algorithm's of the same
        // length that it does name: they can show a match, never a mismatch.
        if (!same && claim.label.kind == LabelKind::Generic && m_others.Of(claim.hex.size()))
            return;
        m_verdicts[digest] = Combine(m_verdicts[digest], same ? Verdict::Match : Verdict::Mismatch);
    }

    ChecksumVerdicts& Verdicts() { return m_verdicts; }

private:
    const std::wstring& m_fileName;
    const ComputedDigests& m_digests;
    OtherNames m_others;
    ChecksumVerdicts m_verdicts;
};

// Removes ':' and '=' around a word ("sha256:", "=", ":hex").
std::wstring WithoutSeparators(const std::wstring& word)
{
    size_t begin = 0, end = word.size();
    while (begin < end && (word[begin] == L':' || word[begin] == L'='))
        ++begin;
    while (end > begin && (word[end - 1] == L':' || word[end - 1] == L'='))
        --end;
    return word.substr(begin, end - begin);
}

// The digits of a line that is only a digest, or a digest with its byte pairs apart
// ("ba 78 16 ..."); empty for any other line.
std::wstring SpacedDigest(const std::wstring& line)
{
    const std::vector<std::wstring> words = Words(line);
    std::wstring hex;
    for (const std::wstring& word : words) {
        if (!IsHexText(word) || (words.size() > 1 && word.size() != 2))
            return std::wstring();
        hex += word;
    }
    return hex;
}

bool EqualsIgnoringCase(const std::wstring& word, const wchar_t* lower)
{
    if (word.size() != std::wstring::traits_type::length(lower))
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const wchar_t c = word[i] >= L'A' && word[i] <= L'Z' ? static_cast<wchar_t>(word[i] - L'A' + L'a') : word[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

// At most this many words stand between a label and its digest ("SHA256 hash of name:").
constexpr size_t kWordsBeforeDigest = 3;

// A line that begins with an algorithm's name and holds its digest, or whose next line does.
// True when the line is such a label; *usedNext tells whether the digest came from lines[next].
bool ReadLabelledLine(const std::vector<std::wstring>& lines, size_t at, size_t next, Claim* claim, bool* usedNext)
{
    const std::wstring& line = lines[at];
    size_t labelEnd = 0;
    while (labelEnd < line.size() && IsLabelCharacter(line[labelEnd]))
        ++labelEnd;
    if (labelEnd == 0 || (labelEnd < line.size() && !IsCopyBlank(line[labelEnd]) && line[labelEnd] != L':' &&
                          line[labelEnd] != L'='))
        return false;
    claim->label = ClassifyLabel(line.substr(0, labelEnd));
    if (claim->label.kind == LabelKind::None)
        return false;
    *usedNext = false;
    const std::wstring rest = line.substr(labelEnd);
    std::vector<std::wstring> words;
    for (const std::wstring& word : Words(rest)) {
        std::wstring bare = WithoutSeparators(word);
        if (!bare.empty())
            words.push_back(bare);
    }
    // certutil: "SHA256 hash of name:", or "... hash of file name:", then the digest.
    if (words.size() >= 3 && EqualsIgnoringCase(words[0], L"hash") && EqualsIgnoringCase(words[1], L"of") &&
        !rest.empty() && rest.back() == L':') {
        // The name runs from after "hash of" to the colon; older versions say "of file NAME".
        size_t nameAt = 0;
        for (int skip = 0; skip < 2; ++skip) {
            while (nameAt < rest.size() && IsCopyBlank(rest[nameAt]))
                ++nameAt;
            while (nameAt < rest.size() && !IsCopyBlank(rest[nameAt]))
                ++nameAt;
        }
        claim->named = true;
        claim->name = Trim(rest, nameAt, rest.size() - 1);
        if (claim->name.size() > 5 && EqualsIgnoringCase(claim->name.substr(0, 5), L"file "))
            claim->otherName = Trim(claim->name, 5, claim->name.size());
        if (next < lines.size()) {
            claim->hex = SpacedDigest(lines[next]);
            *usedNext = !claim->hex.empty();
        }
        return true;
    }
    // The digest: the first hexadecimal word of a digest's size, after at most three others.
    size_t digestWord = words.size();
    for (size_t k = 0; k < words.size() && k <= kWordsBeforeDigest; ++k)
        if (IsHexText(words[k]) && words[k].size() >= 32) {
            digestWord = k;
            break;
        }
    if (digestWord == words.size()) {
        if (words.size() <= kWordsBeforeDigest && next < lines.size()) {
            claim->hex = SpacedDigest(lines[next]);
            *usedNext = !claim->hex.empty();
        }
        return true;
    }
    claim->hex = words[digestWord];
    // "SHA256 of name: hex" names the file before the digest; a table row names it after.
    for (size_t k = 0; k + 1 < digestWord; ++k)
        if (EqualsIgnoringCase(words[k], L"of") || EqualsIgnoringCase(words[k], L"for")) {
            claim->named = true;
            for (size_t n = k + 1; n < digestWord; ++n)
                claim->name += (n > k + 1 ? L" " : L"") + words[n];
            break;
        }
    const size_t after = rest.find(claim->hex) + claim->hex.size();
    const std::wstring tail = Trim(rest, after, rest.size());
    if (!tail.empty()) {
        claim->named = true;
        claim->name = tail;
    }
    return true;
}

} // namespace

ChecksumVerdicts ChooseClipboardVerdicts(const std::wstring& text, const std::wstring& fileName,
                                         const ComputedDigests& digests)
{
    ChecksumVerdicts verdicts;
    verdicts.fill(Verdict::None);
    if (text.size() > kLongestClipboardText)
        return verdicts;
    const std::wstring whole = Trim(text, 0, text.size());

    // 1. One word of a digest's length: equal or not, whatever it holds.
    bool oneWord = true;
    for (wchar_t c : whole)
        if (IsCopyBlank(c))
            oneWord = false;
    if (oneWord) {
        for (size_t d = 0; d < kChecksumDigestCount; ++d) {
            const int length = kDigestAlgorithms[d].textLength;
            if (whole.size() == static_cast<size_t>(length)) {
                verdicts[d] = ChooseVerdict(CString(whole), CString(digests[d]), length);
                return verdicts;
            }
        }
    }

    ClipboardReading reading(whole, fileName, digests);
    const std::vector<std::wstring> lines = Lines(whole);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        if (line.empty())
            continue;
        size_t next = i + 1;
        while (next < lines.size() && lines[next].empty())
            ++next;
        // 3. Named lines: a tagged line names its algorithm; a GNU line only its length.
        TaggedLine tagged;
        if (SplitTaggedLine(line, true, &tagged)) {
            Claim claim;
            claim.label = ClassifyLabel(tagged.tag);
            if (claim.label.kind != LabelKind::None) {
                claim.hex = Trim(tagged.hex, 0, tagged.hex.size());
                claim.named = true;
                claim.name = tagged.name;
                reading.Take(claim);
                continue;
            }
        }
        // 2. Labelled digests.
        Claim labelled;
        bool usedNext = false;
        if (ReadLabelledLine(lines, i, next, &labelled, &usedNext)) {
            reading.Take(labelled);
            if (usedNext)
                i = next;
            continue;
        }
        std::wstring hex, name;
        if (line[0] != L'\\' && SplitGnuLine(line, true, &hex, &name)) {
            Claim claim;
            claim.label.kind = LabelKind::Generic;
            claim.hex = hex;
            claim.named = true;
            claim.name = name;
            reading.Take(claim);
        }
    }

    // 4. A digest still without a verdict, anywhere in the text as a whole word.
    ChecksumVerdicts& found = reading.Verdicts();
    for (size_t d = 0; d < kChecksumDigestCount; ++d) {
        if (found[d] != Verdict::None || digests[d].empty())
            continue;
        size_t i = 0;
        while (i < whole.size() && found[d] == Verdict::None) {
            while (i < whole.size() && !IsHexDigit(whole[i]))
                ++i;
            const size_t begin = i;
            while (i < whole.size() && IsHexDigit(whole[i]))
                ++i;
            if (SameDigestText(whole.substr(begin, i - begin), digests[d]))
                found[d] = Verdict::Match;
        }
    }
    return found;
}
