/*
 * Draws the game screen for one frame. CurrentProjection turns MainChar's step into a
 * TWorldProjection. DrawWorldView then draws, in this order, the ground, the objects of a tile
 * window in three passes, a final pass of text-bearing overlays and speech bubbles, and last the
 * label of the tile at MapSelX, MapSelY. The order matters because each later draw covers the
 * earlier ones. GroundReady and ObjectsReady gate the passes, and every picture and text goes
 * through WorldCanvas.
 */
#include "client/world/WorldRenderer.h"

#include <algorithm>
#include <vector>

#include "client/graphics/FrameTables.h"
#include "client/graphics/Graphics.h"
#include "client/player/CharacterState.h"
#include "client/world/Attachments.h"
#include "client/world/GameWorld.h"
#include "client/world/GroundGrid.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "content/Content.h"
#include "library/TSprite.h"
#include "rules/Walking.h"

namespace {

// With 20 the object window is 41 × 41 tiles centred on MainChar's tile.
constexpr int kObjectReach = 20;  ///< objects are drawn within this many tiles of MainChar
// The final pass covers 25 × 25 tiles around MainChar.
constexpr int kFinalReach = 12;
constexpr int kLabelFont = 13;

/// The ground in drawing order, with the selection marker right over the selected tile's own
/// ground, beneath whatever is drawn after it.
void DrawGround(const Tarn_Map& map, const TWorldProjection& view) {
    TSprite sprite;
    ForEachGroundTile(map, view, [&](const Tarn_Map_Tile& tile, bool opaque) {
        TSpriteBitmap* picture = GroundPicture(tile);
        if (!picture) return;
        const int sx = view.ScreenX(tile.X, tile.Y), sy = view.ScreenY(tile.X, tile.Y);
        WorldCanvas::Draw(sprite, picture, sx, sy, 0, opaque);
        // The marker is drawn right after the selected tile's ground, so ground and objects drawn
        // later cover it.
        if (tile.X == MapSelX && tile.Y == MapSelY) WorldCanvas::Draw(WorldSprites.SelectionMarker(), sx, sy);
    });
}

void RedrawGround(const Tarn_Map_Tile* tile, const TWorldProjection& view) {
    // A null tile draws nothing, which lets the Redraw slots of TObjectWindow hold nullptr.
    if (!tile) return;
    if (TSpriteBitmap* picture = GroundPicture(*tile))
        WorldCanvas::Draw(picture, view.ScreenX(tile->X, tile->Y), view.ScreenY(tile->X, tile->Y));
}

bool DrawnAgainOnTop(const Tarn_Object* object) {
    if (object->Type == OT_ITEM) {
        const int item = static_cast<const Tarn_Item*>(object)->Item;
        return Rules::ItemBlocksWalking(item);  // barricades stand like walls
    }
    if (object->Type != OT_SCENERY) return false;
    const int s = static_cast<const Tarn_SceneryObject*>(object)->SceneryNumber;
    // Besides items that block walking, only scenery numbers 460 and 561 to 564 are drawn again;
    // no other object is.
    return s == 460 || (s >= 561 && s <= 564);
}

template <typename Visit>
void ForTilesAround(Tarn_Map& map, int x0, int y0, int reach, Visit visit) {
    // Rows run from dy = −reach to reach, each from left to right; positions where map.Tile gives
    // null are skipped.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (Tarn_Map_Tile* tile = map.Tile(x0 + dx, y0 + dy)) visit(*tile);
}

/// What the three object passes work on, collected in one walk over the window (in window order):
/// the objects of every tile with their types, and after each tile's objects the overlay tiles its
/// pass draws again (its own and the two behind it).
struct TObjectWindow {
    struct TEntry {
        Tarn_Object* Object;
        uint8_t Type;
        bool Again;  ///< drawn once more on top (DrawnAgainOnTop)
    };
    struct TTile {
        uint32_t First, End;  ///< its objects in Objects
        const Tarn_Map_Tile* Redraw[3];
    };
    std::vector<TEntry> Objects;
    std::vector<TTile> Tiles;

