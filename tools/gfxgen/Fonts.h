#pragma once
// Text for the art: the glyph pictures of the game's 14 fonts (rendered monochrome, as the client
// colours glyphs by replacing their black pixels) and smooth captions baked into pictures.

#include <cstdint>
#include <memory>
#include <string>

#include "Image.h"

namespace gfxgen {

/// One of the game's fonts: its glyph name prefix, the face it is rendered from and its size in
/// points (at 96 dots per inch, as the names were meant on the desktop).
struct GameFont {
    const char* Name;
    bool Dejavu;  ///< DejaVu Sans Bold; otherwise Liberation Sans Bold
    int Points;
};

/// The fonts in the client's order 0..13.
extern const GameFont kGameFonts[14];

/// The Unicode character of a Windows-1252 code (0 where the code page leaves the code unused).
uint32_t Cp1252ToUnicode(uint8_t code);

enum class Face { Sans, Serif };

class FontRenderer {
public:
    /// Opens the fonts; throws std::runtime_error naming a font file that cannot be loaded.
    FontRenderer();
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    /// The glyph of code (32..255) of a game font: black ink on pure green, as tall as the font's
    /// line and as wide as the character's advance (at least 1 pixel).
    Image Glyph(const GameFont& font, uint8_t code);
    /// Line height in pixels of a game font (the same for all its glyphs).
    int LineHeight(const GameFont& font);

    /// Width in pixels of a caption drawn with DrawCaption.
    int CaptionWidth(const std::string& text, int pixelSize, Face face = Face::Sans);
    /// Draws an anti-aliased caption (Windows-1252 text) with its top-left at (x, y); the top is
    /// the font's ascent line.
    void DrawCaption(Image& target, int x, int y, const std::string& text, int pixelSize, Colour colour, Face face = Face::Sans);
    /// A caption centred on (cx, cy) with a 1-pixel drop shadow.
    void DrawCentred(Image& target, int cx, int cy, const std::string& text, int pixelSize, Colour colour, Colour shadow, Face face = Face::Sans);

private:
    struct Impl;
    std::unique_ptr<Impl> P;
};

}  // namespace gfxgen
