// The player's own character driven by keys and clicks, against the scripted server pass by
// pass: what is predicted on screen and which requests reach the server, in which order.

#include "client/chat/ChatArea.h"
#include "client/features/actions/PlayerActions.h"
#include "client/features/talk/Talk.h"
#include "client/hud/GameWindows.h"
#include "client/player/CharacterState.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "content/Content.h"
#include "platform/platform.h"
#include "protocol/action_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace actions;

using namespace ingametest;
namespace C = Protocol::Client;
using Platform::VK_CONTROL;
using Platform::VK_DOWN;
using Platform::VK_F1;
using Platform::VK_MENU;
using Platform::VK_RIGHT;
using Platform::VK_UP;

namespace {

// The player's tile at the start of each test; walk, click and placement checks give positions
// relative to it.
constexpr int kX = ws::kCentre, kY = ws::kCentre;
// Spell numbers put in the slots; only kSmallThunder needs a target.
constexpr int kSelfHeal = 3, kSmallThunder = 1;

// Given to AllSent<C::CastSpell> through C::SpellNeedsTarget, so sent casts of spell 1 are read
// with a target and others without; the self-heal cast has no At.
bool SpellNeedsTarget(uint8_t spell) { return spell == kSmallThunder; }

class PlayerActionsTest : public InGameTest {
protected:
    // The keys' commands go out through the chat entry's submit, which the chat sending owns.
    std::vector<const TClientModule*> Features() const override {
        return {&actions::ActionsFeature, &talk::TalkFeature};
    }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
        // A fatal failure in EnterPlaying stops here; otherwise Settle and the clear leave each
        // test with no earlier request recorded.
        if (HasFatalFailure()) return;
        Settle();
        Server.Received.clear();
    }

    // Hold and Release only change the key's state, and a pass is what lets the game see it. Tap
    // keeps the key down for one pass and up for another, making a short press.
    static void Hold(uint16_t key) { Input::Key(key, true); }
    static void Release(uint16_t key) { Input::Key(key, false); }
    void Tap(uint16_t key) {
        Hold(key);
        Pass();
        Release(key);
        Pass();
    }
    /// n world updates (five passes each).
    void RunUpdates(int n) {
        // Five passes per update, so RunUpdates(6) is 30 passes.
        for (int i = 0; i < n * 5; ++i) Pass();
    }

    void Receive1(const Server::ObjectEntersView& m) {
        SendWorld(m);
        const uint32_t length = MirrorLength;
        // MirrorLength is read right after the send; waiting until the awareness list has that
        // many entries lets a test index AwarenessList.At at once.
        ASSERT_TRUE(RunUntil([length] { return AwarenessList.Count() == static_cast<int>(length); }));
    }

    // Every WalkOrTurn sent since Server.Received was last cleared.
    std::vector<C::WalkOrTurn> Walks() const { return AllSent<C::WalkOrTurn>(); }
};

}  // namespace

// A tap of Right turns from facing 1 to 3 and reports the unchanged tile. Held, Right steps in +y:
// the three walks report kY + 1, kY + 2 and kY + 3, each with a later LoopTick than the one
// before.
TEST_F(PlayerActionsTest, AShortPressTurnsAndAHeldKeyWalksTileAfterTile) {
    ASSERT_EQ(MainChar->Facing(), 1);
    Tap(VK_RIGHT);  // direction 3
    RunUpdates(5);
    ASSERT_EQ(Walks().size(), 1u);
    EXPECT_EQ(Walks()[0].Direction, 3);
    EXPECT_FALSE(Walks()[0].Walk);
    EXPECT_EQ(Walks()[0].X, kX);
    EXPECT_EQ(Walks()[0].Y, kY);
    EXPECT_EQ(MainChar->Pos.Y, kY) << "a turn does not move";
    EXPECT_EQ(MainChar->Facing(), 3);

    Server.Received.clear();
    Hold(VK_RIGHT);
    ASSERT_TRUE(RunUntil([] { return MainChar->Pos.Y == kY + 3; }));
    Release(VK_RIGHT);
    RunUpdates(6);
    const auto walks = Walks();
    // Exactly three: after the release no further step is sent within the six updates, and the
    // character stands still.
    ASSERT_EQ(walks.size(), 3u);
    for (size_t i = 0; i < walks.size(); ++i) {
        EXPECT_TRUE(walks[i].Walk);
        EXPECT_EQ(walks[i].Direction, 3);
        EXPECT_EQ(walks[i].X, kX);
        EXPECT_EQ(walks[i].Y, kY + 1 + static_cast<int>(i)) << "the new position";
        if (i > 0) {
            EXPECT_GT(walks[i].LoopTick, walks[i - 1].LoopTick);
        }
    }
    EXPECT_EQ(MainChar->Pos.Y, kY + 3);
    EXPECT_FALSE(MainChar->Walking);
}