    // Rebuilds both lists. Each TTile records the half-open range [First, End) of its objects in
    // Objects. Its Redraw slots hold the tile itself, the tile at (x, y − 1) and the tile at (x −
    // 1, y − 1), each only when that tile has an overlay. A tile with neither objects nor overlays
    // gets no TTile, so Tiles can be shorter than the window.
    void Collect(Tarn_Map& map, int x0, int y0) {
        Objects.clear();
        Tiles.clear();
        auto overlay = [&map](int x, int y) -> const Tarn_Map_Tile* {
            const Tarn_Map_Tile* t = map.Tile(x, y);
            return t && t->Overlay ? t : nullptr;
        };
        ForTilesAround(map, x0, y0, kObjectReach, [&](Tarn_Map_Tile& tile) {
            TTile entry{static_cast<uint32_t>(Objects.size()),
                        0,
                        {tile.Overlay ? &tile : nullptr, overlay(tile.X, tile.Y - 1), overlay(tile.X - 1, tile.Y - 1)}};
            for (auto* n = tile.Objects.FirstNode(); n; n = n->Next)
                Objects.push_back({n->Item, n->Item->Type, DrawnAgainOnTop(n->Item)});
            entry.End = static_cast<uint32_t>(Objects.size());
            if (entry.End > entry.First || entry.Redraw[0] || entry.Redraw[1] || entry.Redraw[2])
                Tiles.push_back(entry);
        });
    }
};

void DrawObjects(Tarn_Map& map, const TWorldProjection& view, int x0, int y0) {
    // Static so the vectors keep their capacity from frame to frame; this makes the function
    // non-reentrant.
    static TObjectWindow window;
    window.Collect(map, x0, y0);
    // Pass one draws every item of the window beneath all other objects.
    for (const auto& o : window.Objects)
        if (o.Type == OT_ITEM) o.Object->Draw(view);
    // Pass two goes tile by tile in window order: the non-items and the items marked Again, then
    // the overlays that cover what stands in front of them. Items marked Again are therefore drawn
    // in both passes.
    for (const auto& t : window.Tiles) {
        for (uint32_t i = t.First; i < t.End; ++i) {
            const auto& o = window.Objects[i];
            if (o.Type != OT_ITEM || o.Again) o.Object->Draw(view);
        }
        // Roofs and high ground cover the characters standing in front of them.
        for (const Tarn_Map_Tile* overlay : t.Redraw) RedrawGround(overlay, view);
    }
    // Pass three draws scenery marked Again once more, over everything else.
    for (const auto& o : window.Objects)
        if (o.Type == OT_SCENERY && o.Again) o.Object->Draw(view);
}

void DrawBubble(Tarn_Object& object) {
    Tarn_SpeechBubble* bubble = object.SpeechBubble.get();
    const TFigureRect& sprite = object.SpriteRect;
    if (!bubble) return;
    const bool standingMainChar = &object == MainChar && !MainChar->Walking;
    // The standing MainChar's bubble has a fixed place: centred on x 320 with its bottom at y 130.
    if (standingMainChar) return bubble->Draw(320 - bubble->Width / 2, 130 - bubble->Height);
    // Any other speaker needs a drawn sprite; with an empty SpriteRect there is no bubble.
    if (sprite.Empty()) return;
    // An NPC bubble is centred over the sprite with its bottom 10 above it. Other bubbles are
    // centred 10 right of the sprite's left edge with their bottom 5 below its top. For example, a
    // sprite at (100, 200) and a bubble 60 wide and 20 high give a bubble drawn at (80, 185).
    if (object.Type == OT_NPC)
        bubble->Draw(sprite.X + sprite.Width / 2 - bubble->Width / 2, sprite.Y - 10 - bubble->Height);
    else
        bubble->Draw(sprite.X + 10 - bubble->Width / 2, sprite.Y + 5 - bubble->Height);
}

void DrawFinalPass(Tarn_Map& map, const TWorldProjection& view, int x0, int y0) {
    ForTilesAround(map, x0, y0, kFinalReach, [&](Tarn_Map_Tile& tile) {
        // Overlay tiles carrying Text are drawn again here, over all objects, before the bubbles
        // of PCs and NPCs on that tile.
        if (tile.Overlay && tile.Text) RedrawGround(&tile, view);
        for (auto* n = tile.Objects.FirstNode(); n; n = n->Next)
            if (n->Item->Type == OT_PC || n->Item->Type == OT_NPC) DrawBubble(*n->Item);
    });
}

void DrawLabel(Tarn_Map& map, const TWorldProjection& view) {
    const Tarn_Map_Tile* tile = map.Tile(MapSelX, MapSelY);
    if (!tile) return;
    const TWorldLabel label = LabelOf(*tile);
    // There is no label when no object qualifies or when its text is empty.
    if (!label.Object || label.Text.empty()) return;
    const int width = Fonts.TextWidth(kLabelFont, label.Text), height = Fonts.TextHeight(kLabelFont, label.Text);
    const TFigureRect& sprite = label.Object->SpriteRect;
    int centre, bottom;
    // An item label is centred on the tile's picture, 32 being half of its 64 width, with its
    // bottom 5 above the tile's top. For example, a text 40 wide and 12 high on a tile at (300,
    // 200) starts at (312, 183). Other labels are centred on the sprite, with the bottom 8 (PC) or
    // 2 below the sprite's top.
    if (label.Object->Type == OT_ITEM) {
        centre = view.ScreenX(tile->X, tile->Y) + 32;
        bottom = view.ScreenY(tile->X, tile->Y) - 5;
    } else {
        centre = sprite.X + sprite.Width / 2;
        bottom = sprite.Y + (label.Object->Type == OT_PC ? 8 : 2);
    }
    WorldCanvas::Text(centre - width / 2, bottom - height, kLabelFont, label.Text, kColourWhite);
}

}  // namespace

