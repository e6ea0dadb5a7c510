// The client composed from its table of modules: the whole client started from a program folder
// against a scripted server, once with the modules registered bottom to top and once top to
// bottom; what the server receives, what sounds play and the frame shown must not differ.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/net/MessageRegistry.h"
#include "client/runtime/Events.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/PasswordWindow.h"
#include "client/screens/TitleScreen.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "support/HeadlessApp.h"
#include "support/ScriptedServer.h"

namespace {

using namespace Protocol;

struct TObserved {
    std::vector<uint8_t> Sent;  ///< client message types, in order
    std::vector<int> Sounds;
    std::vector<uint32_t> Frame;
    bool operator==(const TObserved&) const = default;
};

class Composition : public HeadlessApp {
protected:
    void SetUp() override {
        HeadlessApp::SetUp();
        WriteFile("config.ini", "Screenmode=window\r\nMusic=off\r\nSfx=off\r\nSoftpad=off\r\n");
        WriteFile("mapcache.dat", "");
        for (const char* name : {"gfx.dat", "gfx2.dat"}) {
            const std::filesystem::path source = std::filesystem::path(TARNEL_GAME_DIR) / name;
            ASSERT_TRUE(std::filesystem::exists(source)) << "the game folder has no " << name;
            std::filesystem::create_symlink(source, Folder / name);
        }
    }
    void TearDown() override {
        ::unsetenv("TARNEL_SERVER");
        HeadlessApp::TearDown();
    }

    /// Clicks the middle of a control, delivered by the next pass.
    static void Click(const Tarn_Control* control) {
        const int x = static_cast<int>(control->X()) + control->Width() / 2;
        const int y = static_cast<int>(control->Y()) + control->Height() / 2;
        Input::Mouse(Input::kMouseDown, x, y, Input::kLeftButton);
        Input::Mouse(Input::kMouseUp, x, y, Input::kLeftButton);
    }

    static Tarn_Button* ButtonOf(const Tarn_Control* parent, int n) {
        for (auto* node = parent->Children->FirstNode(); node; node = node->Next)
            if (auto* button = dynamic_cast<Tarn_Button*>(node->Item); button && n-- == 0) return button;
        return nullptr;
    }

    /// Starts the client with the modules registered in this order, logs in and returns what was
    /// seen once the character screen shows.
    TObserved Run(const std::vector<const TClientModule*>& order) {
        ResetClientModules();
        TScriptedServer server;
        server.On(TypeByte(ClientType::Hello),
                  [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::Handshake{77}); });
        server.On(TypeByte(ClientType::Login), [](TScriptedServer& s, const TScriptedServer::Message&) {
            Server::LoginAccepted accepted;
            CharacterEntry entry;
            entry.Name = "Annabel";
            entry.Level = 12;
            accepted.List.Characters = {entry};
            s.Send(accepted);
        });
        ::setenv("TARNEL_SERVER", ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);

        for (const TClientModule* module : order) module->Register();
        InstallServerMessageDispatch();
        TObserved seen;
        SoundRequested.Subscribe([&seen](int n) { seen.Sounds.push_back(n); });
        Form.FormCreate();
        EXPECT_TRUE(Host.Boxes.empty());
        PrepareMainLoop();
        auto runUntil = [&server](const std::function<bool()>& done) {
            for (int i = 0; i < 2000 && !done(); ++i) {
                server.Pump();
                MainLoopPass();
                server.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return done();
        };

        Click(ButtonOf(TitleScreen.MainMenu, 1));  // play
        EXPECT_TRUE(runUntil([] { return LoginWindows.StdLoginWindow->Visible != 0; }));
        LoginWindows.StdLoginAccountEdit->Text = "annabel";
        LoginWindows.StdLoginPasswordEdit->Text = "secret42";
        Click(ButtonOf(LoginWindows.StdLoginWindow, 0));
        EXPECT_TRUE(runUntil([] { return CharacterScreenShown(); }));
        const int32_t drawn = LoopTick + kDrawEvery;
        runUntil([drawn] { return LoopTick > drawn; });

        for (const auto& message : server.Received) seen.Sent.push_back(message.Type);
        seen.Frame = Host.Frame;
        return seen;
    }
};

TEST_F(Composition, RegistrationOrderDoesNotChangeWhatThePlayerSeesOrTheServerGets) {
    const auto modules = ClientModules();
    const std::vector<const TClientModule*> upwards(modules.begin(), modules.end());
    const std::vector<const TClientModule*> downwards(modules.rbegin(), modules.rend());
    const TObserved first = Run(upwards);
    const TObserved second = Run(downwards);
    EXPECT_EQ(first.Sent, (std::vector<uint8_t>{TypeByte(ClientType::Hello), TypeByte(ClientType::Login)}));
    EXPECT_EQ(first.Sounds, std::vector<int>{5});  // logged in
    EXPECT_EQ(first.Frame.size(), 640u * 480u);
    EXPECT_EQ(first.Sent, second.Sent);
    EXPECT_EQ(first.Sounds, second.Sounds);
    EXPECT_TRUE(first.Frame == second.Frame) << "the frames differ";
}

}  // namespace
