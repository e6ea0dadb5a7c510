// The game screen's clicks: dragging the mini-map, and a click on the selected tile, which does
// every action that applies to it, in a fixed order: pick up, use (board or warp), cast the
// selected spell, talk to an NPC, open a player's menu, stand up.

#include <algorithm>
#include <cstdlib>

#include "assets/AssetAddresses.h"
#include "client/features/actions/PlayerActions.h"
#include "client/graphics/Fonts.h"
#include "client/graphics/Graphics.h"
#include "client/hud/GameWindows.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "content/Content.h"
#include "library/TSpriteBitmap.h"
#include "protocol/action_messages.h"

namespace actions {

namespace {

/// The mini-map is taken up within this distance (|dx| + |dy|) of its centre.
constexpr int kMiniMapGrip = 84;
/// The mini-map's centre lies this far right of its position.
constexpr int kMiniMapCentreDx = 20;
/// Clicks on the map end above the chat entry line (y 308), which takes its own clicks.
constexpr int kLowestMapRow = 307;
/// A click this near the top does not stand the player up (the window's top edge).
constexpr int kLowestStandRow = 21;

/// The board window's text: font 1, 20 pixels in from either side of its frame.
constexpr int kBoardFont = 1, kBoardMargin = 20;

/// The text broken at spaces into lines that fit the width; a word wider than a line stands
/// alone on its own (its label cuts it).
std::string WrapToWidth(const std::string& text, int width) {
    std::string wrapped, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && Fonts.TextWidth(kBoardFont, longer) > width) {
            wrapped += line + "\n";
            line = word;
        } else {
            line = longer;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ')
            flushWord();
        else
            word += c;
    }
    flushWord();
    return wrapped + line;
}

void ShowBoard(const std::string& text) {
    const TSpriteBitmap* frame = ui::RegistryPicture(assets::kLargeNoticeWindow);
    const int width = (frame ? frame->Width : 300) - 2 * kBoardMargin;
    new Tarn_LargeMessageBox("Information Board", WrapToWidth(text, width));
}

bool MiniMapShown() { return MainChar && MiniMapAllowed; }

bool NearMiniMap(int x, int y) {
    return std::abs(x - (MiniMapX + kMiniMapCentreDx)) + std::abs(y - MiniMapY) < kMiniMapGrip;
}

/// Moves the mini-map by the pointer's movement, keeping its centre inside the view.
void DragMiniMap(int x, int y) {
    MiniMapX = std::clamp(MiniMapX + x - PlayerActions.DragX, -kMiniMapCentreDx, 639 - kMiniMapCentreDx);
    MiniMapY = std::clamp(MiniMapY + y - PlayerActions.DragY, 0, kLowestMapRow);
    PlayerActions.DragX = x;
    PlayerActions.DragY = y;
    RequestRedraw();
}

/// What stands on the clicked tile: the last NPC and character in the tile's order, the last
/// of either, and whether an item lies there.
struct TTileContents {
    const Tarn_NPC* LastNPC = nullptr;
    Tarn_PC* LastPC = nullptr;
    const Tarn_Actor* LastCharacter = nullptr;
    bool Items = false;
};

TTileContents ContentsOf(const Tarn_Map_Tile& tile) {
    TTileContents c;
    for (auto* n = tile.Objects.FirstNode(); n; n = n->Next) {
        Tarn_Object* object = n->Item;
        if (object->Type == OT_ITEM) c.Items = true;
        if (object->Type == OT_NPC) c.LastCharacter = c.LastNPC = static_cast<const Tarn_NPC*>(object);
        if (object->Type == OT_PC) c.LastCharacter = c.LastPC = static_cast<Tarn_PC*>(object);
    }
    return c;
}

/// The selected spell cast at the character: when MainChar stands still, ready for it.
void CastAtSelected(const TTileContents& c) {
    const Tarn_PC& pc = *MainChar;
    if (pc.Attacking || pc.Walking || pc.Frame() != 0) return;
    const bool atNPC = c.LastCharacter->Type == OT_NPC;
    const uint32_t id = atNPC ? c.LastNPC->InstanceId : 0;
    if (CastSpellAt(PlayerActions.SelectedSpell, atNPC ? nullptr : c.LastPC, id, atNPC))
        PlayerActions.SelectedSpell = 0;
}

void ClickTile(int x, int y, int mouseY, uint16_t button) {
    Tarn_Map& map = *MainChar->Pos.Map;
    Tarn_Map_Tile* tile = map.Tile(x, y);
    if (!tile) return;
    const TTileContents c = ContentsOf(*tile);
    const uint16_t mapNumber = static_cast<uint16_t>(map.MapNumber);
    const uint16_t tx = static_cast<uint16_t>(x), ty = static_cast<uint16_t>(y);
    if (c.Items) SendToServer(Protocol::Client::PickUp{mapNumber, tx, ty});
    if (tile->Warp && InputIsFree()) {
        if (tile->Text)
            ShowBoard(*tile->Text);
        else
            UseTile(x, y);
    }
    if (c.LastCharacter && PlayerActions.SelectedSpell != 0 && button == Input::kLeftButton) CastAtSelected(c);
    if (c.LastNPC && button == Input::kOtherButton) SendToServer(Protocol::Client::TalkToNPC{c.LastNPC->InstanceId});
    const bool empty = !c.LastCharacter && !c.Items;
    const bool sitting = MainChar->Frame() == 8 || MainChar->Frame() == 9;
    if (empty && sitting && mouseY >= kLowestStandRow) SendToServer(Protocol::Client::SitOrStand{});
}

}  // namespace

void HandleGameScreenMouse(const Input::TMouseEvent& event) {
    if (InputOwned()) return;
    const int x = event.X, y = event.Y;
    if (event.Kind == Input::kMouseUp) {
        PlayerActions.DraggingMiniMap = false;
        return;
    }
    if (event.Kind == Input::kMouseMove) {
        if (PlayerActions.DraggingMiniMap) DragMiniMap(x, y);
        return;
    }
    if (GameWindowCovers(x, y)) return;
    if (MiniMapShown() && NearMiniMap(x, y)) {
        PlayerActions.DraggingMiniMap = true;
        PlayerActions.DragX = x;
        PlayerActions.DragY = y;
        return;
    }
    if (x > 639 || y > kLowestMapRow || MapSelX < 0 || MapSelY < 0 || !MainCharOnMap()) return;
    ClickTile(MapSelX, MapSelY, y, event.Button);
}

}  // namespace actions
