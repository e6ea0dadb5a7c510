// The world messages' effects on the world model, handler by handler: what moves, turns, jumps,
// dies, sits, opens and warns, and the bad values the server must not be able to crash or
// misalign the awareness list with.

#include "client/player/Player.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/WorldUpdates.h"
#include "support/GameWorldFixture.h"

using namespace worldtest;
namespace S = Protocol::Server;

namespace {

// SetUp builds a 20 by 20 map numbered 3 with the main character at 10, 10, then sends both chat
// callbacks into ChatLines so tests can compare the exact text the handlers produced.
class WorldUpdatesTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CurrentNPCIDBits = 9;
        // The number 3 matters to the placement tests: a PlayerPlaced naming CurrentMap->MapNumber
        // counts as the same map, and any other number counts as a switch.
        MakeMap(20, 20).MapNumber = 3;
        MakeMainChar(10, 10, 1);
        FollowPlayerModel();
        // A spoken line is stored as "name: text", so a check compares against strings such as
        // "Mara: Hello there".
        WorldChat.CharacterSpoke = [this](const std::string& name, const std::string& text) {
            ChatLines.push_back(name + ": " + text);
        };
        // System lines are stored with their kind first, so kind 18 with "The Old Mill" becomes
        // "18 The Old Mill".
        WorldChat.SystemLine = [this](const std::string& text, int kind) {
            ChatLines.push_back(std::to_string(kind) + " " + text);
        };
    }

    // Builds a relative move: with the flag true the handler steps the object one tile in
    // direction and ignores the zero coordinates.
    static S::ObjectMoved Step(int index, int direction) {
        return {static_cast<uint32_t>(index), true, 0, 0, static_cast<uint8_t>(direction)};
    }
    // Builds an absolute move: with the flag false the handler receives the tile x, y and the
    // facing, and decides between a turn, a step and a jump.
    static S::ObjectMoved Jump(int index, int x, int y, int direction) {
        return {static_cast<uint32_t>(index), false, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                static_cast<uint8_t>(direction)};
    }
    // Splits a signed amount into a sign flag and a magnitude. Negating through int64_t avoids
    // overflow on INT_MIN. For example, -12 gives Negative true and Amount 12.
    static S::HitPointsChanged Hit(int object, int amount, int level) {
        S::HitPointsChanged m;
        m.Object = static_cast<uint32_t>(object);
        m.Negative = amount < 0;
        m.Amount = static_cast<uint32_t>(amount < 0 ? -static_cast<int64_t>(amount) : amount);
        m.HealthLevel = static_cast<int8_t>(level);
        return m;
    }
    // Each call appends one more entering character to the awareness list at tile x, y with the
    // given posture.
    static S::ObjectEntersView Character(int x, int y, int posture) {
        S::EnteringCharacter pc;
        pc.Name = "Mara";
        pc.X = static_cast<uint16_t>(x);
        pc.Y = static_cast<uint16_t>(y);
        pc.Posture = static_cast<uint8_t>(posture);
        return {pc};
    }

    // Holds every chat and system line the handlers emit, in order.
    std::vector<std::string> ChatLines;
};

}  // namespace

// One PC goes through the three outcomes of an absolute move. Its own tile only turns it. The
// neighbour in its direction walks it. Anything farther puts it there at once.
TEST_F(WorldUpdatesTest, CharactersStepTurnAndJumpAsTheServerSays) {
    // This is the first object added, so it is awareness index 0, which the moves below address.
    Tarn_PC& pc = AddPC("Mara", 5, 5, 3);
    HandleObjectMoved(Step(0, 1));  // one step towards larger x
    EXPECT_EQ(pc.Pos.X, 6);
    // PrevPos keeps the tile it left, so the walk animates from x 5 to x 6.
    EXPECT_EQ(pc.PrevPos.X, 5);
    EXPECT_TRUE(pc.Walking);
    EXPECT_EQ(pc.Facing(), 1);

    HandleObjectMoved(Jump(0, 6, 5, 2));  // its own tile: turns and stops
    EXPECT_FALSE(pc.Walking);
    EXPECT_EQ(pc.Facing(), 2);
    EXPECT_EQ(pc.PrevPos, pc.Pos);

    HandleObjectMoved(Jump(0, 6, 4, 2));  // the neighbour in its direction: a walk step
    EXPECT_TRUE(pc.Walking);
    EXPECT_EQ(pc.Pos.Y, 4);

    // The attack started here has to end when the jump puts the PC on the far tile, along with the
    // walk.
    pc.StartAttack();
    HandleObjectMoved(Jump(0, 8, 4, 3));  // two tiles away: there at once, no animation
    EXPECT_EQ(pc.Pos, (Tarn_Position{CurrentMap, 8, 4}));
    EXPECT_EQ(pc.PrevPos, pc.Pos);
    EXPECT_FALSE(pc.Walking);
    EXPECT_FALSE(pc.Attacking);
    EXPECT_EQ(pc.Facing(), 3);
}