// Down steps in +x, as the warp test shows, and Right steps in +y, so Y reaching kY + 1 means the
// continuation step was taken.
TEST_F(PlayerActionsTest, AHeldKeyThatFacesElsewhereTurnsAndWalksInOneGo) {
    Hold(VK_DOWN);  // facing 1 already: steps at once
    ASSERT_TRUE(RunUntil([] { return MainChar->Walking; }));
    Hold(VK_RIGHT);  // at the step's end the held keys are examined Left, Right, Up, Down: Right wins
    ASSERT_TRUE(RunUntil([] { return MainChar->Pos.Y == kY + 1; }));
    Release(VK_DOWN);
    Release(VK_RIGHT);
    RunUpdates(6);
    const auto walks = Walks();
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[0].Direction, 1);
    EXPECT_EQ(walks[1].Direction, 3);
    EXPECT_TRUE(walks[1].Walk) << "the continuation turns and walks at once";
}

// The unwalkable warp sits one step in +x, where Down leads; walking into it sends UseTile and no
// walk.
TEST_F(PlayerActionsTest, WalkingIntoANonWalkableWarpUsesItOnceASecond) {
    Tarn_Map_Tile& warp = *CurrentMap->Tile(kX + 1, kY);
    warp.Warp = 1;
    warp.Walkable = 0;
    // Every pass waits 25 ms on the headless clock: 32 passes are 0.8 s.
    Hold(VK_DOWN);
    for (int i = 0; i < 32; ++i) Pass();
    Release(VK_DOWN);
    Pass();
    EXPECT_TRUE(Walks().empty());
    const auto uses = AllSent<C::UseTile>();
    ASSERT_EQ(uses.size(), 1u) << "held, but within one second";
    EXPECT_EQ(uses[0], (C::UseTile{ws::kStreetMapNumber, kX + 1, kY}));
    // From the first use, about 32 + 1 + 20 passes at 25 ms each come to roughly 1.3 s, past the
    // one second, so the next tap uses the warp again.
    RunUpdates(4);  // the restart counter runs out with no key held
    Tap(VK_DOWN);
    EXPECT_EQ(AllSent<C::UseTile>().size(), 2u);
    EXPECT_TRUE(Walks().empty());
}

// PlayerPlaced moves the player to kX + 2 and leaves ArrivalPending set until MapComplete. Keys
// send nothing meanwhile, and the first request afterwards carries the placed tile.
TEST_F(PlayerActionsTest, NothingWalksUntilTheServerAcknowledgesAPlacement) {
    Server.Send(Server::PlayerPlaced{ws::kStreetMapNumber, kX + 2, kY, 0});
    ASSERT_TRUE(RunUntil([] { return ArrivalPending; }));
    Tap(VK_DOWN);
    Tap(VK_RIGHT);
    EXPECT_TRUE(Walks().empty());
    Server.Send(Server::MapComplete{});
    ASSERT_TRUE(RunUntil([] { return !ArrivalPending; }));
    Tap(VK_RIGHT);
    ASSERT_EQ(Walks().size(), 1u);
    EXPECT_EQ(Walks()[0].X, kX + 2);
}

// Ctrl is held for 11 updates, so attacks can start 0, 5 and 10 updates in, giving two or three;
// the six further updates let the last one end. With Alt down, a Ctrl tap sends no attack.
TEST_F(PlayerActionsTest, CtrlHeldAttacksAgainAtEachAttacksEndAndAltCtrlDoesNot) {
    Hold(VK_CONTROL);
    RunUpdates(11);
    Release(VK_CONTROL);
    RunUpdates(6);
    const size_t attacks = CountSent(ClientType::Attack);
    EXPECT_GE(attacks, 2u);
    EXPECT_LE(attacks, 3u) << "one attack per five updates";
    EXPECT_FALSE(MainChar->Attacking);

    Server.Received.clear();
    Hold(VK_MENU);
    Tap(VK_CONTROL);
    Release(VK_MENU);
    Settle();
    EXPECT_EQ(CountSent(ClientType::Attack), 0u);
}

