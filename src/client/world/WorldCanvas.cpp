/*
 * Draws world pictures and text onto the screen view through TSprite, and records each draw into
 * WorldDrawRecord while one is set. Coloured text is built from the font's glyphs. TGlyphCache
 * makes per-colour copies of glyphs on demand and drops them all when Sprites.Generation changes,
 * while TextPicture builds one bitmap holding several lines. Both fill their pixels through
 * generator callbacks that receive an owned data record and its deleter.
 */
#include "client/world/WorldCanvas.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

std::vector<TDrawRecord>* WorldDrawRecord = nullptr;

namespace {

struct TColouredGlyph {
    TSpriteBitmap* Glyph;
    uint32_t Colour;
};

void MakeColouredGlyph(TSpriteBitmap* b, void* d) {
    const auto& source = *static_cast<TColouredGlyph*>(d);
    source.Glyph->Lock();
    if (source.Glyph->Pixels) {
        b->AllocatePixels();
        std::memcpy(b->Pixels, source.Glyph->Pixels, b->UnpackedSize);
        // Pixels are 3 bytes each; every pure black pixel becomes the wanted colour, and other
        // pixels are copied unchanged.
        for (uint32_t i = 0; i < b->UnpackedSize; i += 3)
            if (b->Pixels[i] == 0 && b->Pixels[i + 1] == 0 && b->Pixels[i + 2] == 0)
                StoreColour(b->Pixels + i, source.Colour);
    }
    source.Glyph->Unlock();
}

/// Glyphs in colours other than black, by font, code and colour; forgotten with the registry.
class TGlyphCache {
public:
    TSpriteBitmap* Glyph(int font, unsigned char c, uint32_t colour) {
        TSpriteBitmap* glyph = Fonts.Glyph(font, c);
        // Colour 0 and empty glyphs use the font's own glyph, whose black ink needs no change.
        if (!glyph || colour == 0 || glyph->Width == 0) return glyph;
        if (Generation != Sprites.Generation) {
            Coloured.clear();
            Generation = Sprites.Generation;
        }
        // The font sits from bit 40, the character code in bits 32..39 and the colour in the low
        // 32 bits; for example font 2, 'A' (65) and colour 0xFF0000 give 0x24100FF0000.
        const uint64_t key = static_cast<uint64_t>(font) << 40 | static_cast<uint64_t>(c) << 32 | colour;
        std::unique_ptr<TSpriteBitmap>& entry = Coloured[key];
        // Made once per key; the deleter frees the record holding the glyph and colour together
        // with the bitmap.
        if (!entry)
            entry.reset(TSpriteBitmap::MakeGenerated(glyph->Width, glyph->Height, glyph->KeyColour, MakeColouredGlyph,
                                                     new TColouredGlyph{glyph, colour},
                                                     [](void* d) { delete static_cast<TColouredGlyph*>(d); }));
        return entry.get();
    }

private:
    uint32_t Generation = 0;
    std::unordered_map<uint64_t, std::unique_ptr<TSpriteBitmap>> Coloured;
};

struct TTextLines {
    int Font;
    std::vector<std::string> Lines;
    uint32_t Colour;
};

void MakeTextPicture(TSpriteBitmap* b, void* d) {
    const auto& text = *static_cast<TTextLines*>(d);
    b->AllocatePixels();
    // Starts fully transparent by filling every pixel with the key colour.
    for (uint32_t i = 0; i < b->UnpackedSize; i += 3) StoreColour(b->Pixels + i, b->KeyColour);
    const int lineHeight = Fonts.TextHeight(text.Font, "A");
    // Ink equal to the key colour would vanish, so its lowest bit is flipped.
    const uint32_t ink = text.Colour == b->KeyColour ? text.Colour ^ 1 : text.Colour;
    for (size_t line = 0; line < text.Lines.size(); ++line) {
        int x = 0;
        for (unsigned char c : text.Lines[line]) {
            TSpriteBitmap* glyph = Fonts.Glyph(text.Font, c);
            // A character the font lacks ends that line.
            if (!glyph) break;
            glyph->Lock();
            for (int gy = 0; glyph->Pixels && gy < glyph->Height; ++gy) {
                const int y = static_cast<int>(line) * lineHeight + gy;
                if (y >= b->Height) break;
                for (int gx = 0; gx < glyph->Width && x + gx < b->Width; ++gx) {
                    const uint8_t* p =
                        glyph->Pixels + static_cast<size_t>(glyph->Height - 1 - gy) * glyph->Width * 3 + gx * 3;
                    const uint32_t c = LoadColour(p);
                    if (c == glyph->KeyColour) continue;
                    StoreColour(b->Pixels + static_cast<size_t>(b->Height - 1 - y) * b->Width * 3 + (x + gx) * 3,
                                c == 0 && text.Colour != 0 ? ink : c);
                }
            }
            glyph->Unlock();
            x += glyph->Width;
        }
    }
}

TGlyphCache& Glyphs() {
    static TGlyphCache cache;
    return cache;
}

TSprite& OwnSprite() {
    static TSprite sprite;
    return sprite;
}

}  // namespace

namespace WorldCanvas {

void Draw(TSprite& sprite, TSpriteBitmap* bitmap, int x, int y, uint8_t translucency, bool opaque) {
    if (!bitmap) return;
    if (sprite.GetView() != ScreenView) sprite.SetView(ScreenView);
    sprite.SetBitmap(bitmap, false);
    sprite.Translucency = translucency;
    sprite.Opaque = opaque ? 1 : 0;
    sprite.Draw(x, y);
    // Recorded only while a record list is installed.
    if (WorldDrawRecord) WorldDrawRecord->push_back({bitmap, x, y, opaque, translucency});
}

void Draw(TSpriteBitmap* bitmap, int x, int y, uint8_t translucency, bool opaque) {
    Draw(OwnSprite(), bitmap, x, y, translucency, opaque);
}

void Text(int x, int y, int font, const std::string& text, uint32_t colour, uint8_t translucency) {
    for (unsigned char c : text) {
        TSpriteBitmap* glyph = Glyphs().Glyph(font, c, colour);
        // A missing glyph stops the rest of the text.
        if (!glyph) return;
        if (glyph->Width > 0) Draw(glyph, x, y, translucency);
        x += glyph->Width;
    }
}

std::unique_ptr<TSpriteBitmap> TextPicture(int font, const std::vector<std::string>& lines, uint32_t colour) {
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, Fonts.TextWidth(font, line));
    const int height = Fonts.TextHeight(font, "A") * static_cast<int>(lines.size());
    // No lines, or only empty lines, give no picture.
    if (width <= 0 || height <= 0) return nullptr;
    constexpr uint32_t kKey = 0xFF00FF;  // magenta: no glyph ink
    return std::unique_ptr<TSpriteBitmap>(TSpriteBitmap::MakeGenerated(
        static_cast<int16_t>(width), static_cast<int16_t>(height), kKey, MakeTextPicture,
        new TTextLines{font, lines, colour}, [](void* d) { delete static_cast<TTextLines*>(d); }));
}

}  // namespace WorldCanvas