// An NPC follows the same rules. A neighbour that does not lie in the direction the server gives
// is reached by placing the NPC, not by walking it.
TEST_F(WorldUpdatesTest, NpcsTurnStepOrJumpAndOneThatDisagreesLandsOnTheNamedTile) {
    Tarn_NPC& npc = AddNPC(20, 5, 5, 3);
    // Its own tile 5, 5 with direction 4 only turns it.
    HandleObjectMoved(Jump(0, 5, 5, 4));
    EXPECT_EQ(npc.Facing(), 4);
    EXPECT_FALSE(npc.Walking);

    HandleObjectMoved(Jump(0, 5, 6, 3));  // one tile in its direction: a walk
    EXPECT_TRUE(npc.Walking);
    EXPECT_EQ(npc.PrevPos.Y, 5);
    EXPECT_EQ(npc.Pos.Y, 6);

    // The neighbour in x, but the server says it faces 2: it stands on that tile, facing 2,
    // without walking across the wrong way.
    HandleObjectMoved(Jump(0, 6, 6, 2));
    EXPECT_EQ(npc.Pos, (Tarn_Position{CurrentMap, 6, 6}));
    EXPECT_EQ(npc.Facing(), 2);
    EXPECT_FALSE(npc.Walking);

    // This target is three tiles away on each axis from 6, 6, so it jumps, and PrevPos is set
    // equal to Pos.
    HandleObjectMoved(Jump(0, 9, 9, 1));
    EXPECT_EQ(npc.Pos, (Tarn_Position{CurrentMap, 9, 9}));
    EXPECT_EQ(npc.PrevPos, npc.Pos);

    HandleObjectMoved(Jump(0, 25, 9, 1));  // outside the map: refused, still listed
    EXPECT_EQ(npc.Pos.X, 9);
    // The refused move neither drops nor shifts the NPC, so index 0 still names it.
    EXPECT_EQ(AwarenessList.At(0), &npc);
}

// Four characters enter one after another, and each is checked as the newest list entry. The item
// then lands at index 4.
TEST_F(WorldUpdatesTest, EnteringCharactersTakeTheirPostureAndItemsTheirLongAmount) {
    // posture  frame  sitting
    const struct {
        int Posture, Frame;
        bool Sitting;
    } cases[] = {{0, 0, false}, {1, 9, true}, {2, 8, true}, {3, 8, true}};
    for (const auto& c : cases) {
        HandleObjectEntersView(Character(3, 3, c.Posture));
        // Each entry appends, so the character just entered is the last one in the list.
        const auto* pc = static_cast<Tarn_PC*>(AwarenessList.At(AwarenessList.Count() - 1));
        EXPECT_EQ(pc->Frame(), c.Frame) << c.Posture;
        EXPECT_EQ(pc->Sitting, c.Sitting) << c.Posture;
    }
    // The item has amount 16000000, which is past 16 bits and has to arrive whole.
    HandleObjectEntersView({S::EnteringItem{0, 16000000, 4, 4}});
    EXPECT_EQ(static_cast<Tarn_Item*>(AwarenessList.At(4))->Amount, 16000000u);
}

