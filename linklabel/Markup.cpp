/*
 * Splits a label's markup into a flat list of text and link runs, and turns a link's href into
 * what the shell is given. ParseMarkup walks the string once, gathering characters in a buffer
 * that it flushes through AppendText whenever a link opens or closes. ReadOpeningTag decides
 * whether a '<' starts a link; when it refuses, the '<' and what follows simply join the buffered
 * text. Links do not nest.
 */
#include "linklabel/Markup.h"

#include <cwctype>

namespace Codeproject {

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Only s is folded, so prefix must be given in lower case. Running past the end of s counts as a
// mismatch.
bool StartsWithNoCase(const std::wstring& s, size_t at, const wchar_t* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= s.size() || std::towlower(s[at + i]) != prefix[i])
            return false;
    return true;
}

// Reads an opening <a ...> tag at `at`. On success fills the link's attributes and sets
// `end` just past the '>'.
bool ReadOpeningTag(const std::wstring& s, size_t at, MarkupRun& link, size_t& end)
{
    // A blank or '>' must follow "<a", so <abbr> stays text, as does a bare "<a" at the end of the
    // string.
    if (!StartsWithNoCase(s, at, L"<a") || at + 2 >= s.size() || !(IsBlank(s[at + 2]) || s[at + 2] == L'>'))
        return false;
    size_t i = at + 2;
    for (;;) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i >= s.size())
            return false;
        if (s[i] == L'>') {
            end = i + 1;
            return true;
        }
        const size_t nameStart = i;
        while (i < s.size() && !IsBlank(s[i]) && s[i] != L'=' && s[i] != L'>')
            ++i;
        std::wstring name = s.substr(nameStart, i - nameStart);
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towlower(c));
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        std::wstring value;
        if (i < s.size() && s[i] == L'=') {
            ++i;
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            if (i < s.size() && (s[i] == L'"' || s[i] == L'\'')) {
                // A '>' between the quotes belongs to the value; a quote that is never closed
                // turns the whole tag into text.
                const size_t close = s.find(s[i], i + 1);
                if (close == std::wstring::npos)
                    return false;
                value = s.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const size_t valueStart = i;
                while (i < s.size() && !IsBlank(s[i]) && s[i] != L'>')
                    ++i;
                value = s.substr(valueStart, i - valueStart);
            }
        }
        if (name == L"href")
            link.href = value;
        else if (name == L"msg")
            link.msg = value;
        // The name is empty when '=' stands where a name should, as in <a ="x">.
        if (name.empty())
            return false;
    }
}

void AppendText(std::vector<MarkupRun>& runs, bool inLink, const MarkupRun& link, const std::wstring& text)
{
    if (text.empty())
        return;
    // An empty link adds no run, so in "a<a></a>b" the "b" joins the "a" before it.
    if (!runs.empty() && !inLink && !runs.back().isLink) {
        runs.back().text += text;
        return;
    }
    MarkupRun run = inLink ? link : MarkupRun{};
    run.text = text;
    runs.push_back(run);
}

} // namespace

std::vector<MarkupRun> ParseMarkup(const std::wstring& markup)
{
    std::vector<MarkupRun> runs;
    bool inLink = false;
    MarkupRun link;
    std::wstring text;
    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == L'<') {
            size_t end = 0;
            // Fresh for each '<', so attributes read before a tag is refused are dropped.
            MarkupRun opened;
            opened.isLink = true;
            if (!inLink && ReadOpeningTag(markup, i, opened, end)) {
                AppendText(runs, inLink, link, text);
                text.clear();
                link = opened;
                inLink = true;
                i = end;
                continue;
            }
            if (inLink && StartsWithNoCase(markup, i, L"</a>")) {
                AppendText(runs, inLink, link, text);
                text.clear();
                inLink = false;
                i += 4;
                continue;
            }
        }
        text += markup[i++];
    }
    // A link that is never closed runs to the end of the markup.
    AppendText(runs, inLink, link, text);
    return runs;
}

std::wstring ShellTarget(const std::wstring& href)
{
    if (!StartsWithNoCase(href, 0, L"file:\\"))
        return href;
    std::wstring path = href.substr(6);
    if (path.size() == 2 && path[1] == L':' && std::iswalpha(path[0]))
        path += L'\\';
    return path;
}

} // namespace Codeproject
