#include "verdict/StrictReader.h"

#include <cwchar>

#include "verdict/GroupedDigest.h"
#include "verdict/NameIdentity.h"
#include "verdict/TextPieces.h"
#include "verdict/Vocabulary.h"

using namespace TextPieces;

namespace {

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
            if (tagged.tag != kOurDigestWords[d].tag)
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

// Whether a run of hexadecimal digits of the line has the length of one of our digests.
bool HoldsOurDigest(const std::wstring& line)
{
    for (const HexRun& run : DigestWords(line))
        if (ChecksumDigestOfLength(run.length) != kNoChecksumDigest)
            return true;
    return false;
}

// Whether a word of the line names an algorithm that is not ours ("BLAKE2b (tool.zip) = ..."):
// the line is about that algorithm.
bool NamesOtherAlgorithm(const std::wstring& line)
{
    bool other = false;
    ForEachRun(line, IsLabelCharacter, [&](size_t begin, size_t end) {
        other = other || ClassifyLabel(line.substr(begin, end - begin)).kind == DigestLabelKind::Other;
    });
    return other;
}

// Whether the line names the file by its plain name: the name stands in it between the line's
// ends, blanks, quotes, parentheses or the marks of the forms ("*name", "= name", "name:
// hex"), and neither after a '/', a '\' or a drive's ':' (a file of another folder) nor before
// a ':' that begins a stream's name.
bool NamesPlainly(const std::wstring& line, const std::wstring& fileName)
{
    const size_t n = fileName.size();
    if (n == 0 || n > line.size())
        return false;
    auto oneOf = [](wchar_t c, const wchar_t* marks) { return IsBlank(c) || (c != 0 && std::wcschr(marks, c) != nullptr); };
    for (size_t at = 0; at + n <= line.size(); ++at) {
        const size_t end = at + n;
        if (at > 0 && !oneOf(line[at - 1], L"\"'`(*=,;<|"))
            continue;
        if (end < line.size() && !oneOf(line[end], L"\"'`)=,;>|") &&
            !(line[end] == L':' && (end + 1 == line.size() || IsBlank(line[end + 1]))))
            continue;
        if (SameFileName(line.substr(at, n), fileName))
            return true;
    }
    return false;
}

// The armour lines of a text with a PGP clear signature: the signed text stands between the
// first (and the headers under it, up to a blank line) and the second.
const wchar_t kClearSignedBegin[] = L"-----BEGIN PGP SIGNED MESSAGE-----";
const wchar_t kSignatureBegin[] = L"-----BEGIN PGP SIGNATURE-----";

} // namespace

std::vector<DigestClaim> ReadStrict(const std::wstring& text, const std::wstring& fileName)
{
    std::vector<DigestClaim> claims;
    const std::wstring unmarked = WithoutDuplicateMarker(fileName);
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
            claim.match = claim.named ? MatchFileName(claim.name, fileName, unmarked) : NameMatch::None;
            claims.push_back(std::move(claim));
        } else if (!line.empty() && line.back() == L':') {
            nameLine = line.substr(0, line.size() - 1);
            nameLineAt = number;
        } else if (!line.empty() && line[0] != L'#' && HoldsOurDigest(line) && !NamesOtherAlgorithm(line)) {
            // A line about the file that no form reads, such as "tool.zip = hex" or a tag with
            // a digest of another length than its own: it may say the file is another, so it
            // keeps the line from telling that the file matches.
            claim = DigestClaim();
            claim.match = NamesPlainly(line, fileName) ? NameMatch::Own
                          : unmarked != fileName && NamesPlainly(line, unmarked) ? NameMatch::Unmarked
                                                                                 : NameMatch::None;
            if (claim.match == NameMatch::None)
                continue;
            claim.named = true;
            claim.name = claim.match == NameMatch::Own ? fileName : unmarked;
            claim.notUnderstood = true;
            claim.line = number;
            claims.push_back(std::move(claim));
        }
    }
    return claims;
}
