#include "verdict/DigestReader.h"

#include <windows.h>

#include <cwctype>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Lenient reading, of what people copy: the words and lines of a text.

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

std::wstring Trim(const std::wstring& text)
{
    return Trim(text, 0, text.size());
}

// The lines of the text, each without the blanks around it (CR LF, LF and CR end a line), and
// for each whether it began with a blank.
std::vector<std::wstring> Lines(const std::wstring& text, std::vector<bool>* indented)
{
    std::vector<std::wstring> lines;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", begin);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(Trim(text, begin, end));
        indented->push_back(begin < end && (text[begin] == L' ' || text[begin] == L'\t' || text[begin] == L'\x00A0'));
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

wchar_t LowerAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool EqualsIgnoringCase(const std::wstring& word, const wchar_t* lower)
{
    if (word.size() != std::wstring::traits_type::length(lower))
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (LowerAscii(word[i]) != lower[i])
            return false;
    return true;
}

bool StartsWithIgnoringCase(const std::wstring& text, const wchar_t* lower)
{
    const size_t n = std::wstring::traits_type::length(lower);
    return text.size() >= n && EqualsIgnoringCase(text.substr(0, n), lower);
}

bool EndsWith(const std::wstring& text, const wchar_t* suffix)
{
    const size_t n = std::wstring::traits_type::length(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

bool IsLabelCharacter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'_' || c == L'/';
}

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// ---------------------------------------------------------------------------------------------
// Algorithms' names.

struct OtherAlgorithm {
    const wchar_t* name; // lowercase, without hyphens and underscores
    size_t length;       // of its usual hexadecimal text; 0 where it varies
};
constexpr OtherAlgorithm kOtherAlgorithms[] = {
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

// A name of an algorithm we do not know by its form: letters (digits may follow them), then
// an optional '-', '_' or '/' and a digest size in bits ("SHA512_256", "GOST12-256",
// "HAS-160").
bool LooksLikeUnknownAlgorithm(const std::wstring& word)
{
    if (word.empty() || !IsAsciiLetter(word[0]))
        return false;
    for (const wchar_t* bits : {L"128", L"160", L"224", L"256", L"384", L"512"}) {
        if (!EndsWith(word, bits))
            continue;
        for (size_t i = 0; i + 3 < word.size(); ++i)
            if (!IsLabelCharacter(word[i]))
                return false;
        return true;
    }
    return false;
}

// The word as an algorithm's name: letter case, hyphens and underscores aside, and a tool's
// "sum" or "sums" after it ("sha256sum", "b3sum", "SHA256SUMS").
DigestLabel ClassifyLabel(const std::wstring& word)
{
    DigestLabel label;
    if (word.empty() || word.size() > 24 || IsHexText(word))
        return label; // a digest, or a word of hexadecimal letters ("add", "bad"), names nothing
    std::wstring name;
    for (wchar_t c : word) {
        if (c == L'-' || c == L'_')
            continue;
        name += LowerAscii(c);
    }
    bool tool = false; // "...sum" or "...sums": some tool's output
    // "checksum" and "checksums" are words of their own.
    if (name == L"checksums") {
        name.pop_back();
    } else if (EndsWith(name, L"sums")) {
        name.resize(name.size() - 4);
        tool = true;
    } else if (EndsWith(name, L"sum") && name != L"checksum") {
        name.resize(name.size() - 3);
        tool = true;
    }
    struct OurName {
        const wchar_t* name;
        size_t digest;
    };
    static const OurName kOurs[] = {{L"md5", kChecksumMD5},       {L"sha1", kChecksumSHA1},
                                     {L"sha256", kChecksumSHA256}, {L"sha2256", kChecksumSHA256},
                                     {L"sha512", kChecksumSHA512}, {L"sha2512", kChecksumSHA512}};
    for (const OurName& ours : kOurs)
        if (name == ours.name) {
            label.kind = DigestLabelKind::Ours;
            label.digest = ours.digest;
            return label;
        }
    for (const wchar_t* generic : {L"sha", L"sha2", L"hash", L"checksum", L"digest"})
        if (name == generic) {
            label.kind = tool ? DigestLabelKind::Other : DigestLabelKind::Generic;
            return label;
        }
    for (const OtherAlgorithm& other : kOtherAlgorithms)
        if (name == other.name) {
            label.kind = DigestLabelKind::Other;
            label.otherLength = other.length;
            return label;
        }
    if ((tool && !name.empty() && IsAsciiLetter(name[0])) || LooksLikeUnknownAlgorithm(word))
        label.kind = DigestLabelKind::Other;
    return label;
}

// Calls each(begin, end) for every run of characters for which inside is true.
template <class Inside, class Each>
void ForEachRun(const std::wstring& line, Inside inside, Each each)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && !inside(line[i]))
            ++i;
        const size_t begin = i;
        while (i < line.size() && inside(line[i]))
            ++i;
        if (i > begin)
            each(begin, i);
    }
}

// Every algorithm that the words of a line name ("Checksums (CRC and SHA-256):").
std::vector<DigestLabel> AlgorithmsNamed(const std::wstring& line)
{
    std::vector<DigestLabel> named;
    ForEachRun(line, IsLabelCharacter, [&](size_t begin, size_t end) {
        const DigestLabel label = ClassifyLabel(line.substr(begin, end - begin));
        if (label.NamesAlgorithm())
            named.push_back(label);
    });
    return named;
}

// ---------------------------------------------------------------------------------------------
// Names.

// A name as the text gives it, without what stands around it: blanks, quotes, backticks,
// Markdown's emphasis, and invisible marks.
std::wstring CleanName(const std::wstring& name)
{
    static const wchar_t kAround[] = L"\"'`*\x2018\x2019\x201C\x201D\x00AB\x00BB";
    auto around = [](wchar_t c) {
        return IsCopyBlank(c) || IsInvisibleMark(c) || std::wstring::traits_type::find(kAround, 10, c) != nullptr;
    };
    size_t begin = 0, end = name.size();
    while (begin < end && around(name[begin]))
        ++begin;
    while (end > begin && around(name[end - 1]))
        --end;
    return name.substr(begin, end - begin);
}

