// The world over the wire: bots that read every message exactly as the client does, through
// their own awareness lists.

#include "BotFixture.h"

#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/inventory_messages.h"

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;

class BotTest : public BotFixture {};

// The type byte of every frame the bot saw, in arrival order, so that whole sequences can be
// compared.
std::vector<uint8_t> Types(const TBot& bot) {
    std::vector<uint8_t> types;
    for (const auto& s : bot.Seen) types.push_back(s.Type);
    return types;
}

TEST_F(BotTest, EnteringRunsTheMapExchangeThenShowsTheView) {
    TBot& a = Enter("Alice", 5, 5);
    std::vector<uint8_t> types = Types(a);
    // 44, 45, 12, 113, 30, 46, then after 18: the view, the area, the music, the greeting.
    std::vector<uint8_t> expected = {44, 45, 12, 113, 30, 46, 14, 14, 14, 111, 43, 18};
    ASSERT_EQ(types, expected);
    EXPECT_EQ(a.Mirror.List.size(), 3u);
    EXPECT_EQ(a.Mirror.List[1].Name, "Marta");
    EXPECT_EQ(a.LastAs<S::AreaEntered>()->Name, "the west field");
    EXPECT_EQ(a.LastAs<S::Music>()->Number, 2);
    // Bruno entering later must appear in Alice's list and Alice in his, so both sides learn of a
    // newcomer.
    TBot& b = Enter("Bruno", 6, 7);
    EXPECT_TRUE(a.Lists("pc:Bruno"));
    EXPECT_TRUE(b.Lists("pc:Alice"));
    ExpectClean();
}

TEST_F(BotTest, WalkingIsSeenAndRefusalsAreCorrected) {
    TBot& a = Enter("Alice", 5, 5);
    TBot& b = Enter("Bruno", 5, 9);
    // Direction 3 adds one to y. Bruno, at (5, 9), must see the move as a single step by pc:Alice.
    Step(a, 3);
    const SeenMessage* moved = b.Last(ServerType::ObjectMoved);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Subject, "pc:Alice");
    EXPECT_TRUE(std::get<S::ObjectMoved>(moved->Message).OneStep);
    Run(500);
    Step(a, 1);  // (6, 6): free
    Run(500);
    // Direction 2 takes one from y. The refused step places Alice back at (6, 6), and a map
    // completion is the last frame she receives.
    Step(a, 2);  // (6, 5): the wall
    auto placed = a.LastAs<S::PlayerPlaced>();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->X, 6);
    EXPECT_EQ(placed->Y, 6);
    EXPECT_EQ(a.Seen.back().Type, TypeByte(ServerType::MapComplete));
    ExpectClean();
}

// Carla starts 25 rows below Alice. Fourteen steps towards lower y bring her into Alice's list
// while the others chat and emote, and fourteen back take her out again. ExpectClean then checks
// that every list still matches the world's views.
TEST_F(BotTest, AThirdBotComingAndGoingKeepsEveryListAligned) {
    TBot& a = Enter("Alice", 3, 2);
    TBot& b = Enter("Bruno", 3, 8);
    TBot& c = Enter("Carla", 3, 27);
    for (int i = 0; i < 14; ++i) {
        Run(500);
        Step(c, 2);
        a.Send(C::ChatText{"step " + std::to_string(i)});
        b.Send(C::Emote{static_cast<uint8_t>(i % 10)});
        Run(600);
    }
    EXPECT_TRUE(a.Lists("pc:Carla"));
    for (int i = 0; i < 14; ++i) {
        Run(500);
        Step(c, 3);
    }
    EXPECT_FALSE(a.Lists("pc:Carla"));
    // Carla must have heard the chat at least once while she was close to Alice.
    EXPECT_GT(c.Count(ServerType::ObjectSpeaks), 0);
    ExpectClean();
}

