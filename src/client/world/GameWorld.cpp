/*
 * Ties the player's character and the world objects to the client loop. On entering the game it
 * builds MainChar from the character state and remembers the entry place, so a map that arrives
 * later can still take it. After that, model events keep MainChar's worn items, stance, look and
 * guild tag in step. Each world update walks the objects with kill checks, because an object may
 * delete itself, and leaving the game deletes MainChar, the listed objects and any leftover
 * characters. RegisterWorldScreen must run for any of this to be hooked in.
 */
#include "client/world/GameWorld.h"

#include <utility>
#include <vector>

#include "client/graphics/FrameTables.h"
#include "client/net/MessageRegistry.h"
#include "client/player/Player.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Control.h"
#include "client/world/AwarenessList.h"
#include "client/world/MouseTile.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldRenderer.h"
#include "content/Content.h"
#include "protocol/content_widths.h"
#include "protocol/screen_tint.h"

// ResetWorldScreen drops every subscriber of these three events.
TEvent<> MainCharStepEnded;
TEvent<> MainCharAttackEnded;
TEvent<> MainCharUpdated;

namespace {

/// Where message 12 put the player, for a map that arrives after it.
struct {
    // A Map of -1 matches no arrived map number unless one is -1. Assigning {} returns Map to -1.
    int Map = -1, X = 0, Y = 0;
} Entry;

void SetTints(const Protocol::Server::ScreenTint& m) {
    ScreenTints.Blue = m.BlueTint;
    ScreenTints.Offset = m.ColourOffset;
    ScreenTints.Red = m.RedOffset;
    ScreenTints.Green = m.GreenOffset;
    ScreenTints.BlueOffset = m.BlueOffset;
}

constexpr int kMeleeStance1 = 6, kMeleeStance2 = 7, kRangedStance = 10;

/// MainChar wears what the player's model equips; a weapon of the other kind changes its stance.
void WearOwnSlot(int slot) {
    if (!MainChar) return;
    using namespace Protocol;
    // Reads the model's current item for the changed slot. Slots other than the five worn ones
    // change no look, but the stance check below still runs.
    const int item = CharacterState.Equipment[static_cast<size_t>(slot)];
    switch (slot) {
        case kArmourSlot: MainChar->Look.SetWorn(Tarn_Look::kArmour, item); break;
        case kBootsSlot: MainChar->Look.SetWorn(Tarn_Look::kBoots, item); break;
        case kHatSlot: MainChar->Look.SetWorn(Tarn_Look::kHat, item); break;
        case kWeaponSlot: MainChar->Look.SetWorn(Tarn_Look::kWeapon, item); break;
        case kShieldSlot: MainChar->Look.SetWorn(Tarn_Look::kShield, item); break;
        default: break;
    }
    const Tarn_ItemData* data = Content::Item(item);
    if (!data) return;
    // Equipping a ranged weapon while in frame 6 or 7 switches to 10. A melee weapon in frame 10
    // switches to 6. Any other frame is left as it is.
    uint8_t& stance = MainChar->Look.Frame;
    if (data->Category == kCategoryRanged && (stance == kMeleeStance1 || stance == kMeleeStance2))
        stance = kRangedStance;
    else if (data->Category == kCategoryMelee && stance == kRangedStance)
        stance = kMeleeStance1;
}

/// MainChar shows the model's look and NPC form.
void ShowOwnLook() {
    if (!MainChar) return;
    Tarn_Look& look = MainChar->Look;
    look.SetLook(CharacterState.Look);
    look.NPCForm = static_cast<int16_t>(CharacterState.NPCForm);
    // Normalise runs after both the look and the NPC form are set, as it does in CreateMainChar.
    look.Normalise();
    RequestRedraw();
}

/// MainChar's name label carries the guild's tag.
void ShowOwnTag() {
    if (!MainChar) return;
    MainChar->Tag = CharacterState.GuildMember ? CharacterState.GuildTag : std::string();
    RequestRedraw();
}

}  // namespace

