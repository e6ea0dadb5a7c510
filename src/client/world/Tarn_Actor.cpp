/*
 * Advances characters from update to update: walking, attacking, emote faces, NPC idle frames and
 * dying, plus the look record that decides how a player character is drawn. Walk moves the
 * position first and then starts the animation, with PrevPos left on the starting tile; each
 * Update counts the step and attack updates and ends them by resetting the frame and PrevPos. For
 * MainChar the end of a step, the end of an attack and each update emit signals. A dying character
 * deletes itself inside its own Update once DyingCount reaches kDyingUpdates, so nothing may use
 * it after that call.
 */
#include "client/world/Tarn_Actor.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/graphics/FrameTables.h"
#include "client/input/Input.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/world/Attachments.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "content/Content.h"
#include "library/TAssert.h"
#include "platform/platform.h"

namespace {

constexpr int kRuneEffect = 12;
constexpr int kLevelUpEmote = 12, kLevelUpSound = 39;
constexpr int kKilledSound = 40;
constexpr int kDyingUpdates = 8;
constexpr int kFistSound = 10, kWeaponSound = 15, kBowSound = 38, kCrossbowSound = 53, kCrossbowItem = 393;

bool OnRune(const Tarn_Position& pos) {
    // No map, or a position off the map, means no rune.
    const Tarn_Map_Tile* tile = pos.Map ? pos.Map->Tile(pos.X, pos.Y) : nullptr;
    if (!tile) return false;
    const auto& runes = assets::kRuneGroundNumbers;
    return std::find(runes.begin(), runes.end(), tile->Ground) != runes.end();
}

}  // namespace

// ---- Actor
// ---------------------------------------------------------------------------------------

void Tarn_Actor::StopWalk() {
    if (!Walking) return;
    Walking = false;
    // With PrevPos on the current tile, DrawPoint draws the character there and not on the step's
    // start.
    PrevPos = Pos;
    SetFrame(0);
}

void Tarn_Actor::StopAttack() {
    if (!Attacking) return;
    Attacking = false;
    SetFrame(0);
}

bool Tarn_Actor::Walk(int direction) {
    SetFacing(direction);
    const Rules::TStep d = Rules::StepOf(Facing());
    const Tarn_Position from = Pos;
    if (!Step(d.Dx, d.Dy)) return false;
    // PrevPos is set only after a successful step, so a failed one leaves the character turned but
    // drawn as before.
    PrevPos = from;
    StartWalk(Facing());
    return true;
}

bool Tarn_Actor::MoveTo(int x, int y) {
    // A character not on a map is placed on CurrentMap.
    if (!Place(Pos.Map ? Pos.Map : CurrentMap, x, y)) return false;
    Walking = false;
    Attacking = false;
    PrevPos = Pos;
    // Only walking and attack frames 1..7 are reset; sitting frames 8 and 9 stay.
    if (Frame() >= 1 && Frame() <= 7) SetFrame(0);
    return true;
}

// ---- Look record
// ---------------------------------------------------------------------------------

void Tarn_Look::SetWorn(Slot slot, int item) {
    const Tarn_ItemData* data = Content::Item(item);
    Tarn_WornSlot& s = Worn[slot];
    // A missing item, or kNoItem, resets the slot to kNoItem with kNoPicture.
    if (!data || item == Tarn_WornSlot::kNoItem) {
        s = {};
        return;
    }
    s.Item = item;
    // A worn graphic outside 0..254 is stored as kNoPicture, so nothing is drawn for it.
    s.Picture = data->WornGraphic >= 0 && data->WornGraphic < Tarn_WornSlot::kNoPicture ? data->WornGraphic
                                                                                        : Tarn_WornSlot::kNoPicture;
}

void Tarn_Look::SetLook(const Protocol::Look& look) {
    Gender = look.Female ? 1 : 0;
    using Protocol::Look;
    Skin = static_cast<uint8_t>(LookValue("skin", look.Skin, Look::kSkins));
    HairStyle = static_cast<uint8_t>(LookValue("hair style", look.HairStyle, Look::kHairStyles));
    HairColour = static_cast<uint8_t>(LookValue("hair colour", look.HairColour, Look::kHairColours));
    Normalise();
}

void Tarn_Look::Normalise() {
    Gender = Gender ? 1 : 0;
    // Out-of-range values drop to the largest valid one: skin 7 becomes 5, hair style 25 becomes
    // 19.
    Skin = std::min<uint8_t>(Skin, 5);
    HairColour = std::min<uint8_t>(HairColour, 9);
    HairStyle = std::min<uint8_t>(HairStyle, 19);
    if (NPCForm >= 0 && !Content::NPC(NPCForm)) NPCForm = -1;
    // Every negative form becomes exactly −1, the value Draw tests for.
    if (NPCForm < 0) NPCForm = -1;
}

