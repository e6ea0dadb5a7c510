// Doors: wall parts with an open form open on the server's word and close by themselves.

#include "assets/AssetAddresses.h"
#include "client/ui/Tarn_Control.h"
#include "client/world/Tarn_Map.h"
#include "client/world/Tarn_Object.h"
#include "platform/platform.h"

namespace {

int OpenForm(int wallPart) {
    for (auto [closed, open] : assets::kDoorPairs)
        if (closed == wallPart) return open;
    return -1;
}

void SetWalkable(const Tarn_Position& pos, bool walkable) {
    if (Tarn_Map_Tile* tile = pos.Map ? pos.Map->Tile(pos.X, pos.Y) : nullptr) tile->Walkable = walkable ? 1 : 0;
}

}  // namespace

bool Tarn_WallPart::OpenDoor() {
    if (Open) return true;  // opened again within its time: it keeps the first opening's time
    const int open = OpenForm(WallPartNumber);
    if (open < 0) return false;
    Open = true;
    OpenedAt = Platform::Host().GetTickCount();
    ClosedNumber = WallPartNumber;
    WallPartNumber = static_cast<uint16_t>(open);
    PlayInterfaceSound(kOpenSound);
    SetWalkable(Pos, true);
    return true;
}

void Tarn_WallPart::Update() {
    // The difference of two tick counts is taken modulo 2^32, so a door opened just before the
    // tick count wraps still closes on time.
    if (!Open || Platform::Host().GetTickCount() - OpenedAt <= kDoorOpenMs) return;
    Open = false;
    WallPartNumber = ClosedNumber;
    PlayInterfaceSound(kCloseSound);
    SetWalkable(Pos, false);
}

void OpenDoorsAt(Tarn_Map* map, int x, int y) {
    Tarn_Map_Tile* tile = map ? map->Tile(x, y) : nullptr;
    if (!tile) return;
    for (auto* node = tile->Objects.FirstNode(); node; node = node->Next)
        if (node->Item->Type == OT_WALLPART) static_cast<Tarn_WallPart*>(node->Item)->OpenDoor();
}