TEST_F(BotTest, ChatReachesTheRightEars) {
    TBot& a = Enter("Alice", 3, 3);
    TBot& b = Enter("Bruno", 5, 5);
    TBot& far = Enter("Farah", 3, 28);
    a.Send(C::ChatText{"hello"});
    // A '~' text reaches every player on channel 1, Farah included. A '!' text whispers to the
    // named player, and the name matches regardless of case, as "fARAH" shows. An unknown name is
    // answered to the sender.
    a.Send(C::ChatText{"~everyone"});
    a.Send(C::ChatText{"!fARAH psst"});
    a.Send(C::ChatText{"!Nobody psst"});
    PumpAll();
    auto said = b.Last(ServerType::ObjectSpeaks);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->Subject, "pc:Alice");
    EXPECT_EQ(std::get<S::ObjectSpeaks>(said->Message).Text, "hello");
    // The speaker receives no ObjectSpeaks for her own line, and Farah at y 28 receives none at
    // all.
    EXPECT_EQ(a.Count(ServerType::ObjectSpeaks), 0);
    EXPECT_EQ(far.Count(ServerType::ObjectSpeaks), 0);
    for (const TBot* bot : {&b, &far}) {
        auto shout = bot->LastAs<S::ChannelChat>();
        ASSERT_TRUE(shout);
        EXPECT_EQ(shout->Channel, 1);
        EXPECT_EQ(shout->Name, "Alice");
        EXPECT_EQ(shout->Text, "everyone");
    }
    EXPECT_EQ(far.LastAs<S::WhisperReceived>()->Text, "psst");
    auto failed = a.LastAs<S::WhisperNotDelivered>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Name, "Nobody");
    EXPECT_EQ(failed->Reason, 0);
    ExpectClean();
}

TEST_F(BotTest, AKillSendsTheKillingHitAndTheRemovalTogetherThenExperienceAndLoot) {
    TBot& a = Enter("Alice", 9, 4);
    TBot& b = Enter("Bruno", 9, 6);
    // A turn, with Walk false, to direction 1 at her own tile; only the facing changes before the
    // attacks.
    C::WalkOrTurn face{1, false, 9, 4, ++a.LoopTick};
    a.Send(face);
    PumpAll();
    // Attacks repeat until Bruno's mirror drops npc:1, so the number of rounds depends on the
    // creature and the attack timing.
    while (b.Lists("npc:1")) {
        a.Send(C::Attack{++a.LoopTick});
        PumpAll();
        Run(500);
    }
    // For each bot, the killing hit (health level -1) must be directly followed in Seen by the
    // removal of npc:1, with nothing in between.
    for (TBot* bot : {&a, &b}) {
        const auto& seen = bot->Seen;
        auto kill = std::find_if(seen.begin(), seen.end(), [](const SeenMessage& s) {
            auto* hit = std::get_if<S::HitPointsChanged>(&s.Message);
            return hit && hit->HealthLevel == -1;
        });
        ASSERT_NE(kill, seen.end()) << bot->Name;
        EXPECT_EQ(kill->Subject, "npc:1");
        ASSERT_NE(kill + 1, seen.end());
        EXPECT_EQ((kill + 1)->Type, TypeByte(ServerType::ObjectDisappears));
        EXPECT_EQ((kill + 1)->Subject, "npc:1");
    }
    EXPECT_EQ(a.LastAs<S::ExperienceGained>()->Amount, 800u);
    EXPECT_EQ(b.Last(ServerType::Emote)->Subject, "pc:Alice");
    // Alice's own mirror reports her emote with the subject "me", while Bruno sees "pc:Alice".
    EXPECT_EQ(a.Last(ServerType::Emote)->Subject, "me");
    EXPECT_EQ(a.LastAs<S::OwnStatusValues>()->MaxHitPoints, 40);
    auto loot = a.All(ServerType::ItemDropped);
    ASSERT_EQ(loot.size(), 2u);
    EXPECT_TRUE(std::get<S::ItemDropped>(loot[0]->Message).YourDrop);
    EXPECT_TRUE(std::get<S::ItemDropped>(loot[0]->Message).ByNPC);
    // Bruno may not take Alice's loot for 30 seconds; he is told whose it is.
    C::WalkOrTurn walk{1, true, 10, 6, ++b.LoopTick};
    b.Send(walk);
    b.Send(C::PickUp{5, 10, 4});
    PumpAll();
    TPlayer& bruno = PlayerOf(b);
    ASSERT_EQ(bruno.X, 10);
    Run(500);
    C::WalkOrTurn up{2, true, 10, 5, ++b.LoopTick};
    b.Send(up);
    b.Send(C::PickUp{5, 10, 4});
    PumpAll();
    auto refused = b.Last(ServerType::PickUpRefused);
    ASSERT_TRUE(refused);
    EXPECT_EQ(std::get<S::PickUpRefused>(refused->Message).Reason, 1);
    EXPECT_EQ(refused->Subject, "pc:Alice");
    // Once 30 seconds have passed, the same request succeeds.
    Run(30000);
    b.Send(C::PickUp{5, 10, 4});
    PumpAll();
    EXPECT_TRUE(b.LastAs<S::PickedUp>());
    ExpectClean();
}

