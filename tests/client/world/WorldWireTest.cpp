// The world messages over the wire in the game: each read with the widths of the moment it is
// handled, however many arrive in one pass; doors on the headless clock; what the game screen
// gates.

#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "client/ui/Tarn_PointBar.h"
#include "client/world/WorldUpdates.h"
#include "support/InGameFixture.h"

using namespace ingametest;

namespace {

using WorldWireTest = InGameTest;

// Both coordinates are the fixture's map centre, so objects placed a few tiles away stay on the
// map.
constexpr int kX = ws::kCentre, kY = ws::kCentre;

// Builds an entering NPC of the given kind at x, y with instance id id, always facing 3.
Server::ObjectEntersView NPC(int kind, int x, int y, uint32_t id) {
    Server::EnteringNPC npc;
    npc.Kind = static_cast<uint8_t>(kind);
    npc.X = static_cast<uint16_t>(x);
    npc.Y = static_cast<uint16_t>(y);
    npc.InstanceId = id;
    npc.Direction = 3;
    return {npc};
}

}  // namespace

TEST_F(WorldWireTest, EveryMessageIsReadWithTheListLengthItFinds) {
    EnterPlaying();
    // L: 1, 2, 3, 4 (indexes of 1, 2, 2 and 3 bits), back to 3 by the 15, then a 13 and a 16 to
    // index 2 in 2 bits, and a 27 to object number 3 in 3 bits: all in one burst.
    SendWorld(NPC(20, kX + 1, kY, 11));
    SendWorld(ws::ItemAt(1, 1, 2, 0));
    SendWorld(ws::CharacterAt("Mara", nullptr, true, 3, 0, 3, {}));
    SendWorld(NPC(20, kX + 4, kY, 44));
    // Removing index 0 shifts the rest down: the item is 0, the character 1 and NPC 44 is 2. The
    // move, the speech and the hit all target NPC 44.
    SendWorld(Server::ObjectDisappears{0});
    SendWorld(Server::ObjectMoved{2, true, 0, 0, 3});
    SendWorld(Server::ObjectSpeaks{2, "moved"});
    // Object number 3 is list index 2, because object 0 is the main character.
    SendWorld(ws::Hit(3, 6, 9));
    ASSERT_TRUE(RunUntil([] { return AwarenessList.Count() == 3 && AwarenessList.At(2)->SpeechBubble; }));
    const auto* last = static_cast<const Tarn_NPC*>(AwarenessList.At(2));
    EXPECT_EQ(last->InstanceId, 44u);
    EXPECT_EQ(last->Pos.Y, kY + 1);
    EXPECT_EQ(last->Pos.X, kX + 4);
    ASSERT_NE(last->HPBar, nullptr);
    EXPECT_EQ(last->HPBar->Level, 9);
    EXPECT_EQ(static_cast<const Tarn_PC*>(AwarenessList.At(1))->Name, "Mara");
    // Only the NPC got a health bar; the character at index 1 has none.
    EXPECT_EQ(AwarenessList.At(1)->HPBar, nullptr);
}

// The width message is sent on its own, then MirrorNPCIdBits writes later messages with 14 bits.
// Id 12345 lies between 8192 and 16384, so it needs all 14.
TEST_F(WorldWireTest, AnNpcIdWidthChangedMidGameSizesTheNextNpc) {
    EnterPlaying();
    Server.Send(Server::NPCIdentifierWidth{14});
    MirrorNPCIdBits = 14;
    SendWorld(NPC(20, kX + 1, kY, 12345));
    // The speech to index 0 arrives only if the NPC entry was read with exactly its 14 bits, which
    // keeps the stream aligned.
    SendWorld(Server::ObjectSpeaks{0, "aligned"});
    ASSERT_TRUE(RunUntil([] { return AwarenessList.Count() == 1 && AwarenessList.At(0)->SpeechBubble; }));
    EXPECT_EQ(static_cast<const Tarn_NPC*>(AwarenessList.At(0))->InstanceId, 12345u);
}

TEST_F(WorldWireTest, AnOpenedDoorIsWalkableAndClosesFourSecondsLater) {
    EnterPlaying();
    const int doorX = kX - 5, doorY = kY + 1;  // the street house's door
    // The tile starts blocked, so walkability shows that the door opened.
    CurrentMap->Tile(doorX, doorY)->Walkable = 0;
    Server.Send(Server::DoorsOpen{static_cast<uint16_t>(doorX), static_cast<uint16_t>(doorY)});
    ASSERT_TRUE(RunUntil([&] { return CurrentMap->IsWalkable(doorX, doorY); }));
    const uint32_t opened = Host.GetTickCount();
    // Opened again 2 s later: it still closes 4 s after the first opening.
    ASSERT_TRUE(RunUntil([&] { return Host.GetTickCount() - opened >= 2000; }));
    Server.Send(Server::DoorsOpen{static_cast<uint16_t>(doorX), static_cast<uint16_t>(doorY)});
    ASSERT_TRUE(RunUntil([&] { return !CurrentMap->IsWalkable(doorX, doorY); }));
    const uint32_t closed = Host.GetTickCount() - opened;
    EXPECT_GT(closed, 4000u);
    // The closing must land after 4000 ms and within 4150 ms of the first opening.
    EXPECT_LE(closed, 4000u + 5 * 25 + 25) << "closed by the first world update after its time";
}