// Each pad key is tapped alone, with the requests cleared before it, so it must send exactly one
// emote carrying its number.
TEST_F(PlayerActionsTest, TheNumericPadSendsItsEmotesButNotWhileWalking) {
    // key  emote
    const std::pair<uint16_t, int> pad[] = {{96, 13}, {97, 0},  {98, 7},  {99, 1},  {100, 5}, {101, 3},
                                            {102, 2}, {103, 6}, {104, 4}, {105, 9}, {110, 8}};
    for (const auto& [key, emote] : pad) {
        Server.Received.clear();
        Tap(key);
        Settle();
        const auto sent = AllSent<C::Emote>();
        ASSERT_EQ(sent.size(), 1u) << key;
        EXPECT_EQ(sent[0].Number, emote) << key;
        EXPECT_EQ(MainChar->Emote, nullptr) << "shown only when the server's 32 comes back";
    }
    Server.Received.clear();
    Hold(VK_DOWN);
    ASSERT_TRUE(RunUntil([] { return MainChar->Walking; }));
    // Pressed mid-step, the pad key sends no emote.
    Input::Key(97, true);
    Pass();
    Input::Key(97, false);
    Release(VK_DOWN);
    Settle();
    EXPECT_TRUE(AllSent<C::Emote>().empty());
}

// With no second points, F1 warns and casts nothing. With 20, the second tap falls inside the
// cooldown, so there is one cast, and after AdvanceClock(1100) the third tap casts again.
TEST_F(PlayerActionsTest, SpellKeysWarnWhenBurnedOutAndCastSelfSpellsOncePerCooldown) {
    CharacterState.Spells[0] = kSelfHeal;
    CharacterState.Spells[1] = kSmallThunder;
    CharacterState.SecondPoints = 0;
    Tap(VK_F1);
    ASSERT_NE(InformationBar, nullptr);
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Warning] You're burned out (not enough TP points to cast spell)");
    EXPECT_EQ(CountSent(ClientType::CastSpell), 0u);

    CharacterState.SecondPoints = 20;
    Tap(VK_F1);
    Tap(VK_F1);  // within its 1100 ms
    EXPECT_EQ(CountSent(ClientType::CastSpell), 1u);
    AdvanceClock(1100);
    Tap(VK_F1);
    Settle();
    const auto casts = AllSent<C::CastSpell>(C::SpellNeedsTarget{&SpellNeedsTarget});
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_EQ(casts[1].Spell, kSelfHeal);
    EXPECT_FALSE(casts[1].At.has_value());

    // F2 holds Small Thunder, which needs a target, so a tap selects it and does not cast. A
    // second tap keeps it selected without playing sound 4 again and sends nothing.
    Sounds.clear();
    Tap(VK_F1 + 1);
    Tap(VK_F1 + 1);
    EXPECT_EQ(PlayerActions.SelectedSpell, kSmallThunder);
    EXPECT_EQ(Sounds, std::vector<int>{4}) << "selected once";
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Information] You selected Small Thunder");
    EXPECT_EQ(CountSent(ClientType::CastSpell), 2u);
}

// The selection follows the slots: moving the spell keeps it, forgetting it (forget, reset) ends
// it, so the next click casts nothing.
TEST_F(PlayerActionsTest, ASelectedSpellThatLeavesTheSlotsIsNoLongerCast) {
    CharacterState.Spells[1] = kSmallThunder;
    Receive1(ws::NPCAt(20, 2, 0, 3));
    Tap(VK_F1 + 1);
    ASSERT_EQ(PlayerActions.SelectedSpell, kSmallThunder);
    // Filling slot 5 before emptying slot 1 keeps the spell in some slot throughout, so the
    // selection survives; emptying slot 5 leaves it in none.
    SetSpellSlot(5, kSmallThunder);  // dragged to slot 5: the model fills the target first
    SetSpellSlot(1, 0);
    EXPECT_EQ(PlayerActions.SelectedSpell, kSmallThunder);
    SetSpellSlot(5, 0);  // forgotten
    EXPECT_EQ(PlayerActions.SelectedSpell, 0);
    ClickTile(kX + 2, kY, Input::kLeftButton);
    EXPECT_EQ(CountSent(ClientType::CastSpell), 0u);
}

