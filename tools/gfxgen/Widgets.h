#pragma once
// The interface's look, shared by every window, panel and button picture: dark walnut panels in
// bronze frames, parchment-coloured captions, leather buttons that brighten under the mouse.

#include <string>

#include "Fonts.h"
#include "Image.h"

namespace gfxgen {

namespace palette {
constexpr Colour kPanel = Rgb(44, 36, 31);
constexpr Colour kPanelLight = Rgb(66, 54, 44);
constexpr Colour kBronze = Rgb(176, 128, 64);
constexpr Colour kBronzeLight = Rgb(232, 190, 112);
constexpr Colour kBronzeDark = Rgb(92, 62, 30);
constexpr Colour kOutline = Rgb(18, 13, 10);
constexpr Colour kCaption = Rgb(234, 218, 172);
constexpr Colour kCaptionHover = Rgb(255, 236, 150);
constexpr Colour kShadow = Rgb(12, 8, 6);
constexpr Colour kLeather = Rgb(104, 70, 42);
constexpr Colour kLeatherHover = Rgb(146, 102, 56);
constexpr Colour kEditRing = Rgb(123, 85, 33);
constexpr Colour kEditFill = Rgb(165, 130, 107);  // the boxed edit's inside; it takes black text
constexpr Colour kSlotFill = Rgb(14, 11, 9);      // slots for edits that write white text
constexpr Colour kParchment = Rgb(214, 196, 150);
constexpr Colour kInset = Rgb(26, 21, 18);
}  // namespace palette

/// Textured dark interior with a bronze frame; the frame is `border` pixels wide.
void DrawPanel(Image& img, int x, int y, int w, int h, uint32_t seed, int border = 3);
/// A whole window picture: panel with rivets and, when title is not empty, a title band.
Image MakeWindow(int w, int h, uint32_t seed, FontRenderer& fonts, const std::string& title = {}, int titleSize = 14);
/// A button face with a centred caption; hover is the lit look. Corners are cut to the key.
void DrawButton(Image& img, int x, int y, int w, int h, const std::string& caption, bool hover, FontRenderer& fonts, int pixelSize = 13);
/// A dark sunken slot where an edit without a box of its own types white text.
void DrawEditSlot(Image& img, int x, int y, int w, int h);
/// A darker recessed area (lists, text areas, portrait niches).
void DrawInset(Image& img, int x, int y, int w, int h);
/// A left-aligned caption in the interface's caption colour with a shadow.
void DrawLabel(Image& img, int x, int y, const std::string& text, FontRenderer& fonts, int pixelSize = 12, Colour colour = palette::kCaption);

}  // namespace gfxgen
