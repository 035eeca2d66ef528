/*
 * Brings file names into a comparable form and decides whether two of them name the same file.
 * ComparableName strips what surrounds a name, takes its last component and composes it.
 * MatchFileName expects names already in that form and compares them through SameFileName, trying
 * the file's own name before the one without a duplicate marker.
 */
#include "verdict/NameIdentity.h"

#include <windows.h>

#include "verdict/TextPieces.h"

using TextPieces::IsCopyBlank;

namespace {

// The text in Unicode's composed form (NFC); a text of plain ASCII is that already.
std::wstring Composed(const std::wstring& text)
{
    bool ascii = true;
    for (wchar_t c : text)
        ascii = ascii && c < 0x80;
    if (ascii || text.size() > 0x7FFFFF)
        return text;
    const int length = static_cast<int>(text.size());
    // Without a buffer the call only estimates the size needed, so the real conversion may still
    // find it too small.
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
        // On this error NormalizeString returns the negated new estimate: -12 makes the next
        // attempt allocate 12 units. After three attempts the text is returned uncomposed.
        size = -written;
    }
    return text;
}

} // namespace

std::wstring CleanName(const std::wstring& name)
{
    static const wchar_t kAround[] = L"\"'`*\x2018\x2019\x201C\x201D\x00AB\x00BB";
    auto around = [](wchar_t c) {
        // The count of 10 keeps the array's terminating null out of the search.
        return IsCopyBlank(c) || IsInvisibleMark(c) || std::wstring::traits_type::find(kAround, 10, c) != nullptr;
    };
    size_t begin = 0, end = name.size();
    while (begin < end && around(name[begin]))
        ++begin;
    while (end > begin && around(name[end - 1]))
        --end;
    return name.substr(begin, end - begin);
}

std::wstring LastComponent(const std::wstring& name)
{
    const size_t slash = name.find_last_of(L"/\\");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

std::wstring ComparableName(const std::wstring& name)
{
    const std::wstring last = CleanName(LastComponent(CleanName(name)));
    // Longer than any file's name: compared as it is, never composed, which would cost time
    // in proportion to a text as long as the clipboard holds.
    if (last.size() > kLongestFileName)
        return last;
    return Composed(last);
}

NameMatch MatchFileName(const std::wstring& name, const std::wstring& fileName, const std::wstring& unmarkedFileName)
{
    if (name.empty())
        return NameMatch::None;
    if (SameFileName(name, fileName))
        return NameMatch::Own;
    if (unmarkedFileName != fileName && SameFileName(name, unmarkedFileName))
        return NameMatch::Unmarked;
    return NameMatch::None;
}

std::wstring WithoutDuplicateMarker(const std::wstring& name)
{
    const size_t dot = name.rfind(L'.');
    // A dot at the start begins no extension, so the whole name is then the stem.
    const size_t stemEnd = dot == std::wstring::npos || dot == 0 ? name.size() : dot;
    if (stemEnd < 3 || name[stemEnd - 1] != L')')
        return name;
    size_t open = stemEnd - 1;
    while (open > 0 && name[open - 1] >= L'0' && name[open - 1] <= L'9')
        --open;
    // At least one digit must stand between the parentheses: "tool ().zip" stays unchanged.
    if (open == stemEnd - 1 || open == 0 || name[open - 1] != L'(')
        return name;
    // For "tool (1).zip", stemEnd is 8 and open 6, so cut is 5, then 4 without the blank: "tool" +
    // ".zip".
    size_t cut = open - 1;
    if (cut > 0 && name[cut - 1] == L' ')
        --cut;
    // A name that is only a marker, such as "(1).zip", is kept whole, since no stem would remain.
    if (cut == 0)
        return name;
    return name.substr(0, cut) + name.substr(stemEnd);
}

bool SameFileName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF)
        return false;
    // A failed call returns 0, which is not CSTR_EQUAL and so counts as different.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool IsInvisibleMark(wchar_t c)
{
    return c == L'\x200E' || c == L'\x200F' || c == L'\x061C' || (c >= L'\x202A' && c <= L'\x202E') ||
           (c >= L'\x2066' && c <= L'\x2069') || (c >= L'\x200B' && c <= L'\x200D') || c == L'\x2060' ||
           c == L'\xFEFF';
}
