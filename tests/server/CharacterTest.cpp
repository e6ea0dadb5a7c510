/*
 * Drives the character screen through a logged-in Peer on each store engine and checks both the
 * answers and the rows they leave: creation and its name and look rules, unique names and the
 * limit of three, deletion by slot and name, selection, and the order of messages that takes a
 * character into the world. Each case sends one request and takes the matching answer, and Create
 * folds the two possible answers into one number. A last test, which needs no engine, checks
 * CarriedWeight directly on a CharacterRecord.
 */
#include "ServerFixture.h"

#include "library/Crc32.h"
#include "server/core/Characters.h"
#include "server/core/ItemLedger.h"
#include "support/TestStore.h"

namespace ServerTest {
namespace {

// The character screen's requests on each store engine: the same answers and rows.
class CharacterTest : public TEngineStore, public ServerFixture {
protected:
    // TEngineStore is the first base, so it is built from DatabasePath before ServerFixture; the
    // destructor sets DatabasePath back to ":memory:" so fixtures run after this one find the
    // in-memory path again.
    CharacterTest() : TEngineStore(DatabasePath) {}
    ~CharacterTest() override { DatabasePath = ":memory:"; }

    void SetUp() override {
        ServerFixture::SetUp();
        // Two accounts for every test, so names and deletions can be checked across account lines.
        ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
        ASSERT_EQ(CreateAccount("Bertram", "secret42"), 5);
    }

    std::vector<std::string> Names(const Protocol::CharacterList& list) {
        std::vector<std::string> names;
        for (const auto& c : list.Characters) names.push_back(c.Name);
        return names;
    }