TEST_F(BotTest, ACreatureChasesAndHitsABotThatDiesAndRespawns) {
    TBot& c = Enter("Carla", 25, 22);
    // With only 3 hit points, Carla is killed within the six seconds. Three seconds later she is
    // placed again at x 5, with 30 hit points and on the map.
    PlayerOf(c).Character.HitPoints = 3;
    Run(6000);
    auto hits = c.All(ServerType::HitPointsChanged);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front()->Subject, "me");
    EXPECT_TRUE(c.Count(ServerType::ObjectAttacks) > 0);
    EXPECT_EQ(c.LastAs<S::SoundEffect>()->Number, 90);
    bool killed = false;
    for (auto* h : hits)
        killed = killed || std::get<S::HitPointsChanged>(h->Message).HealthLevel == -1;
    EXPECT_TRUE(killed);
    Run(3000);
    auto placed = c.LastAs<S::PlayerPlaced>();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->X, 5);
    EXPECT_EQ(PlayerOf(c).Character.HitPoints, 30);
    EXPECT_TRUE(PlayerOf(c).OnMap);
    ExpectClean();
}

TEST_F(BotTest, DoorsWarpsAndGatedEntrances) {
    TBot& a = Enter("Alice", 10, 11);
    // Using the door at (10, 10) from (10, 11) opens it, and the next step in direction 2 moves
    // onto it at y 10.
    a.Send(C::UseTile{5, 10, 10});
    PumpAll();
    auto door = a.LastAs<S::DoorsOpen>();
    ASSERT_TRUE(door);
    EXPECT_EQ(door->X, 10);
    Step(a, 2);
    EXPECT_EQ(PlayerOf(a).Y, 10);
    // To the meadow and back through the map exchange.
    TBot& b = Enter("Bruno", 28, 5);
    // The warp at (29, 5) takes Bruno through the map exchange to map 6, where his mirror's list
    // starts empty. The warp at (0, 1) there brings him back to x 28.
    b.Send(C::UseTile{5, 29, 5});
    PumpAll();
    EXPECT_EQ(b.Mirror.Map, 6);
    EXPECT_TRUE(b.Mirror.List.empty());
    Run(1000);
    b.Send(C::UseTile{6, 0, 1});
    PumpAll();
    EXPECT_EQ(b.Mirror.Map, 5);
    EXPECT_EQ(PlayerOf(b).X, 28);
    // Level 1 at a level 5 entrance.
    TBot& c = Enter("Carla", 20, 19);
    // Carla, who is level 1, is refused the entrance at (20, 20), and the answer carries its
    // required level, 5.
    c.Send(C::UseTile{5, 20, 20});
    PumpAll();
    auto refused = c.LastAs<S::EntranceRefused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Level, 5);
    ExpectClean();
}

TEST_F(BotTest, ARelogRightAfterLeavingSeesTheNewPosition) {
    TBot& a = Enter("Alice", 3, 5);
    Step(a, 3);
    Run(500);
    Step(a, 3);
    // Two steps in direction 3 from y 5 must be stored as y 7 by the time the account logs in
    // again.
    Bots.clear();  // the connection ends; the session saves before it lets go of the account
    auto again = LoggedIn("Aliceacct", "secret42");
    auto characters = Server->Store().ListCharacters(Server->Store().FindAccount("Aliceacct")->Id);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].Y, 7);
}

TEST_F(BotTest, MalformedBodiesCloseWellFormedOddRequestsDoNot) {
    TBot& a = Enter("Alice", 5, 5);
    // Requests that decode but name nothing real leave the session open. The one-byte WalkOrTurn
    // body then fails to decode and closes it.
    a.Send(C::UseTile{900, 1000, 1000});  // a foreign map, outside: nothing
    a.Send(C::TalkToNPC{123456});         // nobody
    a.Send(C::PickUp{5, 1000, 1000});     // refused
    PumpAll();
    EXPECT_EQ(a.LastAs<S::PickUpRefused>()->Reason, 0);
    EXPECT_FALSE(a.Closed());
    a.Connection->End.SendRaw(TypeByte(Protocol::ClientType::WalkOrTurn), {0x01});
    PumpAll();
    EXPECT_TRUE(a.Closed());
}

