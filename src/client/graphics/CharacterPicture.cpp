/*
 * Builds a character's picture from stacked layers: Layers reads the body and each worn part into
 * layers with clear pixels, placed relative to the body and listed in drawing order.
 * ComposeCharacter hands every non-clear pixel to a sink at (a, b). ComposeFigure flattens the
 * layers into one bottom-up picture at three bytes per pixel with its own key colour. A frame,
 * direction or gender out of range, or a body picture that cannot be read, gives no layers.
 */
#include "client/graphics/CharacterPicture.h"

#include "assets/AssetAddresses.h"
#include "client/graphics/FrameTables.h"
#include "library/TPixelSurface.h"
#include "library/TSpriteBitmap.h"

#include <algorithm>
#include <climits>

namespace A = assets;

namespace {

constexpr uint32_t kClear = 0xFFFFFFFFu;

/// A picture's pixels top row first, kClear where the picture's key colour was, placed at X, Y.
struct TLayer {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;

    bool Empty() const { return Width == 0; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    uint32_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

TLayer Read(TSpriteBitmap* bitmap) {
    if (!bitmap) return {};
    bitmap->Lock();
    TLayer layer;
    if (bitmap->Pixels) {
        layer.Width = bitmap->Width;
        layer.Height = bitmap->Height;
        layer.Pixels.resize(static_cast<size_t>(layer.Width) * layer.Height);
        for (int y = 0; y < layer.Height; ++y) {
            // Bitmap rows are stored bottom-up at three bytes per pixel, so output row y reads
            // source row Height - 1 - y: in a 40-row picture, row 0 comes from row 39.
            const uint8_t* p = bitmap->Pixels + static_cast<size_t>(bitmap->Height - 1 - y) * bitmap->Width * 3;
            for (int x = 0; x < layer.Width; ++x, p += 3) {
                const uint32_t c = LoadColour(p);
                layer.At(x, y) = c == bitmap->KeyColour ? kClear : c;
            }
        }
    }
    bitmap->Unlock();
    return layer;
}

// Takes the layer by value and returns it moved to (x, y), so a layer that has just been read can
// be placed in one expression.
TLayer At(TLayer layer, int x, int y) {
    layer.X = x;
    layer.Y = y;
    return layer;
}

/// The character's layers in drawing order, and the body's rectangle.
std::vector<TLayer> Layers(const TCharacterAppearance& look, int frame, int direction, int a, int b,
                           TFigureRect& body) {
    std::vector<TLayer> out;
    body = {};
    // Frames 0 to 10 and directions 1 to 4 are drawn; anything else gives no layers and an empty
    // body rectangle.
    if (frame < 0 || frame > 10 || direction < 1 || direction > 4) return out;
    if (look.Gender < 0 || look.Gender > 1) return out;
    const int g = look.Gender;
    // Directions 1 and 2 pick view 2·frame and 2·frame + 1, and directions 3 and 4 add 22 to
    // those, so frame 3 in direction 4 reads view 29.
    const int view = 2 * frame + (direction == 1 ? 0 : direction == 2 ? 1 : direction == 3 ? 22 : 23);
    TLayer bodyLayer = Read(WorldSprites.Body(g, look.Skin, view));
    if (bodyLayer.Empty()) return out;
    // The body is centred on a + 32 and its bottom sits at b + 21: a 40 by 60 body at (0, 0) lands
    // at (12, -39).
    const int ax = a - bodyLayer.Width / 2 + 32, ay = b - bodyLayer.Height + 21;
    body = {ax, ay, bodyLayer.Width, bodyLayer.Height};
    auto offset = [&](A::CharLayer layer) { return A::CharLayerOffset(layer, frame, direction, g); };
    const bool hatOn = look.Hat != TCharacterAppearance::kNothing;
    const bool showsHair = !hatOn || A::HatShowsHair(look.Hat);
    const bool leftFacing = direction == 1 || direction == 3;
    const bool back = look.Shield != TCharacterAppearance::kNothing && A::IsBackItem(look.Shield);

    // A hair colour or style out of range leaves both hair layers empty, so no hair is drawn.
    const bool hairValid = look.HairColour >= 0 && look.HairColour < A::kHairColours && look.HairStyle >= 0 &&
                           look.HairStyle < A::kHairStyles;
    const int hairIndex = A::HairIndex(look.HairColour, look.HairStyle, direction);
    const A::LayerOffset hairAt = offset(A::CharLayer::Hair), hatAt = offset(A::CharLayer::Hat);
    TLayer hair = hairValid ? At(Read(WorldSprites.Hair(g, hairIndex)), ax + hairAt.Dx, ay + hairAt.Dy) : TLayer{};
    const TLayer backHair =
        hairValid ? At(Read(WorldSprites.Hair(g, hairIndex + A::kBackHairOffset)), ax + hairAt.Dx, ay + hairAt.Dy)
                  : TLayer{};
    auto worn = [&](A::WornKind kind, int picture, A::CharLayer layer) {
        const A::LayerOffset o = offset(layer);
        return At(Read(WorldSprites.Worn(kind, g, picture, frame, direction)), ax + o.Dx, ay + o.Dy);
    };
    TLayer hat = hatOn ? worn(A::WornKind::Hat, look.Hat, A::CharLayer::Hat) : TLayer{};
    if (!hat.Empty()) {
        // The hat's window pixels let the hair through; a hat that cuts the hair also clears the
        // hair under every other pixel of it. The hair is a private copy, so this changes only
        // this figure.
        const bool cut = showsHair && !A::HatKeepsHair(look.Hat);
        for (int y = 0; y < hat.Height; ++y)
            for (int x = 0; x < hat.Width; ++x) {
                uint32_t& c = hat.At(x, y);
                if (c == A::kHatHairWindow) {
                    c = kClear;
                } else if (c != kClear && cut && !hair.Empty()) {
                    // The hat pixel's position is moved into the hair layer's coordinates by the
                    // difference of their offsets; points outside the hair are skipped.
                    const int hx = x + hatAt.Dx - hairAt.Dx, hy = y + hatAt.Dy - hairAt.Dy;
                    if (hair.Inside(hx, hy)) hair.At(hx, hy) = kClear;
                }
            }
    }

    const bool weapon = look.Weapon != TCharacterAppearance::kNothing;
    const bool shield = look.Shield != TCharacterAppearance::kNothing;
    // Left-facing views draw a back item behind everything else, except in frame 9, which leaves
    // it out.
    if (back && frame != 9 && leftFacing)
        out.push_back(worn(A::WornKind::Shield, look.Shield, A::CharLayer::BackItemBehind));
    if (showsHair && leftFacing) out.push_back(backHair);
    // The weapon goes behind the body except in frame 7 facing left, where it is drawn last;
    // frames 8 and 9 show no weapon.
    if (weapon && frame != 8 && frame != 9 && !(frame == 7 && leftFacing))
        out.push_back(worn(A::WornKind::Weapon, look.Weapon, A::CharLayer::Weapon));
    out.push_back(At(std::move(bodyLayer), ax, ay));
    // Only left-facing views in frames 0, 8 and 9 get a face layer, and the face number is folded
    // into the gender's range.
    if (look.Face >= 0 && leftFacing && (frame == 0 || frame == 8 || frame == 9)) {
        const A::LayerOffset o = offset(A::CharLayer::Face);
        out.push_back(At(Read(WorldSprites.Face(g, look.Skin, look.Face % A::kFacesPerGender, direction >= 3)),
                         ax + o.Dx, ay + o.Dy));
    }
    if (look.Boots != TCharacterAppearance::kNothing)
        out.push_back(worn(A::WornKind::Boots, look.Boots, A::CharLayer::Boots));
    if (look.Armour != TCharacterAppearance::kNothing)
        out.push_back(worn(A::WornKind::Armour, look.Armour, A::CharLayer::Armour));
    // Back hair sits behind the body when facing left, and after the armour otherwise.
    if (showsHair && !leftFacing) out.push_back(backHair);
    if (showsHair) out.push_back(hair);
    if (hatOn) out.push_back(std::move(hat));
    // Some hats draw the hair a second time, on top of themselves.
    if (hatOn && showsHair && A::HatHairOnTop(look.Hat)) out.push_back(hair);
    // A back item in a view that does not face left is drawn in front with the BackItemFront
    // offset, and a plain shield uses the Shield offset; frame 9 draws neither.
    if (shield && frame != 9 && (!back || !leftFacing))
        out.push_back(
            worn(A::WornKind::Shield, look.Shield, back ? A::CharLayer::BackItemFront : A::CharLayer::Shield));
    if (weapon && frame == 7 && leftFacing) out.push_back(worn(A::WornKind::Weapon, look.Weapon, A::CharLayer::Weapon));
    std::erase_if(out, [](const TLayer& layer) { return layer.Empty(); });
    return out;
}

}  // namespace

TFigureRect ComposeCharacter(const TPixelSink& put, const TCharacterAppearance& look, int frame, int direction, int a,
                             int b) {
    TFigureRect body;
    for (const TLayer& layer : Layers(look, frame, direction, a, b, body))
        for (int y = 0; y < layer.Height; ++y)
            for (int x = 0; x < layer.Width; ++x) {
                const uint32_t c = layer.At(x, y);
                if (c != kClear) put(layer.X + x, layer.Y + y, c);
            }
    return body;
}

TComposedFigure ComposeFigure(const TCharacterAppearance& look, int frame, int direction) {
    TComposedFigure figure;
    const std::vector<TLayer> layers = Layers(look, frame, direction, 0, 0, figure.Body);
    if (layers.empty()) return figure;
    // The picture spans the union of all layer rectangles, so parts that stick out beyond the body
    // widen it.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const TLayer& layer : layers) {
        left = std::min(left, layer.X);
        top = std::min(top, layer.Y);
        right = std::max(right, layer.X + layer.Width);
        bottom = std::max(bottom, layer.Y + layer.Height);
    }
    figure.Left = left;
    figure.Top = top;
    figure.Width = right - left;
    figure.Height = bottom - top;
    const size_t stride = static_cast<size_t>(figure.Width) * 3;
    figure.Pixels.resize(stride * figure.Height);
    // Every pixel starts as the figure's key colour, which stays wherever no layer draws.
    for (size_t i = 0; i < figure.Pixels.size(); i += 3) StoreColour(&figure.Pixels[i], TComposedFigure::kKeyColour);
    for (const TLayer& layer : layers)
        for (int y = 0; y < layer.Height; ++y) {
            // Figure row r is stored at row Height - 1 - r, bottom-up like the source bitmaps.
            uint8_t* row = &figure.Pixels[(figure.Height - 1 - (layer.Y - top + y)) * stride];
            for (int x = 0; x < layer.Width; ++x) {
                uint32_t c = layer.At(x, y);
                if (c == kClear) continue;
                // A drawn pixel that equals the key colour has its lowest bit flipped, so it is
                // not mistaken for an empty one.
                if (c == TComposedFigure::kKeyColour) c ^= 1;
                StoreColour(row + (layer.X - left + x) * 3, c);
            }
        }
    return figure;
}
