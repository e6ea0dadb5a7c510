// Chat, emotes, sitting, talking to creatures, and what the world keeps of it all.

#include "WorldFixture.h"

#include "server/core/Log.h"

namespace WorldTest {
namespace {

class TalkTest : public WorldFixture {
public:
    CharacterRecord Stored(const TPlayer& p) {
        return *Accounts.LoadCharacter(p.Character.AccountId, p.Character.Id);
    }
};

TEST_F(TalkTest, SpeechReachesThoseWhoSeeTheSpeakerButNotHim) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 5, 5);
    TPlayer& far = Join("Farah", 3, 28);
    Chat(a, "Hello there");
    Chat(a, "#whatever");
    Chat(a, "#usage");  // a command of the chat features, not speech
    EXPECT_EQ(SinkOf(b).Count("16"), 2);
    EXPECT_EQ(SinkOf(b).Last("16")->Text, "#whatever");
    EXPECT_EQ(SinkOf(b).Last("16")->Name, "pc:Alice");
    EXPECT_EQ(SinkOf(a).Count("16"), 0);
    EXPECT_EQ(SinkOf(far).Count("16"), 0);
}

TEST_F(TalkTest, ShoutsReachEveryOtherPlayerOnEveryMap) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 3, 28);
    TPlayer& c = Join("Carla", 5, 5, 6);
    for (const TPlayer* p : {&a, &b, &c}) SinkOf(*p).Clear();  // the greetings
    Chat(a, "~anyone?");
    Chat(a, "%still here");
    for (const TPlayer* p : {&b, &c}) {
        ASSERT_EQ(SinkOf(*p).Count("18"), 2);
        EXPECT_EQ(SinkOf(*p).Last("18")->A, 1);
        EXPECT_EQ(SinkOf(*p).Last("18")->Name, "Alice");
        EXPECT_EQ(SinkOf(*p).Last("18")->Text, "still here");
    }
    EXPECT_EQ(SinkOf(a).Count("18"), 0);
}

TEST_F(TalkTest, WhispersFindTheirPlayerInAnyLetterCase) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 3, 28);
    Chat(a, "!bRUNO meet me at the well");
    ASSERT_TRUE(SinkOf(b).Last("17"));
    EXPECT_EQ(SinkOf(b).Last("17")->Name, "Alice");
    EXPECT_EQ(SinkOf(b).Last("17")->Text, "meet me at the well");
    // name, what 33 names
    const std::pair<const char*, const char*> kMissing[] = {
        {"!Nobody hi", "Nobody"},
        {"!Averyveryverylongname hi", "Averyveryverylo"},
        {"!Bruno", "Bruno"},
    };
    for (auto [text, named] : kMissing) {
        Chat(a, text);
        const Event* failed = SinkOf(a).Last("33");
        ASSERT_TRUE(failed) << text;
        EXPECT_EQ(failed->A, 0);
        EXPECT_EQ(failed->Name, named);
    }
    EXPECT_EQ(SinkOf(b).Count("17"), 1);
}

TEST_F(TalkTest, TextsNoClientSendsAreDropped) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 4, 4);
    Chat(a, std::string("bad\x01text"));
    Chat(a, std::string(125, 'a'));
    EXPECT_EQ(SinkOf(b).Count("16"), 0);
    Chat(a, std::string(124, 'a'));
    EXPECT_EQ(SinkOf(b).Count("16"), 1);
}

TEST_F(TalkTest, EmotesAndPosturesReachViewersAndThePlayer) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 4, 4);
    Acts().Emote(*World, a, 13);
    EXPECT_EQ(SinkOf(a).Last("32")->Index, 0);
    EXPECT_EQ(SinkOf(b).Last("32")->Name, "pc:Alice");
    EXPECT_EQ(SinkOf(b).Last("32")->A, 13);
    Acts().Emote(*World, a, 2);  // within a second of the last
    Skip(1000);
    Acts().Emote(*World, a, 12);  // the level-up emote is the server's
    EXPECT_EQ(SinkOf(b).Count("32"), 1);
    Acts().SitOrStand(*World, a);
    EXPECT_EQ(SinkOf(a).Last("29")->A, 1);
    EXPECT_EQ(SinkOf(b).Last("29")->Name, "pc:Alice");
    Acts().SitOrStand(*World, a);
    EXPECT_EQ(SinkOf(b).Last("29")->A, 0);
    EXPECT_EQ(a.Character.Posture, 0);
}

TEST_F(TalkTest, ACreatureWithinFiveTilesAnswersTheTalkerOnly) {
    TPlayer& a = Join("Alice", 9, 6);
    TPlayer& b = Join("Bruno", 10, 6);
    Acts().TalkTo(*World, a, 2);  // the villager at (12, 4)
    const Event* said = SinkOf(a).Last("16");
    ASSERT_TRUE(said);
    EXPECT_EQ(said->Name, "npc:2");
    EXPECT_EQ(said->Text, "Good day, traveller!");
    EXPECT_EQ(SinkOf(b).Count("16"), 0);
    Acts().TalkTo(*World, a, 1);     // the chicken has nothing to say
    Acts().TalkTo(*World, a, 4);     // the wolf is far away
    Acts().TalkTo(*World, a, 1000);  // nobody
    Acts().TalkTo(*World, a, 0);
    EXPECT_EQ(SinkOf(a).Count("16"), 1);
}