TCharacterAppearance Tarn_Look::Appearance() const {
    TCharacterAppearance a;
    a.Gender = Gender;
    a.Skin = Skin;
    a.HairColour = HairColour;
    a.HairStyle = HairStyle;
    a.Armour = Worn[kArmour].Picture;
    a.Boots = Worn[kBoots].Picture;
    a.Hat = Worn[kHat].Picture;
    a.Weapon = Worn[kWeapon].Picture;
    a.Shield = Worn[kShield].Picture;
    a.Face = EmoteFace;
    return a;
}

bool Tarn_Look::RangedWeapon() const {
    const Tarn_ItemData* weapon = Content::Item(Worn[kWeapon].Item);
    // A slot holding kNoItem counts as not ranged, even if the table has an entry for that id.
    return weapon && Worn[kWeapon].Item != Tarn_WornSlot::kNoItem && weapon->Category == kCategoryRanged;
}

// ---- Player character
// ------------------------------------------------------------------------------

void Tarn_PC::SetFacing(int direction) { Look.Facing = static_cast<uint8_t>(std::clamp(direction, 1, 4)); }

void Tarn_PC::StartWalk(int direction) {
    SetFacing(direction);
    Walking = true;
    StepCount = 0;
    // Other characters wait one update before their first step frame (their step messages
    // arrive later than the player's own steps).
    WaitFirstStep = this != MainChar;
    // Trace for MainChar: StartWalk shows frame 1, then updates show 2, 3 and 4, and the fourth
    // update ends the step; other characters show 0 first and add one waiting update.
    Look.Frame = WaitFirstStep ? 0 : 1;
}

bool Tarn_PC::Walk(int direction) {
    if (!Tarn_Actor::Walk(direction)) return false;
    if (OnRune(Pos)) StartEffect(kRuneEffect, false);
    return true;
}

void Tarn_PC::StartAttack() {
    Attacking = true;
    AttackCount = 0;
}

void Tarn_PC::Sit(int kind) {
    StopWalk();
    StopAttack();
    // Kind 1 sits with frame 9; any other kind with frame 8.
    Look.Frame = kind == 1 ? 9 : 8;
    Sitting = true;
}

void Tarn_PC::Stand() {
    StopWalk();
    StopAttack();
    Look.Frame = 0;
    Sitting = false;
}

void Tarn_PC::StartEmote(int emote) {
    // Only emotes 0..14 are taken; the face is emote % 11, so emotes 11..14 show faces 0..3.
    if (emote < 0 || emote > 14) return;
    Tarn_Object::StartEmote(emote);
    Look.EmoteFace = static_cast<int8_t>(emote % 11);
    // FaceCount 1 starts the count that Update uses to clear the face.
    FaceCount = 1;
    if (emote != kLevelUpEmote) return;
    PlayInterfaceSound(kLevelUpSound);
    // Every character's level-up plays the sound; only the player's own gains the level.
    if (this == MainChar) GainLevel();
}

void Tarn_PC::Killed() { PlayInterfaceSound(kKilledSound); }

void Tarn_PC::StartDying() {
    // The player's own character never dies away: the server moves it instead.
    if (this != MainChar) Tarn_Actor::StartDying();
}

int Tarn_PC::StepNumber() const { return Walking && Look.Frame >= 1 && Look.Frame <= 4 ? Look.Frame : 0; }

bool Tarn_PC::Hidden() const {
    if (this == MainChar) return false;
    if (SpellEffect && SpellEffect->Effect == 5 && SpellEffect->Reverse && SpellEffect->Age <= 3) return true;
    return Dying && DyingCount >= 4;
}

void Tarn_PC::UpdateWalk() {
    if (WaitFirstStep) {
        WaitFirstStep = false;
        Look.Frame = 1;
        return;
    }
    // The fourth update after the walking frames ends the step: PrevPos moves to Pos so drawing
    // stops shifting.
    if (++StepCount >= 4) {
        Walking = false;
        PrevPos = Pos;
        Look.Frame = 0;
        if (this == MainChar) MainCharStepEnded.Emit();
        return;
    }
    // Frame % 4 + 1 cycles 1 → 2 → 3 → 4 → 1.
    Look.Frame = static_cast<uint8_t>(Look.Frame % 4 + 1);
}

void Tarn_PC::UpdateAttack() {
    ++AttackCount;
    const bool npcForm = Look.NPCForm >= 0;
    const bool armed = Look.Worn[Tarn_Look::kWeapon].Item != Tarn_WornSlot::kNoItem;
    // A ranged weapon shows frame 10 on the first update, with the fist sound in NPC form and the
    // crossbow or bow sound otherwise; melee shows frame 6, then frame 7 with its sound on the
    // second update.
    if (Look.RangedWeapon()) {
        if (AttackCount == 1) {
            Look.Frame = 10;
            PlayInterfaceSound(npcForm                                               ? kFistSound
                               : Look.Worn[Tarn_Look::kWeapon].Item == kCrossbowItem ? kCrossbowSound
                                                                                     : kBowSound);
        }
    } else if (AttackCount == 1) {
        Look.Frame = 6;
    } else if (AttackCount == 2) {
        Look.Frame = 7;
        PlayInterfaceSound(!armed || npcForm ? kFistSound : kWeaponSound);
    }
    const bool keyHeld = Input::IsHeld(Platform::VK_CONTROL);
    // An attack lasts 5 updates; MainChar's ends after 4 unless Control is held.
    const bool ended = AttackCount >= 5 || (this == MainChar && AttackCount >= 4 && !keyHeld);
    if (!ended) return;
    Attacking = false;
    Look.Frame = 0;
    if (this == MainChar) MainCharAttackEnded.Emit();
}

