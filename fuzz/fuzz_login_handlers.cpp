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

#include "client/app/MainLoop.h"
#include "client/app/Modules.h"
#include "client/app/TForm1.h"
#include "client/graphics/Graphics.h"
#include "client/net/Messages.h"
#include "client/net/TServerConnection.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "mapdata/MapData.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/catalogue.h"
#include "protocol/login_messages.h"
#include "rules/InventoryGrid.h"

namespace {

using namespace Protocol;

void Check(bool ok) {
    if (!ok) std::abort();
}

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

struct FuzzedClient {
    FuzzedClient() {
        const auto folder = std::filesystem::temp_directory_path() / "tarnel-fuzz-login";
        std::filesystem::create_directories(folder);
        ProgramFolder = folder.string();
        Platform::InstallHost(&Host);
        Host.CreateForm(Form, TForm1::kCaption);
        Form1 = &Form;
        const std::string game = TARNEL_GAME_DIR;
        Sprites.IndexFiles(game + "/gfx.dat", game + "/gfx2.dat");
        Fonts.Build(Sprites.Group(26));
    }

    /// A fresh client at the start the input asks for.
    void Start(uint8_t start) {
        // An empty map cache, as on a fresh machine (map data stored by one input would change
        // what the next one does).
        std::ofstream(ProgramPath("mapcache.dat"), std::ios::binary | std::ios::trunc);
        // The reset deletes stacked notices oldest first, which a player never can: no modal
        // control then, so no notice expects to be the topmost.
        ModalControl = nullptr;
        ResetClientModules();
        RegisterClientModules();
        PrepareMainLoop();
        for (TStartupStep step : {TStartupStep::ControlLists, TStartupStep::MainMenu, TStartupStep::Screens,
                                  TStartupStep::World, TStartupStep::MapCache})
            RunStartupHooks(step);
        ShowLoginWindow();
        LoginWindows.StdLoginAccountEdit->Text = "annabel";
        LoginWindows.StdLoginPasswordEdit->Text = "secret42";
        StdLoginPressed();
        if (start & 1) {
            // Logged in with one character, which is selected.
            Server::LoginAccepted accepted;
            CharacterEntry entry;
            entry.Name = "Annabel";
            entry.Level = 3;
            accepted.List.Characters = {entry};
            Deliver(TypeByte(ServerType::LoginAccepted), WriteBody(accepted));
            SlotLoginPressed(0);
        }
    }

    /// One message through one pass of the main loop.
    void Deliver(uint8_t type, TBitStream* body) {
        if (!ServerConnection) {
            delete body;
            return;
        }
        body->Seek(0);
        ServerConnection->ReceivedMessages.Append(new ServerMessage(type, body));
        MainLoopPass();
    }

    Platform::THeadlessPlatform Host;
    TForm1 Form;
};

void CheckState() {
    Check(ControlList.Count() < 10000);
    if (CurrentMap) {
        Check(static_cast<uint32_t>(CurrentMap->Width()) * CurrentMap->Height() <= MapFormat::kMaxTiles);
    }
    for (const auto& entry : CharacterState.Inventory)
        Check(entry.Position == 0 || Rules::InventoryGrid::IsCell(entry.Position));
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
