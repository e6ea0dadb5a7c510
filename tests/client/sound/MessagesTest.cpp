// Server messages 43 (music, only while the game screen is shown) and 50 (sound effect) from a
// scripted server over a real connection, handled by the main loop's passes.

#include <chrono>
#include <thread>

#include "SoundFixture.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/net/TServerConnection.h"
#include "protocol/sound_messages.h"
#include "support/ScriptedServer.h"

namespace soundtest {
namespace {

using namespace Protocol;
using Strings = std::vector<std::string>;

class SoundMessages : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        NetModule.Register();
        InstallServerMessageDispatch();
        LoopHooks.GameScreenShown = [this] { return GameScreen; };
        PrepareMainLoop();
        Step();
        NewlyOpened();  // the title music
        Server.On(TypeByte(ClientType::Hello),
                  [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::Handshake{0x2468ACE}); });
        ServerConnection->Port = Server.Port();
        ASSERT_TRUE(ServerConnection->Connect("127.0.0.1"));
        Passes([this] { return Server.Hello.has_value(); });
        Passes([] { return false; }, 20);  // the handshake arrives and is handled
    }

    /// Main-loop passes with the server pumped around them, until `done` or `limit` passes.
    template <typename Done>
    void Passes(Done done, int limit = 2000) {
        for (int i = 0; i < limit && !done(); ++i) {
            Server.Pump();
            MainLoopPass();
            Server.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    /// Sends the message and runs passes until the client has handled it (the server echoes
    /// nothing, so a keep-alive behind it marks the point).
    template <typename M>
    void Deliver(const M& message) {
        Server.Send(message);
        Server.Send(Server::KeepAlive{});
        const size_t answers = Server.Received.size();
        Passes([&] { return Server.Received.size() > answers; });
        ASSERT_GT(Server.Received.size(), answers) << "the keep-alive was never answered";
        Step();
    }

    TScriptedServer Server;
    bool GameScreen = true;
};

TEST_F(SoundMessages, MusicKindAndNumberNameAPieceOrStop) {
    struct {
        uint8_t Kind, Number;
        const char* Opened;  // nullptr: the music stops
    } const kCases[] = {
        {0, 5, "mfx/mfx005.mid"}, {1, 5, "mfx/jbox005.mid"}, {2, 1, "mfx/oth001.mid"},
        {0, 0, nullptr},          {3, 5, nullptr},           {255, 255, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.Kind) + "/" + std::to_string(c.Number));
        Sound::PlayMusic("mfx001.mid");
        Step();
        NewlyOpened();
        Deliver(Server::Music{c.Kind, c.Number});
        EXPECT_EQ(NewlyOpened(), c.Opened ? Strings{c.Opened} : Strings{});
        EXPECT_EQ(Playing(), c.Opened ? Strings{c.Opened} : Strings{});
    }
}

TEST_F(SoundMessages, MusicIsIgnoredWhileTheGameScreenIsHidden) {
    GameScreen = false;
    Deliver(Server::Music{0, 5});
    Deliver(Server::Music{0, 0});
    EXPECT_TRUE(NewlyOpened().empty());
    EXPECT_EQ(Playing(), Strings{"mfx/mfx041.mid"});
}

TEST_F(SoundMessages, SoundEffectsPlayOnEveryScreenAndOnlyKindZero) {
    GameScreen = false;
    Deliver(Server::SoundEffect{0, 24});
    EXPECT_EQ(NewlyOpened(), Strings{"sfx/sfx024.wav"});
    GameScreen = true;
    for (uint8_t kind : {1, 2, 3}) Deliver(Server::SoundEffect{kind, 7});
    EXPECT_TRUE(NewlyOpened().empty());
    Deliver(Server::SoundEffect{0, 255});
    EXPECT_EQ(NewlyOpened(), Strings{"sfx/sfx255.wav"});
}

TEST_F(SoundMessages, ACutBodyIsIgnored) {
    Server.SendFrame(TypeByte(ServerType::Music), {});
    Deliver(Server::SoundEffect{0, 3});
    EXPECT_EQ(NewlyOpened(), Strings{"sfx/sfx003.wav"});
    EXPECT_EQ(Playing(), (Strings{"mfx/mfx041.mid", "sfx/sfx003.wav"}));
}

}  // namespace
}  // namespace soundtest
