// The client composed from its table of modules: the whole client started from a program folder
// against a scripted server, once with the modules registered bottom to top and once top to
// bottom, logged in, into the game (a turn, an item dragged to the drop button, a ring equipped
// by a double press) and out again; what the server receives, what sounds play and the frames
// shown must not differ.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/app/Modules.h"
#include "client/hud/GameScreenParts.h"
#include "client/net/MessageRegistry.h"
#include "client/player/Player.h"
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
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "library/Crc32.h"
#include "platform/platform.h"
#include "support/HeadlessApp.h"
#include "support/ScriptedServer.h"
#include "support/WorldScenes.h"

namespace {

using namespace Protocol;
namespace ws = worldscene;

constexpr int kGold = 0, kSword = 1, kRing = 132;

struct TObserved {
    std::vector<uint8_t> Sent;  ///< client message types, in order
    std::vector<int> Sounds;
    std::vector<uint32_t> Frame;       ///< the character screen
    std::vector<uint32_t> GameFrame;   ///< in the game, the ring worn and the sword dropped
    std::vector<uint32_t> TitleFrame;  ///< back at the title
    bool operator==(const TObserved&) const = default;
};

/// The server's side of entering the street: 44, then 45 when asked (26), 12 with a few stacks;
/// 46 after the client's 62; the equip request (21) is confirmed (34).
void ServeGame(TScriptedServer& server, const std::vector<uint8_t>& street) {
    server.On(TypeByte(ClientType::SelectCharacter), [street](TScriptedServer& s, const TScriptedServer::Message&) {
        s.Send(Server::MapCheck{ws::kStreetMapNumber, Crc32(street.data(), street.size()),
                                static_cast<uint32_t>(street.size())});
    });
    server.On(TypeByte(ClientType::MapAnswer), [street](TScriptedServer& s, const TScriptedServer::Message&) {
        s.Send(Server::MapData{ws::kStreetMapNumber, street, false});
        Server::EnterGame enter;
        enter.Name = "Annabel";
        enter.Level = 12;
        enter.HitPoints = enter.MaxHitPoints = 30;
        enter.SecondPoints = enter.MaxSecondPoints = 20;
        enter.MapNumber = ws::kStreetMapNumber;
        enter.X = enter.Y = ws::kCentre;
        enter.Direction = 1;
        enter.CurrentNPCIDBits = 9;
        enter.Inventory = {{kGold, 50, 1}, {kSword, 1, 4}, {kRing, 1, 7}};
        enter.MaxWeight = 80;
        s.Send(enter);
    });
    server.On(TypeByte(ClientType::EnteredGame),
              [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::MapComplete{}); });
    server.On(TypeByte(ClientType::Equip), [](TScriptedServer& s, const TScriptedServer::Message&) {
        s.Send(Server::Equipped{kRing, 0});
    });
}

class Composition : public HeadlessApp {
protected:
    /// The whole client: every feature has its place in the game screen.
    std::vector<const TClientModule*> Composed() const override {
        return {ClientModules().begin(), ClientModules().end()};
    }