    /// Creates a character and returns the refusal reason, or -1 when created.
    int Create(Peer& peer, const C::CreateCharacter& request) {
        peer.Send(request);
        // The created answer is looked for first; -2 means neither answer came, which no case
        // expects.
        if (peer.Take<S::CharacterCreated>()) return -1;
        auto refused = peer.Take<S::CharacterRefused>();
        return refused ? static_cast<int>(refused->Code) : -2;
    }
};

TEST_P(CharacterTest, CreateStoresTheCharacterUnderItsReadBackName) {
    auto peer = LoggedIn("Annabel", "secret42");
    peer->Send(CharacterRequest("tOMAS"));
    auto created = peer->Take<S::CharacterCreated>();
    ASSERT_TRUE(created);
    ASSERT_EQ(created->List.Characters.size(), 1u);
    const auto& entry = created->List.Characters[0];
    // The name typed as "tOMAS" comes back as "Tomas": first letter capital, the rest small.
    EXPECT_EQ(entry.Name, "Tomas");
    EXPECT_EQ(entry.Level, 1);
    EXPECT_TRUE(entry.Look.Female);
    EXPECT_EQ(entry.Look.Skin, 2);
    EXPECT_EQ(entry.Look.HairStyle, 7);
    EXPECT_EQ(entry.Look.HairColour, 3);

    // A new login shows the same list.
    peer.reset();
    // Dropping the first peer ended its session and freed the account, so a new connection can log
    // in, and its list must equal the one creation returned.
    auto again = Connect();
    again->Send(C::Login{"Annabel", "secret42"});
    auto accepted = again->Take<S::LoginAccepted>();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->List, created->List);
}

TEST_P(CharacterTest, NameAndLookRulesRefuseWithReasonZero) {
    auto peer = LoggedIn("Annabel", "secret42");
    // From the cases: names of three and fourteen letters are refused while thirteen pass, as are
    // a space, hyphen, digit or empty name; skin 6, hair style 20 and hair colour 10 are refused
    // while 5, 19 and 9 pass.
    auto with = [](const std::string& name, auto change) {
        C::CreateCharacter r = CharacterRequest(name);
        change(r);
        return r;
    };
    auto same = [](C::CreateCharacter&) {};
    // request, expected (-1 created)
    const std::pair<C::CreateCharacter, int> cases[] = {
        {with("Tom", same), 0},
        {with("Abcdefghijklmn", same), 0},
        {with("Tom Bo", same), 0},
        {with("Mary-ann", same), 0},
        {with("Tom4", same), 0},
        {with("", same), 0},
        {with("Toma", [](auto& r) { r.Skin = 6; }), 0},
        {with("Toma", [](auto& r) { r.HairStyle = 20; }), 0},
        {with("Toma", [](auto& r) { r.HairColour = 10; }), 0},
        {with("Abcdefghijklm",
              [](auto& r) {
                  r.Skin = 5;
                  r.HairStyle = 19;
                  r.HairColour = 9;
              }),
         -1},
    };
    for (const auto& [request, expected] : cases)
        EXPECT_EQ(Create(*peer, request), expected) << request.Name;
}

TEST_P(CharacterTest, NamesAreUniqueAcrossAccountsAndThreeIsTheLimit) {
    auto ann = LoggedIn("Annabel", "secret42");
    auto bert = LoggedIn("Bertram", "secret42");
    EXPECT_EQ(Create(*ann, CharacterRequest("Tomas")), -1);
    // Reason 1 marks a taken name: Bertram's "TOMAS" clashes with Annabel's "Tomas" in spite of
    // case and account.
    EXPECT_EQ(Create(*bert, CharacterRequest("TOMAS")), 1);
    EXPECT_EQ(Create(*ann, CharacterRequest("Tomas")), 1);
    EXPECT_EQ(Create(*ann, CharacterRequest("Second")), -1);
    EXPECT_EQ(Create(*ann, CharacterRequest("Third")), -1);
    // Annabel already holds Tomas, Second and Third, so a fourth is refused with reason 0, the
    // same code as a broken name rule.
    EXPECT_EQ(Create(*ann, CharacterRequest("Fourth")), 0);
    // A staff title or a creature's name, in any letter case, is taken before anyone asks.
    for (const char* reserved : {"ADMIN", "Support", "chicken"})
        EXPECT_EQ(Create(*bert, CharacterRequest(reserved)), 1) << reserved;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters"), 3);
}

TEST_P(CharacterTest, DeleteNeedsTheNameShownInTheSlotAndTouchesOnlyOwnCharacters) {
    auto ann = LoggedIn("Annabel", "secret42");
    auto bert = LoggedIn("Bertram", "secret42");
    ASSERT_EQ(Create(*ann, CharacterRequest("Alpha")), -1);
    ASSERT_EQ(Create(*ann, CharacterRequest("Beta")), -1);
    ASSERT_EQ(Create(*bert, CharacterRequest("Gamma")), -1);

    // name, slot, the list afterwards
    struct Case {
        const char* name;
        uint8_t slot;
        std::vector<std::string> after;
    };
    // Alpha sits in slot 0 and Beta in slot 1; only the name shown in the given slot deletes,
    // matched without regard to case, and each refused case still answers with the unchanged list.
    const Case cases[] = {
        {"Gamma", 0, {"Alpha", "Beta"}},  // Bertram's character, through Annabel's slot
        {"Beta", 0, {"Alpha", "Beta"}},   // the name of another slot
        {"Alpha", 3, {"Alpha", "Beta"}},  // no such slot
        {"Alpha", 2, {"Alpha", "Beta"}}, {"beta", 1, {"Alpha"}},
    };
    for (const auto& c : cases) {
        ann->Send(C::DeleteCharacter{c.name, c.slot});
        auto deleted = ann->Take<S::CharacterDeleted>();
        ASSERT_TRUE(deleted) << c.name;
        EXPECT_EQ(Names(deleted->List), c.after) << c.name << " " << int{c.slot};
    }
    // Gamma belongs to Bertram, so its row survives the attempt through Annabel's slot.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters WHERE name = 'Gamma'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM inventory"), 4);  // two entries each for Alpha, Gamma
}

// A deletion takes the character's items out of the game through the log, so every item's
// places still hold what the log made minus what it destroyed; and the deleted id never comes
// back, so the log's "inventory:N" keeps naming one character.
TEST_P(CharacterTest, DeletionLogsEveryItemAndItsIdIsNeverUsedAgain) {
    auto ann = LoggedIn("Annabel", "secret42");
    ASSERT_EQ(Create(*ann, CharacterRequest("Alpha")), -1);
    ASSERT_EQ(Create(*ann, CharacterRequest("Beta")), -1);
    // Beta, the newest character, must hold the highest id, so the last check can tell whether a
    // deleted id is handed out again.
    const int64_t beta = Count("SELECT id FROM characters WHERE name = 'Beta'");
    ASSERT_EQ(Count("SELECT MAX(id) FROM characters"), beta);
    // A worn item in equipment slot 8, with a log row bringing it in from outside, so the balance
    // holds before the deletion and the deletion has a worn item to log as well.
    Db.Exec(("INSERT INTO equipment (character_id, slot, item) VALUES (" + std::to_string(beta) +
             ", 8, 1)")
                .c_str());
    Db.Exec(("INSERT INTO item_log (time, item, amount, from_place, to_place, reason) VALUES "
             "(0, 1, 1, 'outside', 'equipment:" +
             std::to_string(beta) + ":8', 'test')")
                .c_str());

    ann->Send(C::DeleteCharacter{"Beta", 1});
    ASSERT_TRUE(ann->Take<S::CharacterDeleted>());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM item_log WHERE reason = 'character deleted' AND "
                    "from_place IN ('inventory:" +
                    std::to_string(beta) + "', 'equipment:" + std::to_string(beta) + ":8')"),
              3);  // the gold, the wooden sword carried, the sword worn
    // No rows from the balance query means nothing in the places differs from the log after the
    // three removals.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM (" + std::string(kItemBalanceQuery) + ") AS balance"), 0);

    ASSERT_EQ(Create(*ann, CharacterRequest("Gamma")), -1);
    // Gamma's id must exceed Beta's even though Beta, the former maximum, is gone.
    EXPECT_GT(Count("SELECT id FROM characters WHERE name = 'Gamma'"), beta);
}

