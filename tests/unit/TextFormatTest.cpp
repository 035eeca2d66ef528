/*
 * Checks that bytes become hexadecimal text and that wide formats are filled in whole, both
 * through FormatText and through CString::Format.
 */
#include <gtest/gtest.h>

#include "crypto/TextFormat.h"
#include "framework/String.h"

TEST(BytesToHex, TwoUppercaseDigitsPerByteWithoutSeparators)
{
    // 0x00 and 0x0A would lose digits without zero padding, and 0x5c must come out as 5C.
    const BYTE bytes[] = {0x00, 0x0A, 0xFF, 0x5c, 0x10};
    EXPECT_EQ(BytesToHex(bytes, 3), L"000AFF");
    EXPECT_EQ(BytesToHex(bytes, 5), L"000AFF5C10");
    EXPECT_EQ(BytesToHex(bytes, 0), L"");
    EXPECT_EQ(BytesToHex(nullptr, 0), L"");
}

TEST(FormatText, UsesTheWideRulesOfTheRuntime)
{
    // %s takes a wide string in a wide format.
    EXPECT_EQ(FormatText(L"<a href=\"%s\">%s</a>", L"http://x/", L"\u00e9t\u00e9"),
              L"<a href=\"http://x/\">\u00e9t\u00e9</a>");
    EXPECT_EQ(FormatText(L"%d%%", 50), L"50%");
    EXPECT_EQ(FormatText(L"no arguments"), L"no arguments");
    EXPECT_EQ(FormatText(L""), L"");
}

TEST(FormatText, LongTextsComeBackWhole)
{
    // One below, at and one above 4096, then far beyond, so that a fixed buffer of that size would
    // cut the text.
    for (size_t length : {4095u, 4096u, 4097u, 100000u}) {
        const std::wstring argument(length, L'x');
        const std::wstring text = FormatText(L"[%s]", argument.c_str());
        ASSERT_EQ(text.size(), length + 2) << length;
        EXPECT_EQ(text, L"[" + argument + L"]");
    }
}

TEST(CStringFormat, ArgumentsAreNeverReadAsFormat)
{
    CString s;
    s.Format(L"'%s' in '%s'", L"100%s.txt", L"C:\\a%d");
    EXPECT_EQ(s, L"'100%s.txt' in 'C:\\a%d'");
}
