// Into the world against a scripted server over a real connection: the map check and data of the
// street, the enter-game message, the mini-map permission, a screen tint and the arrival, then a
// frame of the game screen as the player sees it.

#include <filesystem>
#include <fstream>

#include "../screens/ScreensFixture.h"
#include "GameWorldFixture.h"
#include "client/runtime/ProgramFolder.h"
#include "client/screens/GameScreen.h"
#include "client/world/Tarn_MapCache.h"
#include "client/world/WorldRenderer.h"
#include "library/Crc32.h"
#include "protocol/screen_tint.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "support/WorldSceneApply.h"

namespace {

using namespace screenstest;
namespace ws = worldscene;

class WorldServerTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ProgramFolder = Folder.Path();
        std::ofstream(Folder / "mapcache.dat").close();
        worldtest::UseMapPictures(true);
        RunStartupHooks(TStartupStep::World);
        RunStartupHooks(TStartupStep::MapCache);
        Street = ws::StreetMapBytes();
    }

    static Server::EnterGame EnterStreet() {
        Server::EnterGame m;
        m.Name = "Annabel";
        m.Level = 3;
        m.HitPoints = m.MaxHitPoints = 30;
        m.Look.Female = true;
        m.Look.Skin = 1;
        m.Look.HairStyle = 3;
        m.Look.HairColour = 2;
        m.Worn = {3, 2, 1, 5, 18};  // dressed, a windowed hat, a dagger, wings
        m.GuildMember = true;
        m.GuildName = "Wardens";
        m.RankName = "Scout";
        m.GuildTag = "WRD";
        m.MapNumber = ws::kStreetMapNumber;
        m.X = m.Y = ws::kCentre;
        m.Direction = 1;
        m.CurrentNPCIDBits = 9;
        return m;
    }

    /// The server's side of entering: 44, then 45 when asked (26), 12, 113 and a tint; 46
    /// after the client's 62.
    void ServeEntry(const Server::EnterGame& enter, bool miniMap, Server::ScreenTint tint) {
        Server.On(TypeByte(ClientType::SelectCharacter),
                  [this, enter](TScriptedServer& s, const TScriptedServer::Message&) {
                      if (enter.MapNumber != ws::kStreetMapNumber) {
                          s.Send(enter);  // a map the client has never been told of
                          return;
                      }
                      s.Send(Server::MapCheck{ws::kStreetMapNumber, Crc32(Street.data(), Street.size()),
                                              static_cast<uint32_t>(Street.size())});
                  });
        Server.On(TypeByte(ClientType::MapAnswer),
                  [this, enter, miniMap, tint](TScriptedServer& s, const TScriptedServer::Message& m) {
                      Client::MapAnswer answer;
                      TBitStream body;
                      body.WriteBytes(m.Body.data(), static_cast<int64_t>(m.Body.size()));
                      body.Seek(0);
                      answer.Read(body);
                      if (!answer.Current) s.Send(Server::MapData{ws::kStreetMapNumber, Street, false});
                      s.Send(enter);
                      s.Send(Server::MiniMapPermission{miniMap ? 1u : 0u});
                      s.Send(tint);
                  });
        Server.On(TypeByte(ClientType::EnteredGame),
                  [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::MapComplete{}); });
    }

    void Enter(const Server::EnterGame& enter, bool miniMap, Server::ScreenTint tint) {
        ServeEntry(enter, miniMap, tint);
        LogInWith(ListOf({Entry("Annabel", 3)}));
        SlotLoginPressed(0);
        ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::ArrivedOnMap) == 1; }));
    }

    void DrawFrame() {
        Screen->Clear();
        DrawGameWorld();
    }

    TTempFolder Folder{"world-server"};
    std::vector<uint8_t> Street;
};

}  // namespace

TEST_F(WorldServerTest, EnteringTheStreetShowsTheMapTheMiniMapAndTheNightTint) {
    Enter(EnterStreet(), true, Server::ScreenTint{true, false, 0, 0, 0});
    EXPECT_EQ(SentTypes(), (std::vector<uint8_t>{TypeByte(ClientType::Login), TypeByte(ClientType::SelectCharacter),
                                                 TypeByte(ClientType::MapAnswer), TypeByte(ClientType::EnteredGame),
                                                 TypeByte(ClientType::ArrivedOnMap)}));
    ASSERT_NE(MainChar, nullptr);
    EXPECT_EQ(MainChar->Pos, (Tarn_Position{CurrentMap, ws::kCentre, ws::kCentre}));
    EXPECT_EQ(MainChar->Name, "Annabel");
    EXPECT_EQ(MainChar->Tag, "WRD");
    EXPECT_EQ(MainChar->Look.EmoteFace, -1);
    EXPECT_EQ(MainChar->Look.Worn[Tarn_Look::kShield].Picture, 18);
    EXPECT_TRUE(MiniMapAllowed);
    EXPECT_TRUE(ScreenTints.Blue);
    DrawFrame();
    EXPECT_TRUE(golden::MatchesGolden("server-entry", "world"));
}

TEST_F(WorldServerTest, TintOffsetsArriveAndLeavingTheGameClearsThemAndEveryObject) {
    Enter(EnterStreet(), false, Server::ScreenTint{false, true, -255, 256, 0});
    EXPECT_FALSE(MiniMapAllowed);
    EXPECT_TRUE(ScreenTints.Offset);
    EXPECT_EQ(ScreenTints.Red, -255);
    EXPECT_EQ(ScreenTints.Green, 256);
    ws::Apply(ws::StreetScene());
    Server.Send(Server::ScreenTint{true, true, 1, 2, 3});
    ASSERT_TRUE(RunUntil([] { return ScreenTints.Blue; }));
    EXPECT_EQ(ScreenTints.BlueOffset, 3);

    LeaveGame();
    EXPECT_EQ(MainChar, nullptr);
    EXPECT_EQ(AwarenessList.Count(), 0);
    EXPECT_FALSE(ScreenTints.Blue || ScreenTints.Offset);
    for (auto* n = WorldObjectList->FirstNode(); n; n = n->Next)
        EXPECT_TRUE(n->Item->Type == OT_SCENERY || n->Item->Type == OT_WALLPART);
}

TEST_F(WorldServerTest, ATintOutsideTheGameIsDropped) {
    LogInWith(ListOf({Entry("Annabel", 3)}));
    Server.Send(Server::ScreenTint{true, true, 10, 10, 10});
    Settle();
    EXPECT_FALSE(ScreenTints.Blue);
    EXPECT_FALSE(ScreenTints.Offset);
}

TEST_F(WorldServerTest, EnteringAMapNotHeldShowsABlackGameArea) {
    Server::EnterGame enter = EnterStreet();
    enter.MapNumber = 99;
    ServeEntry(enter, true, {});
    LogInWith(ListOf({Entry("Annabel", 3)}));
    SlotLoginPressed(0);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::EnteredGame) == 1; }));
    ASSERT_NE(MainChar, nullptr);
    EXPECT_EQ(MainChar->Pos.Map, nullptr);
    Input::MouseX = 320;
    Input::MouseY = 200;
    DrawFrame();
    EXPECT_EQ(MapSelX, -1);
    for (int y = 0; y < 480; y += 5)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(ScreenPixel(x, y), 0u) << x << "," << y;
}