TEST_P(CharacterTest, SelectRefusesEmptySlotsAndBlockedCharacters) {
    auto peer = LoggedIn("Annabel", "secret42");
    ASSERT_EQ(Create(*peer, CharacterRequest("Alpha")), -1);
    ASSERT_EQ(Create(*peer, CharacterRequest("Beta")), -1);
    // Beta is blocked in the table directly; slots 2 and 3 are empty and refuse with reason 0,
    // blocked slot 1 with reason 2.
    Db.Exec("UPDATE characters SET blocked = 1 WHERE name = 'Beta'");
    // slot, expected reason
    const std::pair<uint8_t, uint32_t> cases[] = {{2, 0}, {3, 0}, {1, 2}};
    for (auto [slot, reason] : cases) {
        peer->Send(C::SelectCharacter{slot});
        auto refused = peer->Take<S::CharacterLoginRefused>();
        ASSERT_TRUE(refused) << int{slot};
        EXPECT_EQ(refused->Code, reason);
        EXPECT_EQ(peer->Session->State(), SessionState::CharacterScreen);
    }
}

// The order of entering: 44 -> 26 -> 45 when asked -> 12 -> 62 -> 30 -> 46 -> 18.
TEST_P(CharacterTest, EnteringTheWorldSendsTheMapOnlyWhenAskedThenTheWholeState) {
    // The first pass creates Alpha and answers 0, so map data follows; the second logs in again
    // after the first session has ended and answers 1, so none is sent.
    for (uint8_t cached : {0, 1}) {
        auto peer = LoggedIn("Annabel", "secret42");
        if (cached == 0) {
            ASSERT_EQ(Create(*peer, CharacterRequest("Alpha")), -1);
        }
        const ServerMap& map = *Maps.Find(7);

        peer->Send(C::SelectCharacter{0});
        auto check = peer->Take<S::MapCheck>();
        ASSERT_TRUE(check);
        EXPECT_EQ(check->MapNumber, 7);
        EXPECT_EQ(check->DataLength, map.Data.size());
        // The check carries the map data's length and CRC-32 before anything else is sent.
        EXPECT_EQ(check->Checksum, Crc32(map.Data.data(), map.Data.size()));
        EXPECT_TRUE(peer->End.Received.empty()) << "nothing before the answer";

        peer->Send(C::MapAnswer{7, cached});
        auto data = peer->Take<S::MapData>();
        // Map data comes only for an answer of 0, and then it must equal the server's bytes and
        // decode to the loaded content.
        EXPECT_EQ(data.has_value(), cached == 0);
        if (data) {
            EXPECT_EQ(data->Data, map.Data);
            MapDataContent decoded;
            EXPECT_TRUE(DecodeMapData(data->Data.data(), data->Data.size(), decoded).Ok());
            EXPECT_EQ(decoded, map.Content);
        }
        ASSERT_FALSE(peer->End.Received.empty());
        EXPECT_EQ(peer->End.Received.front().Type, TypeByte(ServerType::EnterGame));
        auto enter = peer->Take<S::EnterGame>();
        ASSERT_TRUE(enter);
        EXPECT_EQ(enter->Name, "Alpha");
        EXPECT_EQ(enter->MapNumber, 7);
        EXPECT_EQ(enter->X, map.StartX);
        EXPECT_EQ(enter->Y, map.StartY);
        EXPECT_EQ(enter->Direction, map.StartDirection);
        EXPECT_NE(enter->CurrentNPCIDBits, 0);
        ASSERT_EQ(enter->Inventory.size(), 2u);
        EXPECT_EQ(enter->Weight, 2);  // a wooden sword, 1.5 rounded up; gold weighs nothing
        EXPECT_FALSE(peer->Got(ServerType::PlayerPlaced)) << "placed only after 62";

        // Only EnteredGame (62) brings PlayerPlaced and MapComplete, and the session then waits
        // for ArrivedOnMap before it counts as in the game.
        peer->Send(C::EnteredGame{});
        auto placed = peer->Take<S::PlayerPlaced>();
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->MapNumber, 7);
        EXPECT_EQ(placed->X, map.StartX);
        EXPECT_EQ(placed->Y, map.StartY);
        EXPECT_TRUE(peer->Got(ServerType::MapComplete));
        EXPECT_EQ(peer->Session->State(), SessionState::AwaitArrival);
        peer->Send(C::ArrivedOnMap{});
        EXPECT_EQ(peer->Session->State(), SessionState::InGame);
        // Requests of the game proper are let pass, not answered yet.
        peer->Send(C::PingRequest{});
        EXPECT_TRUE(peer->Got(ServerType::PingAnswer));
        EXPECT_FALSE(peer->Session->IsClosing());
    }
}

