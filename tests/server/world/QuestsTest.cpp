// Quests: a giver's dialogue follows the player's state, its answers must repeat the numbers the
// server gave and stand within reach, kills and talks count through the world's own paths, and
// finishing is one transaction with its rewards; the progress list and the services dialogue
// answer the game menu's two requests.

#include "BotFixture.h"
#include "WorldFixture.h"

#include "protocol/game_menu_messages.h"
#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/player_service_messages.h"
#include "server/game/quests/Quests.h"
#include "support/TestStore.h"

#include <array>
#include <set>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;

constexpr uint32_t kHektor = 9, kHilda = 10, kHorst = 11;  // the givers' instance ids on the market
// Item ids that match the table below: quest 1 pays two of item 45, and quest 3 asks for three of
// item 59.
constexpr uint16_t kPotion = 45, kFoxFur = 59;

// Tab-separated quest rows under a header, one quest for each goal kind: a kill, a talk and a
// bring. Items are written id:amount, a pet is kind:name, and "-" leaves a column empty. Quest 2
// names quest 1 as its prerequisite, so it is refused until quest 1 is done.
const char* const kQuestsFile =
    "Quest\tName\tDescription\tProgress\tIcon\tPrerequisite\tGoal\tTarget\tAmount\tGold\t"
    "Experience\tItems\tPet\n"
    "1\tChicken Trouble\tKill two chickens.\tChicken\t4\t0\tkill\t1\t2\t10\t500\t45:2\t-\n"
    "2\tA Word with Greta\tTalk to Greta.\tGreta\t3\t1\ttalk\t23\t1\t0\t100\t-\t-\n"
    "3\tFurs\tBring three fox furs.\tFox Fur\t5\t0\tbring\t59\t3\t60\t0\t-\t130:Rex\n";

// Builds the dialogue rows of one quest. Node 0 is the offer, with three options. Node 6 is
// reached through "goto 6". The giver shows node 1 while the goal is unmet, node 2 when it is met,
// node 3 right after completing and node 4 on a later visit. In the lines column, '|' starts a new
// line, and the two characters backslash-n become a line of their own: "Second line\nSecond page"
// in the file is sent as "Second line", "\n", "Second page".
std::string Nodes(int quest, bool prerequisite) {
    const std::string q = std::to_string(quest);
    std::string text = q + "\t0\tOffer " + q +
                       "\tFirst line|Second line\\nSecond page\taccept:Yes.|goto 6:Tell me "
                       "more.|close:No.\n" +
                       q + "\t6\tMore\tMore to say.\taccept:Yes.|close:No.\n" + q +
                       "\t1\tUnderway\tGo on.\tclose:Fine.\n" + q +
                       "\t2\tGoal met\tWell done.\tcomplete:Here.|close:Later.\n" + q +
                       "\t3\tFinished\tThanks.\t-\n" + q + "\t4\tDone\tThanks again.\t-\n";
    // Only quests with a prerequisite get node 5, the answer shown while that prerequisite is
    // still open.
    if (prerequisite) text += q + "\t5\tNot yet\tCome back later.\tclose:Fine.\n";
    return text;
}

TQuestTable TestTable() {
    TQuestTable table;
    const std::string dialogue =
        "Quest\tNode\tTitle\tLines\tOptions\n" + Nodes(1, false) + Nodes(2, true) + Nodes(3, false);
    auto errors = table.Parse({"quests.tsv", kQuestsFile}, {"quest_dialogue.tsv", dialogue});
    // The streamed message is built only when the check fails, so front() is never reached on an
    // empty error list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return table;
}

// On each store engine: the same answers and rows.
class QuestsTest : public TEngineStore, public WorldFixture {
protected:
    // TEngineStore is listed first among the bases, so it is built with DatabasePath before
    // WorldFixture. The quest feature then runs on the three-quest test table rather than on any
    // content it loaded.
    QuestsTest() : TEngineStore(DatabasePath) { Quests().UseTable(TestTable()); }
    // Puts DatabasePath back to an in-memory database, so the next fixture does not start from
    // this engine's path.
    ~QuestsTest() override { DatabasePath = ":memory:"; }

public:
    // Dereferences the feature directly, so the world must have a quest feature installed.
    TQuests& Quests() { return *World->Feature<TQuests>(); }