// HitPointsChanged names an object number, where 0 is the main character and n is list index n-1.
// So kept, killed and other are objects 1, 2 and 3.
TEST_F(WorldUpdatesTest, HitPointsKeepAnEmptyBarKillHealAndClampMainCharsText) {
    Tarn_NPC& kept = AddNPC(20, 3, 3);
    Tarn_NPC& killed = AddNPC(20, 4, 4);
    Tarn_PC& other = AddPC("Olaf", 5, 5);
    int refreshed = 0;
    // PointsChanged notifications are counted, to show at the end that only the main character's
    // hits fire them.
    PointsChanged.Subscribe([&refreshed] { ++refreshed; });

    // Health level 0 still creates a bar at level 0 and does not kill. Only level -1 marks an NPC
    // as dying.
    HandleHitPointsChanged(Hit(1, 4, 0));
    ASSERT_NE(kept.HPBar, nullptr);
    EXPECT_EQ(kept.HPBar->Level, 0);
    EXPECT_FALSE(kept.Dying);

    HandleHitPointsChanged(Hit(2, 40, -1));
    EXPECT_TRUE(killed.Dying);

    // A negative amount is healing. Amount 12 with Negative set shows a healing number "12" above
    // the PC.
    HandleHitPointsChanged(Hit(3, -12, 9));
    ASSERT_EQ(other.DamageNumbers.size(), 1u);
    EXPECT_TRUE(other.DamageNumbers[0]->Healing);
    EXPECT_EQ(other.DamageNumbers[0]->First, "12");

    // The main character starts at 20 of 30 hit points, so both clamps below are visible.
    CharacterState.HitPoints = 20;
    CharacterState.MaxHitPoints = 30;
    HandleHitPointsChanged(Hit(0, (1 << 24) + 126, 0));  // the largest amount: no wrap
    // Subtracting 16777342 from 20 stops at 0 instead of wrapping. The same amount healed next
    // stops at the maximum of 30.
    EXPECT_EQ(CharacterState.HitPointText, "0 / 30");
    HandleHitPointsChanged(Hit(0, -((1 << 24) + 126), 15));
    EXPECT_EQ(CharacterState.HitPointText, "30 / 30");
    EXPECT_EQ(refreshed, 2);  // MainChar's own points only
}

// The killed NPC at index 0 fades away over updates. Its slot stays as null until the server's own
// removal, so the PC behind it keeps index 1 until then.
TEST_F(WorldUpdatesTest, AKilledNpcThatFadesBeforeItsRemovalLeavesTheListAligned) {
    AddNPC(20, 3, 3);
    Tarn_PC& after = AddPC("Olaf", 5, 5);
    HandleHitPointsChanged(Hit(1, 40, -1));
    Updates(9);  // faded and gone, its slot empty
    // The count stays 2 because the faded NPC leaves a null slot, not a gap.
    EXPECT_EQ(AwarenessList.Count(), 2);
    EXPECT_EQ(AwarenessList.At(0), nullptr);
    HandleObjectMoved(Step(0, 1));  // aimed at the empty slot: nothing
    // The server's removal of index 0 drops the null slot. The PC moves to index 0, and the step
    // in direction 3 then takes its y from 5 to 6.
    HandleObjectDisappears({0});
    EXPECT_EQ(AwarenessList.Count(), 1);
    HandleObjectMoved(Step(0, 3));
    EXPECT_EQ(after.Pos.Y, 6);
}

// Both objects get effect 5 and are then removed. The item's kill check is set at once. The NPC
// stays dying outside the list until updates finish it.
TEST_F(WorldUpdatesTest, RemovalLetsOnlyActorsUnderEffectFiveDie) {
    Tarn_NPC& npc = AddNPC(20, 3, 3);
    Tarn_Item& item = AddItem(1, 1, 4, 4);
    // The kill checks outlive their objects, so Killed can be read after destruction. Each one
    // then has to be released with ReleaseKillCheck.
    Tarn_KillCheck* npcCheck = npc.Reference();
    Tarn_KillCheck* itemCheck = item.Reference();
    npc.StartEffect(5, false);
    item.StartEffect(5, false);
    // Index 1, the item, is removed first, so the later removal of index 0 still addresses the
    // NPC.
    HandleObjectDisappears({1});
    HandleObjectDisappears({0});
    EXPECT_TRUE(itemCheck->Killed) << "an item never finishes dying: it goes at once";
    EXPECT_FALSE(npcCheck->Killed);
    EXPECT_TRUE(npc.Dying);
    // Both objects leave the list at once, even though the NPC is still dying.
    EXPECT_EQ(AwarenessList.Count(), 0);
    ReleaseKillCheck(itemCheck);
    // Eight updates let the dying NPC finish, and only then is its kill check set.
    Updates(8);
    EXPECT_TRUE(npcCheck->Killed);
    ReleaseKillCheck(npcCheck);
}