// A scripted targeted cast: Small Thunder selected, the rat clicked, and the server's answers (92,
// 31 with the spell's effect on the rat, 27) shown on it.
TEST_F(PlayerActionsTest, ACastAtAnNpcShowsItsEffectOnTheTarget) {
    CharacterState.Spells[1] = kSmallThunder;
    CharacterState.SecondPoints = 10;
    Receive1(ws::NPCAt(0, 2, 0, 3));  // a rat two tiles away
    Tap(VK_F1 + 1);
    ClickTile(kX + 2, kY, Input::kLeftButton);
    ASSERT_EQ(CountSent(ClientType::CastSpell), 1u);
    // The server's answers follow: SecondBarChanged with amount 1, the spell's effect graphic on
    // instance 1, then a hit. After two updates the rat must carry the effect, and a 176 by 150
    // crop at (176, 120) must match the golden picture.
    Protocol::Server::SecondBarChanged paid;
    paid.Amount = 1;
    SendWorld(paid);
    SendWorld(
        Protocol::Server::SpellEffect{1, static_cast<uint8_t>(Content::Spell(kSmallThunder)->EffectGraphic), false});
    SendWorld(ws::Hit(1, 6, 4));
    RunUpdates(2);
    const auto* rat = static_cast<const Tarn_NPC*>(AwarenessList.At(0));
    EXPECT_TRUE(rat->SpellEffect) << "the effect runs on the rat";
    DrawFrame();
    EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 176, 120, 176, 150), "small-thunder-on-rat",
                                      "world"));
}

TEST_F(PlayerActionsTest, ARightClickOnAnNpcOverAnItemPicksUpThenTalks) {
    Receive1(ws::ItemAt(1, 1, 1, 1));
    Receive1(ws::NPCAt(20, 1, 1, 3));
    Server.Received.clear();
    ClickTile(kX + 1, kY + 1, Input::kOtherButton);
    // One right click sends the pick-up before the talk, and SentTypes checks that order.
    EXPECT_EQ(SentTypes(), (std::vector<uint8_t>{TypeByte(ClientType::PickUp), TypeByte(ClientType::TalkToNPC)}));
    EXPECT_EQ(AllSent<C::PickUp>()[0], (C::PickUp{ws::kStreetMapNumber, kX + 1, kY + 1}));
}

TEST_F(PlayerActionsTest, ABoardShowsItsTextAndSendsNothing) {
    // With Warp set, the click shows a Tarn_LargeMessageBox and sends no request; the loop
    // searches ControlList for that box.
    Tarn_Map_Tile& board = *CurrentMap->Tile(kX - 3, kY - 2);  // "The house"
    board.Warp = 1;
    ClickTile(kX - 3, kY - 2, Input::kLeftButton);
    EXPECT_TRUE(Server.Received.empty());
    Tarn_LargeMessageBox* box = nullptr;
    for (int i = 0; i < ControlList.Count() && !box; ++i)
        box = dynamic_cast<Tarn_LargeMessageBox*>(ControlList.Items(i));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CaptionLabel->Text, "Information Board");
    EXPECT_EQ(box->TextLines[0]->Text, "The house");
}

