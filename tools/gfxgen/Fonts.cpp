/*
 * Renders text through FreeType in two ways: hard-edged glyph pictures for the game's numbered
 * fonts, and anti-aliased captions blended straight into a picture. The constructor opens three
 * bold faces once and keeps them in Impl. Every measuring or drawing call first sets the pixel
 * size on the shared face, because that size is state of the face and an earlier call may have
 * left a different one. Text bytes are read as Windows-1252 and converted to Unicode before
 * lookup.
 */
#include "Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>

namespace gfxgen {

// Entries are {name, DejaVu flag, points}, and the array position is the client's font number, so
// the order matters.
const GameFont kGameFonts[14] = {
    {"ar8b", false, 8},   {"ar10b", false, 10}, {"ar11b", false, 11}, {"ar12b", false, 12}, {"ar16b", false, 16}, {"ar24b", false, 24}, {"ver8b", true, 8},
    {"ver10b", true, 10}, {"ver11b", true, 11}, {"ver12b", true, 12}, {"ver14b", true, 14}, {"ver16b", true, 16}, {"ver24b", true, 24}, {"ar7b", false, 7},
};

uint32_t Cp1252ToUnicode(uint8_t code) {
    // Covers only codes 0x80..0x9F, the range where Windows-1252 differs from Latin-1; a 0 entry
    // marks a code the page leaves unused.
    static const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                       0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code >= 0x80 && code < 0xA0) return kHigh[code - 0x80];
    return code;
}

namespace {

const char* const kLiberationBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
const char* const kDejavuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kDejavuSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

// Converts points to pixels at 96 dots per inch, rounding to nearest: 8 points is 10.67, so 11
// pixels; 12 gives 16; 24 gives 32.
int PixelSize(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

}  // namespace

struct FontRenderer::Impl {
    FT_Library Library = nullptr;
    FT_Face Liberation = nullptr;
    FT_Face Dejavu = nullptr;
    FT_Face Serif = nullptr;

    FT_Face Open(const char* path) {
        FT_Face face = nullptr;
        if (FT_New_Face(Library, path, 0, &face) != 0)
            throw std::runtime_error(std::string("cannot load font ") + path + " (install fonts-liberation2 and fonts-dejavu-core)");
        return face;
    }
};

FontRenderer::FontRenderer() : P(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&P->Library) != 0) throw std::runtime_error("FreeType failed to initialise");
    P->Liberation = P->Open(kLiberationBold);
    P->Dejavu = P->Open(kDejavuBold);
    P->Serif = P->Open(kDejavuSerifBold);
}

FontRenderer::~FontRenderer() {
    for (FT_Face f : {P->Liberation, P->Dejavu, P->Serif})
        if (f) FT_Done_Face(f);
    if (P->Library) FT_Done_FreeType(P->Library);
}

int FontRenderer::LineHeight(const GameFont& font) {
    FT_Face face = font.Dejavu ? P->Dejavu : P->Liberation;
    FT_Set_Pixel_Sizes(face, 0, PixelSize(font.Points));
    // Metrics are 26.6 fixed point, and adding 63 before the shift rounds up to whole pixels: an
    // ascender of 640 with a descender of -192 gives (832 + 63) >> 6 = 13.
    return static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender + 63) >> 6);
}

Image FontRenderer::Glyph(const GameFont& font, uint8_t code) {
    FT_Face face = font.Dejavu ? P->Dejavu : P->Liberation;
    FT_Set_Pixel_Sizes(face, 0, PixelSize(font.Points));
    int height = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender + 63) >> 6);
    int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    uint32_t ch = Cp1252ToUnicode(code);
    // Codes the code page leaves unused (and the non-breaking space) draw as the face's own
    // missing-character box or blank, so every code still has a glyph of sensible width.
    FT_UInt glyphIndex = ch ? FT_Get_Char_Index(face, ch) : 0;
    // FT_LOAD_TARGET_MONO asks for a 1-bit rendering, so edges come out pure black with no grey.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        throw std::runtime_error(std::string("FreeType cannot render code ") + std::to_string(code) + " of " + font.Name);
    FT_GlyphSlot slot = face->glyph;
    // Adding 32 rounds the advance to the nearest pixel, and the minimum of 1 keeps every glyph
    // picture at least one column wide.
    int advance = std::max(1, static_cast<int>((slot->advance.x + 32) >> 6));
    Image glyph(advance, height, kKeyGreen, kKeyGreen);
    const FT_Bitmap& bm = slot->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            const uint8_t* line = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            // Mono bitmaps pack eight pixels per byte with the leftmost in the high bit; any other
            // pixel mode is read as grey and thresholded at half.
            bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[col >> 3] >> (7 - (col & 7))) & 1 : line[col] >= 128;
            // bitmap_top is the height of the bitmap's top row above the baseline, so ascent -
            // bitmap_top puts the baseline on the same row in every glyph of a font.
            if (ink) glyph.Set(slot->bitmap_left + static_cast<int>(col), ascent - slot->bitmap_top + static_cast<int>(row), kBlack);
        }
    return glyph;
}

int FontRenderer::CaptionWidth(const std::string& text, int pixelSize, Face which) {
    // Must choose the face and skip unloadable characters exactly as DrawCaption does, or
    // DrawCentred's centring drifts.
    FT_Face face = which == Face::Serif ? P->Serif : P->Liberation;
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    int width = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, Cp1252ToUnicode(c), FT_LOAD_DEFAULT) == 0) width += static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    return width;
}

void FontRenderer::DrawCaption(Image& target, int x, int y, const std::string& text, int pixelSize, Colour colour, Face which) {
    FT_Face face = which == Face::Serif ? P->Serif : P->Liberation;
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int pen = x;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, Cp1252ToUnicode(c), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                // The default render target gives one coverage byte per pixel, used here as the
                // blend strength.
                uint8_t a = bm.buffer[static_cast<ptrdiff_t>(row) * bm.pitch + col];
                if (a) target.Blend(pen + slot->bitmap_left + static_cast<int>(col), y + ascent - slot->bitmap_top + static_cast<int>(row), colour, a / 255.0);
            }
        pen += static_cast<int>((slot->advance.x + 32) >> 6);
    }
}

void FontRenderer::DrawCentred(Image& target, int cx, int cy, const std::string& text, int pixelSize, Colour colour, Colour shadow, Face which) {
    FT_Face face = which == Face::Serif ? P->Serif : P->Liberation;
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int capHeight = static_cast<int>(std::lround(pixelSize * 0.72));
    int x = cx - CaptionWidth(text, pixelSize, which) / 2;
    // Cap height is estimated as 72% of the pixel size, and the caps' top lands at cy -
    // capHeight/2: at 20 pixels capHeight is 14, so the caps span cy-7..cy+7 whatever the ascent.
    int y = cy - (ascent - capHeight) - capHeight / 2;
    // The shadow goes first, one pixel down and right, so the main text covers it where they
    // overlap.
    DrawCaption(target, x + 1, y + 1, text, pixelSize, shadow, which);
    DrawCaption(target, x, y, text, pixelSize, colour, which);
}

}  // namespace gfxgen
