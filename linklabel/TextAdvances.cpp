#include "linklabel/TextAdvances.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <numeric>

namespace Codeproject {

namespace {

// The advances that the measuring functions give: the differences of the text's partial
// extents. Empty when they cannot be had.
std::vector<int> MeasuredAdvances(HDC hdc, const std::wstring& text)
{
    std::vector<int> advances(text.size());
    int fit = 0;
    SIZE size{};
    if (text.empty() || !::GetTextExtentExPointW(hdc, text.c_str(), static_cast<int>(text.size()), INT_MAX, &fit,
                                                 advances.data(), &size))
        return {};
    for (size_t i = advances.size() - 1; i > 0; --i)
        advances[i] -= advances[i - 1];
    return advances;
}

// A character that is drawn alone, from the selected font's own glyph, one glyph to one
// UTF-16 unit: no surrogate, no combining mark, no right-to-left or complex script and no
// script for which another font stands in. Others are measured as a whole.
constexpr wchar_t kPlainLimit = 0x0590; // Latin, Greek, Cyrillic and Armenian lie below
bool PlainCharacter(wchar_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return false;
    if (c >= 0x0300 && c < 0x0370) // combining diacritical marks
        return false;
    return c < kPlainLimit;
}

// The advance of a plain character's monochrome glyph; kNoGlyph when the font has none.
constexpr int kNoGlyph = -1;
int GlyphAdvance(HDC hdc, wchar_t c)
{
    WORD glyph = 0xFFFF;
    if (::GetGlyphIndicesW(hdc, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || glyph == 0xFFFF)
        return kNoGlyph;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    if (::GetGlyphOutlineW(hdc, glyph, GGO_BITMAP | GGO_GLYPH_INDEX, &gm, 0, nullptr, &identity) == GDI_ERROR)
        return kNoGlyph;
    return gm.gmCellIncX;
}

// The rightmost column that the text, drawn in the selected font at the left edge of a
// bitmap of its own, inks; -1 for none.
int RightmostInk(HDC hdc, const std::wstring& text, int width)
{
    TEXTMETRICW tm{};
    ::GetTextMetricsW(hdc, &tm);
    const int height = std::max<int>(1, tm.tmHeight);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(hdc);
    HBITMAP bitmap = memory ? ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    int rightmost = -1;
    if (bitmap) {
        const HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
        const HGDIOBJ oldFont = ::SelectObject(memory, ::GetCurrentObject(hdc, OBJ_FONT));
        const RECT all{0, 0, width, height};
        ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetBkMode(memory, TRANSPARENT);
        ::SetTextColor(memory, RGB(0, 0, 0));
        ::SetTextAlign(memory, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        ::ExtTextOutW(memory, 0, 0, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        ::GdiFlush();
        const auto* px = static_cast<const DWORD*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = width - 1; x > rightmost; --x)
                if ((px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF) !=
                    0xFFFFFF) {
                    rightmost = x;
                    break;
                }
        ::SelectObject(memory, oldFont);
        ::SelectObject(memory, oldBitmap);
        ::DeleteObject(bitmap);
    }
    if (memory)
        ::DeleteDC(memory);
    return rightmost;
}

} // namespace

std::vector<int> CTextAdvances::GlyphAdvances(HDC hdc, const std::wstring& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), PlainCharacter))
        return {};
    // Learnt once for each character: a long name is measured again for every length that
    // may fit a line.
    if (m_glyphAdvances.empty())
        m_glyphAdvances.assign(kPlainLimit, kUnknown);
    std::vector<int> advances;
    advances.reserve(text.size());
    for (wchar_t c : text) {
        int& known = m_glyphAdvances[static_cast<size_t>(c)];
        if (known == kUnknown)
            known = GlyphAdvance(hdc, c);
        if (known == kNoGlyph)
            return {};
        advances.push_back(known);
    }
    return advances;
}

namespace {

bool SameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfQuality == b.lfQuality &&
           a.lfPitchAndFamily == b.lfPitchAndFamily && std::wcscmp(a.lfFaceName, b.lfFaceName) == 0;
}

} // namespace

CTextAdvances::Placement CTextAdvances::PlacementOf(HDC hdc)
{
    if (m_placement != Placement::Unknown)
        return m_placement;
    // Learnt once for each font in the process, since the labels of a dialog share theirs.
    // Labels live on the windows' thread alone, and so does this list.
    struct Known {
        LOGFONTW font;
        Placement placement;
    };
    static std::vector<Known> known;
    LOGFONTW font{};
    const bool described =
        ::GetObjectW(::GetCurrentObject(hdc, OBJ_FONT), sizeof(font), &font) == static_cast<int>(sizeof(font));
    font.lfUnderline = FALSE; // underlined or not, the same glyphs
    for (const Known& k : known)
        if (described && SameFont(k.font, font))
            return m_placement = k.placement;
    m_placement = DrawnPlacement(hdc);
    if (described)
        known.push_back({font, m_placement});
    return m_placement;
}

CTextAdvances::Placement CTextAdvances::DrawnPlacement(HDC hdc)
{
    // Letters whose monochrome advances differ most from the measured ones, then a quotation
    // mark: its ink, a thin stroke, tells where each way of placing puts it.
    const std::wstring sample = L"Below are the hashes for wwwwwfffffttttt'";
    const std::vector<int> measured = MeasuredAdvances(hdc, sample);
    const std::vector<int> glyphs = GlyphAdvances(hdc, sample);
    if (measured.empty() || glyphs.empty() || measured == glyphs)
        return Placement::Measured;
    GLYPHMETRICS quote{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (::GetGlyphOutlineW(hdc, L'\'', GGO_BITMAP, &quote, 0, nullptr, &identity) == GDI_ERROR)
        return Placement::Measured;
    auto inkEnd = [&](const std::vector<int>& advances) {
        return std::accumulate(advances.begin(), advances.end() - 1, 0) + quote.gmptGlyphOrigin.x +
               static_cast<int>(quote.gmBlackBoxX) - 1;
    };
    const int width = std::max(inkEnd(measured), inkEnd(glyphs)) + 64;
    const int drawn = RightmostInk(hdc, sample, width);
    return drawn >= 0 && std::abs(inkEnd(glyphs) - drawn) < std::abs(inkEnd(measured) - drawn) ? Placement::Glyphs
                                                                                              : Placement::Measured;
}

std::vector<int> CTextAdvances::Of(HDC hdc, const std::wstring& text)
{
    if (PlacementOf(hdc) == Placement::Glyphs) {
        std::vector<int> advances = GlyphAdvances(hdc, text);
        if (!advances.empty())
            return advances;
    }
    return MeasuredAdvances(hdc, text);
}

int CTextAdvances::Width(HDC hdc, const std::wstring& text)
{
    const std::vector<int> advances = Of(hdc, text);
    if (!advances.empty() || text.empty())
        return std::accumulate(advances.begin(), advances.end(), 0);
    SIZE size{};
    ::GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
}

} // namespace Codeproject
