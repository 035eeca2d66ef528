#pragma once
// Where text output puts each character of a text, so that a line drawn in pieces (in other
// colours and fonts) stands exactly where the same line drawn whole would, with nothing of
// one piece under the next.
//
// Windows places the characters of a text drawn without explicit advances at the widths that
// its measuring functions give. Wine does not always: where it draws a font without smoothing
// (small sizes whose font asks for none), it places each character at the advance of its
// monochrome glyph, which its measuring functions do not report; a line then ends up to a few
// pixels wider than measured, and pieces drawn one after another at their measured widths
// overlap. Drawn at the measured advances instead, the monochrome glyphs crowd together and
// blanks all but vanish. So a text's advances are taken from what the font's drawing does.
#include <windows.h>

#include <string>
#include <vector>

namespace Codeproject {

class CTextAdvances {
public:
    // The advance of each UTF-16 unit of the text in the font selected into the context, as
    // text output places them when given none; they add up to the text's drawn width. Each
    // may be given to ExtTextOut as its lpDx.
    std::vector<int> Of(HDC hdc, const std::wstring& text);
    // The sum of the advances.
    int Width(HDC hdc, const std::wstring& text);
    // Forget what was learnt of the font: call when another font is to be measured.
    void Reset()
    {
        m_placement = Placement::Unknown;
        m_glyphAdvances.clear();
    }

private:
    enum class Placement { Unknown, Measured, Glyphs };
    // How the selected font's characters are placed, found once for each font.
    Placement PlacementOf(HDC hdc);
    // The same, found by drawing a sample.
    Placement DrawnPlacement(HDC hdc);
    // The advances of the monochrome glyphs; empty when some character is not one that the
    // font draws alone from a glyph of its own.
    std::vector<int> GlyphAdvances(HDC hdc, const std::wstring& text);

    static constexpr int kUnknown = -2;
    Placement m_placement = Placement::Unknown;
    std::vector<int> m_glyphAdvances; // by character, as far as they are known
};

} // namespace Codeproject