    // The most recent quest dialogue sent to the player, or null if none was sent.
    const S::QuestDialogue* Dialogue(const TPlayer& p) {
        return SinkOf(p).LastMessage<S::QuestDialogue>();
    }
    /// The title of the open dialogue, or "closed".
    std::string Shown(const TPlayer& p) {
        const S::QuestDialogue* d = Dialogue(p);
        // "none" means no dialogue was ever sent, which is different from a dialogue that was sent
        // and then closed.
        if (!d) return "none";
        return d->Action == S::QuestDialogueAction::Open ? d->Title : "closed";
    }
    /// Answers the last dialogue with the option.
    void Choose(TPlayer& p, uint8_t option) {
        C::QuestAnswer answer;
        // Copies all four numbers of the dialogue last shown, so the answer matches it. A dialogue
        // must already have been sent, because the pointer is dereferenced without a check.
        answer.Numbers = Dialogue(p)->Numbers;
        answer.Option = option;
        Quests().Answer(*World, p, answer);
    }
    /// The quest list as 110 shows it: "state name step progress" per quest.
    std::vector<std::string> Listed(TPlayer& p) {
        // ShowProgress sends a fresh QuestProgress to the player's sink, and the rows are read
        // from that message. For example, "0 Chicken Trouble 4 0/2 Chicken" is state 0, the name,
        // the step 4 (which equals quest 1's Icon column), then count/amount and the progress
        // word. A finished quest shows "Done" in place of the count.
        Quests().ShowProgress(*World, p);
        std::vector<std::string> rows;
        for (const auto& q : SinkOf(p).LastMessage<S::QuestProgress>()->Quests)
            rows.push_back(std::to_string(q.State) + " " + q.Name + " " + std::to_string(q.Step) +
                           " " + q.Progress);
        return rows;
    }
    std::vector<std::string> StoredQuests(const TPlayer& p) {
        // Reads the stored rows straight from the database as quest:state:count, ordered by quest.
        // In these tests "1:0:1" is quest 1, underway, with one kill counted, and state 1 marks a
        // finished quest.
        TStatement s(Db,
                     "SELECT quest || ':' || state || ':' || count FROM quests WHERE "
                     "character_id = ? ORDER BY quest");
        s.Bind(1, p.Character.Id);
        std::vector<std::string> rows;
        while (s.Step()) rows.push_back(s.Text(0));
        return rows;
    }
    std::vector<std::string> StoredPets(const TPlayer& p) {
        // Reads the stored pets as kind:name, in the order they were inserted.
        TStatement s(Db, "SELECT kind || ':' || name FROM pets WHERE owner_id = ? ORDER BY id");
        s.Bind(1, p.Character.Id);
        std::vector<std::string> rows;
        while (s.Step()) rows.push_back(s.Text(0));
        return rows;
    }
    int64_t Held(const TPlayer& p, int item) {
        // Returns the amount of the first inventory entry holding the item, or 0 if there is none.
        // The tests read item 0 as the player's gold.
        for (const auto& e : p.Character.Inventory)
            if (e.Item == item) return e.Amount;
        return 0;
    }
    void KillChicken(TPlayer& p) {
        // The player must stand next to the chicken and face it. Attacks go half a second apart
        // until it leaves the map, and stop after 40 tries so a run of misses cannot loop forever.
        const TCreature& chicken = CreatureAt(6, 6, 7);
        for (int i = 0; i < 40 && chicken.OnMap; ++i) {
            Combat().Attack(*World, p);
            Skip(500);
        }
        ASSERT_FALSE(chicken.OnMap);
    }
    /// Leaves the world and comes back as the same character.
    TPlayer& Reconnect(TPlayer& p) {
        // The ids are copied before Leave, because the character record belongs to the player
        // object that is leaving.
        const int64_t account = p.Character.AccountId, id = p.Character.Id;
        TRecordingSink& sink = SinkOf(p);
        // Leaving saves the character, and the reload then shows only what storage kept. Reusing
        // the same sink keeps every message in one recording, and callers use the returned player
        // from then on.
        World->Leave(p);
        const auto stored = Accounts.LoadCharacter(account, id);
        EXPECT_TRUE(stored);
        return *World->Enter(*stored, sink);
    }
};

/// A fresh world of its own for each case of a table.
class QuestsScene : public QuestsTest {
    // gtest leaves TestBody pure, so this empty override lets a table test build a whole fixture,
    // and with it a fresh world and store, for each of its cases.
    void TestBody() override {}
};