// The player is logged in at the character screen, not playing. The hit, placement and door
// messages leave no main character and no map.
TEST_F(WorldWireTest, OutsideTheGameTheWorldMessagesChangeNothing) {
    LogInWith(ListOf({Entry("Annabel", 3)}));
    Server.Send(ws::Hit(0, 5, 3), Protocol::WorldWidths{});
    Server.Send(Server::PlayerPlaced{7, 3, 3, 1});
    Server.Send(Server::DoorsOpen{3, 3});
    Settle();
    EXPECT_EQ(MainChar, nullptr);
    EXPECT_EQ(CurrentMap, nullptr);
    EXPECT_TRUE(CharacterScreenShown()) << "the client carries on";
}

// Character speech at index 0 lands in the local chat as the name, two spaces and the text. The
// NPC's speech at index 1 adds no chat line. The area line goes to the system list.
TEST_F(WorldWireTest, ACharactersSpeechReachesTheLocalChatAndAnAreaTheSystemList) {
    EnterPlaying();
    ASSERT_NE(ChatArea.Local, nullptr);
    SendWorld(ws::CharacterAt("Mara", nullptr, true, 1, 0, 3, {}));
    SendWorld(NPC(20, kX + 2, kY, 7));
    SendWorld(Server::ObjectSpeaks{1, "Hoo"});
    SendWorld(Server::ObjectSpeaks{0, "Good evening"});
    Server.Send(Server::AreaEntered{true, "Tarnel"});
    ASSERT_TRUE(RunUntil([] { return AwarenessList.Count() == 2 && AwarenessList.At(0)->SpeechBubble; }));
    Settle();
    ASSERT_GE(ChatArea.Local->Lines.Count(), 1);
    EXPECT_EQ(ChatArea.Local->Lines.Items(ChatArea.Local->Lines.Count() - 1)->Text, "Mara  Good evening");
    ASSERT_GE(ChatArea.System->Lines.Count(), 1);
    EXPECT_EQ(ChatArea.System->Lines.Items(ChatArea.System->Lines.Count() - 1)->Text, "You entered Tarnel");
}

// A hit of 7 on object 0 takes 30 down to 23, and spending 5 takes the second bar from 20 to 15.
// Both bars show "current / max".
TEST_F(WorldWireTest, ThePointBarsFollowThePlayersPoints) {
    EnterPlaying();
    ASSERT_NE(GameScreen.PointBars[0], nullptr);
    CharacterState.HitPoints = CharacterState.MaxHitPoints = 30;
    CharacterState.SecondPoints = CharacterState.MaxSecondPoints = 20;
    SendWorld(ws::Hit(0, 7, 12));
    Server::SecondBarChanged spent;
    spent.Object = 0;
    spent.Amount = 5;
    SendWorld(spent);
    // The wait is on the later message, so the hit sent before it has also been handled.
    ASSERT_TRUE(RunUntil([] { return CharacterState.SecondPoints == 15; }));
    EXPECT_EQ(GameScreen.PointBars[0]->Text, "23 / 30");
    EXPECT_EQ(GameScreen.PointBars[1]->Text, "15 / 20");
}

// A short 30 is refused as a whole: read as zeros it would name map 0 at 0, 0 and switch the
// player off his map, taking everything in view off with him.
TEST_F(WorldWireTest, AShortPlayerPlacedLeavesTheMapAsItWas) {
    EnterPlaying();
    SendWorld(NPC(20, kX + 1, kY, 11));
    ASSERT_TRUE(RunUntil([] { return AwarenessList.Count() == 1; }));
    Tarn_Map* map = CurrentMap;
    const Tarn_Position before = MainChar->Pos;
    TBitStream whole;
    // The full message is written once, and its bytes are then cut to every shorter length.
    Server::PlayerPlaced{static_cast<uint16_t>(map->MapNumber), kX + 2, kY + 2, 3}.Write(whole);
    const std::vector<uint8_t> bytes = whole.ReadAll();
    testing::internal::CaptureStderr();
    // Each prefix from 0 bytes up to one short of the whole is sent as a PlayerPlaced frame, and
    // each must be refused.
    for (size_t size = 0; size < bytes.size(); ++size)
        Server.SendFrame(TypeByte(ServerType::PlayerPlaced), std::vector<uint8_t>(bytes.begin(), bytes.begin() + size));
    // Waiting on speech sent after the cut frames proves they were all handled before the checks.
    SendWorld(Server::ObjectSpeaks{0, "after"});
    ASSERT_TRUE(RunUntil([] { return AwarenessList.At(0)->SpeechBubble != nullptr; }));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("server message 30"), std::string::npos);
    EXPECT_EQ(CurrentMap, map);
    EXPECT_EQ(CurrentMap->MapNumber, map->MapNumber);
    EXPECT_EQ(MainChar->Pos, before);
    // ArrivalPending stays false because no placement took effect.
    EXPECT_FALSE(ArrivalPending);
    EXPECT_EQ(AwarenessList.At(0)->Pos.Map, map) << "the NPC in view stays on the map";
}
