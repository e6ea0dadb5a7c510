#pragma once
// The game client of the fuzz targets that drive its handlers: the headless platform, the form,
// the resource files and the fonts, set up once per process in a program folder of its own, and
// a fresh start at the login window for every input.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/app/Modules.h"
#include "client/graphics/Graphics.h"
#include "client/net/Messages.h"
#include "client/net/TServerConnection.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/shell/MainLoop.h"
#include "client/shell/TForm1.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/login_messages.h"

inline void Check(bool ok) {
    if (!ok) std::abort();
}

class TFuzzClient {
public:
    explicit TFuzzClient(const std::string& folderName) {
        const auto folder = std::filesystem::temp_directory_path() / folderName;
        std::filesystem::create_directories(folder);
        ProgramFolder = folder.string();
        Platform::InstallHost(&Host);
        Host.CreateForm(Form, TForm1::kCaption);
        Form1 = &Form;
        const std::string game = TARNEL_GAME_DIR;
        Sprites.IndexFiles(game + "/gfx.dat", game + "/gfx2.dat");
        Fonts.Build(Sprites.Group(26));
    }

    /// Every module fresh, an empty map cache as on a fresh machine (map data stored by one input
    /// would change what the next one does), and the login sent from the login window. The
    /// world's frame tables come from the resource files alone and outlive the modules' reset:
    /// with keepFrameTables they are built only by the first start.
    void StartAtLogin(bool keepFrameTables = false) {
        std::ofstream(ProgramPath("mapcache.dat"), std::ios::binary | std::ios::trunc);
        std::ofstream(ProgramPath("filcache.dat"), std::ios::binary | std::ios::trunc);
        // The reset deletes stacked notices oldest first, which a player never can: no modal
        // control then, so no notice expects to be the topmost.
        ModalControl = nullptr;
        ResetClientModules();
        RegisterClientModules();
        if (keepFrameTables && FrameTablesBuilt) LoopHooks.BuildWorldSprites = nullptr;
        FrameTablesBuilt = true;
        PrepareMainLoop();
        for (TStartupStep step : {TStartupStep::ControlLists, TStartupStep::MainMenu, TStartupStep::Screens,
                                  TStartupStep::World, TStartupStep::MapCache})
            RunStartupHooks(step);
        ShowScreen(LoginScreen());
        LoginWindows.StdLoginAccountEdit->Text = "annabel";
        LoginWindows.StdLoginPasswordEdit->Text = "secret42";
        StdLoginPressed();
    }

    /// The login's answer: one character, level 3, named Annabel.
    static Protocol::Server::LoginAccepted OneCharacter() {
        Protocol::Server::LoginAccepted accepted;
        Protocol::CharacterEntry entry;
        entry.Name = "Annabel";
        entry.Level = 3;
        accepted.List.Characters = {entry};
        return accepted;
    }

    /// Puts a received message on the connection's list for the next pass; without a connection
    /// the body is dropped.
    void Queue(uint8_t type, TBitStream* body) {
        if (!ServerConnection) {
            delete body;
            return;
        }
        body->Seek(0);
        ServerConnection->ReceivedMessages.Append(new ServerMessage(type, body));
    }

    Platform::THeadlessPlatform Host;
    TForm1 Form;

private:
    bool FrameTablesBuilt = false;
};