// The connection counts what the world drops and closes a flood (BotTest); the world must report
// every request it did not serve.
TEST_F(TalkTest, EveryRequestNotServedIsReportedToTheConnection) {
    TPlayer& a = Join("Alice", 5, 5);
    Step(a, 1);  // into the wall: a correction, then everything is dropped until 18
    for (int i = 0; i < 200; ++i) Acts().Emote(*World, a, 1);
    EXPECT_EQ(SinkOf(a).DroppedRequests, 200);
    EXPECT_EQ(SinkOf(a).Count("32"), 0);
}

TEST_F(TalkTest, ChangedCharactersAreSavedTogetherOnTheTimerAndAtLeaving) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 8, 8);
    Join("Carla", 20, 20);  // does nothing: not saved
    Step(a, 3);
    Skip(500);
    Step(b, 2);
    Acts().SitOrStand(*World, b);
    int before = Store.SaveTransactions();
    Advance(30000);
    EXPECT_EQ(Store.SaveTransactions(), before + 1);
    EXPECT_EQ(Stored(a).Y, 4);
    EXPECT_EQ(Stored(b).Y, 7);
    EXPECT_EQ(Stored(b).Posture, 1);
    Skip(500);
    Step(a, 3);
    CharacterRecord saved = a.Character;
    World->Leave(a);
    EXPECT_EQ(Stored(b).Y, 7);
    CharacterRecord stored = *Accounts.LoadCharacter(saved.AccountId, saved.Id);
    EXPECT_EQ(stored.Y, 5);
}

/// The database behind the world, whose saves fail while Failing is set (a full disk).
class TFailingSaves : public ICharacterStore {
public:
    explicit TFailingSaves(ICharacterStore& inner) : Inner(inner) {}
    void SaveStates(const std::vector<const CharacterRecord*>& characters) override {
        if (Failing) throw TDatabaseError("database or disk is full");
        Inner.SaveStates(characters);
    }
    bool CommitItems(std::span<const ItemTransfer> transfers) override {
        return Inner.CommitItems(transfers);
    }
    bool CommitLook(const CharacterRecord& character,
                    std::span<const ItemTransfer> payment) override {
        return Inner.CommitLook(character, payment);
    }
    bool CommitSkills(const CharacterRecord& character,
                      std::span<const ItemTransfer> payment) override {
        return Inner.CommitSkills(character, payment);
    }
    bool CommitMove(int64_t character, uint16_t item, uint8_t position) override {
        return Inner.CommitMove(character, item, position);
    }
    bool CommitStats(const CharacterRecord& character) override {
        return Inner.CommitStats(character);
    }
    std::vector<GroundRecord> LoadGround() override { return Inner.LoadGround(); }
    bool SaveHotkey(int64_t character, uint8_t slot, uint16_t item) override {
        return Inner.SaveHotkey(character, slot, item);
    }
    bool CommitSpellMove(int64_t character, uint8_t from, uint8_t to) override {
        return Inner.CommitSpellMove(character, from, to);
    }
    std::vector<Protocol::ItemEntry> LoadLocker(int64_t character) override {
        return Inner.LoadLocker(character);
    }
    std::vector<Protocol::ItemEntry> LoadChest(uint16_t chest) override {
        return Inner.LoadChest(chest);
    }

    ICharacterStore& Inner;
    bool Failing = false;
};

// The world's clock is the machine's time since boot: the periodic save comes one interval after
// the world started, whenever the machine itself started.
TEST_F(TalkTest, ThePeriodicSaveComesOneIntervalAfterTheWorldStarted) {
    char suffix = 'a';
    for (const int64_t uptime : {int64_t{2000}, int64_t{29000}, int64_t{86400000}}) {
        SCOPED_TRACE(uptime);
        Now = uptime;
        World = std::make_unique<TWorld>(Maps, Creatures, Store, WorldSettings{}, 7);
        AddWorldFeatures(*World);
        World->SetNow(Now);
        World->Tick();
        TPlayer& a = Join(std::string("Saver") + suffix++, 3, 3);
        Step(a, 3);
        Advance(29000);
        EXPECT_EQ(Stored(a).Y, 3) << "saved before its time";
        Advance(1000);
        EXPECT_EQ(Stored(a).Y, 4) << "not saved at its time";
    }
}

// A save that fails as a player leaves keeps his state for the next save; until it is written he
// cannot come back from the older stored state.
TEST_F(TalkTest, AFailedSaveAtLeavingIsKeptAndWrittenByTheNextSave) {
    TFailingSaves saves(Store);
    World = std::make_unique<TWorld>(Maps, Creatures, saves, WorldSettings{}, 7);
    AddWorldFeatures(*World);
    World->SetNow(Now);
    TPlayer& a = Join("Alice", 3, 3);
    const CharacterRecord before = a.Character;
    Step(a, 3);
    saves.Failing = true;
    const uint64_t logBefore = LogLineCount();
    World->Leave(a);
    World->SaveAll();
    EXPECT_EQ(LogLineCount() - logBefore, 1u);  // the failure is logged once
    EXPECT_EQ(Accounts.LoadCharacter(before.AccountId, before.Id)->Y, 3);
    EXPECT_TRUE(World->SavePending(before.Id));

    saves.Failing = false;
    Advance(30000);  // the timer's save
    EXPECT_EQ(Accounts.LoadCharacter(before.AccountId, before.Id)->Y, 4);
    EXPECT_FALSE(World->SavePending(before.Id));
}

}  // namespace
}  // namespace WorldTest
