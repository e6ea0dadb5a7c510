#include "client/graphics/CharacterPicture.h"

#include "assets/AssetAddresses.h"
#include "client/graphics/Graphics.h"
#include "library/TPixelSurface.h"
#include "library/TSpriteBitmap.h"

#include <vector>

namespace A = assets;

namespace {

constexpr uint32_t kClear = 0xFFFFFFFFu;

/// A picture or a part of one, pixels top row first, kClear where the picture's key colour was.
struct TLayer {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;

    bool Empty() const { return Width == 0; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    uint32_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }

    TLayer Mirrored() const {
        TLayer m = *this;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) m.At(x, y) = At(Width - 1 - x, y);
        return m;
    }
};

/// The rectangle (left, top, w, h) of registry picture (group, index); empty when the picture is
/// missing, broken or smaller than the rectangle.
TLayer Cut(int group, int index, int left, int top, int w, int h) {
    TSpriteBitmap* bitmap = Sprites.Find(group, index);
    if (!bitmap) return {};
    bitmap->Lock();
    TLayer layer;
    if (bitmap->Pixels && left >= 0 && top >= 0 && left + w <= bitmap->Width && top + h <= bitmap->Height) {
        layer.Width = w;
        layer.Height = h;
        layer.Pixels.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p =
                    bitmap->Pixels + (bitmap->Height - 1 - (top + y)) * bitmap->Width * 3 + (left + x) * 3;
                const uint32_t c = LoadColour(p);
                layer.At(x, y) = c == bitmap->KeyColour ? kClear : c;
            }
    }
    bitmap->Unlock();
    return layer;
}

TLayer Whole(int group, int index) {
    TSpriteBitmap* bitmap = Sprites.Find(group, index);
    if (!bitmap) return {};
    return Cut(group, index, 0, 0, bitmap->Width, bitmap->Height);
}

bool Mirrored(int direction) { return direction >= 3; }

TLayer Worn(A::WornKind kind, int gender, int appearance, int frame, int direction) {
    TLayer layer = Whole(A::WornGroup(kind, gender), A::WornIndex(appearance, frame, direction));
    return Mirrored(direction) ? layer.Mirrored() : layer;
}

TLayer Body(int gender, int skin, int frame, int direction) {
    const A::BodySheet& sheet = A::BodySheetFor(frame);
    const int view = (direction == 2 || direction == 4) ? 1 : 0;
    const int column = (gender * 2 + view) * sheet.Kinds + (frame - sheet.FirstKind);
    TLayer cell = Cut(A::kGroupBodies, sheet.Index, column * sheet.CellWidth, skin * sheet.CellHeight, sheet.CellWidth,
                      sheet.CellHeight);
    return Mirrored(direction) ? cell.Mirrored() : cell;
}

void Draw(const TPixelSink& put, const TLayer& layer, int x, int y) {
    for (int sy = 0; sy < layer.Height; ++sy)
        for (int sx = 0; sx < layer.Width; ++sx) {
            const uint32_t c = layer.At(sx, sy);
            if (c != kClear) put(x + sx, y + sy, c);
        }
}

}  // namespace