void CreateMainChar(const TCharacterState& state) {
    // A character left from an earlier entry is deleted before the new one is built.
    delete MainChar;
    MainChar = new Tarn_PC();
    Tarn_PC& pc = *MainChar;
    pc.Name = state.Name;
    pc.Tag = state.GuildMember ? state.GuildTag : std::string();
    Tarn_Look& look = pc.Look;
    look.SetLook(state.Look);
    look.SetWorn(Tarn_Look::kArmour, state.Equipment[Protocol::kArmourSlot]);
    look.SetWorn(Tarn_Look::kBoots, state.Equipment[Protocol::kBootsSlot]);
    look.SetWorn(Tarn_Look::kHat, state.Equipment[Protocol::kHatSlot]);
    look.SetWorn(Tarn_Look::kWeapon, state.Equipment[Protocol::kWeaponSlot]);
    look.SetWorn(Tarn_Look::kShield, state.Equipment[Protocol::kShieldSlot]);
    look.EmoteFace = -1;
    look.Facing = static_cast<uint8_t>(state.Direction);
    look.Frame = static_cast<uint8_t>(state.Frame);
    look.NPCForm = static_cast<int16_t>(state.NPCForm);
    look.Normalise();
    pc.Sitting = state.Seated;
    // Kept so that PlaceMainCharOnArrivedMap can place MainChar once this map number arrives.
    Entry = {state.MapNumber, state.X, state.Y};
    // A map not held yet (a 0 × 0 stand-in) refuses the place: MainChar waits off the map.
    pc.Place(CurrentMap, state.X, state.Y);
    // The previous position starts equal to the current one, off the map if placing was refused.
    pc.PrevPos = pc.Pos;
}

void PlaceMainCharOnArrivedMap() {
    // Acts only while MainChar is off every map and the current map is the one it entered on.
    if (!MainChar || MainChar->Pos.Map || !CurrentMap || CurrentMap->MapNumber != Entry.Map) return;
    MainChar->Place(CurrentMap, Entry.X, Entry.Y);
    MainChar->PrevPos = MainChar->Pos;
}

void LeaveWorld() {
    // Listed objects are deleted first through the list. Only unlisted ones, such as characters
    // still dying, remain for the walk below.
    AwarenessList.Clear();
    // What is left besides the map's own scenery and walls: characters still dying after the
    // server removed them, and MainChar.
    delete MainChar;
    MainChar = nullptr;
    if (WorldObjectList) {
        // Leftovers are collected before any is deleted, so no deletion happens while the list's
        // nodes are being walked.
        std::vector<Tarn_Object*> leftovers;
        for (auto* n = WorldObjectList->FirstNode(); n; n = n->Next)
            if (n->Item->Type != OT_SCENERY && n->Item->Type != OT_WALLPART) leftovers.push_back(n->Item);
        for (Tarn_Object* object : leftovers) delete object;
    }
    ScreenTints = {};
    Entry = {};
}

void UpdateWorldObjects() {
    if (!WorldObjectList) return;
    // Objects may delete themselves while updating (a character at the end of its dying): the
    // walk holds a reference to each and skips those gone.
    std::vector<std::pair<Tarn_Object*, Tarn_KillCheck*>> walk;
    walk.reserve(static_cast<size_t>(WorldObjectList->Count()));
    for (auto* n = WorldObjectList->FirstNode(); n; n = n->Next) {
        Tarn_Object* object = n->Item;
        // Scenery never updates, and a wall part updates only while open, so that it can close
        // itself when its time is up.
        if (object->Type == OT_SCENERY) continue;
        if (object->Type == OT_WALLPART && !static_cast<Tarn_WallPart*>(object)->Open) continue;
        walk.emplace_back(object, object->Reference());
    }
    for (auto& [object, check] : walk) {
        if (!check->Killed) object->Update();
        // Each kill check is released, including those of objects that were deleted during the
        // walk.
        ReleaseKillCheck(check);
    }
}

void FollowPlayerModel() {
    EquipmentChanged.Subscribe(WearOwnSlot);
    LookChanged.Subscribe(ShowOwnLook);
    GuildChanged.Subscribe(ShowOwnTag);
}

void RegisterWorldScreen() {
    LoopHooks.BuildWorldSprites = [] { WorldSprites.Build(); };
    LoopHooks.UpdateWorldObjects = UpdateWorldObjects;
    LoopHooks.UpdateMouseTile = UpdateMouseTile;
    LoopHooks.DrawGameWorld = DrawGameWorld;
    GameEntered.Subscribe(CreateMainChar);
    GameLeft.Subscribe(LeaveWorld);
    FollowPlayerModel();
    // Message 121 replaces all the tints at once and asks for a redraw.
    OnServer<Protocol::Server::ScreenTint>([](const Protocol::Server::ScreenTint& tint) {
        SetTints(tint);
        RequestRedraw();
    });
}

// MainChar is not deleted here. The step, attack and update events lose their subscribers, and the
// mini-map returns to its starting place.
void ResetWorldScreen() {
    AwarenessList.Clear();
    ScreenTints = {};
    MainCharStepEnded.Clear();
    MainCharAttackEnded.Clear();
    MainCharUpdated.Clear();
    MiniMapX = kMiniMapStartX;
    MiniMapY = kMiniMapStartY;
    Entry = {};
}
