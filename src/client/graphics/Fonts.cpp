/*
 * Copies the 14 fonts' glyphs into an owned 14 x 256 table and draws text by placing one glyph
 * after another, moving the pen right by each glyph's width. Colouring works on a private copy of
 * each glyph with its black pixels replaced.
 */
#include "client/graphics/Fonts.h"

#include <stdexcept>

#include "client/graphics/SpriteRegistry.h"
#include "library/TSprite.h"

const std::array<const char*, FontTable::kFontCount> FontTable::kFontNames = {
    "ar8b",   "ar10b",  "ar11b",  "ar12b",  "ar16b",  "ar24b",  "ver8b",
    "ver10b", "ver11b", "ver12b", "ver14b", "ver16b", "ver24b", "ar7b"};

void FontTable::Build(LinkedList<TSpriteBitmap>& group26) {
    for (int f = 0; f < kFontCount; ++f) {
        for (int c = 0; c < 256; ++c) {
            // Codes below 32 get an empty glyph, so after Build every code of a valid font has a
            // non-null glyph.
            if (c < kFirstGlyph) {
                Glyphs[f][c] = std::make_unique<TSpriteBitmap>();
                continue;
            }
            const std::string name = kFontNames[f] + std::to_string(c);
            TSpriteBitmap* entry = SpriteRegistry::FindByName(group26, name);
            // Build stops at the first missing name, so the glyphs after it stay unfilled.
            if (!entry) throw std::runtime_error("missing glyph " + name);
            Glyphs[f][c] = std::make_unique<TSpriteBitmap>(*entry);
        }
    }
}

TSpriteBitmap* FontTable::Glyph(int font, unsigned char c) {
    if (font < 0 || font >= kFontCount) return nullptr;
    return Glyphs[font][c].get();
}

int FontTable::TextWidth(int font, const std::string& text) {
    int width = 0;
    for (unsigned char c : text)
        if (TSpriteBitmap* g = Glyph(font, c)) width += g->Width;
    return width;
}

int FontTable::TextHeight(int font, const std::string& text) {
    if (text.empty()) return 0;
    TSpriteBitmap* g = Glyph(font, static_cast<unsigned char>(text[0]));
    return g ? g->Height : 0;
}

void FontTable::DrawText(SurfaceView* view, int x, int y, int font, const std::string& text, uint32_t colour,
                         uint8_t translucency) {
    TSprite sprite(view);
    for (unsigned char c : text) {
        TSpriteBitmap* g = Glyph(font, c);
        // A null glyph comes only from an invalid font or an unbuilt table, and it ends the text
        // at that point.
        if (!g) return;
        if (g->Width > 0) {
            // Colour 0 draws the glyph's own pixels without copying. Any other colour works on a
            // copy in which each exactly black pixel becomes that colour.
            if (colour == 0) {
                sprite.SetBitmap(g, false);
            } else {
                sprite.SetBitmap(g, true);
                if (uint8_t* p = sprite.Bitmap) {
                    const size_t bytes = static_cast<size_t>(sprite.Stride) * sprite.Height;
                    for (size_t i = 0; i < bytes; i += 3)
                        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0) StoreColour(p + i, colour);
                }
            }
            sprite.Translucency = translucency;
            sprite.Draw(x, y);
        }
        // Zero-width glyphs still pass through here, adding nothing to the pen position.
        x += g->Width;
    }
}

void FontTable::DrawBoldText(SurfaceView* view, int x, int y, int font, const std::string& text, uint32_t colour,
                             uint8_t translucency) {
    DrawText(view, x, y, font, text, colour, translucency);
    // The second pass one pixel to the right thickens every vertical stroke by one pixel.
    DrawText(view, x + 1, y, font, text, colour, translucency);
}