TEST_F(PlayerActionsTest, ASelectedSpellIsCastAtTheClickedNpcOrCharacter) {
    CharacterState.Spells[1] = kSmallThunder;
    Receive1(ws::NPCAt(20, 2, 0, 3));
    // One NPC and one character named Mara are received; the NPC's InstanceId is kept to match the
    // first cast.
    Receive1(ws::CharacterAt("Mara", nullptr, true, 0, 2, 3, {}));
    const uint32_t npcId = static_cast<Tarn_NPC*>(AwarenessList.At(0))->InstanceId;
    Tap(VK_F1 + 1);
    ClickTile(kX + 2, kY, Input::kLeftButton);
    AdvanceClock(800);
    Tap(VK_F1 + 1);
    ClickTile(kX, kY + 2, Input::kLeftButton);
    ClickTile(kX, kY + 2, Input::kLeftButton);  // the selection was used up
    const auto casts = AllSent<C::CastSpell>(C::SpellNeedsTarget{&SpellNeedsTarget});
    ASSERT_EQ(casts.size(), 2u);
    // The NPC target is sent by instance id and the character target by name.
    ASSERT_TRUE(casts[0].At.has_value());
    EXPECT_TRUE(casts[0].At->AtNPC);
    EXPECT_EQ(casts[0].At->InstanceId, npcId);
    ASSERT_TRUE(casts[1].At.has_value());
    EXPECT_FALSE(casts[1].At->AtNPC);
    EXPECT_EQ(casts[1].At->Name, "Mara");
    EXPECT_EQ(PlayerActions.SelectedSpell, 0);
}

TEST_F(PlayerActionsTest, AClickOnAnEmptyTileStandsASittingPlayerUp) {
    ClickTile(kX + 1, kY, Input::kLeftButton);
    EXPECT_EQ(CountSent(ClientType::SitOrStand), 0u) << "standing: nothing";
    // The server's SitOrStand makes the player sit; only then does a click on an empty tile send
    // one.
    Server.Send(Server::SitOrStand{0, 2}, Widths());
    ASSERT_TRUE(RunUntil([] { return MainChar->Sitting; }));
    ClickTile(kX + 1, kY, Input::kLeftButton);
    EXPECT_EQ(CountSent(ClientType::SitOrStand), 1u);
    Tap(122);  // F11 stands only from frame 9 or 0; this is frame 8
    EXPECT_EQ(CountSent(ClientType::SitOrStand), 1u);
}

// The grabbed point stays under the pointer: pressing at (x0 + 20, y0) and moving to (x0 + 10, y0
// + 30) shifts the map by -10 and +30. Dragged toward (2000, 2000), it stops with the grabbed
// point at x 639 and the map at y 307, and after the release a move to (0, 0) leaves it there.
TEST_F(PlayerActionsTest, TheMiniMapIsDraggedAndStaysInView) {
    MiniMapAllowed = true;
    const int x0 = MiniMapX, y0 = MiniMapY;
    Input::Mouse(Input::kMouseDown, x0 + 20, y0, Input::kLeftButton);
    Input::Mouse(Input::kMouseMove, x0 + 10, y0 + 30, Input::kNoButton);
    Pass();
    EXPECT_EQ(MiniMapX, x0 - 10);
    EXPECT_EQ(MiniMapY, y0 + 30);
    Input::Mouse(Input::kMouseMove, 2000, 2000, Input::kNoButton);
    Input::Mouse(Input::kMouseUp, 2000, 2000, Input::kLeftButton);
    Input::Mouse(Input::kMouseMove, 0, 0, Input::kNoButton);
    Pass();
    EXPECT_EQ(MiniMapX + 20, 639);
    EXPECT_EQ(MiniMapY, 307);
    EXPECT_TRUE(Server.Received.empty());
}

TEST_F(PlayerActionsTest, ABoardOfTwoHundredCharactersFitsItsWindow) {
    const std::string text =
        "The town board: the market opens at dawn, the mill needs two hands for the harvest, a grey wolf was "
        "seen near the east gate, and the well by the square is safe to drink again. Ask Marta for bread!!!!!";
    ASSERT_EQ(text.size(), 200u);
    Tarn_Map_Tile& board = *CurrentMap->Tile(kX - 3, kY - 2);
    board.Warp = 1;
    *board.Text = text;
    ClickTile(kX - 3, kY - 2, Input::kLeftButton);
    // The screen is cleared and the world and every control are drawn, so the 320 by 210 crop at
    // (160, 50) can be compared.
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    // The window over the view; the interface around it shows the wall clock.
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 160, 50, 320, 210), "information-board", "world"));
}

