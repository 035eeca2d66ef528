#include "verdict/TextPieces.h"

namespace TextPieces {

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

} // namespace TextPieces
