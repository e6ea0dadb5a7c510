#pragma once
// The 14 fonts. A glyph is the group-26 picture named by the font's name and the character code in
// decimal ("ar8b65" is 'A' of font 0): black ink on its key colour, as wide as its advance.

#include <array>
#include <memory>
#include <string>

#include "library/LinkedList.h"
#include "library/TPixelSurface.h"
#include "library/TSpriteBitmap.h"

class FontTable {
public:
    static constexpr int kFontCount = 14;
    static constexpr int kFirstGlyph = 32;
    static const std::array<const char*, kFontCount> kFontNames;

    /// Copies every glyph (codes 32 to 255 of every font) out of the group-26 list. Throws
    /// std::runtime_error naming the first missing glyph.
    void Build(LinkedList<TSpriteBitmap>& group26);

    /// The glyph of character c of font `font`; codes 0 to 31 give an empty (0 x 0) glyph.
    /// nullptr for a font number outside 0..13 or before Build.
    TSpriteBitmap* Glyph(int font, unsigned char c);

    int TextWidth(int font, const std::string& text);
    /// The height of the first character's glyph; 0 for an empty text.
    int TextHeight(int font, const std::string& text);
    /// Draws the glyphs left to right from (x, y), the top of the glyphs. A colour other than 0
    /// replaces the black ink; the translucency applies to every glyph.
    void DrawText(SurfaceView* view, int x, int y, int font, const std::string& text, uint32_t colour = 0,
                  uint8_t translucency = 0);
    /// DrawText at (x, y) and again at (x + 1, y).
    void DrawBoldText(SurfaceView* view, int x, int y, int font, const std::string& text, uint32_t colour = 0,
                      uint8_t translucency = 0);

private:
    // 256 glyphs per font, each an independent copy of its registry record.
    std::array<std::array<std::unique_ptr<TSpriteBitmap>, 256>, kFontCount> Glyphs;
};