// Every TEST_P of QuestsTest runs once against SQLite and once against Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, QuestsTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(QuestsTest, AKillQuestIsTakenCountedAndFinishedAndStaysDoneAfterReconnecting) {
    TPlayer& p = Join("Alice", 5, 6, 7);
    p.Direction = 1;  // facing the chicken
    Acts().TalkTo(*World, p, kHektor);
    const S::QuestDialogue* offer = Dialogue(p);
    ASSERT_TRUE(offer);
    // The four numbers are the giver, the quest, the node and a serial. An answer must send back
    // all four unchanged.
    EXPECT_EQ(offer->Numbers[0], kHektor);
    EXPECT_EQ(offer->Numbers[1], 1u);
    EXPECT_EQ(offer->Numbers[2], 0u);
    EXPECT_EQ(offer->Lines,
              (std::vector<std::string>{"First line", "Second line", "\n", "Second page"}));
    EXPECT_EQ(offer->Options, (std::vector<std::string>{"Yes.", "Tell me more.", "No."}));
    // Option 1 is "Tell me more.", whose goto opens node 6, titled "More".
    Choose(p, 1);
    EXPECT_EQ(Shown(p), "More");
    // Option 0 on node 6 is accept.
    Choose(p, 0);
    EXPECT_EQ(Shown(p), "closed") << "taking a quest closes the dialogue";
    // Taking the quest stores the row at once: quest 1, state 0, no kills yet.
    EXPECT_EQ(StoredQuests(p), (std::vector<std::string>{"1:0:0"}));
    EXPECT_EQ(Listed(p), (std::vector<std::string>{"0 Chicken Trouble 4 0/2 Chicken"}));

    KillChicken(p);
    // The kill goes through the world's own combat path and raises the stored count to 1 of 2.
    EXPECT_EQ(StoredQuests(p), (std::vector<std::string>{"1:0:1"}));
    EXPECT_EQ(SinkOf(p).LastMessage<S::ServerNotice>()->Text,
              "[Information] Chicken Trouble: 1/2 Chicken");
    Acts().TalkTo(*World, p, kHektor);
    // Midway through, the giver answers with node 1 and offers no completion.
    EXPECT_EQ(Shown(p), "Underway");
    Advance(31000);  // the chicken comes back
    KillChicken(p);
    EXPECT_EQ(Listed(p), (std::vector<std::string>{"0 Chicken Trouble 4 2/2 Chicken"}));

    // Quest 1 pays 500 experience, so the value is taken before completing.
    const uint32_t experience = p.Character.Experience;
    Acts().TalkTo(*World, p, kHektor);
    EXPECT_EQ(Shown(p), "Goal met");
    // Every message after this mark belongs to completing the quest.
    const size_t mark = SinkOf(p).Messages.size();
    Choose(p, 0);
    EXPECT_EQ(Shown(p), "Finished");
    // The state becomes 1, and the count stays at the 2 kills that met the goal.
    EXPECT_EQ(StoredQuests(p), (std::vector<std::string>{"1:1:2"}));
    // "45:2" in the table is two potions.
    EXPECT_EQ(Held(p, kPotion), 2);
    EXPECT_EQ(p.Character.Experience, experience + 500);
    EXPECT_EQ(LoggedMoves("quest").size(), 2u) << "the gold and the potions";
    // Items and experience told before the closing node.
    std::vector<int> types;
    for (size_t i = mark; i < SinkOf(p).Messages.size(); ++i)
        types.push_back(SinkOf(p).Messages[i].Type);
    ASSERT_FALSE(types.empty());
    // The dialogue comes last, after the item grant, so the client already holds the rewards when
    // the "Finished" node appears.
    EXPECT_EQ(types.back(), static_cast<int>(ServerType::QuestDialogue));
    EXPECT_NE(std::find(types.begin(), types.end(), static_cast<int>(ServerType::ItemGiven)),
              types.end());

    // Finishing again changes nothing: the answer of an old dialogue is refused.
    Choose(p, 0);
    EXPECT_EQ(Shown(p), "closed");
    EXPECT_EQ(Held(p, kPotion), 2);

    TPlayer& again = Reconnect(p);
    // The finished row survives leaving the world. The list shows "Done" and the giver shows node
    // 4, not node 3.
    EXPECT_EQ(Listed(again), (std::vector<std::string>{"1 Chicken Trouble 4 Done"}));
    Acts().TalkTo(*World, again, kHektor);
    EXPECT_EQ(Shown(again), "Done");
}

