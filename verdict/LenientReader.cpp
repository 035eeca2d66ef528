#include "verdict/LenientReader.h"

#include <cwctype>
#include <unordered_set>
#include <utility>

#include "verdict/GroupedDigest.h"
#include "verdict/NameIdentity.h"
#include "verdict/TextPieces.h"
#include "verdict/Vocabulary.h"

using namespace TextPieces;

namespace {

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
    explicit LenientReader(const std::wstring& fileName)
        : m_fileName(ComparableName(fileName)), m_unmarkedFileName(WithoutDuplicateMarker(m_fileName))
    {
    }

    NameMatch MatchName(const std::wstring& name) const
    {
        return MatchFileName(ComparableName(name), m_fileName, m_unmarkedFileName);
    }
    bool NamesThisFile(const std::wstring& name) const { return MatchName(name) != NameMatch::None; }

    // A word that is a file's name after "of"/"for" or in parentheses.
    bool IsFileName(const std::wstring& text) const
    {
        const std::wstring name = CleanName(text);
        return !name.empty() && (NamesThisFile(name) || HasExtension(LastComponent(name)));
    }

    void Read(const std::wstring& text);
    std::vector<DigestClaim> TakeClaims() { return std::move(m_claims); }
    // Whether a line held more digests than kMostDigestsInLine: the text gave no claims.
    bool Overwhelmed() const { return m_overwhelmed; }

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
    std::wstring m_unmarkedFileName;
    std::vector<DigestClaim> m_claims;
    bool m_overwhelmed = false;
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
    claim.match = claim.named ? MatchName(claim.name) : NameMatch::None;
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
                m_claims[previousFirst].match = MatchName(m_claims[previousFirst].name);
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
        // More digests than any listing puts on a line: whatever the text is, it is not read
        // in part, and gives no verdict at all.
        if (digests.size() > kMostDigestsInLine) {
            m_claims.clear();
            m_overwhelmed = true;
            return;
        }
        const size_t before = m_claims.size();
        if (!ReadTagged(line, digests) && !ReadGnu(line, digests) && !ReadLabelled(line, digests) &&
            !ReadNameFirst(line, digests))
            ReadBare(line);
        // Every other digest of the line is a digest in a sentence. A run is looked up among the
        // claims that the line's readers made, never among the mentions, so that the line costs
        // no more than its length.
        std::unordered_set<std::wstring> claimed;
        for (size_t c = before; c < m_claims.size(); ++c)
            claimed.insert(m_claims[c].hex);
        for (const HexRun& run : digests) {
            const std::wstring hex = line.substr(run.at, run.length);
            if (claimed.count(hex) != 0)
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

} // namespace

std::vector<DigestClaim> ReadLenient(const std::wstring& text, const std::wstring& fileName, bool* overwhelmed)
{
    LenientReader reader(fileName);
    reader.Read(text);
    *overwhelmed = reader.Overwhelmed();
    return reader.TakeClaims();
}
