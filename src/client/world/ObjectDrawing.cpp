// How each kind of world object draws itself and its attachments for one frame of the game
// screen; the renderer decides the order.

#include "assets/AssetAddresses.h"
#include "client/graphics/FigureCache.h"
#include "client/graphics/FrameTables.h"
#include "client/graphics/Graphics.h"
#include "client/runtime/LoopState.h"
#include "client/world/Attachments.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "client/world/WorldCanvas.h"
#include "content/Content.h"
#include "library/TSprite.h"

namespace {

/// Scenery, NPCs and characters in NPC form stand centred on the tile: a low picture centred on
/// its middle, a tall one with its bottom on the tile's bottom corner.
TFigureRect StandingPlace(const TSpriteBitmap* picture, int sx, int sy) {
    // Example: at sx 100, sy 50, a 40×20 picture has x = 100 + 32 − 20 = 112 and y = 50 + 16 − 10
    // = 56, centred on the tile; a 40×60 one has y = 50 + 32 − 60 = 22, its bottom on sy + 32.
    const int x = sx + 32 - picture->Width / 2;
    const int y = picture->Height <= 32 ? sy + 16 - picture->Height / 2 : sy + 32 - picture->Height;
    return {x, y, picture->Width, picture->Height};
}

/// The NPC frame a player character in NPC form shows for its own frame.
int NpcFormFrame(int frame) {
    // Walk frames 1..4 become NPC walk frames 2..5, frames 5, 7 and 10 the NPC attack frame 7,
    // frame 6 stays 6, and any other frame (standing, sitting) shows NPC frame 0.
    if (frame >= 1 && frame <= 4) return frame + 1;
    if (frame == 5 || frame == 7 || frame == 10) return 7;
    if (frame == 6) return 6;
    return 0;
}

/// The NPC set of an NPC kind, or −1 for a kind outside the table.
int NpcSet(int kind) {
    const Tarn_NPCData* data = Content::NPC(kind);
    return data ? data->Graphic : -1;
}

// kNoItem and item 53 are never drawn on the ground, nor is an item the table lacks.
bool ItemDrawn(int item) { return item != Tarn_WornSlot::kNoItem && item != 53 && Content::Item(item) != nullptr; }

}  // namespace

void Tarn_Object::Draw(const TWorldProjection&) {
    // With SpriteRect emptied, DrawAttachments returns at once, so a plain object draws nothing.
    SpriteRect = {};
    DrawAttachments();
}

void Tarn_Object::DrawAttachments() {
    // Attachments are placed from this frame's sprite rectangle; an object not drawn this frame
    // shows none of them.
    if (SpriteRect.Empty()) return;
    const int centre = SpriteRect.X + SpriteRect.Width / 2;
    if (SpellEffect) SpellEffect->Draw(SpriteRect, Type == OT_PC);
    if (HPBar) {
        // The bar is centred over the sprite and sits BarLift pixels above its top edge, 8 for
        // NPCs.
        if (TSpriteBitmap* bar = WorldSprites.HealthBar(HPBar->Level))
            WorldCanvas::Draw(bar, centre - bar->Width / 2, SpriteRect.Y - BarLift() - bar->Height);
    }
    // Each damage number starts NumberLift above the sprite top and climbs kRise pixels for every
    // update of its age.
    for (const auto& number : DamageNumbers)
        number->Draw(centre, SpriteRect.Y - NumberLift() - Tarn_DamageNumber::kRise * number->Age);
    if (Emote) Emote->Draw(SpriteRect);
}

void Tarn_Item::Draw(const TWorldProjection& view) {
    SpriteRect = {};
    const Tarn_ItemData* data = ItemDrawn(Item) ? Content::Item(Item) : nullptr;
    TSpriteBitmap* picture = data ? WorldSprites.ItemPicture(data->IconGraphic) : nullptr;
    if (picture) {
        const int sx = view.ScreenX(Pos.X, Pos.Y), sy = view.ScreenY(Pos.X, Pos.Y);
        // Items are always centred on the tile's middle (sx + 32, sy + 16), whatever their height.
        SpriteRect = {sx + 32 - picture->Width / 2, sy + 16 - picture->Height / 2, picture->Width, picture->Height};
        WorldCanvas::Draw(ObjectSprite(), picture, SpriteRect.X, SpriteRect.Y);
    }
    DrawAttachments();
}

