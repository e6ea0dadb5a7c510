#pragma once
// Painted backdrops: the title picture, the side pictures and the logo lettering.

#include <string>

#include "Fonts.h"
#include "Image.h"

namespace gfxgen {

/// Large lettering with a vertical colour gradient and a dark outline, centred on cx.
void DrawFancyText(Image& img, int cx, int top, const std::string& text, int pixelSize, FontRenderer& fonts, Colour topColour, Colour bottomColour,
                   Colour outline);

enum class SceneKind { Castle, Forest, Lake, Desert, Sea, Village, Tower, Volcano };

/// A landscape filling the rectangle: sky, distant ridges, foreground and a landmark.
void PaintScene(Image& img, int x, int y, int w, int h, SceneKind kind, uint32_t seed);

}  // namespace gfxgen