// Speech and attacks name list indexes here: the NPC is 0 and the PC is 1. Sitting, spell effects
// and emotes name object numbers, where 0 is the main character and 2 is the PC.
TEST_F(WorldUpdatesTest, SpeechAttacksSittingEffectsAndEmotes) {
    AddNPC(20, 3, 3);
    Tarn_PC& pc = AddPC("Mara", 5, 5);
    // NPC speech gets a bubble but no chat line.
    HandleObjectSpeaks({0, "Moo"});
    HandleObjectSpeaks({1, "Hello there"});
    EXPECT_NE(AwarenessList.At(0)->SpeechBubble, nullptr);
    EXPECT_NE(pc.SpeechBubble, nullptr);
    EXPECT_EQ(ChatLines, std::vector<std::string>{"Mara: Hello there"}) << "only characters' speech is chat";

    // The PC is walking first, so the attack can be seen to stop the walk.
    pc.Walk(3);
    HandleObjectAttacks({1});
    EXPECT_FALSE(pc.Walking);
    EXPECT_TRUE(pc.Attacking);

    // Sounds queued so far are cleared, so the sound check sees only what the sit and stand
    // messages produce.
    TakeSounds();
    // Object 2 is the PC. Posture 2 gives it frame 8 and ends its attack.
    HandleSitOrStand({2, 2});
    EXPECT_EQ(pc.Frame(), 8);
    EXPECT_FALSE(pc.Attacking);
    // Object 0 is the main character. Posture 1 gives frame 9 and sitting, as it does for an
    // entering character.
    HandleSitOrStand({0, 1});
    EXPECT_EQ(MainChar->Frame(), 9);
    EXPECT_TRUE(MainChar->Sitting);
    EXPECT_EQ(TakeSounds(), std::vector<int>{13}) << "only the player's own sitting down sounds";
    // Here posture 3 stands the main character up at frame 0. For an entering character, posture 3
    // means sitting at frame 8.
    HandleSitOrStand({0, 3});
    EXPECT_EQ(MainChar->Frame(), 0);
    EXPECT_FALSE(MainChar->Sitting);

    HandleSpellEffect({2, 7, true});
    ASSERT_NE(pc.SpellEffect, nullptr);
    EXPECT_TRUE(pc.SpellEffect->Reverse);

    // Emote 12 on the main character raises level 4 to 5 and stat points 1 to 4.
    CharacterState.Level = 4;
    CharacterState.StatPoints = 1;
    HandleEmote({0, 12});
    EXPECT_EQ(CharacterState.Level, 5);
    EXPECT_EQ(CharacterState.StatPoints, 4);
    HandleEmote({2, 12});  // another's level up
    EXPECT_EQ(CharacterState.Level, 5);
}

// Object 1, the PC at list index 0, leaves the main character's bar alone. Object 0 with amount 4
// takes 10 down to 6. A negative amount adds points.
TEST_F(WorldUpdatesTest, TheSecondBarChangesOnlyForMainCharClamped) {
    CharacterState.SecondPoints = 10;
    CharacterState.MaxSecondPoints = 25;
    AddPC("Mara", 5, 5);
    S::SecondBarChanged m;
    m.Object = 1;
    m.Amount = 4;
    HandleSecondBarChanged(m);
    EXPECT_EQ(CharacterState.SecondPoints, 10);
    m.Object = 0;
    HandleSecondBarChanged(m);
    EXPECT_EQ(CharacterState.SecondPointText, "6 / 25");
    m.Negative = true;
    // Adding 16777342 to 6 stops at the maximum of 25.
    m.Amount = (1u << 24) + 126;
    HandleSecondBarChanged(m);
    EXPECT_EQ(CharacterState.SecondPointText, "25 / 25");
}

// Out-of-range look values are clamped or reset. Skin 7 becomes 5, hair style -1 becomes 0, and an
// NPC form with no NPC becomes -1. Hair colour 4 and form 20 pass unchanged.
TEST_F(WorldUpdatesTest, OwnLookChangesWithinTheGamesRanges) {
    S::OwnLookChanged m;
    m.Look.Female = true;
    m.Look.Skin = 7;  // past the table
    m.Look.HairStyle = -1;
    m.Look.HairColour = 4;
    m.NPCForm = 240;  // no such NPC
    HandleOwnLookChanged(m);
    // The female flag becomes gender 1.
    EXPECT_EQ(MainChar->Look.Gender, 1);
    EXPECT_EQ(MainChar->Look.Skin, 5);
    EXPECT_EQ(MainChar->Look.HairStyle, 0);
    EXPECT_EQ(MainChar->Look.HairColour, 4);
    EXPECT_EQ(MainChar->Look.NPCForm, -1);
    m.NPCForm = 20;
    HandleOwnLookChanged(m);
    EXPECT_EQ(MainChar->Look.NPCForm, 20);
}

