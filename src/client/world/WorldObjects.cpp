/*
 * Builds client objects for NPCs, characters and items entering view from their messages. Each
 * goes through Enter, which places it on CurrentMap at the message's tile and appends it to
 * AwarenessList, so list positions follow the order of arrival. Worn equipment arrives as an
 * ordinal within an equipment class and is turned into an item id here. CurrentWorldWidths reports
 * the sizes that world messages are read with, taken from the list and the map when it is called.
 */
#include "client/world/WorldObjects.h"

#include "client/player/CharacterState.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "content/Content.h"

namespace {

template <typename T>
T* Enter(T* object, int x, int y) {
    object->Place(CurrentMap, x, y);
    // Actors get PrevPos equal to Pos, so their step starts from the tile they were placed on.
    if constexpr (std::is_base_of_v<Tarn_Actor, T>) object->PrevPos = object->Pos;
    AwarenessList.Append(object);
    return object;
}

// An ordinal outside the class's list gives NONE_ITEM.
int WornItem(int equipClass, int ordinal) { return Content::ClassItem(equipClass, ordinal).value_or(NONE_ITEM); }

}  // namespace

Tarn_NPC* AddEnteringNPC(const Protocol::Server::EnteringNPC& m) {
    auto* npc = new Tarn_NPC(m.Kind);
    npc->SetFacing(m.Direction);
    npc->InstanceId = m.InstanceId;
    npc->Name = m.Name.value_or(std::string());
    return Enter(npc, m.X, m.Y);
}

Tarn_PC* AddEnteringCharacter(const Protocol::Server::EnteringCharacter& m) {
    auto* pc = new Tarn_PC();
    pc->Name = m.Name;
    pc->Tag = m.Tag.value_or(std::string());
    Tarn_Look& look = pc->Look;
    look.SetLook(m.Look);
    // Armour is looked up in the female or the male armour class, as m.Look.Female says.
    look.SetWorn(Tarn_Look::kArmour, WornItem(m.Look.Female ? kClassFemaleArmour : kClassMaleArmour, m.Worn.Armour));
    look.SetWorn(Tarn_Look::kBoots, WornItem(kClassBoots, m.Worn.Boots));
    look.SetWorn(Tarn_Look::kHat, WornItem(kClassHat, m.Worn.Hat));
    look.SetWorn(Tarn_Look::kWeapon, WornItem(kClassWeapon, m.Worn.Weapon));
    look.SetWorn(Tarn_Look::kShield, WornItem(kClassShield, m.Worn.Shield));
    look.NPCForm = m.NPCForm;
    look.Normalise();
    pc->SetFacing(m.Direction);
    if (m.Posture != 0) {
        // Posture 1 gives frame 9 and any other non-zero posture gives frame 8; both set Sitting.
        look.Frame = m.Posture == 1 ? 9 : 8;
        pc->Sitting = true;
    }
    return Enter(pc, m.X, m.Y);
}

Tarn_Item* AddEnteringItem(const Protocol::Server::EnteringItem& m) {
    return Enter(new Tarn_Item(m.Item, m.Amount), m.X, m.Y);
}

Protocol::WorldWidths CurrentWorldWidths() {
    Protocol::WorldWidths widths;
    widths.ListLength = static_cast<uint32_t>(AwarenessList.Count());
    // Without a current map both sizes are 0.
    widths.MapWidth = CurrentMap ? CurrentMap->Width() : 0;
    widths.MapHeight = CurrentMap ? CurrentMap->Height() : 0;
    widths.CurrentNPCIDBits = CurrentNPCIDBits;
    return widths;
}