TEST_F(PlayerActionsTest, KeysWithoutASpellSendTheTileCommandAndTabStartsAGlobalMessage) {
    // F7 has no spell, so it sends its tile command as one request and leaves the entry empty; F8
    // to F10 send nothing here.
    Tap(VK_F1 + 6);  // F7: "$s x", as if typed
    EXPECT_EQ(Server.Received.size(), 1u);
    EXPECT_TRUE(ChatArea.Entry->Text.empty());
    Server.Received.clear();
    for (int f = 7; f <= 9; ++f) Tap(static_cast<uint16_t>(VK_F1 + f));  // F8..F10: the item hotkeys' keys
    Hold(VK_MENU);
    Tap(Platform::VK_TAB);  // with Alt: nothing
    Release(VK_MENU);
    Pass();
    EXPECT_TRUE(Server.Received.empty());
    EXPECT_TRUE(ChatArea.Entry->Text.empty());
    // Without Alt, Tab puts "~" into the empty entry.
    Tap(Platform::VK_TAB);
    EXPECT_EQ(ChatArea.Entry->Text, "~");
}

// Stand-in windows of the registry: what they are decides what the game screen's keys do.
TEST_F(PlayerActionsTest, AWindowHoldingTheInputStopsWalkingAndOneBlockingTabKeepsTheEntryEmpty) {
    // Joining a window whose kind has HoldsInput makes InputIsFree false and stops walking;
    // deleting the control lets keys walk again.
    auto* holding = new Tarn_BlankLabel();
    TGameWindowKind holds;
    holds.HoldsInput = true;
    JoinGameWindows(holding, holds);
    EXPECT_FALSE(InputIsFree());
    Tap(VK_DOWN);
    EXPECT_TRUE(AllSent<C::WalkOrTurn>().empty());
    delete holding;
    EXPECT_TRUE(InputIsFree());
    Tap(VK_DOWN);
    EXPECT_EQ(AllSent<C::WalkOrTurn>().size(), 1u);

    // Two windows have BlocksTab: Tab stays blocked while either remains, and it prefills only
    // once both are deleted.
    TGameWindowKind blocksTab;
    blocksTab.BlocksTab = true;
    auto* first = new Tarn_BlankLabel();
    auto* second = new Tarn_BlankLabel();
    JoinGameWindows(first, blocksTab);
    JoinGameWindows(second, blocksTab);
    EXPECT_TRUE(InputIsFree()) << "blocking Tab does not hold the input";
    Tap(Platform::VK_TAB);
    delete first;
    Tap(Platform::VK_TAB);
    EXPECT_TRUE(ChatArea.Entry->Text.empty()) << "blocked while any of them is open";
    delete second;
    Tap(Platform::VK_TAB);
    EXPECT_EQ(ChatArea.Entry->Text, "~");
}

TEST_F(PlayerActionsTest, ALostConnectionClosesTheWindowsThatAskForIt) {
    TGameWindowKind asks;
    asks.ClosesOnLostConnection = true;
    auto* trade = new Tarn_BlankLabel();
    auto* paperdoll = new Tarn_BlankLabel();
    // Kill checks are taken before the close, so Killed can still be read after a control is gone;
    // each is released at the end.
    Tarn_KillCheck* tradeCheck = trade->Reference();
    Tarn_KillCheck* paperdollCheck = paperdoll->Reference();
    JoinGameWindows(trade, asks);
    // Joined with the default kind, which does not close on a lost connection.
    JoinGameWindows(paperdoll);
    Server.CloseClient();
    EXPECT_TRUE(RunUntil([tradeCheck] { return tradeCheck->Killed; }));
    EXPECT_FALSE(paperdollCheck->Killed) << "it stays until the game is left";
    EXPECT_EQ(OpenGameWindowCount(), 1);
    ReleaseKillCheck(tradeCheck);
    ReleaseKillCheck(paperdollCheck);
}

// A second click within a second sends no UseTile; after AdvanceClock(1000), a third click does.
TEST_F(PlayerActionsTest, TwoClicksOnAWarpWithinASecondUseItOnce) {
    Tarn_Map_Tile& warp = *CurrentMap->Tile(kX + 2, kY);
    warp.Warp = 1;
    ClickTile(kX + 2, kY, Input::kLeftButton);
    ClickTile(kX + 2, kY, Input::kLeftButton);
    EXPECT_EQ(AllSent<C::UseTile>(), (std::vector<C::UseTile>{{ws::kStreetMapNumber, kX + 2, kY}}));
    AdvanceClock(1000);
    ClickTile(kX + 2, kY, Input::kLeftButton);
    EXPECT_EQ(AllSent<C::UseTile>().size(), 2u);
}
