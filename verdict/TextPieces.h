#pragma once
// The pieces that both readers of digest texts read with: blanks, lines and words; letter case
// of ASCII words; runs of hexadecimal digits and the digests among them; and the BSD and GNU
// forms of a checksum line, split into their parts. Text only: what the digests are is the
// vocabulary's.
#include <cstddef>
#include <string>
#include <vector>

namespace TextPieces {

// What copying adds around a digest: blanks, line ends, no-break and zero-width spaces, and the
// byte-order mark that some pages and editors leave in.
bool IsCopyBlank(wchar_t c);
// The text, or its part from begin to end, without the copy blanks around it.
std::wstring Trim(const std::wstring& text, size_t begin, size_t end);
std::wstring Trim(const std::wstring& text);
// The lines of the text, each without the blanks around it (CR LF, LF and CR end a line), and
// for each whether it began with a blank.
std::vector<std::wstring> Lines(const std::wstring& text, std::vector<bool>* indented);
// The words of a line, split at its blanks.
std::vector<std::wstring> Words(const std::wstring& line);
// An ASCII letter in lowercase; every other character as it is.
wchar_t LowerAscii(wchar_t c);
// Whether the word is, or the text begins with, a lowercase ASCII text, letter case aside.
bool EqualsIgnoringCase(const std::wstring& word, const wchar_t* lower);
bool StartsWithIgnoringCase(const std::wstring& text, const wchar_t* lower);
// Whether the text ends in the suffix, with something before it.
bool EndsWith(const std::wstring& text, const wchar_t* suffix);
// A character of an algorithm's label: ASCII letters and digits, '-', '_' and '/'.
bool IsLabelCharacter(wchar_t c);
bool IsAsciiLetter(wchar_t c);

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

bool IsHexDigit(wchar_t c);
// A text of hexadecimal digits only, and at least one.
bool IsHexText(const std::wstring& text);

struct HexRun {
    size_t at;
    size_t length;
};
// A digest cut short: the run touches "..." or an ellipsis.
bool TouchesEllipsis(const std::wstring& line, size_t begin, size_t end);
// Whether some hexadecimal digits of the text were cut short where they touch "..." or an
// ellipsis: a table's cell too narrow for its digest, as Get-FileHash's table shows a SHA-512.
bool HoldsDigestCutShort(const std::wstring& text);
// No digest is shorter: shorter runs of hexadecimal digits are words, numbers and versions.
constexpr size_t kShortestDigestWord = 8;
// The digests of a line: runs of hexadecimal digits, bounded by anything else, of a digest's
// size at least, and not cut short.
std::vector<HexRun> DigestWords(const std::wstring& line);

// A line in the BSD form "TAG (name) = hex", split into its parts (none of them checked);
// with openSslForm also "TAG(name)= hex". False for a line of another form.
struct TaggedLine {
    std::wstring tag;
    std::wstring name;
    std::wstring hex;
};
bool SplitTaggedLine(const std::wstring& line, bool openSslForm, TaggedLine* parts);
// A line in the GNU form "hex  name" or "hex *name", split into the hexadecimal digits that
// begin it and the name; with oneBlank also "hex name" with one blank (a space, a tab or a
// no-break space), and two such blanks. False for a line of another form.
bool SplitGnuLine(const std::wstring& line, bool oneBlank, std::wstring* hex, std::wstring* name);

} // namespace TextPieces
