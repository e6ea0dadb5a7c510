#include "client/world/WorldCanvas.h"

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
        if (!glyph || colour == 0 || glyph->Width == 0) return glyph;
        if (Generation != Sprites.Generation) {
            Coloured.clear();
            Generation = Sprites.Generation;
        }
        const uint64_t key =
            static_cast<uint64_t>(font) << 40 | static_cast<uint64_t>(c) << 32 | colour;
        std::unique_ptr<TSpriteBitmap>& entry = Coloured[key];
        if (!entry)
            entry.reset(TSpriteBitmap::MakeGenerated(
                glyph->Width, glyph->Height, glyph->KeyColour, MakeColouredGlyph,
                new TColouredGlyph{glyph, colour},
                [](void* d) { delete static_cast<TColouredGlyph*>(d); }));
        return entry.get();
    }

private:
    uint32_t Generation = 0;
    std::unordered_map<uint64_t, std::unique_ptr<TSpriteBitmap>> Coloured;
};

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
    if (WorldDrawRecord) WorldDrawRecord->push_back({bitmap, x, y, opaque, translucency});
}

void Draw(TSpriteBitmap* bitmap, int x, int y, uint8_t translucency, bool opaque) {
    Draw(OwnSprite(), bitmap, x, y, translucency, opaque);
}

void Text(int x, int y, int font, const std::string& text, uint32_t colour, uint8_t translucency) {
    for (unsigned char c : text) {
        TSpriteBitmap* glyph = Glyphs().Glyph(font, c, colour);
        if (!glyph) return;
        if (glyph->Width > 0) Draw(glyph, x, y, translucency);
        x += glyph->Width;
    }
}

}  // namespace WorldCanvas