TEST_P(QuestsTest, ATalkQuestWaitsForItsPrerequisiteThenCountsTheTalkToItsTarget) {
    TPlayer& p = Join("Alice", 4, 6, 7);
    Acts().TalkTo(*World, p, kHilda);
    // Quest 1 is not done, so Hilda answers with node 5 and makes no offer.
    EXPECT_EQ(Shown(p), "Not yet");
    Choose(p, 0);
    // Closing the "Not yet" node writes no row.
    EXPECT_TRUE(StoredQuests(p).empty());
    // With the prerequisite done (as a finished row), the offer comes.
    ASSERT_TRUE(Store.Quests()->SaveQuest(p.Character.Id, {1, 1, 2}));
    // The row was written to the store directly, not through the player, so only a reload brings
    // it into play.
    TPlayer& q = Reconnect(p);
    Acts().TalkTo(*World, q, kHilda);
    EXPECT_EQ(Shown(q), "Offer 2");
    Choose(q, 0);
    EXPECT_EQ(Listed(q), (std::vector<std::string>{"1 Chicken Trouble 4 Done",
                                                   "0 A Word with Greta 3 0/1 Greta"}));
    // Talking to Greta counts before her role answers.
    Acts().TalkTo(*World, q, 1);
    // One talk meets quest 2's amount of 1. Quest 1's finished row stays as it was.
    EXPECT_EQ(StoredQuests(q), (std::vector<std::string>{"1:1:2", "2:0:1"}));
    Acts().TalkTo(*World, q, kHilda);
    EXPECT_EQ(Shown(q), "Goal met");
    Choose(q, 0);
    EXPECT_EQ(Shown(q), "Finished");
    EXPECT_EQ(StoredQuests(q), (std::vector<std::string>{"1:1:2", "2:1:1"}));
}

TEST_P(QuestsTest, ABringQuestTakesTheItemsAndPaysInOneTransaction) {
    TPlayer& p = Join("Alice", 4, 8, 7);
    Acts().TalkTo(*World, p, kHorst);
    Choose(p, 0);
    Give(p, kFoxFur, 2);
    // A bring quest counts the furs held, and needs no talk to do so: 2 of 3.
    EXPECT_EQ(Listed(p), (std::vector<std::string>{"0 Furs 5 2/3 Fox Fur"}));
    Acts().TalkTo(*World, p, kHorst);
    EXPECT_EQ(Shown(p), "Underway") << "two furs of three";
    // Four are now held, one more than the goal.
    Give(p, kFoxFur, 2);
    Acts().TalkTo(*World, p, kHorst);
    EXPECT_EQ(Shown(p), "Goal met");
    const int64_t gold = Held(p, 0);
    Choose(p, 0);
    EXPECT_EQ(Shown(p), "Finished");
    // Completing takes exactly the goal's amount: 4 - 3 leaves 1.
    EXPECT_EQ(Held(p, kFoxFur), 1);
    EXPECT_EQ(Held(p, 0), gold + 60);
    const S::ItemTaken* taken = SinkOf(p).LastMessage<S::ItemTaken>();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Item, kFoxFur);
    EXPECT_EQ(taken->Amount, 3u);
    // The stored count stays 0 for a bring quest, because progress is read from the inventory.
    EXPECT_EQ(StoredQuests(p), (std::vector<std::string>{"3:1:0"}));
    EXPECT_EQ(StoredPets(p), (std::vector<std::string>{"130:Rex"}));
}

TEST_P(QuestsTest, APetThatCannotBeGivenFailsTheWholeFinish) {
    // A dog of the reward's name already hers: the pet's row is refused, and with it the furs
    // taken, the gold paid and the quest marked done.
    TPlayer& p = Join("Alice", 4, 8, 7);
    // The name is stored in lower case, and the test expects it to still clash with the reward's
    // "Rex".
    TStatement owned(Db, "INSERT INTO pets (owner_id, kind, name) VALUES (?, 130, 'rex')");
    owned.Bind(1, p.Character.Id).Run();
    Acts().TalkTo(*World, p, kHorst);
    Choose(p, 0);
    Give(p, kFoxFur, 3);
    Acts().TalkTo(*World, p, kHorst);
    ASSERT_EQ(Shown(p), "Goal met");
    const int64_t gold = Held(p, 0);
    Choose(p, 0);
    // The failed finish closes the dialogue rather than showing "Finished".
    EXPECT_EQ(Shown(p), "closed");
    // The furs, the gold, the quest row, the pets and the move log all read exactly as before the
    // answer.
    EXPECT_EQ(Held(p, kFoxFur), 3);
    EXPECT_EQ(Held(p, 0), gold);
    EXPECT_EQ(StoredQuests(p), (std::vector<std::string>{"3:0:0"}));
    EXPECT_EQ(StoredPets(p), (std::vector<std::string>{"130:rex"}));
    EXPECT_TRUE(LoggedMoves("quest").empty());
}

