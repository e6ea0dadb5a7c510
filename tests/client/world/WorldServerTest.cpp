// Into the world against a scripted server over a real connection: the map check and data of the
// street, the enter-game message, the mini-map permission, a screen tint and the arrival, then a
// frame of the game screen as the player sees it.

#include "client/hud/GameScreen.h"
#include "client/world/Attachments.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"
#include "support/WorldSceneApply.h"

namespace {

using namespace ingametest;

using WorldServerTest = InGameTest;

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

TEST_F(WorldServerTest, AScriptedSceneOverTheWireShowsSpeechASittingGuildsmanAStackAndNumbers) {
    EnterPlaying();
    Server::EnteringNPC marta;
    marta.Kind = 32;
    marta.Name = "Marta";
    marta.X = ws::kCentre + 2;
    marta.Y = ws::kCentre + 1;
    marta.Direction = 3;
    marta.InstanceId = 5;
    Server::ObjectEntersView olaf = ws::CharacterAt("Olaf", "ASH", false, -1, 3, 3, {20, 14, 4, 20, 0});
    std::get<Server::EnteringCharacter>(olaf.Object).Posture = 1;
    SendWorld(Server::ObjectEntersView{marta});
    SendWorld(olaf);
    SendWorld(ws::ItemAt(0, 5, 1, -2));  // a stack of five gold
    SendWorld(ws::NPCAt(1, 3, -1, 2));   // a chicken, hit and then healed
    SendWorld(Server::ObjectSpeaks{0, "Fresh bread, still warm!"});
    SendWorld(ws::Hit(4, 7, 9));
    ASSERT_TRUE(RunUntil([] { return AwarenessList.Count() == 4 && AwarenessList.At(3)->HPBar; }));
    // Healing a few updates later shows beside the damage, which is still rising.
    const int32_t hit = LoopTick;
    ASSERT_TRUE(RunUntil([hit] { return LoopTick - hit >= 25; }));
    SendWorld(ws::Hit(4, -3, 11));
    ASSERT_TRUE(RunUntil([] { return AwarenessList.At(3)->DamageNumbers.size() == 2; }));
    // How far each number has risen depends on how many passes the loopback took to deliver;
    // the picture wants fixed ages.
    AwarenessList.At(3)->DamageNumbers[0]->Age = 6;
    AwarenessList.At(3)->DamageNumbers[1]->Age = 1;
    TWorldProjection view;
    ASSERT_TRUE(CurrentProjection(view));
    Input::MouseX = view.ScreenX(ws::kCentre + 1, ws::kCentre - 2) + 32;
    Input::MouseY = view.ScreenY(ws::kCentre + 1, ws::kCentre - 2) + 16;
    DrawFrame();
    DrawFrame();  // the label follows the selection of the frame before
    EXPECT_TRUE(golden::MatchesGolden("scene-speech-sitting-stack-numbers", "world"));
}