TEST_P(CharacterTest, ACharacterOnAMissingMapStartsAgainOnTheStartMap) {
    auto peer = LoggedIn("Annabel", "secret42");
    ASSERT_EQ(Create(*peer, CharacterRequest("Alpha")), -1);
    Db.Exec("UPDATE characters SET map = 99, x = 500, y = 500");
    peer->Send(C::SelectCharacter{0});
    auto check = peer->Take<S::MapCheck>();
    ASSERT_TRUE(check);
    EXPECT_EQ(check->MapNumber, 7);
    // Map 99 is not loaded, so selecting puts the character back on map 7; the query packs map, x
    // and y into one number, and 70101 reads as map 7 at 1, 1.
    EXPECT_EQ(Count("SELECT map * 10000 + x * 100 + y FROM characters"), 70101);
}

INSTANTIATE_TEST_SUITE_P(Engines, CharacterTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST(CharacterRulesTest, CarriedWeightCountsOnlyPlacedItemsRoundedUp) {
    CharacterRecord c;
    // item 1 weighs 1.5, item 2 weighs 3.0 (tenths in the content table)
    c.Inventory = {{1, 1, 1}, {2, 1, 0}, {2, 2, 57}};
    // Only the first entry counts here: 1.5 rounds up to 2, so both item-2 entries add nothing.
    EXPECT_EQ(CarriedWeight(c), 2u);
    c.Inventory = {{1, 2, 5}};
    // Two of item 1 make exactly 3.0, which needs no rounding.
    EXPECT_EQ(CarriedWeight(c), 3u);
    c.Inventory = {{1000, 5, 5}};  // not an item: ignored
    EXPECT_EQ(CarriedWeight(c), 0u);
}

}  // namespace
}  // namespace ServerTest