// The last path component of a name.
std::wstring LastComponent(const std::wstring& name)
{
    const size_t slash = name.find_last_of(L"/\\");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}


// The text in Unicode's composed form (NFC); a text of plain ASCII is that already.
std::wstring Composed(const std::wstring& text)
{
    bool ascii = true;
    for (wchar_t c : text)
        ascii = ascii && c < 0x80;
    if (ascii || text.size() > 0x7FFFFF)
        return text;
    const int length = static_cast<int>(text.size());
    int size = ::NormalizeString(NormalizationC, text.c_str(), length, nullptr, 0);
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::wstring composed(static_cast<size_t>(size), L'\0');
        const int written = ::NormalizeString(NormalizationC, text.c_str(), length, &composed[0], size);
        if (written > 0) {
            composed.resize(static_cast<size_t>(written));
            return composed;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        size = -written;
    }
    return text;
}

// A file's name as names are compared: its last component, clean, without a duplicate
// marker, composed.
std::wstring ComparableName(const std::wstring& name)
{
    return Composed(WithoutDuplicateMarker(CleanName(LastComponent(CleanName(name)))));
}

// Whether the text ends in a dot and 1-8 letters or digits, not all digits, after something.
bool HasExtension(const std::wstring& name)
{
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0 || name.size() - dot - 1 < 1 || name.size() - dot - 1 > 8)
        return false;
    bool letter = false;
    for (size_t i = dot + 1; i < name.size(); ++i) {
        if (!std::iswalnum(name[i]))
            return false;
        letter = letter || !(name[i] >= L'0' && name[i] <= L'9');
    }
    return letter;
}

// ---------------------------------------------------------------------------------------------
// Digests in a line.

struct HexRun {
    size_t at;
    size_t length;
};

// A digest cut short: the run touches "..." or an ellipsis.
bool TouchesEllipsis(const std::wstring& line, size_t begin, size_t end)
{
    if ((begin > 0 && line[begin - 1] == L'\x2026') || (end < line.size() && line[end] == L'\x2026'))
        return true;
    return (begin >= 3 && line.compare(begin - 3, 3, L"...") == 0) || line.compare(end, 3, L"...") == 0;
}

// Whether some hexadecimal digits of the text were cut short where they touch "..." or an
// ellipsis: a table's cell too narrow for its digest, as Get-FileHash's table shows a SHA-512.
bool HoldsDigestCutShort(const std::wstring& text)
{
    bool cut = false;
    ForEachRun(text, IsHexDigit, [&](size_t begin, size_t end) { cut = cut || TouchesEllipsis(text, begin, end); });
    return cut;
}

// No digest is shorter: shorter runs of hexadecimal digits are words, numbers and versions.
constexpr size_t kShortestDigestWord = 8;

// The digests of a line: runs of hexadecimal digits, bounded by anything else, of a digest's
// size at least, and not cut short.
std::vector<HexRun> DigestWords(const std::wstring& line)
{
    std::vector<HexRun> runs;
    ForEachRun(line, IsHexDigit, [&](size_t begin, size_t end) {
        if (end - begin >= kShortestDigestWord && !TouchesEllipsis(line, begin, end))
            runs.push_back({begin, end - begin});
    });
    return runs;
}

// The digits of a line that is only a digest (quotes, backticks and a closing period
// aside), or a digest with its byte pairs apart ("ba 78 16 ..."); empty for any other line.
std::wstring BareDigest(const std::wstring& line)
{
    // No digest of ours or of another algorithm is longer than 128 digits, 383 characters
    // with its byte pairs apart.
    if (line.size() > 400)
        return std::wstring();
    const std::vector<std::wstring> words = Words(line);
    if (words.size() == 1) {
        std::wstring word = CleanName(words[0]);
        while (!word.empty() && (word.back() == L'.' || word.back() == L','))
            word.pop_back();
        word = CleanName(word);
        return IsHexText(word) && word.size() >= kShortestDigestWord && DigestWords(line).size() == 1 ? word
                                                                                                   : std::wstring();
    }
    std::wstring hex;
    for (const std::wstring& word : words) {
        if (!IsHexText(word) || word.size() != 2)
            return std::wstring();
        hex += word;
    }
    return hex;
}

// What gpg --print-md ALGO FILE writes: "FILE: " and the digest in groups of a fixed width, by
// digest: MD5 in byte pairs, SHA-1 in fours, SHA-256 and SHA-512 in eights. A long line goes on
// below it, indented to under the first group; a long name stands on a line of its own, and the
// groups begin on the next.
struct GroupedForm {
    size_t digest;
    size_t width; // hexadecimal digits in each group
};
constexpr GroupedForm kGroupedForms[] = {
    {kChecksumMD5, 2}, {kChecksumSHA1, 4}, {kChecksumSHA256, 8}, {kChecksumSHA512, 8}};
static_assert(sizeof(kGroupedForms) / sizeof(kGroupedForms[0]) == kChecksumDigestCount,
              "a grouped form for each digest");

// The digits of a line that holds only groups of width digits each, blanks between them; empty
// for any other line.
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

// A digest in groups, read line by line: the first line's groups tell the width, and every
// line that goes on holds groups of that width only.
class GroupedReading {
public:
    // The groups of the first line; false when they are none.
    bool Begin(const std::wstring& groups)
    {
        const std::vector<std::wstring> words = Words(groups);
        m_width = words.empty() ? 0 : words[0].size();
        m_hex = GroupedDigits(groups, m_width);
        return !m_hex.empty();
    }
    // A line that may go on with more groups; false when it does not. Past the longest digest
    // nothing more is read: it is none.
    bool GoOn(const std::wstring& line)
    {
        if (m_hex.size() > static_cast<size_t>(MFC::Cryptography::LongestDigestTextLength()))
            return false;
        const std::wstring more = GroupedDigits(line, m_width);
        m_hex += more;
        return !more.empty();
    }
    // The digest whose grouped form the groups read are, joined; or kNoChecksumDigest.
    size_t Digest() const
    {
        const size_t digest = ChecksumDigestOfLength(m_hex.size());
        for (const GroupedForm& grouped : kGroupedForms)
            if (grouped.digest == digest && grouped.width == m_width)
                return digest;
        return kNoChecksumDigest;
    }
    const std::wstring& Hex() const { return m_hex; }

private:
    size_t m_width = 0;
    std::wstring m_hex;
};

