/*
 * Pins down how label markup becomes runs, what target the shell gets for a link, and how runs are
 * laid out as lines. ParseMarkup's runs are either written out as one string or handed to
 * LayoutRuns, whose fragments are joined back into lines of text. The layout tests pass in a fixed
 * character width, so expected breaks follow from counting characters, without a font.
 */
#include <gtest/gtest.h>

#include "linklabel/Markup.h"
#include "linklabel/PPHtmlStatic.h"

using Codeproject::MarkupRun;
using Codeproject::ParseMarkup;

namespace {
// Brackets mark a link and parentheses plain text, so one string comparison also catches wrong run
// boundaries and order.
std::wstring Describe(const std::vector<MarkupRun>& runs)
{
    std::wstring out;
    for (const MarkupRun& r : runs) {
        out += r.isLink ? L"[" + r.text + L"|href=" + r.href + L"|msg=" + r.msg + L"]" : L"(" + r.text + L")";
    }
    return out;
}
} // namespace

TEST(Markup, TextAndLinks)
{
    struct Case {
        const wchar_t* markup;
        const wchar_t* runs;
    };
    // A missing closing tag lets the link run to the end, an unclosed attribute quote leaves
    // everything as text, and a link without text yields no run.
    const Case cases[] = {
        {L"plain", L"(plain)"},
        {L"<a msg=\"MD5\">MD5</a>", L"[MD5|href=|msg=MD5]"},
        {L"Like this? <a href=\"http://x/\">Buy</a>.", L"(Like this? )[Buy|href=http://x/|msg=](.)"},
        {L"'<a href=\"file:\\C:\\a & b's.txt\">a & b's.txt</a>'",
         L"(')[a & b's.txt|href=file:\\C:\\a & b's.txt|msg=](')"},
        {L"<A HREF='x'>y</A>", L"[y|href=x|msg=]"},
        {L"&amp; <b>bold</b> 100%", L"(&amp; <b>bold</b> 100%)"},
        {L"<a href=\"x\">never closed", L"[never closed|href=x|msg=]"},
        {L"<a href=\"broken>text", L"(<a href=\"broken>text)"},
        {L"<abbr>x</abbr>", L"(<abbr>x</abbr>)"},
        {L"<a href=\"x\"></a>empty link", L"(empty link)"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ParseMarkup(c.markup)), c.runs) << std::wstring(c.markup).size();
}

TEST(Markup, TheShellIsHandedThePlainPathOfAFileTarget)
{
    struct Case {
        const wchar_t* href;
        const wchar_t* target;
    };
    const Case cases[] = {
        {L"file:\\C:\\Data\\b %41 #1.txt", L"C:\\Data\\b %41 #1.txt"},
        {L"FILE:\\C:\\Data", L"C:\\Data"},
        {L"file:\\\\\\server\\share\\a.txt", L"\\\\server\\share\\a.txt"}, // file:\ and \\server...
        {L"file:\\C:/Data/x.bin", L"C:/Data/x.bin"},
        {L"file:\\C:", L"C:\\"},
        {L"file:\\", L""},
        {L"file:///C:/Data/b%20c.txt", L"file:///C:/Data/b%20c.txt"},
        {L"http://example.com/a%41#x", L"http://example.com/a%41#x"},
        {L"C:\\Data", L"C:\\Data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Codeproject::ShellTarget(c.href), c.target);
}

namespace {
// Every character is 10 units wide.
int Width(const std::wstring& s)
{
    return static_cast<int>(s.size()) * 10;
}

std::vector<std::wstring> Lines(const std::vector<Codeproject::CPPHtmlStatic::Fragment>& fragments)
{
    std::vector<std::wstring> lines;
    // The first fragment's top must differ from this value, or back() would be called on an empty
    // vector.
    LONG top = -1;
    for (const auto& f : fragments) {
        if (f.rect.top != top) {
            lines.emplace_back();
            top = f.rect.top;
        }
        lines.back() += f.text;
    }
    return lines;
}
} // namespace

TEST(LinkLabelLayout, WrapsWordsBreaksLongOnesAndEndsInAnEllipsis)
{
    const auto runs = ParseMarkup(L"one two <a href=\"x\">three</a> four");
    using V = std::vector<std::wstring>;
    EXPECT_EQ(Lines(Codeproject::LayoutRuns(runs, 200, 10, 3, SS_LEFT, Width)), (V{L"one two three four"}));
    // The first two words take 70 of 80 units and the third would make 130, so it wraps; the blank
    // at the break is dropped.
    EXPECT_EQ(Lines(Codeproject::LayoutRuns(runs, 80, 10, 3, SS_LEFT, Width)), (V{L"one two", L"three", L"four"}));
    // Two lines only: the rest is cut and marked.
    EXPECT_EQ(Lines(Codeproject::LayoutRuns(runs, 80, 10, 2, SS_LEFT, Width)), (V{L"one two", L"three..."}));
    // A word longer than a line is broken between characters.
    const auto longWord = ParseMarkup(L"abcdefghijkl");
    EXPECT_EQ(Lines(Codeproject::LayoutRuns(longWord, 50, 10, 5, SS_LEFT, Width)), (V{L"abcde", L"fghij", L"kl"}));
}

TEST(LinkLabelLayout, AlignsToTheStaticsStyleAndMarksLinkRuns)
{
    const auto runs = ParseMarkup(L"<a msg=\"MD5\">MD5</a>");
    // The text is 30 units wide, so right alignment starts it at 100 - 30 = 70 and centring at
    // (100 - 30) / 2 = 35.
    const auto right = Codeproject::LayoutRuns(runs, 100, 10, 1, SS_RIGHT, Width);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].rect.left, 70);
    EXPECT_EQ(right[0].rect.right, 100);
    EXPECT_TRUE(runs[right[0].run].isLink);
    const auto centre = Codeproject::LayoutRuns(runs, 100, 10, 1, SS_CENTER, Width);
    EXPECT_EQ(centre[0].rect.left, 35);
}

TEST(LinkLabelLayout, BreaksLinesOnlyAtBlanksAlsoWhereARunEnds)
{
    // The quotation marks around a link stay with it.
    const auto runs = ParseMarkup(L"in '<a href=\"x\">name.txt</a>', then");
    using V = std::vector<std::wstring>;
    // With its quotes and comma the name takes 110 units; the word and blank before it make 140,
    // too wide for 130 but not for 160.
    EXPECT_EQ(Lines(Codeproject::LayoutRuns(runs, 130, 10, 3, SS_LEFT, Width)), (V{L"in", L"'name.txt',", L"then"}));
    EXPECT_EQ(Lines(Codeproject::LayoutRuns(runs, 160, 10, 3, SS_LEFT, Width)), (V{L"in 'name.txt',", L"then"}));
    // A word wider than a line is still broken between characters, across its runs.
    EXPECT_EQ(Lines(Codeproject::LayoutRuns(runs, 50, 10, 9, SS_LEFT, Width)),
              (V{L"in", L"'name", L".txt'", L",", L"then"}));
}