// Levels 1 and 250 warn, while 251 and 255 do not. Every case still marks tile 4, 4 as unwalkable.
TEST_F(WorldUpdatesTest, RefusedEntrancesWarnUpToLevel250AndAlwaysBlockTheTile) {
    // level  warning
    const struct {
        int Level;
        bool Warns;
    } cases[] = {{1, true}, {250, true}, {251, false}, {255, false}};
    for (const auto& c : cases) {
        // The bar is deleted before each case, and the check expects it to be null again unless
        // this message warned.
        delete InformationBar;
        // The tile is made walkable again each round, so the block comes from this message alone.
        CurrentMap->Tile(4, 4)->Walkable = 1;
        HandleEntranceRefused({static_cast<uint8_t>(c.Level), 4, 4});
        EXPECT_FALSE(CurrentMap->IsWalkable(4, 4)) << c.Level;
        ASSERT_EQ(InformationBar != nullptr, c.Warns) << c.Level;
        if (c.Warns) {
            EXPECT_EQ(InformationBar->TextLabel->Text,
                      "[Warning] You need level " + std::to_string(c.Level) + " to use this entrance");
        }
    }
    HandleEntranceRefused({1, 1023, 1023});  // outside the map: only the warning
    // The warning bar from the last call is deleted so that none outlives the test.
    delete InformationBar;
}

// With the flag true, the name follows "You entered "; with it false, the name stands alone. Both
// lines are posted with kind 18.
TEST_F(WorldUpdatesTest, AreasEnteredAddASystemLine) {
    HandleAreaEntered({true, "Greenwood"});
    HandleAreaEntered({false, "The Old Mill"});
    EXPECT_EQ(ChatLines, (std::vector<std::string>{"18 You entered Greenwood", "18 The Old Mill"}));
}

// The placement names the current map number 3. There is no reload, the NPC keeps its map, and the
// main character's walk is cancelled.
TEST_F(WorldUpdatesTest, PlacedOnTheSameMapKeepsEveryObjectOnIt) {
    Tarn_NPC& npc = AddNPC(20, 3, 3);
    Tarn_Map* map = CurrentMap;
    // The main character is walking and the NPC has just stepped, so the placement has to reset
    // PrevPos and Walking.
    MainChar->Walk(1);
    HandleObjectMoved(Step(0, 3));
    HandleSecondBarChanged({});
    HandlePlayerPlaced({static_cast<uint16_t>(CurrentMap->MapNumber), 7, 8, 2});
    EXPECT_EQ(CurrentMap, map) << "no reload";
    EXPECT_EQ(npc.Pos.Map, map);
    EXPECT_EQ(MainChar->Pos, (Tarn_Position{map, 7, 8}));
    EXPECT_EQ(MainChar->PrevPos, MainChar->Pos);
    EXPECT_FALSE(MainChar->Walking);
    EXPECT_EQ(MainChar->Facing(), 2);
    EXPECT_TRUE(ArrivalPending);

    HandlePlayerPlaced({static_cast<uint16_t>(CurrentMap->MapNumber), 40, 900, 2});  // kept inside
    // 40 and 900 are clamped to 19, 19, the last tile of the 20 by 20 map.
    EXPECT_EQ(MainChar->Pos, (Tarn_Position{map, 19, 19}));
}

// A placement on another map number clears Pos.Map on every listed object and on the main
// character. The objects stay listed, so later indexes still match the server's.
TEST_F(WorldUpdatesTest, PlacedOnAnotherMapTakesTheObjectsOffButKeepsThemListed) {
    Tarn_NPC& npc = AddNPC(20, 3, 3);
    Tarn_Item& item = AddItem(1, 1, 4, 4);
    HandlePlayerPlaced({4, 2, 2, 1});  // a map not in the cache: an empty stand-in
    ASSERT_NE(CurrentMap, nullptr);
    EXPECT_EQ(CurrentMap->MapNumber, 4);
    EXPECT_EQ(npc.Pos.Map, nullptr);
    EXPECT_EQ(item.Pos.Map, nullptr);
    EXPECT_EQ(AwarenessList.Count(), 2);
    EXPECT_EQ(MainChar->Pos.Map, nullptr);
    HandleObjectMoved(Step(0, 1));  // off the map: nothing to move on
    EXPECT_EQ(npc.Pos.Map, nullptr);
    // Nor does a jump put it onto the new map once that map is here.
    MakeMap(10, 10).MapNumber = 4;
    // A jump is refused for an object without a map, even once map 4 exists.
    HandleObjectMoved(Jump(0, 1, 1, 1));
    EXPECT_EQ(npc.Pos.Map, nullptr) << "a jump put the NPC onto the new map";
    // Index 1 is removed before 0, so each removal addresses an object still in place.
    HandleObjectDisappears({1});
    HandleObjectDisappears({0});
    EXPECT_EQ(AwarenessList.Count(), 0);
}