void Tarn_SceneryObject::Draw(const TWorldProjection& view) {
    SpriteRect = {};
    TSpriteBitmap* picture =
        SceneryNumber < MapPictures::kSceneryCount ? MapSprites.SceneryObjects[SceneryNumber] : nullptr;
    if (!picture) return;
    SpriteRect = StandingPlace(picture, view.ScreenX(Pos.X, Pos.Y), view.ScreenY(Pos.X, Pos.Y));
    WorldCanvas::Draw(ObjectSprite(), picture, SpriteRect.X, SpriteRect.Y);
}

void Tarn_WallPart::Draw(const TWorldProjection& view) {
    SpriteRect = {};
    if (WallPartNumber >= MapPictures::kWallPartCount) return;
    const AnimatedPicture& part = MapSprites.WallPartSprites[WallPartNumber];
    // Animated wall parts cycle four frames with AnimationPhase; the others always show frame 0.
    TSpriteBitmap* picture = part.Frames[part.Animated ? AnimationPhase % 4 : 0];
    if (!picture) return;
    const int sx = view.ScreenX(Pos.X, Pos.Y), sy = view.ScreenY(Pos.X, Pos.Y);
    // Parts on wall side 1 start 32 pixels right; every part has its bottom at sy + 32.
    SpriteRect = {sx + (assets::WallSide(WallPartNumber) == 1 ? 32 : 0), sy + 32 - picture->Height, picture->Width,
                  picture->Height};
    WorldCanvas::Draw(ObjectSprite(), picture, SpriteRect.X, SpriteRect.Y);
}

void Tarn_Actor::DrawPoint(const TWorldProjection& view, int& sx, int& sy) const {
    // While a step is drawn, PrevPos holds the tile it started from; without a map there, Pos is
    // used.
    const Tarn_Position& from = PrevPos.Map ? PrevPos : Pos;
    sx = view.ScreenX(from.X, from.Y);
    sy = view.ScreenY(from.X, from.Y);
    // Example: step 3 facing 1 moves the point 24 pixels left and 12 down from the starting tile.
    const int f = StepNumber();
    if (f == 0) return;
    switch (Facing()) {
        case 1: sx -= 8 * f, sy += 4 * f; break;
        case 2: sx -= 8 * f, sy -= 4 * f; break;
        case 3: sx += 8 * f, sy += 4 * f; break;
        default: sx += 8 * f, sy -= 4 * f; break;
    }
}

void Tarn_NPC::Draw(const TWorldProjection& view) {
    SpriteRect = {};
    TSpriteBitmap* picture = WorldSprites.NpcFrame(NpcSet(Record.Number), Record.Frame, Record.Facing);
    if (picture) {
        int sx, sy;
        DrawPoint(view, sx, sy);
        SpriteRect = StandingPlace(picture, sx, sy);
        WorldCanvas::Draw(ObjectSprite(), picture, SpriteRect.X, SpriteRect.Y, Translucency());
    }
    DrawAttachments();
}

void Tarn_PC::Draw(const TWorldProjection& view) {
    SpriteRect = {};
    if (Hidden()) return;
    // The player's own character is always drawn at the view centre; other characters at their
    // walking point.
    int a = TWorldProjection::kCentreX, b = TWorldProjection::kCentreY;
    if (this != MainChar) DrawPoint(view, a, b);
    if (Look.NPCForm >= 0) {
        TSpriteBitmap* picture = WorldSprites.NpcFrame(NpcSet(Look.NPCForm), NpcFormFrame(Look.Frame), Look.Facing);
        if (picture) {
            SpriteRect = StandingPlace(picture, a, b);
            WorldCanvas::Draw(ObjectSprite(), picture, SpriteRect.X, SpriteRect.Y);
        }
    } else {
        const TFigure& figure = Figures.Get(Look.Appearance(), Look.Frame, Look.Facing);
        if (figure.Picture) {
            // SpriteRect is the figure's body box, not the whole picture, so labels and
            // attachments line up with the body; the picture itself is drawn at its Left/Top
            // offsets.
            SpriteRect = {a + figure.Body.X, b + figure.Body.Y, figure.Body.Width, figure.Body.Height};
            WorldCanvas::Draw(ObjectSprite(), figure.Picture.get(), a + figure.Left, b + figure.Top);
        }
    }
    DrawAttachments();
}