TEST_F(BotTest, AClientThatFloodsWhileBeingCorrectedIsClosed) {
    TBot& a = Enter("Alice", 5, 5);
    a.AnswerMapComplete = false;
    // Because arrival is never confirmed, 199 emotes leave the session open, and one of the next
    // five closes it with "flooding".
    Step(a, 1);  // the wall: corrected, and the bot never says it arrived
    for (int i = 0; i < 199; ++i) a.Send(C::Emote{1});
    PumpAll();
    EXPECT_FALSE(a.Closed());
    for (int i = 0; i < 5; ++i) a.Send(C::Emote{1});
    PumpAll();
    EXPECT_TRUE(a.Closed());
    EXPECT_EQ(a.Connection->Session->CloseReason(), "flooding");
}

}  // namespace
}  // namespace WorldTest

namespace WorldTest {
namespace {

TEST_F(BotTest, AClientThatStopsReadingMeetsTheOutputLimit) {
    // Staff announcements are the one chat the world's flood limit lets through in a burst.
    TBot& talker = Enter("Talker", 3, 3, 5, true);
    TBot& deaf = Enter("Deafened", 3, 20);
    // The deafened client's socket is never read from again while the talker announces.
    ServerTest::Peer& ear = *deaf.Connection;
    std::string shout = "@" + std::string(123, 'x');
    // Each round advances 100 ms without a tick, sends one announcement, and hands the talker's
    // bytes straight to its session. The talker's own output is thrown away, so only the deafened
    // session piles up unread data. The loop ends when that session closes, or after 60000 rounds.
    for (int i = 0; i < 60000 && !ear.Session->IsClosing(); ++i) {
        Advance(100);  // no tick, so nobody times out: the chat's pace, however long it takes
        talker.Connection->End.Send(C::ChatText{shout});
        {
            std::vector<uint8_t> bytes;
            bytes.swap(talker.Connection->End.Outgoing);
            talker.Connection->Session->Receive(bytes.data(), bytes.size());
            talker.Connection->Session->Outgoing().clear();
        }
    }
    EXPECT_TRUE(ear.Session->IsClosing());
    EXPECT_EQ(ear.Session->CloseReason(), "not reading what it is sent");
    EXPECT_FALSE(talker.Closed());
}

}  // namespace
}  // namespace WorldTest

namespace WorldTest {
namespace {

// Staff are accounts the operator marked: a character named like one of them (or like its
// account) is no one special.
TEST_F(BotTest, StaffRightsBelongToTheMarkedAccountNotToAName) {
    // The impostor's character name equals Keeper's account name, yet its '@' and '$w' texts get
    // "Unknown command." on channel 5, and it stays at x 5.
    TBot& keeper = Enter("Keeper", 3, 3, 5, true);
    TBot& impostor = Enter("Keeperacct", 5, 5);
    auto lastChannel = [](const TBot& bot) { return bot.LastAs<S::ChannelChat>(); };

    impostor.Send(C::ChatText{"@free gold at the gate"});
    impostor.Send(C::ChatText{"$w 5 20 8"});
    PumpAll();
    ASSERT_TRUE(lastChannel(impostor));
    EXPECT_EQ(lastChannel(impostor)->Channel, 5);
    EXPECT_EQ(lastChannel(impostor)->Text, "Unknown command.");
    // Keeper must not have received the impostor's text as an announcement on channel 4.
    EXPECT_NE(lastChannel(keeper)->Channel, 4);
    EXPECT_EQ(PlayerOf(impostor).X, 5);

    // Only the marked account's announcement arrives on channel 4, and only its warp moves a
    // player, here to (20, 8).
    keeper.Send(C::ChatText{"@The gate closes at dusk."});
    keeper.Send(C::ChatText{"$w 5 20 8"});
    PumpAll();
    ASSERT_TRUE(lastChannel(impostor));
    EXPECT_EQ(lastChannel(impostor)->Channel, 4);
    EXPECT_EQ(lastChannel(impostor)->Text, "The gate closes at dusk.");
    EXPECT_EQ(PlayerOf(keeper).X, 20);
    EXPECT_EQ(PlayerOf(keeper).Y, 8);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
