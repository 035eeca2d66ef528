// Where text output puts each character: a text drawn at the advances given equals the same
// text drawn with none, in the dialogs' font at every display scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linklabel/TextAdvances.h"

namespace {

// The pixels of the text drawn in the font at the left edge of a white bitmap, with the
// advances given or, for none, as text output places it.
std::vector<DWORD> Drawn(HFONT font, const std::wstring& text, const std::vector<int>* advances)
{
    const int width = 1600, height = 64;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    const HGDIOBJ oldFont = ::SelectObject(memory, font);
    const RECT all{0, 0, width, height};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(memory, TRANSPARENT);
    ::ExtTextOutW(memory, 0, 0, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()),
                  advances ? advances->data() : nullptr);
    ::GdiFlush();
    const auto* px = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(px, px + width * height);
    ::SelectObject(memory, oldFont);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return pixels;
}

} // namespace

TEST(TextAdvances, TextDrawnAtItsAdvancesStandsWhereTextOutputPutsIt)
{
    const std::wstring texts[] = {
        L"Below are the hashes for 'tool-2.1.zip', in folder 'swap'.",
        L"installer for the new release of the program, with www and fff.exe",
        L"\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430 \x0417\x0430\x0433\x0440\x0443\x0437\x043A\x0438",
        L"\x03B1\x03C1\x03C7\x03B5\x03AF\x03BF \x03BB\x03AE\x03C8\x03B5\x03B9\x03C2",
        L"MD5",
        L"   ",
    };
    // "MS Shell Dlg" at 8 points, as dialogs make it at 96, 120, 144 and 192 DPI.
    for (int height : {11, 13, 16, 21}) {
        SCOPED_TRACE("font height " + std::to_string(height));
        HFONT font = ::CreateFontW(-height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, L"MS Shell Dlg");
        ASSERT_TRUE(font);
        Codeproject::CTextAdvances advances;
        HDC screen = ::GetDC(nullptr);
        const HGDIOBJ old = ::SelectObject(screen, font);
        for (const std::wstring& text : texts) {
            SCOPED_TRACE(std::string(text.begin(), text.end()));
            const std::vector<int> given = advances.Of(screen, text);
            ASSERT_EQ(given.size(), text.size());
            int sum = 0;
            for (int a : given)
                sum += a;
            EXPECT_EQ(advances.Width(screen, text), sum);
            EXPECT_TRUE(Drawn(font, text, &given) == Drawn(font, text, nullptr)) << "drawn elsewhere";
        }
        ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
        ::DeleteObject(font);
    }
}