// ---------------------------------------------------------------------------------------------
// Claims.

// The folder part of a claim's name.
void SetFolder(DigestClaim* claim)
{
    const size_t slash = claim->name.find_last_of(L"/\\");
    claim->inFolder = slash != std::wstring::npos;
    claim->folder = claim->inFolder ? claim->name.substr(0, slash) : std::wstring();
    for (wchar_t& c : claim->folder)
        if (c == L'\\')
            c = L'/';
}

// What the lines above say about the digests below them.
struct Heading {
    bool active = false;
    std::vector<DigestLabel> algorithms; // every algorithm it names
    bool named = false;
    std::wstring name;
    std::wstring qualifier;
};

// What a text after "of"/"for", or inside parentheses, is.
struct NameOrQualifier {
    bool named = false;
    std::wstring name;
    std::wstring qualifier;
};

class LenientReader {
public:
    explicit LenientReader(const std::wstring& fileName) : m_fileName(ComparableName(fileName)) {}

    bool NamesThisFile(const std::wstring& name) const
    {
        const std::wstring last = ComparableName(name);
        return !last.empty() && SameFileName(last, m_fileName);
    }

    // A word that is a file's name after "of"/"for" or in parentheses.
    bool IsFileName(const std::wstring& text) const
    {
        const std::wstring name = CleanName(text);
        return !name.empty() && (NamesThisFile(name) || HasExtension(LastComponent(name)));
    }

    void Read(const std::wstring& text);
    std::vector<DigestClaim> TakeClaims() { return std::move(m_claims); }

private:
    NameOrQualifier ReadNameOrQualifier(std::wstring text) const;
    // The name, qualifier and algorithm that the words after a label give.
    void ReadAfterLabel(const std::wstring& between, DigestClaim* claim, size_t* words) const;
    bool ReadContextLine(const std::wstring& line);
    bool ReadNameLine(const std::wstring& line);
    bool ReadTagged(const std::wstring& line, const std::vector<HexRun>& digests);
    bool ReadGnu(const std::wstring& line, const std::vector<HexRun>& digests);
    bool ReadLabelled(const std::wstring& line, const std::vector<HexRun>& digests);
    bool ReadNameFirst(const std::wstring& line, const std::vector<HexRun>& digests);
    bool ReadBare(const std::wstring& line);
    // A digest in groups over the lines from m_line on (indented: which lines begin with a
    // blank); the lines it takes, 0 when there is none.
    size_t ReadGrouped(const std::vector<std::wstring>& lines, const std::vector<bool>& indented,
                       const std::wstring& line);
    // A claim from a line under the heading and name line in force.
    void AddUnderHeading(DigestClaim claim);
    // A cell of a row that names a file: a file's name, or one word with '-', '_' or a
    // folder in it ("tool-linux-arm64").
    bool IsNameCell(const std::wstring& cell) const;

    std::wstring m_fileName;
    std::vector<DigestClaim> m_claims;
    size_t m_line = 0; // the line being read
    Heading m_heading;
    bool m_nameLine = false;
    std::wstring m_nameLineName;
    size_t m_nameLineAt = 0; // the line it stands on
    std::vector<DigestLabel> m_columns; // a table's header: the algorithm of each column
};

NameOrQualifier LenientReader::ReadNameOrQualifier(std::wstring text) const
{
    NameOrQualifier result;
    text = CleanName(text);
    while (!text.empty() && (text.back() == L':' || text.back() == L'=' || text.back() == L','))
        text = CleanName(text.substr(0, text.size() - 1));
    for (const wchar_t* filler : {L"the file ", L"file ", L"the "})
        if (StartsWithIgnoringCase(text, filler) && IsFileName(text.substr(std::wstring::traits_type::length(filler)))) {
            text = CleanName(text.substr(std::wstring::traits_type::length(filler)));
            break;
        }
    if (text.empty())
        return result;
    if (IsFileName(text)) {
        result.named = true;
        result.name = text;
        return result;
    }
    for (const std::wstring& word : Words(text))
        if (IsFileName(word)) {
            result.named = true;
            result.name = CleanName(word);
            return result;
        }
    result.qualifier = text;
    return result;
}

bool LenientReader::IsNameCell(const std::wstring& text) const
{
    const std::wstring cell = CleanName(text);
    if (IsFileName(cell))
        return true;
    if (cell.empty() || cell.find_first_of(L" \t") != std::wstring::npos || IsHexText(cell))
        return false;
    bool letter = false;
    for (wchar_t c : cell)
        letter = letter || std::iswalpha(c);
    return letter && cell.find_first_of(L"-_/\\") != std::wstring::npos && !ClassifyLabel(cell).NamesAlgorithm();
}

// The cells of a table's row, apart by '|' or tabs, each without what stands around it; a
// leading '|' opens the row and starts no cell.
std::vector<std::wstring> TableCells(const std::wstring& line)
{
    std::vector<std::wstring> cells;
    size_t begin = !line.empty() && line[0] == L'|' ? 1 : 0;
    while (begin <= line.size()) {
        size_t end = line.find_first_of(L"|\t", begin);
        if (end == std::wstring::npos)
            end = line.size();
        cells.push_back(CleanName(line.substr(begin, end - begin)));
        begin = end + 1;
    }
    return cells;
}