    void SetUp() override {
        HeadlessApp::SetUp();
        WriteFile("config.ini", "Screenmode=window\r\nMusic=off\r\nSfx=off\r\nSoftpad=off\r\n");
        WriteFile("mapcache.dat", "");
        WriteFile("filcache.dat", "");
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
        ServeGame(server, ws::StreetMapBytes());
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

        seen.Frame = Host.Frame;
        auto passDrawn = [&runUntil] {
            const int32_t next = LoopTick + kDrawEvery;
            runUntil([next] { return LoopTick > next; });
        };
        auto press = [](int x, int y) {
            Input::Mouse(Input::kMouseDown, x, y, Input::kLeftButton);
            Input::Mouse(Input::kMouseUp, x, y, Input::kLeftButton);
        };
        auto sent = [&server](ClientType type) {
            return std::count_if(server.Received.begin(), server.Received.end(),
                                 [type](const auto& m) { return m.Type == TypeByte(type); });
        };

        SlotLoginPressed(0);
        EXPECT_TRUE(runUntil([&] { return sent(ClientType::ArrivedOnMap) == 1; }));
        EXPECT_TRUE(GameScreenActive());
        Input::Key(Platform::VK_LEFT, true);  // a turn
        passDrawn();
        Input::Key(Platform::VK_LEFT, false);
        EXPECT_TRUE(runUntil([&] { return sent(ClientType::WalkOrTurn) >= 1; }));

        press(80, 339);  // the menu's inventory button
        passDrawn();
        // The ring (cell 7) pressed twice within the double press's ticks: equipped.
        const int ringX = kPanelX + 13 + 26 * 6 + 13, ringY = kPanelY + 9 + 13;
        press(ringX, ringY);
        press(ringX, ringY);
        EXPECT_TRUE(runUntil([] { return CharacterState.Equipment[0] == kRing; }));
        // The sword (cell 4) taken up and let go over the drop button: dropped at the feet.
        const int swordX = kPanelX + 13 + 26 * 3 + 13, swordY = kPanelY + 9 + 13;
        Input::Mouse(Input::kMouseDown, swordX, swordY, Input::kLeftButton);
        passDrawn();
        Input::Mouse(Input::kMouseMove, 510, 416, 0);
        Input::Mouse(Input::kMouseUp, 510, 416, Input::kLeftButton);
        EXPECT_TRUE(runUntil([&] { return sent(ClientType::DropItem) == 1; }));
        passDrawn();
        seen.GameFrame = Host.Frame;
        // The clock in the corner shows the wall time, which runs on between the two runs.
        for (int y = 450; y < 480; ++y)
            for (int x = 560; x < 640; ++x) seen.GameFrame[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] = 0;

        Click(ButtonOf(GameScreenRoot, 11));  // the exit button, and yes to its question
        Tarn_PromptWindow* leave = nullptr;
        EXPECT_TRUE(runUntil([&leave] {
            for (int i = 0; i < ControlList.Count() && !leave; ++i)
                leave = dynamic_cast<Tarn_PromptWindow*>(ControlList.Items(i));
            return leave != nullptr;
        }));
        if (leave) Click(leave->YesButton);
        EXPECT_TRUE(runUntil([] { return !GameScreenActive(); }));
        passDrawn();
        seen.TitleFrame = Host.Frame;
        EXPECT_TRUE(Inventory.Entries().empty()) << "leaving empties the inventory";

        for (const auto& message : server.Received) seen.Sent.push_back(message.Type);
        return seen;
    }
};

TEST_F(Composition, RegistrationOrderDoesNotChangeWhatThePlayerSeesOrTheServerGets) {
    const auto modules = ClientModules();
    const std::vector<const TClientModule*> upwards(modules.begin(), modules.end());
    const std::vector<const TClientModule*> downwards(modules.rbegin(), modules.rend());
    const TObserved first = Run(upwards);
    const TObserved second = Run(downwards);
    const auto at = [&first](ClientType type) {
        return std::find(first.Sent.begin(), first.Sent.end(), TypeByte(type)) != first.Sent.end();
    };
    ASSERT_GE(first.Sent.size(), 2u);
    EXPECT_EQ(first.Sent[0], TypeByte(ClientType::Hello));
    EXPECT_EQ(first.Sent[1], TypeByte(ClientType::Login));
    for (ClientType type : {ClientType::SelectCharacter, ClientType::EnteredGame, ClientType::WalkOrTurn,
                            ClientType::Equip, ClientType::DropItem})
        EXPECT_TRUE(at(type)) << static_cast<int>(type);
    ASSERT_FALSE(first.Sounds.empty());
    EXPECT_EQ(first.Sounds[0], 5);  // logged in
    EXPECT_EQ(first.Frame.size(), 640u * 480u);
    EXPECT_EQ(first.Sent, second.Sent);
    EXPECT_EQ(first.Sounds, second.Sounds);
    EXPECT_TRUE(first.Frame == second.Frame) << "the frames differ";
    EXPECT_TRUE(first.GameFrame == second.GameFrame) << "the game's frames differ";
    EXPECT_TRUE(first.TitleFrame == second.TitleFrame) << "the title frames differ";
}

}  // namespace