void ComposeCharacter(const TPixelSink& put, const TCharacterAppearance& look, int frame, int direction, int a, int b) {
    if (frame < 0 || frame > 10 || direction < 1 || direction > 4) return;
    if (look.Gender < 0 || look.Gender > 1) return;
    const int g = look.Gender;
    TLayer body = Body(g, look.Skin, frame, direction);
    if (body.Empty()) return;
    const int ax = a - body.Width / 2 + 32, ay = b - body.Height + 21;
    auto at = [&](A::CharLayer layer) { return A::CharLayerOffset(layer, frame, direction, g); };
    const bool hatOn = look.Hat != TCharacterAppearance::kNothing;
    const bool showsHair = !hatOn || A::HatShowsHair(look.Hat);
    const bool leftFacing = direction == 1 || direction == 3;
    const bool back = look.Shield != TCharacterAppearance::kNothing && A::IsBackItem(look.Shield);

    const bool hairValid = look.HairColour >= 0 && look.HairColour < A::kHairColours && look.HairStyle >= 0 &&
                           look.HairStyle < A::kHairStyles;
    const int hairIndex = A::HairIndex(look.HairColour, look.HairStyle, direction);
    TLayer hair = hairValid ? Whole(A::HairGroup(g), hairIndex) : TLayer{};
    const TLayer backHair = hairValid ? Whole(A::HairGroup(g), hairIndex + A::kBackHairOffset) : TLayer{};
    TLayer hat = hatOn ? Worn(A::WornKind::Hat, g, look.Hat, frame, direction) : TLayer{};
    const A::LayerOffset hairAt = at(A::CharLayer::Hair), hatAt = at(A::CharLayer::Hat);
    if (!hat.Empty()) {
        // The hat's window pixels let the hair through; a hat that cuts the hair also clears the
        // hair under every other pixel of it.
        const bool cut = showsHair && !A::HatKeepsHair(look.Hat);
        for (int y = 0; y < hat.Height; ++y)
            for (int x = 0; x < hat.Width; ++x) {
                uint32_t& c = hat.At(x, y);
                if (c == A::kHatHairWindow) {
                    c = kClear;
                } else if (c != kClear && cut && !hair.Empty()) {
                    const int hx = x + hatAt.Dx - hairAt.Dx, hy = y + hatAt.Dy - hairAt.Dy;
                    if (hair.Inside(hx, hy)) hair.At(hx, hy) = kClear;
                }
            }
    }

    auto drawWorn = [&](A::WornKind kind, int appearance, A::CharLayer layer) {
        const A::LayerOffset o = at(layer);
        Draw(put, Worn(kind, g, appearance, frame, direction), ax + o.Dx, ay + o.Dy);
    };
    if (back && frame != 9 && leftFacing) drawWorn(A::WornKind::Shield, look.Shield, A::CharLayer::BackItemBehind);
    if (showsHair && leftFacing) Draw(put, backHair, ax + hairAt.Dx, ay + hairAt.Dy);
    if (look.Weapon != TCharacterAppearance::kNothing && frame != 8 && frame != 9 && !(frame == 7 && leftFacing))
        drawWorn(A::WornKind::Weapon, look.Weapon, A::CharLayer::Weapon);
    Draw(put, body, ax, ay);
    if (look.Face >= 0 && leftFacing && (frame == 0 || frame == 8 || frame == 9)) {
        TLayer face = Cut(A::kFaces.Group, A::kFaces.Index,
                          (g * A::kFacesPerGender + look.Face % A::kFacesPerGender) * A::kFaceWidth,
                          look.Skin * A::kFaceHeight, A::kFaceWidth, A::kFaceHeight);
        if (Mirrored(direction)) face = face.Mirrored();
        const A::LayerOffset o = at(A::CharLayer::Face);
        Draw(put, face, ax + o.Dx, ay + o.Dy);
    }
    if (look.Boots != TCharacterAppearance::kNothing) drawWorn(A::WornKind::Boots, look.Boots, A::CharLayer::Boots);
    if (look.Armour != TCharacterAppearance::kNothing) drawWorn(A::WornKind::Armour, look.Armour, A::CharLayer::Armour);
    if (showsHair && !leftFacing) Draw(put, backHair, ax + hairAt.Dx, ay + hairAt.Dy);
    if (showsHair) Draw(put, hair, ax + hairAt.Dx, ay + hairAt.Dy);
    if (hatOn) Draw(put, hat, ax + hatAt.Dx, ay + hatAt.Dy);
    if (hatOn && showsHair && A::HatHairOnTop(look.Hat)) Draw(put, hair, ax + hairAt.Dx, ay + hairAt.Dy);
    if (look.Shield != TCharacterAppearance::kNothing && frame != 9 && (!back || !leftFacing))
        drawWorn(A::WornKind::Shield, look.Shield, back ? A::CharLayer::BackItemFront : A::CharLayer::Shield);
    if (look.Weapon != TCharacterAppearance::kNothing && frame == 7 && leftFacing)
        drawWorn(A::WornKind::Weapon, look.Weapon, A::CharLayer::Weapon);
}