// A line's leading bullet or Markdown heading mark: "- ", "* ", "• ", "> ", "## ".
std::wstring WithoutBullet(const std::wstring& line)
{
    size_t i = 0;
    while (i < line.size() && (line[i] == L'#' || line[i] == L'>'))
        ++i;
    if (i == 0 && !line.empty() &&
        (line[0] == L'-' || line[0] == L'*' || line[0] == L'+' || line[0] == L'\x2022' || line[0] == L'\x00B7'))
        i = 1;
    if (i == 0 || i >= line.size() || !IsCopyBlank(line[i]))
        return line;
    return Trim(line, i, line.size());
}

// At most this many words stand between a label and its digest ("SHA256 checksum, signed
// copy: hex") when they name neither a file nor a qualifier ...
constexpr size_t kWordsBeforeDigest = 3;
// ... and at most this many when they do ("SHA-256 checksum of the file tool.zip: hex").
constexpr size_t kWordsBeforeNamedDigest = 10;

void LenientReader::ReadAfterLabel(const std::wstring& between, DigestClaim* claim, size_t* words) const
{
    std::wstring rest = between;
    // Parentheses: an algorithm, a file's name or a qualifier.
    const size_t open = rest.find(L'(');
    const size_t close = open == std::wstring::npos ? std::wstring::npos : rest.find(L')', open);
    if (close != std::wstring::npos) {
        const std::wstring inside = rest.substr(open + 1, close - open - 1);
        const DigestLabel label = ClassifyLabel(CleanName(inside));
        if (label.NamesAlgorithm()) {
            if (claim->label.kind != DigestLabelKind::Ours && claim->label.kind != DigestLabelKind::Other)
                claim->label = label;
        } else {
            const NameOrQualifier nq = ReadNameOrQualifier(inside);
            claim->named = claim->named || nq.named;
            if (nq.named)
                claim->name = nq.name;
            else if (!nq.qualifier.empty())
                claim->qualifier = nq.qualifier;
        }
        rest = rest.substr(0, open) + L" " + rest.substr(close + 1);
    }
    // "of NAME", "for NAME".
    const std::vector<std::wstring> list = Words(rest);
    for (size_t k = 0; k < list.size(); ++k) {
        if (!EqualsIgnoringCase(list[k], L"of") && !EqualsIgnoringCase(list[k], L"for"))
            continue;
        std::wstring after;
        for (size_t n = k + 1; n < list.size(); ++n)
            after += (n > k + 1 ? L" " : L"") + list[n];
        const NameOrQualifier nq = ReadNameOrQualifier(after);
        if (nq.named && !claim->named) {
            claim->named = true;
            claim->name = nq.name;
        } else if (!nq.named && claim->qualifier.empty()) {
            claim->qualifier = nq.qualifier;
        }
        break;
    }
    // Separators and emphasis are no words.
    *words = 0;
    for (const std::wstring& word : Words(between)) {
        bool mark = true;
        for (wchar_t c : word)
            mark = mark && (c == L':' || c == L'=' || c == L'*' || c == L'-' || c == L'|');
        *words += mark ? 0 : 1;
    }
}

// A heading is a line of at most this many words.
constexpr size_t kWordsInHeading = 5;

size_t WordCount(const std::wstring& line)
{
    size_t count = 0;
    for (size_t i = 0; i < line.size(); ++i)
        count += !IsCopyBlank(line[i]) && (i == 0 || IsCopyBlank(line[i - 1]));
    return count;
}

// The label that begins a line ("SHA256:", "sha256:hex", "SHA-256 (x64)"), and where it ends.
DigestLabel LeadingLabel(const std::wstring& line, size_t* end)
{
    size_t labelEnd = 0;
    while (labelEnd < line.size() && IsLabelCharacter(line[labelEnd]))
        ++labelEnd;
    *end = labelEnd;
    if (labelEnd == 0 || (labelEnd < line.size() && !IsCopyBlank(line[labelEnd]) && line[labelEnd] != L':' &&
                          line[labelEnd] != L'=' && line[labelEnd] != L'(' && line[labelEnd] != L'*'))
        return DigestLabel();
    return ClassifyLabel(line.substr(0, labelEnd));
}

bool LenientReader::ReadContextLine(const std::wstring& line)
{
    // A label that speaks for the digest below it, or a heading.
    size_t labelEnd = 0;
    const DigestLabel leading = LeadingLabel(line, &labelEnd);
    DigestClaim context;
    context.label = leading;
    size_t words = 0;
    bool isContext = false;
    if (leading.kind != DigestLabelKind::None) {
        ReadAfterLabel(line.substr(labelEnd), &context, &words);
        isContext = words <= kWordsBeforeDigest || context.named ||
                    (!context.qualifier.empty() && words <= kWordsBeforeNamedDigest);
    }
    if (!isContext && WordCount(line) > kWordsInHeading)
        return false;
    std::vector<DigestLabel> algorithms = AlgorithmsNamed(line);
    if (!isContext && algorithms.empty())
        return false;
    m_heading = Heading();
    m_heading.active = true;
    if (context.label.NamesAlgorithm())
        algorithms.insert(algorithms.begin(), context.label);
    m_heading.algorithms = algorithms;
    if (isContext) {
        m_heading.named = context.named;
        m_heading.name = context.name;
        m_heading.qualifier = context.qualifier;
    }
    m_nameLine = false;
    return true;
}

bool LenientReader::ReadNameLine(const std::wstring& line)
{
    std::wstring name = CleanName(line);
    while (!name.empty() && name.back() == L':')
        name = CleanName(name.substr(0, name.size() - 1));
    // One word, or this file's name with blanks in it.
    const bool words = name.find_first_of(L" \t\x00A0") != std::wstring::npos;
    if (words ? !NamesThisFile(name) : !IsFileName(name))
        return false;
    m_nameLine = true;
    m_nameLineName = name;
    m_nameLineAt = m_line;
    return true;
}

