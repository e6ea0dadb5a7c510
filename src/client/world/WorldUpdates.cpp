/*
 * Applies the server's world messages to the client's world model. Most handlers find their object
 * in AwarenessList, either by list position (At) or by object number (ByNumber), and narrow it to
 * a PC, an NPC or an actor by its Type. When no matching object exists, the message is dropped.
 * RegisterWorldUpdates binds the handlers to their messages and points the WorldChat hooks at the
 * chat area. ResetWorldUpdates clears the hooks and the once-only log flag.
 */
#include "client/world/WorldUpdates.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

#include "client/chat/ChatArea.h"
#include "client/net/MessageRegistry.h"
#include "client/player/CharacterState.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/world/AwarenessList.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldObjects.h"

// Both hooks stay empty until RegisterWorldUpdates, and the handlers test them before calling, so
// text is dropped while they are unset.
TWorldChat WorldChat;

namespace {

constexpr int kOwnSitSound = 13;
/// The chat line kind of another player's speech.
constexpr int kSpeechLineKind = 0;
// How long the refused-entrance warning is shown, in ShowInformation's ticks.
constexpr int kInformationTicks = 160;

/// An NPC arrived while no id width was set: logged once per game, not per NPC.
bool LoggedMissingIdWidth = false;

Tarn_Actor* AsActor(Tarn_Object* object) {
    // Null for a null object or for any type other than OT_PC and OT_NPC.
    return object && (object->Type == OT_PC || object->Type == OT_NPC) ? static_cast<Tarn_Actor*>(object) : nullptr;
}

Tarn_PC* AsPC(Tarn_Object* object) { return object && object->Type == OT_PC ? static_cast<Tarn_PC*>(object) : nullptr; }

/// The amount of 27 and 92 with its sign; the wire carries at most 2^24 + 126, far inside int.
int SignedAmount(bool negative, uint32_t amount) {
    // Clamping to 2^30 keeps any uint32_t within int before the cast; for example, negative with
    // an amount of 40 gives −40.
    const int value = static_cast<int>(std::min<uint32_t>(amount, 1u << 30));
    return negative ? -value : value;
}

void MovePC(Tarn_PC& pc, int x, int y, int direction) {
    const Rules::TStep d = Rules::StepOf(direction);
    // On the same tile only the facing changes, and any walk stops.
    if (x == pc.Pos.X && y == pc.Pos.Y) {
        pc.SetFacing(direction);
        pc.StopWalk();
        return;
    }
    pc.SetFacing(direction);
    // If the target is one step in the given direction from the current tile, the old walk ends
    // and a new one starts; for example, from (5, 5) with step (1, 0) to (6, 5). Anything else is
    // a jump with the walk and the attack stopped.
    if (x == pc.Pos.X + d.Dx && y == pc.Pos.Y + d.Dy) {
        pc.StopWalk();
        pc.Walk(direction);
        return;
    }
    pc.StopWalk();
    pc.StopAttack();
    pc.MoveTo(x, y);
}

void MoveNPC(Tarn_NPC& npc, int x, int y, int direction) {
    const int dx = x - npc.Pos.X, dy = y - npc.Pos.Y;
    if (dx == 0 && dy == 0) {
        npc.SetFacing(direction);
        return;
    }
    // Unlike a PC, an NPC that moves has its walk and attack stopped before the step is judged.
    npc.StopWalk();
    npc.StopAttack();
    const Rules::TStep d = Rules::StepOf(direction);
    // A walk needs the target fewer than 2 tiles away by |dx| + |dy| and equal to the step of the
    // given direction.
    if (std::abs(dx) + std::abs(dy) < 2 && dx == d.Dx && dy == d.Dy) {
        npc.Walk(direction);
        return;
    }
    // Farther, or one tile away in another direction than it faces: it stands on the tile the
    // server named, facing as told, without a walk that would cross the wrong way.
    npc.MoveTo(x, y);
    npc.SetFacing(direction);
}

/// Message 30's tile kept inside the map: the server's placement must not leave the player off
/// every map.
bool ClampToMap(const Tarn_Map& map, int& x, int& y) {
    // std::max(0, …) keeps the upper bound at 0 or more, so std::clamp gets a valid range even on
    // a zero-size map. For example, width 50 and x 57 give x 49 and a true result.
    const int cx = std::clamp(x, 0, std::max(0, map.Width() - 1));
    const int cy = std::clamp(y, 0, std::max(0, map.Height() - 1));
    const bool moved = cx != x || cy != y;
    x = cx;
    y = cy;
    return moved;
}

/// Objects the server told of leave the old map with it (they stay listed until their 15);
/// scenery and walls go with the map.
void SwitchMapKeepingObjects(uint16_t mapNumber) {
    // Each listed object other than scenery and wall parts is taken off the map before the switch;
    // without WorldObjectList only the switch happens.
    if (WorldObjectList)
        for (auto* n = WorldObjectList->FirstNode(); n; n = n->Next)
            if (n->Item->Type != OT_SCENERY && n->Item->Type != OT_WALLPART) n->Item->TakeOffMap();
    SwitchToMap(mapNumber);
}

}  // namespace