// Each answer that does not match the dialogue the player was shown closes it and does nothing.
TEST_P(QuestsTest, StaleNumbersABadOptionOrAGiverOutOfReachCloseTheDialogue) {
    struct Case {
        const char* what;
        // Each case spoils one thing: either a field of a correct answer, or the player's
        // position.
        void (*spoil)(QuestsTest& t, TPlayer& p, C::QuestAnswer& a);
    };
    const Case kCases[] = {
        {"an older serial", [](QuestsTest&, TPlayer&, C::QuestAnswer& a) { --a.Numbers[3]; }},
        {"another node", [](QuestsTest&, TPlayer&, C::QuestAnswer& a) { a.Numbers[2] = 6; }},
        {"another quest", [](QuestsTest&, TPlayer&, C::QuestAnswer& a) { a.Numbers[1] = 2; }},
        {"another giver", [](QuestsTest&, TPlayer&, C::QuestAnswer& a) { a.Numbers[0] = kHilda; }},
        {"an option past the three",
         [](QuestsTest&, TPlayer&, C::QuestAnswer& a) { a.Option = 3; }},
        {"the giver out of reach",
         [](QuestsTest& t, TPlayer& p, C::QuestAnswer&) {
             for (int i = 0; i < 6; ++i) {
                 // Six steps in direction 1 take the player from x 3 to x 9. The one-second pauses
                 // keep each step inside the walking pace.
                 t.Step(p, 1);
                 t.Skip(1000);
             }
             EXPECT_EQ(p.X, 9);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A separate scene for each case, so a dialogue closed by one case cannot affect the next.
        QuestsScene t;
        TPlayer& p = t.Join("Alice", 3, 3, 7);
        t.Acts().TalkTo(*t.World, p, kHektor);
        // These are the numbers a correct answer would send, kept for the replay below.
        const std::array<uint32_t, 4> right = t.Dialogue(p)->Numbers;
        C::QuestAnswer answer;
        answer.Numbers = right;
        answer.Option = 0;  // accept
        c.spoil(t, p, answer);
        t.Quests().Answer(*t.World, p, answer);
        EXPECT_EQ(t.Shown(p), "closed");
        EXPECT_TRUE(t.StoredQuests(p).empty());
        // And the dialogue is gone: the right numbers no longer take the quest either.
        answer = {right, 0};
        t.Quests().Answer(*t.World, p, answer);
        EXPECT_TRUE(t.StoredQuests(p).empty());
    }
}

// What the game's content folder holds loads, and every giver on its maps names a quest.
TEST(QuestTableTest, TheGameContentLoadsAndItsGiversNameQuests) {
    // TARNEL_SOURCE_DIR points at the source tree, so the real content is loaded rather than the
    // test table.
    const std::string folder = std::string(TARNEL_SOURCE_DIR) + "/content";
    TQuestTable table;
    auto errors = table.Load(folder);
    ASSERT_TRUE(errors.empty()) << errors.front();
    TMapStore maps;
    // Each map load error becomes its own test failure, and the test goes on.
    for (const auto& e : maps.LoadFolder(folder + "/maps")) ADD_FAILURE() << e;
    // CheckSpawns lists map givers whose quest the table lacks. An empty list means every giver is
    // covered.
    EXPECT_TRUE(table.CheckSpawns(maps).empty());
    // The reference set: a talk, a kill and a bring quest.
    std::set<TQuestGoal> goals;
    for (const auto& [id, q] : table.All()) goals.insert(q.Goal);
    EXPECT_EQ(goals, (std::set<TQuestGoal>{TQuestGoal::Talk, TQuestGoal::Kill, TQuestGoal::Bring}));
}

TEST(QuestTableTest, LinesTheWireOrTheContentCannotCarryAreRefusedWithTheirPlace) {
    const std::string header =
        "Quest\tName\tDescription\tProgress\tIcon\tPrerequisite\tGoal\tTarget\tAmount\tGold\t"
        "Experience\tItems\tPet\n";
    // A valid kill quest. Each case below changes one column of it, or adds one dialogue row after
    // the valid nodes.
    const std::string good = "1\tQ\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t-\n";
    const std::string nodes = "Quest\tNode\tTitle\tLines\tOptions\n" + Nodes(1, false);
    // Each case holds the quest text, the dialogue text and the start of the first expected error,
    // which carries file and line.
    struct Case {
        std::string quests, dialogue, error;
    };
    // quests line 2, or dialogue line 7 (the one after the good nodes)
    const Case kCases[] = {
        {"1\tQ\tD\tRat\t8\t0\tkill\t0\t5\t0\t0\t-\t-\n", nodes, "quests.tsv:2: a quest is"},
        {"0\tQ\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t-\n", nodes, "quests.tsv:2: a quest is"},
        {"1\tQ\tD\tRat\t0\t0\tfetch\t0\t5\t0\t0\t-\t-\n", nodes, "quests.tsv:2: a quest is"},
        {"1\t" + std::string(64, 'n') + "\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t-\n", nodes,
         "quests.tsv:2: a quest is"},
        {"1\tQ\t" + std::string(128, 'd') + "\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t-\n", nodes,
         "quests.tsv:2: a quest is"},
        {"1\tQ\tD\t" + std::string(20, 'p') + "\t0\t0\tkill\t0\t65535\t0\t0\t-\t-\n", nodes,
         "quests.tsv:2: the progress word"},
        {"1\tQ\tD\tRat\t0\t0\ttalk\t0\t2\t0\t0\t-\t-\n", nodes, "quests.tsv:2: a talk goal"},
        {"1\tQ\tD\tRat\t0\t0\tbring\t52\t2\t0\t0\t-\t-\n", nodes, "quests.tsv:2: item 52 cannot"},
        {"1\tQ\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t45\t-\n", nodes, "quests.tsv:2: items are"},
        {"1\tQ\tD\tRat\t0\t0\tkill\t0\t5\t16777216\t0\t-\t-\n", nodes, "quests.tsv:2: a quest is"},
        {"1\tQ\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t217:Rex\n", nodes, "quests.tsv:2: a pet is"},
        {"1\tQ\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t130:Re\n", nodes, "quests.tsv:2: a pet is"},
        {"1\tQ\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t130:Rex2\n", nodes, "quests.tsv:2: a pet is"},
        {"1\tQ\tD\tRat\t0\t0\tkill\t0\t5\t0\t0\t-\t130\n", nodes, "quests.tsv:2: a pet is"},
        {"1\tQ\tD\tRat\t0\t9\tkill\t0\t5\t0\t0\t-\t-\n", nodes, "quests.tsv:2: prerequisite 9"},
        {good + good, nodes, "quests.tsv:3: quest 1 is listed twice"},
        {good, "Quest\tNode\tTitle\tLines\tOptions\n1\t0\tT\tL\t-\n",
         "quests.tsv:2: quest 1 has no dialogue node 1"},
        {good, nodes + "1\t7\tT\tL\tleave:Bye.\n", "quest_dialogue.tsv:8: options are"},
        {good, nodes + "1\t7\tT\tL\tgoto 9:On.\n", "quest_dialogue.tsv:8: goto 9"},
        {good, nodes + "1\t7\tT\t" + std::string(256, 'l') + "\t-\n",
         "quest_dialogue.tsv:8: lines are"},
        {good, nodes + "1\t0\tT\tL\t-\n",
         "quest_dialogue.tsv:8: node 0 of quest 1 is listed twice"},
        {good, nodes + "2\t0\tT\tL\t-\n", "quest_dialogue.tsv:8: no quest 2"},
        {good, nodes + "1\t256\tT\tL\t-\n", "quest_dialogue.tsv:8: a dialogue node is"},
    };
    for (const Case& c : kCases) {
        // A new table for each case, so rows parsed by one case cannot count as duplicates in the
        // next.
        TQuestTable table;
        auto errors =
            table.Parse({"quests.tsv", header + c.quests}, {"quest_dialogue.tsv", c.dialogue});
        // A case that parses cleanly stops the test, with the expected error shown as the message.
        ASSERT_FALSE(errors.empty()) << c.error;
        // rfind at position 0 returns 0 only when the error starts with the expected text. Only
        // the first error is compared.
        EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
    }
    TQuestTable table;
    // The unchanged valid line and nodes parse without error, so each failure above comes from its
    // one change.
    EXPECT_TRUE(table.Parse({"quests.tsv", header + good}, {"quest_dialogue.tsv", nodes}).empty());
}

// The game menu's two requests through real sessions, each at most once a second.
class GameMenuTest : public BotFixture {};

TEST_F(GameMenuTest, TheServicesDialogueAndTheQuestListAnswerTheMenuOncePerSecond) {
    TBot& a = Enter("Alice", 5, 5);
    // Two of each request arrive together. Only the first of each is answered, because each is
    // paced at one per second.
    a.Send(C::GameMenuRequest74{});
    a.Send(C::GameMenuRequest76{});
    a.Send(C::GameMenuRequest74{});
    a.Send(C::GameMenuRequest76{});
    PumpAll();
    ASSERT_EQ(a.Count(ServerType::QuestDialogue), 1);
    ASSERT_EQ(a.Count(ServerType::QuestProgress), 1);
    const auto* services = a.LastAs<S::QuestDialogue>();
    // The services dialogue belongs to no quest, so its quest number is 0.
    EXPECT_EQ(services->Numbers[1], 0u) << "no quest";
    EXPECT_EQ(services->Options,
              (std::vector<std::string>{"Change my name", "My reputation", "Close"}));
    EXPECT_TRUE(a.LastAs<S::QuestProgress>()->Quests.empty());
    EXPECT_EQ(a.Count(ServerType::ServerNotice), 0) << "no placeholder answers any more";
    // "Close" closes.
    C::QuestAnswer close;
    close.Numbers = services->Numbers;
    a.Send(close);
    // Waiting a second takes the next request past the once-per-second pace.
    Run(1000);
    a.Send(C::GameMenuRequest76{});
    PumpAll();
    EXPECT_EQ(a.LastAs<S::QuestDialogue>()->Action, S::QuestDialogueAction::Close);
    // The second list request after the wait is answered, giving two lists in all.
    EXPECT_EQ(a.Count(ServerType::QuestProgress), 2);
    ExpectClean();
}

// A slice offering a service: its option comes before "Close", and picking it closes the dialogue
// and runs the slice's choice; an option past the list runs nothing.
TEST_F(GameMenuTest, AnOfferedServiceIsListedBeforeCloseAndRunsWhenPicked) {
    // A feature that also offers a service. It records the name of each player who picks the
    // service.
    struct TOffer : IWorldFeature, IPlayerServices {
        std::vector<std::string> Chosen;
        void OfferServices(TWorld&, TPlayer& player,
                           std::vector<TServiceOption>& options) override {
            options.push_back({"Polish my boots", [this](TWorld&, TPlayer& p) {
                                   Chosen.push_back(p.Character.Name);
                               }});
            (void)player;
        }
    };
    auto offer = std::make_unique<TOffer>();
    TOffer& slice = *offer;
    // Registered before the bot enters, so the services dialogue already asks this feature for its
    // options.
    World->World().AddFeature(std::move(offer));
    TBot& a = Enter("Alice", 5, 5);
    a.Send(C::GameMenuRequest74{});
    PumpAll();
    const auto* services = a.LastAs<S::QuestDialogue>();
    ASSERT_TRUE(services);
    EXPECT_EQ(services->Options, (std::vector<std::string>{"Change my name", "My reputation",
                                                           "Polish my boots", "Close"}));
    C::QuestAnswer pick;
    pick.Numbers = services->Numbers;
    pick.Option = 4;  // past the list: refused, nothing runs
    a.Send(pick);
    PumpAll();
    EXPECT_TRUE(slice.Chosen.empty());
    // Waits past the pace so the dialogue can be opened again.
    Run(1000);
    a.Send(C::GameMenuRequest74{});
    PumpAll();
    pick.Numbers = a.LastAs<S::QuestDialogue>()->Numbers;
    // The new option sits at index 2, after the two built-in options and before "Close".
    pick.Option = 2;
    a.Send(pick);
    a.Send(pick);  // the offer is gone with the dialogue
    PumpAll();
    // Picked once, so it ran once, although the answer was sent twice.
    EXPECT_EQ(slice.Chosen, (std::vector<std::string>{"Alice"}));
    EXPECT_EQ(a.LastAs<S::QuestDialogue>()->Action, S::QuestDialogueAction::Close);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