void LenientReader::AddUnderHeading(DigestClaim claim)
{
    if (!claim.named && m_heading.active && m_heading.named) {
        claim.named = true;
        claim.name = m_heading.name;
    }
    if (!claim.named && m_nameLine) {
        claim.named = true;
        claim.name = m_nameLineName;
    }
    if (m_heading.active) {
        if (claim.qualifier.empty())
            claim.qualifier = m_heading.qualifier;
        claim.heading = m_heading.algorithms;
    }
    claim.thisFile = claim.named && NamesThisFile(claim.name);
    claim.line = m_line;
    m_claims.push_back(std::move(claim));
}

bool LenientReader::ReadTagged(const std::wstring& line, const std::vector<HexRun>& digests)
{
    TaggedLine tagged;
    if (!SplitTaggedLine(line, true, &tagged))
        return false;
    const DigestLabel label = ClassifyLabel(tagged.tag);
    const std::wstring hex = CleanName(tagged.hex);
    if (label.kind == DigestLabelKind::None || !IsHexText(hex) || digests.empty() ||
        line.compare(digests.back().at, digests.back().length, hex) != 0)
        return false;
    DigestClaim claim;
    claim.hex = hex;
    claim.label = label;
    // What the parentheses hold is the file's name, unless it is plainly words of another kind
    // ("Windows x64").
    const std::wstring inside = CleanName(tagged.name);
    if (inside.find(L' ') != std::wstring::npos && !IsFileName(inside)) {
        claim.qualifier = inside;
    } else {
        claim.named = true;
        claim.name = inside;
    }
    AddUnderHeading(claim);
    return true;
}

bool LenientReader::ReadGnu(const std::wstring& line, const std::vector<HexRun>& digests)
{
    std::wstring hex, name;
    if (digests.empty() || digests[0].at != 0 || line[0] == L'\\' || !SplitGnuLine(line, true, &hex, &name) ||
        hex.size() != digests[0].length)
        return false;
    const bool twoBlanks = line.compare(hex.size(), 2, L"  ") == 0 || line.compare(hex.size(), 2, L" *") == 0;
    name = CleanName(name);
    // With one blank, a sentence may follow the digest: "hex is the SHA-256".
    if (name.empty() ||
        (!twoBlanks && name.find_first_of(L" \t\x00A0") != std::wstring::npos && !IsFileName(name) &&
         name.find_first_of(L"/\\") == std::wstring::npos))
        return false;
    DigestClaim claim;
    claim.hex = hex;
    claim.named = true;
    claim.name = name;
    AddUnderHeading(claim);
    return true;
}

bool LenientReader::ReadLabelled(const std::wstring& line, const std::vector<HexRun>& digests)
{
    size_t labelEnd = 0;
    const DigestLabel label = LeadingLabel(line, &labelEnd);
    if (label.kind == DigestLabelKind::None || digests.empty() || digests[0].at < labelEnd)
        return false;
    const HexRun digest = digests[0];
    DigestClaim claim;
    claim.label = label;
    claim.hex = line.substr(digest.at, digest.length);
    size_t words = 0;
    ReadAfterLabel(line.substr(labelEnd, digest.at - labelEnd), &claim, &words);
    if (words > (claim.named || !claim.qualifier.empty() ? kWordsBeforeNamedDigest : kWordsBeforeDigest))
        return false;
    // After the digest: Get-FileHash's path, or a qualifier in parentheses.
    std::wstring tail = CleanName(line.substr(digest.at + digest.length));
    while (!tail.empty() && (tail.back() == L'.' || tail.back() == L',' || tail.back() == L';'))
        tail = CleanName(tail.substr(0, tail.size() - 1));
    if (!tail.empty() && !claim.named) {
        if (IsFileName(tail) || tail.find_first_of(L"/\\") != std::wstring::npos) {
            claim.named = true;
            claim.name = tail;
        } else if (tail.front() == L'(' && tail.back() == L')' && claim.qualifier.empty()) {
            claim.qualifier = tail.substr(1, tail.size() - 2);
        }
    }
    AddUnderHeading(claim);
    return true;
}

bool LenientReader::ReadNameFirst(const std::wstring& line, const std::vector<HexRun>& digests)
{
    // A table's row: cells apart by '|' or tabs.
    if (line.find_first_of(L"|\t") != std::wstring::npos) {
        const std::vector<std::wstring> cells = TableCells(line);
        size_t nameCell = cells.size(), names = 0;
        std::vector<size_t> hexCells;
        DigestLabel rowLabel;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (IsHexText(cells[c]) && cells[c].size() >= kShortestDigestWord) {
                hexCells.push_back(c);
            } else if (ClassifyLabel(cells[c]).NamesAlgorithm()) {
                rowLabel = ClassifyLabel(cells[c]);
            } else if (IsNameCell(cells[c])) {
                nameCell = c;
                ++names;
            }
        }
        if (hexCells.empty() || names != 1)
            return false;
        for (size_t c : hexCells) {
            DigestClaim claim;
            claim.hex = cells[c];
            claim.label = c < m_columns.size() && m_columns[c].NamesAlgorithm() ? m_columns[c] : rowLabel;
            claim.named = true;
            claim.name = cells[nameCell];
            AddUnderHeading(claim);
        }
        return true;
    }
    // "name: hex" and "name  hex": the digest ends the line.
    const HexRun digest = digests.back();
    const std::wstring after = CleanName(line.substr(digest.at + digest.length));
    if (!after.empty() && after != L"." && after != L",")
        return false;
    std::wstring before = line.substr(0, digest.at);
    while (!before.empty() && (before.back() == L'`' || before.back() == L'"' || before.back() == L'\''))
        before.pop_back();
    std::wstring name;
    const std::wstring trimmed = Trim(before);
    if (!trimmed.empty() && trimmed.back() == L':')
        name = trimmed.substr(0, trimmed.size() - 1);
    else if (before.size() >= 2 && IsCopyBlank(before[before.size() - 1]) && IsCopyBlank(before[before.size() - 2]))
        name = trimmed;
    else
        return false;
    if (!IsNameCell(name))
        return false;
    DigestClaim claim;
    claim.hex = line.substr(digest.at, digest.length);
    claim.named = true;
    claim.name = CleanName(name);
    AddUnderHeading(claim);
    return true;
}