void HandleObjectMoved(const Protocol::Server::ObjectMoved& m) {
    Tarn_Object* object = AwarenessList.At(static_cast<int>(m.Index));
    // Off the map (taken off by a map switch) there is no map to move on.
    if (!object || !object->Pos.Map) return;
    int x = m.X, y = m.Y;
    // A one-step move ignores X and Y and goes one step in Direction from the object's current
    // tile.
    if (m.OneStep) {
        const Rules::TStep d = Rules::StepOf(m.Direction);
        x = object->Pos.X + d.Dx;
        y = object->Pos.Y + d.Dy;
    }
    if (Tarn_PC* pc = AsPC(object))
        MovePC(*pc, x, y, m.Direction);
    else if (object->Type == OT_NPC)
        MoveNPC(*static_cast<Tarn_NPC*>(object), x, y, m.Direction);
    else
        object->Place(object->Pos.Map, x, y);
}

void HandleObjectEntersView(const Protocol::Server::ObjectEntersView& m) {
    using namespace Protocol::Server;
    if (const auto* npc = std::get_if<EnteringNPC>(&m.Object)) {
        // The NPC is still added; only the log line is limited to once.
        if (CurrentNPCIDBits == 0 && !LoggedMissingIdWidth) {
            LoggedMissingIdWidth = true;
            Log("an NPC entered view before the NPC id width was set; its id reads as 0");
        }
        AddEnteringNPC(*npc);
    } else if (const auto* pc = std::get_if<EnteringCharacter>(&m.Object)) {
        AddEnteringCharacter(*pc);
    } else if (const auto* item = std::get_if<EnteringItem>(&m.Object)) {
        AddEnteringItem(*item);
    }
}

void HandleObjectDisappears(const Protocol::Server::ObjectDisappears& m) {
    // Like ObjectMoved, this message names a list position, not an object number.
    AwarenessList.Remove(static_cast<int>(m.Index));
}

void HandleObjectSpeaks(const Protocol::Server::ObjectSpeaks& m) {
    Tarn_Object* object = AwarenessList.At(static_cast<int>(m.Index));
    if (!object) return;
    // Any object shows the speech, but only a PC's speech reaches the chat hook, under its Name.
    object->ShowSpeech(m.Text);
    RequestRedraw();
    if (const Tarn_PC* pc = AsPC(object); pc && WorldChat.CharacterSpoke) WorldChat.CharacterSpoke(pc->Name, m.Text);
}

void HandleObjectAttacks(const Protocol::Server::ObjectAttacks& m) {
    Tarn_Actor* actor = AsActor(AwarenessList.At(static_cast<int>(m.Index)));
    if (!actor) return;
    // Stopping first restarts an attack that is already under way.
    actor->StopAttack();
    actor->StopWalk();
    actor->StartAttack();
}

void HandleHitPointsChanged(const Protocol::Server::HitPointsChanged& m) {
    // Also read outside the game screen: without MainChar there is no world to change.
    if (!MainChar) return;
    Tarn_Object* object = AwarenessList.ByNumber(static_cast<int>(m.Object));
    if (!object) return;
    object->Damage(SignedAmount(m.Negative, m.Amount), m.HealthLevel);
}

void HandleSitOrStand(const Protocol::Server::SitOrStand& m) {
    Tarn_PC* pc = AsPC(AwarenessList.ByNumber(static_cast<int>(m.Object)));
    if (!pc) return;
    // Values 1 and 2 sit with that value, and any other value stands; the sound plays only for
    // MainChar.
    if (m.Value == 1 || m.Value == 2) {
        pc->Sit(m.Value);
        if (pc == MainChar) PlayInterfaceSound(kOwnSitSound);
    } else {
        pc->Stand();
    }
}