// Once the world is left, the hit, placement and door messages find no main character and change
// nothing. The area message still posts its system line.
TEST_F(WorldUpdatesTest, OutsideTheGameTheLoopMessagesChangeNothing) {
    LeaveWorld();
    HandleHitPointsChanged(Hit(0, 5, 3));
    HandlePlayerPlaced({1, 2, 2, 1});
    HandleDoorsOpen({2, 2});
    HandleAreaEntered({true, "Tarnel"});
    EXPECT_EQ(MainChar, nullptr);
    EXPECT_EQ(ChatLines, std::vector<std::string>{"18 You entered Tarnel"});
}

TEST_F(WorldUpdatesTest, BadValuesAreIgnoredAndTheListStaysAligned) {
    // Each case is one message the server should not have sent; after it, message 16 to list
    // index 2 must still reach the third object entered.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"26 for an item", [] { HandleObjectAttacks({0}); }},
        {"29 for an NPC",
         [] {
             // Object 2 is the NPC at list index 1, and only characters sit.
             HandleSitOrStand({2, 1});
         }},
        {"29 for an item",
         [] {
             // Object 1 is the item at list index 0.
             HandleSitOrStand({1, 1});
         }},
        {"effect 0",
         [] {
             // Object 3 is the PC. Effects 0 and 59 must leave its frame and its slot as they
             // were.
             HandleSpellEffect({3, 0, false});
         }},
        {"effect 59",
         [] {
             HandleSpellEffect({3, 59, false});
         }},
        {"emote 15",
         [] {
             HandleEmote({3, 15});
         }},
        {"door outside the map",
         [] {
             // x 1000 lies far outside the 20 by 20 map.
             HandleDoorsOpen({1000, 3});
         }},
        {"an unknown NPC kind",
         [] {
             // Entered objects are appended after the PC at index 3, so they must neither crash
             // nor disturb the slots before them.
             HandleObjectEntersView({S::EnteringNPC{250, "Ghost", 6, 6, 1, 1}});
         }},
        {"an unknown item",
         [] {
             HandleObjectEntersView({S::EnteringItem{1000, 1, 6, 6}});
         }},
        {"a position outside the map",
         [] {
             HandleObjectEntersView({S::EnteringItem{1, 1, 900, 900}});
         }},
        {"a look past the tables",
         [] {
             // Skin -1, hair style 30 and NPC form 230 each lie outside their tables.
             S::EnteringCharacter pc;
             pc.Name = "Odd";
             pc.Look.Skin = -1;
             pc.Look.HairStyle = 30;
             pc.NPCForm = 230;
             HandleObjectEntersView({pc});
         }},
    };
    for (const auto& [name, apply] : cases) {
        // The list is cleared each round, so the item, NPC and PC land at indexes 0, 1 and 2
        // again.
        AwarenessList.Clear();
        AddItem(1, 1, 2, 2);
        AddNPC(20, 3, 3);
        Tarn_PC& target = AddPC("Mara", 4, 4);
        apply();
        EXPECT_EQ(target.Frame(), 0) << name;
        // The speech reaches the PC only if no case shifted or dropped a slot.
        HandleObjectSpeaks({2, "here"});
        EXPECT_NE(target.SpeechBubble, nullptr) << name;
        EXPECT_EQ(AwarenessList.At(2), &target) << name;
        DrawFrame();  // whatever was appended draws without harm
    }
    // What was appended with an unknown id is listed, so later indexes stay in step.
    AwarenessList.Clear();
    // Unknown NPC kind 250 with no name and unknown item 1000 each still take one slot.
    HandleObjectEntersView({S::EnteringNPC{250, std::nullopt, 6, 6, 1, 1}});
    HandleObjectEntersView({S::EnteringItem{1000, 1, 6, 6}});
    EXPECT_EQ(AwarenessList.Count(), 2);
    DrawFrame();
}