bool LenientReader::ReadBare(const std::wstring& line)
{
    const std::wstring hex = BareDigest(line);
    if (hex.empty())
        return false;
    DigestClaim claim;
    claim.hex = hex;
    AddUnderHeading(claim);
    return true;
}

size_t LenientReader::ReadGrouped(const std::vector<std::wstring>& lines, const std::vector<bool>& indented,
                                 const std::wstring& line)
{
    // The file's name before the last colon, or alone on the line above with a colon after it.
    std::wstring name, groups;
    const size_t colon = line.rfind(L':');
    if (colon != std::wstring::npos && colon + 1 < line.size() && IsCopyBlank(line[colon + 1])) {
        name = CleanName(line.substr(0, colon));
        groups = line.substr(colon + 1);
        if (!IsNameCell(name))
            return 0;
    } else if (m_nameLine && m_nameLineAt + 1 == m_line && lines[m_nameLineAt].back() == L':') {
        name = m_nameLineName;
        groups = line;
    } else {
        return 0;
    }
    // The lines that go on are indented.
    GroupedReading grouped;
    if (!grouped.Begin(groups))
        return 0;
    size_t end = m_line + 1;
    while (end < lines.size() && indented[end] && grouped.GoOn(lines[end]))
        ++end;
    // Joined, they are one digest of ours, in the groups of its form.
    if (grouped.Digest() == kNoChecksumDigest)
        return 0;
    DigestClaim claim;
    claim.hex = grouped.Hex();
    claim.named = true;
    claim.name = name;
    AddUnderHeading(claim);
    return end - m_line;
}

void LenientReader::Read(const std::wstring& text)
{
    std::vector<bool> indented;
    const std::vector<std::wstring> lines = Lines(text, &indented);
    // The claims of the last line read, from lastFirst up to lastEnd.
    size_t lastFirst = 0, lastEnd = 0;
    for (m_line = 0; m_line < lines.size(); ++m_line) {
        const std::wstring& whole = lines[m_line];
        if (whole.empty()) {
            m_nameLine = false; // a heading holds over blank lines
            continue;
        }
        const std::wstring line = WithoutBullet(whole);
        // Get-FileHash as a list: "Path : C:\dir\name" under "Hash : hex" names its digest.
        const size_t previousFirst = lastFirst, previousEnd = lastEnd;
        lastFirst = lastEnd = m_claims.size();
        if (StartsWithIgnoringCase(line, L"path") && line.size() > 4 && (IsCopyBlank(line[4]) || line[4] == L':')) {
            const std::wstring rest = Trim(line.substr(4));
            if (!rest.empty() && rest[0] == L':' && previousEnd == previousFirst + 1 && !m_claims[previousFirst].named &&
                !m_claims[previousFirst].prose) {
                m_claims[previousFirst].named = true;
                m_claims[previousFirst].name = CleanName(rest.substr(1));
                m_claims[previousFirst].thisFile = NamesThisFile(m_claims[previousFirst].name);
                m_heading.active = false;
                continue;
            }
        }
        const bool table = line.find_first_of(L"|\t") != std::wstring::npos;
        if (!table)
            m_columns.clear();
        // gpg's groups, perhaps over several lines.
        if (const size_t taken = ReadGrouped(lines, indented, line)) {
            m_line += taken - 1;
            lastEnd = m_claims.size();
            continue;
        }
        const std::vector<HexRun> digests = DigestWords(line);
        // certutil's older output: the byte pairs apart.
        if (digests.empty() && ReadBare(line))
            continue;
        if (digests.empty()) {
            // A table's header names the algorithm of each column.
            if (table) {
                std::vector<DigestLabel> columns;
                for (const std::wstring& cell : TableCells(line))
                    columns.push_back(ClassifyLabel(cell));
                bool any = false;
                for (const DigestLabel& c : columns)
                    any = any || c.NamesAlgorithm();
                if (any)
                    m_columns = columns;
                else if (line.find_first_not_of(L"|-:= \t") != std::wstring::npos)
                    m_columns.clear();
                continue;
            }
            // A line whose digest was cut short is no heading, and speaks for nothing.
            bool cut = false;
            for (size_t i = 0; i < line.size() && !cut; ++i)
                cut = line[i] == L'\x2026' || line.compare(i, 3, L"...") == 0;
            if (!cut && ReadContextLine(line))
                continue;
            m_heading.active = false;
            if (!cut)
                ReadNameLine(line);
            continue;
        }
        const size_t before = m_claims.size();
        if (!ReadTagged(line, digests) && !ReadGnu(line, digests) && !ReadLabelled(line, digests) &&
            !ReadNameFirst(line, digests))
            ReadBare(line);
        // Every other digest of the line is a digest in a sentence.
        for (const HexRun& run : digests) {
            const std::wstring hex = line.substr(run.at, run.length);
            bool claimed = false;
            for (size_t c = before; c < m_claims.size() && !claimed; ++c)
                claimed = m_claims[c].hex.size() == hex.size() && m_claims[c].hex == hex;
            if (claimed)
                continue;
            DigestClaim mention;
            mention.hex = hex;
            mention.prose = true;
            mention.line = m_line;
            m_claims.push_back(mention);
        }
        lastEnd = m_claims.size();
    }
    for (DigestClaim& claim : m_claims)
        SetFolder(&claim);
}

// ---------------------------------------------------------------------------------------------
// Strict reading: a checksum file's lines.

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

bool StartsWith(const std::wstring& text, size_t at, const wchar_t* prefix)
{
    return text.compare(at, std::wstring::traits_type::length(prefix), prefix) == 0;
}