void HandlePlayerPlaced(const Protocol::Server::PlayerPlaced& m) {
    if (!MainChar || !CurrentMap) return;
    // After a switch CurrentMap is the new map, which the size check and the placement below use.
    if (CurrentMap->MapNumber != m.MapNumber) SwitchMapKeepingObjects(m.MapNumber);
    Tarn_PC& pc = *MainChar;
    pc.StopAttack();
    pc.StopWalk();
    int x = m.X, y = m.Y;
    if (CurrentMap->Width() > 0 && CurrentMap->Height() > 0) {
        // The clamped tile is used, and a log line records the move.
        if (ClampToMap(*CurrentMap, x, y))
            Log("map %u: placed at %u, %u outside the map; standing at %d, %d instead", m.MapNumber, m.X, m.Y, x, y);
        pc.Place(CurrentMap, x, y);
    } else {
        // The map's data has not arrived (an empty stand-in): the player waits off the map.
        pc.TakeOffMap();
    }
    // With PrevPos equal to Pos there is no step from the old place, so CurrentProjection draws
    // the new tile without offset.
    pc.PrevPos = pc.Pos;
    pc.SetFacing(m.Direction);
    ArrivalPending = true;
    RequestRedraw();
}

void HandleSpellEffect(const Protocol::Server::SpellEffect& m) {
    if (Tarn_Object* object = AwarenessList.ByNumber(static_cast<int>(m.Object))) object->StartEffect(m.Value, m.Flag);
}

void HandleEmote(const Protocol::Server::Emote& m) {
    if (Tarn_Object* object = AwarenessList.ByNumber(static_cast<int>(m.Object))) object->StartEmote(m.Value);
}

void HandleDoorsOpen(const Protocol::Server::DoorsOpen& m) {
    if (!MainChar || !CurrentMap) return;
    OpenDoorsAt(CurrentMap, m.X, m.Y);  // nothing outside the map
    RequestRedraw();
}

void HandleSecondBarChanged(const Protocol::Server::SecondBarChanged& m) {
    // Only a change to MainChar itself is applied.
    if (!MainChar || AwarenessList.ByNumber(static_cast<int>(m.Object)) != MainChar) return;
    LoseSecondPoints(SignedAmount(m.Negative, m.Amount));
}

void HandleOwnLookChanged(const Protocol::Server::OwnLookChanged& m) {
    if (!MainChar) return;
    SetOwnLook(m.Look, m.NPCForm);  // MainChar follows through LookChanged
}

void HandleEntranceRefused(const Protocol::Server::EntranceRefused& m) {
    // The warning appears only up to kHighestAnnouncedLevel; for example, level 30 shows
    // "[Warning] You need level 30 to use this entrance". The tile on the current map becomes
    // unwalkable at any level.
    if (m.Level <= kHighestAnnouncedLevel)
        ShowInformation("[Warning] You need level " + std::to_string(m.Level) + " to use this entrance",
                        kInformationTicks);
    if (Tarn_Map_Tile* tile = CurrentMap ? CurrentMap->Tile(m.X, m.Y) : nullptr) tile->Walkable = 0;
}

void HandleAreaEntered(const Protocol::Server::AreaEntered& m) {
    // With Prefix the line reads "You entered " followed by the name; otherwise it is the name
    // alone.
    if (WorldChat.SystemLine) WorldChat.SystemLine(m.Prefix ? "You entered " + m.Name : m.Name, kAreaLineKind);
}

void RegisterWorldUpdates() {
    WorldChat.CharacterSpoke = [](const std::string& speaker, const std::string& text) {
        AddChatLine(ChatArea.Local, speaker, text, kSpeechLineKind);
        LogChat(kLogLocal, speaker, text);
    };
    WorldChat.SystemLine = AddSystemLine;
    using namespace Protocol::Server;
    // These ten are read with the widths of the moment; the last five take no widths.
    OnServer<ObjectMoved>(CurrentWorldWidths, HandleObjectMoved);
    OnServer<ObjectEntersView>(CurrentWorldWidths, HandleObjectEntersView);
    OnServer<ObjectDisappears>(CurrentWorldWidths, HandleObjectDisappears);
    OnServer<ObjectSpeaks>(CurrentWorldWidths, HandleObjectSpeaks);
    OnServer<ObjectAttacks>(CurrentWorldWidths, HandleObjectAttacks);
    OnServer<HitPointsChanged>(CurrentWorldWidths, HandleHitPointsChanged);
    OnServer<SitOrStand>(CurrentWorldWidths, HandleSitOrStand);
    OnServer<SpellEffect>(CurrentWorldWidths, HandleSpellEffect);
    OnServer<Emote>(CurrentWorldWidths, HandleEmote);
    OnServer<SecondBarChanged>(CurrentWorldWidths, HandleSecondBarChanged);
    OnServer<PlayerPlaced>(HandlePlayerPlaced);
    OnServer<DoorsOpen>(HandleDoorsOpen);
    OnServer<OwnLookChanged>(HandleOwnLookChanged);
    OnServer<EntranceRefused>(HandleEntranceRefused);
    OnServer<AreaEntered>(HandleAreaEntered);
}

void ResetWorldUpdates() {
    // Empties both hooks, so no chat text is passed on until RegisterWorldUpdates runs again.
    WorldChat = {};
    LoggedMissingIdWidth = false;
}