TWorldLabel LabelOf(const Tarn_Map_Tile& tile) {
    // Walks the tile's objects from last to first and passes over those that cannot carry a label.
    // The first one that can decides alone: if it shows a health bar, the tile has no label,
    // rather than falling back to an earlier object.
    for (auto* n = tile.Objects.LastNode(); n; n = n->Prev) {
        const Tarn_Object* object = n->Item;
        std::string text;
        if (object->Type == OT_ITEM) {
            const auto* item = static_cast<const Tarn_Item*>(object);
            const Tarn_ItemData* data = Content::Item(item->Item);
            // Barricades and the two items without pictures (52, 53) carry no label.
            if (!data || Rules::ItemBlocksWalking(item->Item) || item->Item == 52 || item->Item == 53) continue;
            text = std::string(data->Name);
            // Any amount other than 1 is appended; for example, an amount of 25 gives "Name x 25".
            if (item->Amount != 1) text += " x " + std::to_string(item->Amount);
        } else if (object->Type == OT_PC) {
            const auto* pc = static_cast<const Tarn_PC*>(object);
            if (object->SpriteRect.Empty()) continue;
            text = pc->Tag.empty() ? pc->Name : pc->Name + " " + pc->Tag;
        } else if (object->Type == OT_NPC) {
            const auto* npc = static_cast<const Tarn_NPC*>(object);
            // Passed over: NPCs whose NumberByte is either kUnlabelled value, whose Record.Number
            // Content does not know, or that have no drawn sprite.
            if (npc->NumberByte == Tarn_NPC::kUnlabelled[0] || npc->NumberByte == Tarn_NPC::kUnlabelled[1] ||
                !Content::NPC(npc->Record.Number) || object->SpriteRect.Empty())
                continue;
            text = npc->LabelName();
        } else {
            continue;
        }
        if (object->HPBar) return {};
        return {object, text};
    }
    return {};
}

bool CurrentProjection(TWorldProjection& view) {
    if (!MainChar || !CurrentMap || MainChar->Pos.Map != CurrentMap) return false;
    if (CurrentMap->Width() == 0 || CurrentMap->Height() == 0) return false;
    // The step starts from PrevPos while that lies on the current map, otherwise from Pos.
    const Tarn_Position& from = MainChar->PrevPos.Map == CurrentMap ? MainChar->PrevPos : MainChar->Pos;
    view.X0 = from.X;
    view.Y0 = from.Y;
    view.Ox = view.Oy = 0;
    // Only walking frames 1 to 4 shift the camera. Each frame adds 8 and 4 pixels, so frame 4
    // shifts by 32 and 16, the screen distance of one tile.
    const int f =
        MainChar->Walking && MainChar->Look.Frame >= 1 && MainChar->Look.Frame <= 4 ? MainChar->Look.Frame : 0;
    // For example, facing 2 at frame 3 gives Ox 24 and Oy 12; any facing other than 1, 2 or 3
    // takes the last case.
    switch (MainChar->Look.Facing) {
        case 1: view.Ox = 8 * f, view.Oy = -4 * f; break;
        case 2: view.Ox = 8 * f, view.Oy = 4 * f; break;
        case 3: view.Ox = -8 * f, view.Oy = -4 * f; break;
        default: view.Ox = -8 * f, view.Oy = 4 * f; break;
    }
    return true;
}

void DrawWorldView() {
    TWorldProjection view;
    // Without a view the game area stays as the frame was cleared: black.
    if (CurrentProjection(view)) {
        Tarn_Map& map = *CurrentMap;
        if (GroundReady) DrawGround(map, view);
        // The object window and the final pass centre on Pos, while the projection starts from
        // PrevPos.
        if (ObjectsReady) DrawObjects(map, view, MainChar->Pos.X, MainChar->Pos.Y);
        if (GroundReady) DrawFinalPass(map, view, MainChar->Pos.X, MainChar->Pos.Y);
        // The label is drawn even when the ground or the objects are not ready.
        DrawLabel(map, view);
    }
}

void DrawGameWorld() {
    DrawWorldView();
    // The tints are applied even when no view was drawn.
    if (MainChar && CurrentMap && MiniMapAllowed) DrawMiniMap();
    ApplyScreenTints();
}