// The name of a listing as the file's own name, or empty when it names no file of this
// folder: empty, or with a folder or drive in it (':' also names an alternate stream).
std::wstring PlainName(std::wstring name)
{
    if (StartsWith(name, 0, L"./"))
        name.erase(0, 2);
    if (name.find_first_of(L"/\\:") != std::wstring::npos)
        return std::wstring();
    return name;
}

// The tags of the BSD form, by digest.
constexpr const wchar_t* kTags[kChecksumDigestCount] = {L"MD5", L"SHA1", L"SHA256", L"SHA512"};
static_assert(kChecksumDigestCount == 4, "a tag for each digest");

// A line of a checksum file without the blanks around it, and without a byte-order mark at its
// start: two files joined each bring their mark, which then starts a line.
std::wstring StrictLine(const std::wstring& text, size_t begin, size_t end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    while (begin < end && (text[begin] == 0xFEFF || IsBlank(text[begin])))
        ++begin;
    return text.substr(begin, end - begin);
}

// One line, as a claim; false when it gives none.
bool ReadStrictLine(const std::wstring& line, DigestClaim* claim)
{
    // Blank lines and comments list nothing. A line that begins with a backslash names its
    // file with escapes, which only a name with a backslash or a line break needs: no name
    // of a file beside this one.
    if (line.empty() || line[0] == L'#' || line[0] == L'\\')
        return false;

    // MD5 (name) = hex.
    TaggedLine tagged;
    if (SplitTaggedLine(line, false, &tagged)) {
        for (size_t d = 0; d < kChecksumDigestCount; ++d) {
            if (tagged.tag != kTags[d])
                continue;
            if (ChecksumDigestOfLength(tagged.hex.size()) != d || !IsHexText(tagged.hex))
                return false;
            claim->name = PlainName(tagged.name);
            if (claim->name.empty())
                return false;
            claim->hex = tagged.hex;
            claim->label.kind = DigestLabelKind::Ours;
            claim->label.digest = d;
            claim->named = true;
            return true;
        }
    }

    // A bare hex, hex  name, or hex *name.
    if (IsHexText(line)) {
        if (ChecksumDigestOfLength(line.size()) == kNoChecksumDigest)
            return false;
        claim->hex = line;
        claim->bare = true;
        return true;
    }
    std::wstring hex, name;
    if (!SplitGnuLine(line, false, &hex, &name) || ChecksumDigestOfLength(hex.size()) == kNoChecksumDigest)
        return false;
    claim->name = PlainName(name);
    if (claim->name.empty())
        return false;
    claim->hex = hex;
    claim->named = true;
    return true;
}

// A checksum file's lines one after another, each without its line end: LF ends a line, and
// a CR before it is dropped. A copy of the cursor reads on from where it stood.
class LineCursor {
public:
    explicit LineCursor(const std::wstring& text) : m_text(&text) {}
    // The next line; false after the last.
    bool Next(size_t* begin, size_t* end)
    {
        if (m_at >= m_text->size())
            return false;
        size_t lineEnd = m_text->find(L'\n', m_at);
        const size_t next = lineEnd == std::wstring::npos ? m_text->size() : lineEnd + 1;
        if (lineEnd == std::wstring::npos)
            lineEnd = m_text->size();
        if (lineEnd > m_at && (*m_text)[lineEnd - 1] == L'\r')
            --lineEnd;
        *begin = m_at;
        *end = lineEnd;
        m_at = next;
        ++m_lines;
        return true;
    }
    // The number of the line last given, from 0.
    size_t Line() const { return m_lines - 1; }

private:
    const std::wstring* m_text;
    size_t m_at = 0;
    size_t m_lines = 0;
};

// What gpg --print-md writes, in a checksum file: "name: " and the digest in groups, the lines
// that go on indented; or "name:" alone on a line, the groups on the next (nameLine: that name,
// when the line before was such a line). On a claim, the cursor stands on its last line.
bool ReadStrictGrouped(const std::wstring& text, const std::wstring& line, const std::wstring* nameLine,
                       LineCursor* cursor, DigestClaim* claim)
{
    std::wstring name, groups;
    const size_t colon = line.rfind(L':');
    if (colon != std::wstring::npos && colon + 1 < line.size() && IsBlank(line[colon + 1])) {
        name = StrictLine(line, 0, colon);
        groups = line.substr(colon + 1);
    } else if (nameLine) {
        name = *nameLine;
        groups = line;
    } else {
        return false;
    }
    name = PlainName(name);
    GroupedReading grouped;
    if (name.empty() || !grouped.Begin(groups))
        return false;
    for (LineCursor next = *cursor;;) {
        size_t begin, end;
        if (!next.Next(&begin, &end) || begin == end || !IsBlank(text[begin]) ||
            !grouped.GoOn(StrictLine(text, begin, end)))
            break;
        *cursor = next;
    }
    if (grouped.Digest() == kNoChecksumDigest)
        return false;
    claim->hex = grouped.Hex();
    claim->name = name;
    claim->named = true;
    return true;
}

// The armour lines of a text with a PGP clear signature: the signed text stands between the
// first (and the headers under it, up to a blank line) and the second.
const wchar_t kClearSignedBegin[] = L"-----BEGIN PGP SIGNED MESSAGE-----";
const wchar_t kSignatureBegin[] = L"-----BEGIN PGP SIGNATURE-----";

