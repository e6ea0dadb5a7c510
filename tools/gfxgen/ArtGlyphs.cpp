#include "Art.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

void BuildGlyphs(ArtContext& ctx) {
    uint16_t index = 1;
    for (const GameFont& font : kGameFonts)
        for (int code = assets::kFirstGlyph; code <= assets::kLastGlyph; ++code)
            // Glyphs are a few hundred bytes each: they stay raw, which also keeps the reader's
            // uncompressed path in use.
            ctx.Out.Add(assets::kGroupGlyphs, index++, ctx.Fonts.Glyph(font, static_cast<uint8_t>(code)), font.Name + std::to_string(code), false);
}

}  // namespace gfxgen
