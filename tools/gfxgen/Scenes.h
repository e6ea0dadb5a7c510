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

/// Where the sun or moon stands and whether the landmark is drawn. By default the sun stands right
/// of the middle above the horizon, behind the kind's landmark.
struct ScenePlan {
    /// Picture coordinates; a radius of 0 takes the default place and size.
    int SunX = 0, SunY = 0, SunRadius = 0;
    bool Landmark = true;
};

/// A landscape filling the rectangle: sky, distant ridges, foreground and a landmark.
void PaintScene(Image& img, int x, int y, int w, int h, SceneKind kind, uint32_t seed, const ScenePlan& plan = {});

}  // namespace gfxgen