std::vector<DigestClaim> ReadStrict(const std::wstring& text, const std::wstring& fileName)
{
    std::vector<DigestClaim> claims;
    // Where the reading stands in a clear-signed text. Only the signed text is read: neither
    // the headers ("Hash: SHA256") nor the signature, which nothing here checks.
    enum class Armour { First, Plain, Headers, Signed } armour = Armour::First;
    std::wstring nameLine; // a line "name:" alone, whose groups may begin on the next line
    size_t nameLineAt = 0;
    LineCursor cursor(text);
    size_t begin, end;
    while (cursor.Next(&begin, &end)) {
        std::wstring line = StrictLine(text, begin, end);
        const size_t number = cursor.Line();
        if (armour == Armour::First && !line.empty())
            armour = line == kClearSignedBegin ? Armour::Headers : Armour::Plain;
        if (armour == Armour::Headers) {
            if (line.empty())
                armour = Armour::Signed;
            continue;
        }
        if (armour == Armour::Signed) {
            if (line == kSignatureBegin)
                break;
            // A line of the signed text that begins with '-' is escaped with "- " before it.
            if (end - begin >= 2 && StartsWith(text, begin, L"- "))
                line = StrictLine(text, begin + 2, end);
        }
        DigestClaim claim;
        const bool afterNameLine = !nameLine.empty() && nameLineAt + 1 == number;
        if (ReadStrictLine(line, &claim) ||
            ReadStrictGrouped(text, line, afterNameLine ? &nameLine : nullptr, &cursor, &claim)) {
            claim.line = number;
            claim.thisFile = claim.named && SameFileName(claim.name, fileName);
            claims.push_back(std::move(claim));
        } else if (!line.empty() && line.back() == L':') {
            nameLine = line.substr(0, line.size() - 1);
            nameLineAt = number;
        }
    }
    return claims;
}

} // namespace

// The name without a browser's duplicate marker: "tool (1).zip", "tool(2).zip" and "tool (1)"
// are "tool.zip", "tool.zip" and "tool".
std::wstring WithoutDuplicateMarker(const std::wstring& name)
{
    const size_t dot = name.rfind(L'.');
    const size_t stemEnd = dot == std::wstring::npos || dot == 0 ? name.size() : dot;
    if (stemEnd < 3 || name[stemEnd - 1] != L')')
        return name;
    size_t open = stemEnd - 1;
    while (open > 0 && name[open - 1] >= L'0' && name[open - 1] <= L'9')
        --open;
    if (open == stemEnd - 1 || open == 0 || name[open - 1] != L'(')
        return name;
    size_t cut = open - 1;
    if (cut > 0 && name[cut - 1] == L' ')
        --cut;
    if (cut == 0)
        return name;
    return name.substr(0, cut) + name.substr(stemEnd);
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool IsHexText(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!IsHexDigit(c))
            return false;
    return !text.empty();
}

size_t ChecksumDigestOfLength(size_t length)
{
    for (size_t d = 0; d < kChecksumDigestCount; ++d)
        if (static_cast<size_t>(MFC::Cryptography::kDigestAlgorithms[d].textLength) == length)
            return d;
    return kNoChecksumDigest;
}

bool SplitTaggedLine(const std::wstring& line, bool openSslForm, TaggedLine* parts)
{
    // The tag is one word; the name runs to the last ") = " (or ")= "), as it may hold one itself.
    const size_t open = line.find(L'(');
    if (open == std::wstring::npos)
        return false;
    size_t tagEnd = open;
    if (tagEnd > 0 && line[tagEnd - 1] == L' ')
        --tagEnd;
    else if (!openSslForm)
        return false;
    if (tagEnd == 0 || line.find_first_of(L" \t", 0) < tagEnd)
        return false;
    size_t close = line.rfind(L") = ");
    size_t hexAt = close + 4;
    if (openSslForm) {
        const size_t tight = line.rfind(L")= ");
        if (tight != std::wstring::npos && (close == std::wstring::npos || tight > close)) {
            close = tight;
            hexAt = close + 3;
        }
    }
    if (close == std::wstring::npos || close <= open)
        return false;
    parts->tag = line.substr(0, tagEnd);
    parts->name = line.substr(open + 1, close - open - 1);
    parts->hex = line.substr(hexAt);
    return true;
}

bool SplitGnuLine(const std::wstring& line, bool oneBlank, std::wstring* hex, std::wstring* name)
{
    size_t hexEnd = 0;
    while (hexEnd < line.size() && IsHexDigit(line[hexEnd]))
        ++hexEnd;
    if (hexEnd == 0 || hexEnd == line.size())
        return false;
    size_t nameAt;
    if (line[hexEnd] == L' ' && hexEnd + 1 < line.size() && (line[hexEnd + 1] == L' ' || line[hexEnd + 1] == L'*')) {
        nameAt = hexEnd + 2;
    } else if (oneBlank) {
        // Pages collapse the two blanks into one, or show them as no-break spaces.
        auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\x00A0'; };
        nameAt = hexEnd;
        while (nameAt < line.size() && nameAt < hexEnd + 2 && blank(line[nameAt]))
            ++nameAt;
        if (nameAt == hexEnd)
            return false;
        if (nameAt < line.size() && line[nameAt] == L'*')
            ++nameAt;
    } else {
        return false;
    }
    if (nameAt >= line.size())
        return false;
    *hex = line.substr(0, hexEnd);
    *name = line.substr(nameAt);
    return true;
}

bool SameFileName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF)
        return false;
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool IsInvisibleMark(wchar_t c)
{
    return c == L'\x200E' || c == L'\x200F' || c == L'\x061C' || (c >= L'\x202A' && c <= L'\x202E') ||
           (c >= L'\x2066' && c <= L'\x2069') || (c >= L'\x200B' && c <= L'\x200D') || c == L'\x2060' ||
           c == L'\xFEFF';
}

DigestTextReading ReadDigestText(const std::wstring& text, const std::wstring& fileName, ReadingMode mode)
{
    DigestTextReading reading;
    if (mode == ReadingMode::Strict) {
        reading.claims = ReadStrict(text, fileName);
        return reading;
    }
    const std::wstring whole = Trim(text);
    bool oneWord = true;
    for (wchar_t c : whole)
        oneWord = oneWord && !IsCopyBlank(c);
    // A digest cut short is no digest, whatever its length with the dots.
    if (oneWord && !HoldsDigestCutShort(whole))
        reading.oneWord = whole;
    LenientReader reader(fileName);
    reader.Read(whole);
    reading.claims = reader.TakeClaims();
    return reading;
}
