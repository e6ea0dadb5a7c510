/*
 * Builds one player figure by fetching layer pictures through a caller-supplied lookup, mirroring
 * them for directions 3 and 4, and blitting them back to front. `BodyPicture` cuts the body cell
 * from its sheet, and `Worn` fetches an item picture. `ComposeCharacter` anchors every layer on
 * the body's position, edits local copies of hair and hat (hair-window pixels and cut hair), then
 * draws in an order chosen by direction and frame kind. Any picture the lookup lacks becomes an
 * empty image, which `Draw` skips.
 */
#include "Compose.h"

#include "assets/AssetAddresses.h"

namespace gfxgen {

namespace A = assets;

namespace {

// Directions 3 and 4 use mirrored pictures.
bool Mirrored(int direction) { return direction >= 3; }

Image Worn(const PictureLookup& pictures, A::WornKind kind, int gender, int appearance, int frame, int direction) {
    const Image* p = pictures(A::WornGroup(kind, gender), A::WornIndex(appearance, frame, direction));
    // An empty image here makes `Draw` skip the layer.
    if (!p) return {};
    return Mirrored(direction) ? p->Mirrored() : *p;
}

void Draw(Image& target, const Image& img, int x, int y) {
    // Width 0 marks a picture that was not found.
    if (img.Width > 0) target.Blit(img, x, y);
}

}  // namespace

Image BodyPicture(const PictureLookup& pictures, int gender, int skin, int frame, int direction) {
    const A::BodySheet& sheet = A::BodySheetFor(frame);
    const Image* img = pictures(A::kGroupBodies, sheet.Index);
    if (!img) return {};
    // Directions 2 and 4 use view 1, directions 1 and 3 view 0.
    int view = (direction == 2 || direction == 4) ? 1 : 0;
    // The column is (gender·2 + view)·Kinds + frame offset. For example, gender 1, view 0, Kinds 4
    // and frame offset 2 give (2 + 0)·4 + 2 = 10. The row is the skin.
    int column = (gender * 2 + view) * sheet.Kinds + (frame - sheet.FirstKind);
    Image cell = img->Crop(column * sheet.CellWidth, skin * sheet.CellHeight, sheet.CellWidth, sheet.CellHeight);
    return Mirrored(direction) ? cell.Mirrored() : cell;
}

void ComposeCharacter(Image& target, const PictureLookup& pictures, const CharacterLook& look, int frame, int direction, int a, int b) {
    int g = look.Gender;
    Image body = BodyPicture(pictures, g, look.Skin, frame, direction);
    if (body.Width == 0) return;
    // The anchor puts the body's bottom centre on (a + 32, b + 21); all other layers are offset
    // from it.
    int ax = a - body.Width / 2 + 32, ay = b - body.Height + 21;
    auto at = [&](A::CharLayer layer) { return A::CharLayerOffset(layer, frame, direction, g); };
    // 255 marks an empty slot.
    bool hatOn = look.Hat != 255, showsHair = !hatOn || A::HatShowsHair(look.Hat);
    bool leftFacing = direction == 1 || direction == 3;
    bool back = look.Shield != 255 && A::IsBackItem(look.Shield);

    int hairIndex = A::HairIndex(look.HairColour, look.HairStyle, direction);
    const Image* hairPic = pictures(A::HairGroup(g), hairIndex);
    const Image* backHair = pictures(A::HairGroup(g), hairIndex + A::kBackHairOffset);
    // hair and hat are copies, so the clearing below leaves the looked-up pictures unchanged.
    Image hair = hairPic ? *hairPic : Image{};
    Image hat = hatOn ? Worn(pictures, A::WornKind::Hat, g, look.Hat, frame, direction) : Image{};
    A::LayerOffset hairAt = at(A::CharLayer::Hair), hatAt = at(A::CharLayer::Hat);
    if (hatOn && hat.Width > 0) {
        // The hat's window pixels clear; for hats that cut the hair, every other hat pixel clears
        // the hair under it.
        bool cut = showsHair && !A::HatKeepsHair(look.Hat);
        for (int y = 0; y < hat.Height; ++y)
            for (int x = 0; x < hat.Width; ++x) {
                Colour& c = hat.Pixels[static_cast<size_t>(y) * hat.Width + x];
                if (c == A::kHatHairWindow) {
                    c = 0;
                } else if (cut && hair.Width > 0) {
                    // Hat coordinates are shifted into hair coordinates by the difference of the
                    // two layer offsets.
                    int hx = x + hatAt.Dx - hairAt.Dx, hy = y + hatAt.Dy - hairAt.Dy;
                    if (hair.Inside(hx, hy)) hair.Set(hx, hy, 0);
                }
            }
    }

    // Left-facing back items are drawn first, behind the body; frame 9 never shows them.
    if (back && frame != 9 && leftFacing) {
        A::LayerOffset o = at(A::CharLayer::BackItemBehind);
        Draw(target, Worn(pictures, A::WornKind::Shield, g, look.Shield, frame, direction), ax + o.Dx, ay + o.Dy);
    }
    if (showsHair && leftFacing && backHair) Draw(target, *backHair, ax + hairAt.Dx, ay + hairAt.Dy);
    // Frames 8 and 9 draw no weapon, and left-facing frame 7 draws it last instead, at the end.
    if (look.Weapon != 255 && frame != 8 && frame != 9 && !(frame == 7 && leftFacing)) {
        A::LayerOffset o = at(A::CharLayer::Weapon);
        Draw(target, Worn(pictures, A::WornKind::Weapon, g, look.Weapon, frame, direction), ax + o.Dx, ay + o.Dy);
    }
    target.Blit(body, ax, ay);
    // The face is only drawn when left-facing in frames 0, 8 and 9. Its cell column is
    // gender·kFacesPerGender + Face % kFacesPerGender, and its row is the skin.
    if (look.Face >= 0 && leftFacing && (frame == 0 || frame == 8 || frame == 9)) {
        if (const Image* faces = pictures(A::kFaces.Group, A::kFaces.Index)) {
            Image face = faces->Crop((g * A::kFacesPerGender + look.Face % A::kFacesPerGender) * A::kFaceWidth, look.Skin * A::kFaceHeight, A::kFaceWidth,
                                     A::kFaceHeight);
            if (Mirrored(direction)) face = face.Mirrored();
            A::LayerOffset o = at(A::CharLayer::Face);
            target.Blit(face, ax + o.Dx, ay + o.Dy);
        }
    }
    if (look.Boots != 255) {
        A::LayerOffset o = at(A::CharLayer::Boots);
        Draw(target, Worn(pictures, A::WornKind::Boots, g, look.Boots, frame, direction), ax + o.Dx, ay + o.Dy);
    }
    if (look.Armour != 255) {
        A::LayerOffset o = at(A::CharLayer::Armour);
        Draw(target, Worn(pictures, A::WornKind::Armour, g, look.Armour, frame, direction), ax + o.Dx, ay + o.Dy);
    }
    // When not left-facing, back hair goes over the armour rather than behind the body.
    if (showsHair && !leftFacing && backHair) Draw(target, *backHair, ax + hairAt.Dx, ay + hairAt.Dy);
    if (showsHair) Draw(target, hair, ax + hairAt.Dx, ay + hairAt.Dy);
    if (hatOn) Draw(target, hat, ax + hatAt.Dx, ay + hatAt.Dy);
    // Hats flagged `HatHairOnTop` get the hair drawn again over them.
    if (hatOn && showsHair && A::HatHairOnTop(look.Hat)) Draw(target, hair, ax + hairAt.Dx, ay + hairAt.Dy);
    if (look.Shield != 255 && frame != 9 && (!back || !leftFacing)) {
        // Back items that are not left-facing are drawn here in front at the `BackItemFront`
        // offset; shields use the `Shield` offset.
        A::LayerOffset o = at(back ? A::CharLayer::BackItemFront : A::CharLayer::Shield);
        Draw(target, Worn(pictures, A::WornKind::Shield, g, look.Shield, frame, direction), ax + o.Dx, ay + o.Dy);
    }
    if (look.Weapon != 255 && frame == 7 && leftFacing) {
        A::LayerOffset o = at(A::CharLayer::Weapon);
        Draw(target, Worn(pictures, A::WornKind::Weapon, g, look.Weapon, frame, direction), ax + o.Dx, ay + o.Dy);
    }
}

}  // namespace gfxgen
