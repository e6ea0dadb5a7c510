// Server messages of the road into the game, with any body, through the client's real dispatch:
// each goes into the connection's received list and one main-loop pass hands it to the controls
// (the waiting handlers of a login or a character select) and then to its owner. The client
// starts either waiting for its login's answer (a character list into the slots) or on the
// character screen waiting for its select's answer (enter game, then map checks and map data
// into the map switch). Nothing may crash, and what the client keeps stays inside its bounds.
//
// Input: byte 0 picks the start; then records of a type (1 byte: below 224 an index into the
// login and map messages, else a second byte gives any type), a body length (1 byte, doubled for
// map data) and the body.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzClient.h"
#include "client/player/CharacterState.h"
#include "client/screens/CharacterScreen.h"
#include "client/ui/Tarn_Control.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "mapdata/MapData.h"
#include "protocol/catalogue.h"
#include "protocol/login_messages.h"
#include "rules/InventoryGrid.h"

namespace {

using namespace Protocol;

/// The server messages of the login screens and of entering a map.
constexpr ServerType kTypes[] = {
    ServerType::LostConnection,
    ServerType::Handshake,
    ServerType::LoginRefused,
    ServerType::LoginAccepted,
    ServerType::AccountCreated,
    ServerType::AccountRefused,
    ServerType::CharacterCreated,
    ServerType::CharacterRefused,
    ServerType::CharacterDeleted,
    ServerType::ClientOutdated,
    ServerType::CharacterLoginRefused,
    ServerType::EnterGame,
    ServerType::KeepAlive,
    ServerType::MapCheck,
    ServerType::MapData,
    ServerType::MapComplete,
    ServerType::NewClientIdentifier,
    ServerType::MiniMapPermission,
    ServerType::NPCIdentifierWidth,
};

struct FuzzedClient : TFuzzClient {
    FuzzedClient() : TFuzzClient("tarnel-fuzz-login") {}

    /// A fresh client at the start the input asks for.
    void Start(uint8_t start) {
        StartAtLogin();
        if (start & 1) {
            // Logged in with one character, which is selected.
            Deliver(TypeByte(ServerType::LoginAccepted), WriteBody(OneCharacter()));
            SlotLoginPressed(0);
        }
    }

    /// One message through one pass of the main loop.
    void Deliver(uint8_t type, TBitStream* body) {
        Queue(type, body);
        MainLoopPass();
    }
};

void CheckState() {
    Check(ControlList.Count() < 10000);
    if (CurrentMap) {
        Check(static_cast<uint32_t>(CurrentMap->Width()) * CurrentMap->Height() <= MapFormat::kMaxTiles);
    }
    for (const auto& entry : CharacterState.Inventory.Entries())
        Check(!entry.Placed() || Rules::InventoryGrid::IsCell(entry.Position()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzedClient client;
    if (size == 0) return 0;
    client.Start(data[0]);
    size_t at = 1;
    while (at + 2 <= size) {
        uint8_t type = TypeByte(kTypes[data[at] % std::size(kTypes)]);
        if (data[at] >= 224) type = data[++at];
        if (at + 2 > size) break;
        size_t length = data[at + 1];
        if (type == TypeByte(ServerType::MapData)) length *= 2;
        at += 2;
        length = std::min(length, size - at);
        auto* body = new TBitStream(0, 256, 256);
        if (length > 0) body->WriteBytes(data + at, static_cast<int64_t>(length));
        at += length;
        client.Deliver(type, body);
        CheckState();
    }
    return 0;
}
