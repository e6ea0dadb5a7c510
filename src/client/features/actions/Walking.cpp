// Walking and turning with the arrow keys, and using a tile (doors, warps). A step is taken at
// once and announced with message 8; the server relays it or puts the player back with 30.

#include <array>

#include "client/features/actions/PlayerActions.h"
#include "client/hud/GameWindows.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "platform/platform.h"
#include "protocol/action_messages.h"
#include "rules/Walking.h"

namespace actions {

namespace {

/// A dying NPC this many updates into its fade no longer stands in the way.
constexpr int kDyingStillBlocks = 4;
/// The restart counter's value for a step the continuation starts; above 2 it examines the keys.
constexpr int kContinuedStep = 3;

/// The arrow keys in the order the continuation examines them, with their directions.
struct TArrow {
    int Key, Direction;
};
constexpr std::array<TArrow, 4> kHeldOrder = {
    {{Platform::VK_LEFT, 2}, {Platform::VK_RIGHT, 3}, {Platform::VK_UP, 4}, {Platform::VK_DOWN, 1}}};

void SendWalk(int direction, bool walk) {
    Protocol::Client::WalkOrTurn m;
    m.Direction = static_cast<uint8_t>(direction);
    m.Walk = walk;
    m.X = MainChar->Pos.X;
    m.Y = MainChar->Pos.Y;
    m.LoopTick = PassCounter();
    SendToServer(m);
}

/// What a walk needs besides the restart counter: the input free, MainChar on a map, standing
/// still without an emote or its face, and no arrival waiting for the server's 46.
bool MayWalk() {
    if (!InputIsFree() || !MainCharOnMap() || ArrivalPending) return false;
    const Tarn_PC& pc = *MainChar;
    return !pc.Emote && pc.Look.EmoteFace < 0 && !pc.Walking && !pc.Attacking && !pc.Sitting;
}

/// Steps 2 to 5 of the walk request: the step if allowed, the tile's use if it is a warp.
void TakeStep(int direction) {
    Tarn_PC& pc = *MainChar;
    const Rules::TStep d = Rules::StepOf(direction);
    const int x = pc.Pos.X + d.Dx, y = pc.Pos.Y + d.Dy;
    if (pc.Pos.Map->IsWarp(x, y)) UseTile(x, y);
    if (StepAllowed(x, y)) {
        pc.Look.EmoteFace = -1;
        pc.FaceCount = 0;
        pc.Walk(direction);
        SendWalk(direction, true);
        RequestRedraw();
    }
    pc.WalkRestart = 0;
}

}  // namespace

uint32_t PassCounter() { return static_cast<uint32_t>(LoopTick < 0 ? 0 : LoopTick); }

bool MainCharOnMap() { return MainChar && MainChar->Pos.Map && MainChar->Pos.Map->Width() > 0; }

bool StepAllowed(int x, int y) {
    const Tarn_Map* map = MainChar ? MainChar->Pos.Map : nullptr;
    const Tarn_Map_Tile* tile = map ? map->Tile(x, y) : nullptr;
    if (!tile || !tile->Walkable) return false;
    for (const auto* n = tile->Objects.FirstNode(); n; n = n->Next) {
        const Tarn_Object* object = n->Item;
        if (object->Type == OT_PC) return false;
        if (object->Type == OT_NPC) {
            const auto* npc = static_cast<const Tarn_NPC*>(object);
            const bool fading = npc->Dying && npc->DyingCount >= kDyingStillBlocks;
            if (!fading && Rules::KindBlocksWalking(npc->NumberByte)) return false;
        }
        if (object->Type == OT_ITEM) {
            const int item = static_cast<const Tarn_Item*>(object)->Item;
            if (Rules::ItemBlocksWalking(item)) return false;
        }
    }
    return true;
}

void WalkRequest(int direction) {
    if (direction < 1 || direction > 4 || !MayWalk() || MainChar->WalkRestart >= 1) return;
    Tarn_PC& pc = *MainChar;
    if (direction != pc.Facing()) {
        pc.SetFacing(direction);
        SendWalk(direction, false);
        RequestRedraw();
    } else {
        TakeStep(direction);
    }
    pc.WalkRestart = 1;
}

void ContinueWalking(bool stepEnded) {
    if (!MainChar || MainChar->Walking) return;
    Tarn_PC& pc = *MainChar;
    if (!stepEnded) {
        if (pc.WalkRestart <= 0) return;
        if (++pc.WalkRestart <= 2) return;
    }
    if (!MayWalk()) return;
    for (const TArrow& arrow : kHeldOrder) {
        if (!Input::IsHeld(arrow.Key)) continue;
        pc.WalkRestart = kContinuedStep;
        TakeStep(arrow.Direction);
        return;
    }
    pc.WalkRestart = 0;
}

bool UseTile(int x, int y) {
    if (!MainCharOnMap()) return false;
    const uint32_t now = Platform::Host().GetTickCount();
    if (PlayerActions.HasUsedTile && now - PlayerActions.LastUseTileTick < kUseTileIntervalMs) return false;
    PlayerActions.HasUsedTile = true;
    PlayerActions.LastUseTileTick = now;
    SendToServer(Protocol::Client::UseTile{static_cast<uint16_t>(MainChar->Pos.Map->MapNumber),
                                           static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    return true;
}

}  // namespace actions