void Tarn_PC::Update() {
    UpdateAttachments();
    // FaceCount climbs from 1 and the face clears when it passes kFaceUpdates, on the 8th update
    // after the emote.
    if (FaceCount > 0 && ++FaceCount > kFaceUpdates) {
        FaceCount = 0;
        Look.EmoteFace = -1;
    }
    if (Walking) UpdateWalk();
    if (Attacking) UpdateAttack();
    if (this == MainChar) MainCharUpdated.Emit();
    // StartDying skips MainChar, so only other characters reach this delete.
    if (Dying && ++DyingCount >= kDyingUpdates) {
        TARN_ASSERT(this != MainChar, "this!=MainChar", "objects");
        delete this;  // the last thing this update does
    }
}

// ---- NPC
// --------------------------------------------------------------------------------------------

Tarn_NPC::Tarn_NPC(int kind) : Tarn_Actor(OT_NPC) {
    Record.Number = static_cast<uint16_t>(kind);
    // NumberByte keeps the low byte of the kind, which Translucency compares.
    NumberByte = static_cast<uint8_t>(kind);
    // A kind missing from the table keeps HasIdleFrame false, so it never idles.
    if (const Tarn_NPCData* data = Content::NPC(kind)) HasIdleFrame = WorldSprites.NpcHasIdleFrame(data->Graphic);
}

void Tarn_NPC::SetFacing(int direction) { Record.Facing = static_cast<uint8_t>(std::clamp(direction, 1, 4)); }

void Tarn_NPC::StartWalk(int direction) {
    SetFacing(direction);
    Walking = true;
    StepCount = 0;
    IdleCount = 0;
    // NPC walk frames are 2..5, starting at 2.
    Record.Frame = 2;
}

bool Tarn_NPC::Walk(int direction) {
    if (Tarn_Actor::Walk(direction)) return true;
    if (Pos.Map)
        Log("NPC %u at %u, %u would walk off the map in direction %d; it only turns", InstanceId, Pos.X, Pos.Y,
            direction);
    return false;
}

void Tarn_NPC::StartAttack() {
    Attacking = true;
    AttackCount = 0;
    IdleCount = 0;
}

// Frames 2..5 give steps 1..4; DrawPoint shifts 8 and 4 pixels per step.
int Tarn_NPC::StepNumber() const { return Walking && Record.Frame >= 2 && Record.Frame <= 5 ? Record.Frame - 1 : 0; }

uint8_t Tarn_NPC::Translucency() const {
    int t = 0;
    if (NumberByte == 72 || NumberByte == 76) t = 180;
    if (NumberByte == 191) t = Attacking ? 180 : 255;
    // The fade grows 31.875 per dying update: update 4 gives 127, update 8 gives 255.
    if (Dying) t = std::max(t, static_cast<int>(DyingCount * 31.875));
    return static_cast<uint8_t>(std::min(t, 255));
}

std::string Tarn_NPC::LabelName() const {
    if (!Name.empty()) return Name;
    const Tarn_NPCData* data = Content::NPC(Record.Number);
    return data ? std::string(data->Name) : std::string();
}

void Tarn_NPC::Update() {
    UpdateAttachments();
    if (Walking) {
        // An NPC step ends on the third update: frames 2, 3 and 4 are shown, and frame 5 never is.
        if (++StepCount >= 3) {
            Walking = false;
            PrevPos = Pos;
            Record.Frame = 0;
        } else {
            // (Frame − 2 + 1) % 4 + 2 cycles 2 → 3 → 4 → 5 → 2.
            Record.Frame = static_cast<uint8_t>((Record.Frame - 2 + 1) % 4 + 2);
        }
    }
    if (Attacking) {
        ++AttackCount;
        // The hit frame 7 and its sound come on the third attack update; the attack ends on the
        // sixth.
        if (AttackCount == 3) {
            Record.Frame = 7;
            PlayInterfaceSound(kFistSound);
        }
        if (AttackCount >= 6) {
            Attacking = false;
            Record.Frame = 0;
        }
    }
    if (Dying) {
        // The return right after delete keeps members from being touched; dying NPCs also skip the
        // idle frames.
        if (++DyingCount >= kDyingUpdates) delete this;  // the last thing this update does
        return;
    }
    if (HasIdleFrame && !Walking && !Attacking) {
        ++IdleCount;
        // Idle cycle of 8 updates: counts 4..7 show frame 1, count 8 returns to frame 0 and starts
        // again.
        if (IdleCount >= 8) {
            IdleCount = 0;
            Record.Frame = 0;
        } else if (IdleCount >= 4) {
            Record.Frame = 1;
        }
    }
}
