// Pacing in the world's states: every request type a player can send there has a rate, the
// session has one budget for all of them, and a flood of any type ends in "flooding" after the
// few answers its rate allows, with a bounded number of log lines.

#include "BotFixture.h"

#include "protocol/action_messages.h"
#include "protocol/anti_cheat_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/friend_list_messages.h"
#include "protocol/game_menu_messages.h"
#include "protocol/guild_messages.h"
#include "protocol/hotkey_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"
#include "protocol/mail_messages.h"
#include "protocol/map_messages.h"
#include "protocol/market_messages.h"
#include "protocol/party_messages.h"
#include "protocol/player_service_messages.h"
#include "protocol/skill_messages.h"
#include "protocol/storage_messages.h"
#include "protocol/trade_messages.h"
#include "server/core/Log.h"

#include <functional>
#include <map>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
using Protocol::ClientType;
using Protocol::ServerType;
using Protocol::TypeByte;

// Builds one burst case per client request a player can send in the world, each a callback that
// encodes a well-formed body, for some from the sender's own tile on map 5. The tests check that
// every session-table row served in the world has a rate and every in-game row has a case, that a
// thousand copies of any case close the sender as flooding while a watcher sees no more answers
// than the row's rate and the log grows by a few lines, that one per-session budget drops requests
// past kWorldMessageBudget whatever a row's own rate, that requests at a player's pace are all
// served, and that refused chat texts and a repeated login end in flooding too. Body encodes a
// message through its own Write and returns the bytes.
template <typename M>
std::vector<uint8_t> Body(const M& message) {
    TBitStream body(0, 256, 256);
    message.Write(body);
    return body.ReadAll();
}

// CastSpell's Write takes a callback; this one answers false for any byte.
bool NoTarget(uint8_t) { return false; }

struct BurstCase {
    ClientType Type;
    /// A well-formed request from a bot standing at (x, y) of map 5.
    std::function<std::vector<uint8_t>(int x, int y)> Request;
};

std::vector<BurstCase> Cases() {
    // Wraps a fixed message into a Request that ignores the position and encodes the same body on
    // every call.
    auto item = [](auto message) { return [message](int, int) { return Body(message); }; };
    return {
        {ClientType::WalkOrTurn,
         [](int x, int y) {
             C::WalkOrTurn turn;
             turn.Direction = 2;
             turn.X = static_cast<uint16_t>(x);
             turn.Y = static_cast<uint16_t>(y);
             return Body(turn);
         }},
        {ClientType::ChatText, item(C::ChatText{"hello"})},
        {ClientType::DropItem,
         [](int x, int y) {
             // Dropping, picking up and using a tile all name map 5 and the sender's own tile, so
             // each is within reach.
             return Body(C::DropItem{5, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 1});
         }},
        {ClientType::MoveInventoryItem, item(C::MoveInventoryItem{0, 20})},
        {ClientType::PickUp,
         [](int x, int y) {
             return Body(C::PickUp{5, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
         }},
        {ClientType::JunkItem, item(C::JunkItem{0, 1})},
        {ClientType::PingRequest, item(C::PingRequest{})},
        {ClientType::KeepAliveAnswer, item(C::KeepAliveAnswer{})},
        {ClientType::Attack, item(C::Attack{1})},
        {ClientType::SitOrStand, item(C::SitOrStand{})},
        {ClientType::ArrivedOnMap, item(C::ArrivedOnMap{})},
        {ClientType::Emote, item(C::Emote{1})},
        {ClientType::Unequip, item(C::Unequip{1, 8})},
        {ClientType::Equip, item(C::Equip{1, 8})},
        {ClientType::ShowFriendOrIgnoreList, item(C::ShowFriendOrIgnoreList{})},
        {ClientType::ChangeFriendOrIgnoreList,
         item(C::ChangeFriendOrIgnoreList{0, 0, true, "Nobody", 0})},
        {ClientType::CastSpell,
         [](int, int) {
             // CastSpell cannot go through Body, since its Write needs the extra callback.
             TBitStream body(0, 256, 256);
             C::CastSpell{}.Write(body, &NoTarget);
             return body.ReadAll();
         }},
        {ClientType::MoveSpell, item(C::MoveSpell{0, 1})},
        {ClientType::UseItem, item(C::UseItem{1})},
        {ClientType::MapAnswer, item(C::MapAnswer{5, 1})},
        {ClientType::ShowPaperdoll, item(C::ShowPaperdoll{"Nobody"})},
        {ClientType::TalkToNPC, item(C::TalkToNPC{2})},
        {ClientType::OnlineListRequest, item(C::OnlineListRequest{})},
        {ClientType::BuyFromShop, item(C::BuyFromShop{1, 45, 1})},
        {ClientType::SellToShop, item(C::SellToShop{1, 57, 1})},
        {ClientType::Craft, item(C::Craft{2, 12})},
        {ClientType::BarberPurchase, item(C::BarberPurchase{3, 2, 1})},
        {ClientType::HotkeyAssignment, item(C::HotkeyAssignment{0, 45})},
        {ClientType::UseTile,
         [](int x, int y) {
             return Body(C::UseTile{5, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
         }},
        {ClientType::OpenMailbox, item(C::OpenMailbox{})},
        {ClientType::SendMail, item(C::SendMail{"Watcher", "Burst", {"a burst of mail"}})},
        {ClientType::ReadMail, item(C::ReadMail{1})},
        {ClientType::DeleteMail, item(C::DeleteMail{1})},
        {ClientType::BoardPost, item(C::BoardPost{1, "Burst", {"a burst of posts"}})},
        {ClientType::BoardRead, item(C::BoardRead{1, 1})},
        {ClientType::ExperienceDetailsRequest, item(C::ExperienceDetailsRequest{})},
        {ClientType::EnteredGame, item(C::EnteredGame{})},
        {ClientType::PetListRequest, item(C::PetListRequest{})},
        {ClientType::SummonOrDismissPet, item(C::SummonOrDismissPet{false, "Rex"})},
        {ClientType::NewPetName, item(C::NewPetName{"Rex"})},
        {ClientType::GameMenuRequest74, item(C::GameMenuRequest74{})},
        {ClientType::GameMenuRequest76, item(C::GameMenuRequest76{})},
        {ClientType::QuestAnswer, item(C::QuestAnswer{{1, 1, 0, 1}, 0})},
        {ClientType::MarriageDecision,
         item(C::MarriageDecision{Protocol::PriestService::Marriage, "Watcher"})},
        {ClientType::StartWedding, item(C::StartWedding{1})},
        {ClientType::AntiCheatReport, item(C::AntiCheatReport{1, 30000})},
        {ClientType::AntiCheatAnswer, item(C::AntiCheatAnswer{1, 2})},
        {ClientType::TradeRequest, item(C::TradeRequest{C::TradeRequestMode::Ask, "Watcher"})},
        {ClientType::TradeAction, item(C::TradeAction{C::TradeActionKind::Agree, 0, 0})},
        {ClientType::Locker, item(C::Locker{false, 0, 0, 0})},
        {ClientType::Chest, item(C::Chest{false, 3, 0, 0, 0})},
        {ClientType::ChestClosed, item(C::ChestClosed{3})},
        {ClientType::PartyRequest,
         item(C::PartyRequest{Protocol::PartyRequestKind::Invite, "Watcher"})},
        {ClientType::PartyRequestAccepted,
         item(C::PartyRequestAccepted{Protocol::PartyRequestKind::Invite, "Watcher"})},
        {ClientType::PartyRemove, item(C::PartyRemove{1})},
        {ClientType::GuildLookup, item(C::GuildLookup{C::GuildLookup::kDetails, "AB"})},
        {ClientType::GuildMembership,
         item(C::GuildMembership{Protocol::GuildMembershipAction::Join, "AB", "Watcher", "", ""})},
        {ClientType::GuildManagement,
         item(C::GuildManagement{Protocol::GuildManagementAction::Disband, "", {}, "", 0})},
        {ClientType::GuildDeposit, item(C::GuildDeposit{10})},
        {ClientType::GuildJoinAnswer, item(C::GuildJoinAnswer{true, "Watcher"})},
        {ClientType::MarketOffers, item(C::MarketOffers{57})},
        {ClientType::LeaveMarket, item(C::LeaveMarket{})},
        {ClientType::MarketSale, item(C::MarketSale{57, 5, 12})},
        {ClientType::MarketRetrieve, item(C::MarketRetrieve{0, 60})},
        {ClientType::MarketPurchase, item(C::MarketPurchase{{57, 5, 12}})},
        {ClientType::RaiseStat, item(C::RaiseStat{0})},
        {ClientType::LearnSpell, item(C::LearnSpell{8, 1})},
        {ClientType::ForgetSpell, item(C::ForgetSpell{1})},
        {ClientType::ResetCharacter, item(C::ResetCharacter{})},
        {ClientType::NewCharacterName, item(C::NewCharacterName{"Burster"})},
        {ClientType::ReputationAdjustment,
         item(C::ReputationAdjustment{"Watcher", Protocol::Client::ReputationRating::Raise})},
    };
}

class PacingTest : public BotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        Settings.AccountsPerAddressPerDay = 0;  // a bot a case, all from one address
        // The server is built again after the setting changes, so the new server uses it.
        MakeServer();
    }
};

TEST_F(PacingTest, EveryRequestServedInTheWorldHasARateAndABurstCase) {
    std::map<uint8_t, bool> covered;
    // Marks each case's type byte; the map's key set is all that matters.
    for (const BurstCase& c : Cases()) covered[TypeByte(c.Type)] = true;
    for (const TSessionRow& row : Server->Table().AllRows()) {
        // Rows serving no in-world state are skipped; any row that serves one must have a rate,
        // but only rows that serve InGame need a burst case.
        if (!row.States.Overlaps(kInWorld)) continue;
        SCOPED_TRACE("client message " + std::to_string(TypeByte(row.Type)));
        EXPECT_TRUE(row.Rate.IsSet());
        if (row.States.Has(SessionState::InGame)) {
            EXPECT_TRUE(covered.count(TypeByte(row.Type))) << "no burst case below";
        }
    }
}

// A thousand copies at one instant: the watcher sees no more answers than the rate allows, and
// the sender is closed as flooding after a few log lines.
TEST_F(PacingTest, ABurstOfAnyRequestIsPacedAndEndsInFlooding) {
    TBot& watcher = Enter("Watcher", 6, 7);
    // The index gives each sender a two-letter suffix: 0 gives "Pameraa"-style "Peraa"… that is, 0
    // gives "Paceraa" and 27 gives "Pacerbb", enough for up to 676 cases.
    int index = 0;
    for (const BurstCase& c : Cases()) {
        const uint8_t type = TypeByte(c.Type);
        SCOPED_TRACE("client message " + std::to_string(type));
        std::string name = "Pacer";
        name += static_cast<char>('a' + index / 26);
        name += static_cast<char>('a' + index % 26);
        ++index;
        Advance(6100);  // the address's account requests are paced too
        TBot& sender = Enter(name, 5, 5);
        ASSERT_FALSE(sender.Closed());
        const TPlayer& player = PlayerOf(sender);
        // The body is built from the server's stored position of the sender, not from where it was
        // asked to enter.
        const std::vector<uint8_t> body = c.Request(player.X, player.Y);
        // The InGame row for this type supplies the rate the watcher's answers are held to.
        const TSessionRow* row = Server->Table().Find(type, SessionState::InGame);
        ASSERT_TRUE(row);

        // The counts are taken before the burst, so only this case's answers and log lines are
        // measured.
        const size_t seenBefore = watcher.Seen.size();
        const uint64_t logBefore = LogLineCount();
        // A thousand copies are queued with no time between them, and a single pump delivers them
        // all at one instant.
        for (int i = 0; i < 1000; ++i) sender.Connection->End.SendRaw(type, body);
        PumpAll();

        EXPECT_TRUE(sender.Closed());
        EXPECT_EQ(sender.Connection->Session->CloseReason(), "flooding");
        int answers = 0;
        for (size_t i = seenBefore; i < watcher.Seen.size(); ++i)
            if (watcher.Seen[i].Type != TypeByte(ServerType::ObjectDisappears)) ++answers;
        EXPECT_LE(answers, row->Rate.Count);
        EXPECT_LE(LogLineCount() - logBefore, 8u);
        EXPECT_FALSE(watcher.Closed());
    }
}

// Every message shares the session's budget, whatever its own rate: here 62, read and ignored in
// the game, with its rows' rate lifted past the budget for this server (a session keeps one rate
// per type, made by the first 62 it took, on entering).
TEST_F(PacingTest, TheSessionsBudgetCoversMessagesWhateverTheirOwnRate) {
    for (SessionState state : {SessionState::AwaitEntered, SessionState::InGame}) {
        const TSessionRow* row = Server->Table().Find(TypeByte(ClientType::EnteredGame), state);
        ASSERT_TRUE(row);
        // Lifts EnteredGame's rate in both states to 100 times the budget per 1000 ms, so only the
        // session's budget can limit it.
        const_cast<TSessionRow*>(row)->Rate = {100 * TSession::kWorldMessageBudget, 1000};
    }
    TBot& a = Enter("Alice", 5, 5);
    const TSession& session = *a.Connection->Session;
    // Exactly the budget is sent, and none of it is dropped.
    for (int i = 0; i < TSession::kWorldMessageBudget; ++i) a.Send(C::EnteredGame{});
    PumpAll();
    EXPECT_EQ(session.DroppedRequests(), 0u);
    // One more than the budget is dropped but does not close the session.
    a.Send(C::EnteredGame{});
    PumpAll();
    EXPECT_EQ(session.DroppedRequests(), 1u);
    Run(1000);  // a second refills the budget
    // A thousand at once after the refill is so far past the budget that the session is closed
    // rather than just dropping requests.
    for (int i = 0; i < 1000; ++i) a.Send(C::EnteredGame{});
    PumpAll();
    EXPECT_TRUE(a.Closed());
    EXPECT_EQ(session.CloseReason(), "flooding");
}

// The rates are ceilings a player never reaches: sitting down and standing up twice a second for
// half a minute is all served and never counted.
TEST_F(PacingTest, RequestsAtTheirRateAreAllServed) {
    TBot& watcher = Enter("Watcher", 6, 7);
    TBot& a = Enter("Alice", 5, 5);
    const int before = watcher.Count(ServerType::SitOrStand);
    // Sixty toggles at 500 ms apart span thirty seconds, two a second.
    for (int i = 0; i < 60; ++i) {
        a.Send(C::SitOrStand{});
        Run(500);
    }
    // Every toggle reaches the watcher, and the session drops none.
    EXPECT_EQ(watcher.Count(ServerType::SitOrStand) - before, 60);
    EXPECT_EQ(a.Connection->Session->DroppedRequests(), 0u);
    ExpectClean();
}

// What no client sends, sent again and again, costs a few log lines: chat texts the world refuses
// in the game, and a login repeated on the character screen.
TEST_F(PacingTest, RefusedTextsAndRepeatsAreDroppedAndLoggedOncePerBurst) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 7);
    ASSERT_EQ(CreateAccount("Carlaacct", "secret42"), 5);
    std::unique_ptr<ServerTest::Peer> carla = LoggedIn("Carlaacct", "secret42");
    // Carla stays on the character screen, so her flood tests a state outside the world.
    ASSERT_EQ(carla->Session->State(), SessionState::CharacterScreen);
    struct Flood {
        ServerTest::Peer& Peer;
        std::function<void(ServerTest::Peer&)> SendOne;
    };
    const Flood floods[] = {
        {*alice.Connection, [](ServerTest::Peer& p) { p.End.Send(C::ChatText{"\x07ring"}); }},
        {*bruno.Connection,
         [](ServerTest::Peer& p) { p.End.Send(C::ChatText{std::string(200, 'x')}); }},
        {*carla,
         [](ServerTest::Peer& p) {
             p.End.Send(C::Login{"Carlaacct", "secret42"});
         }},
    };
    for (const Flood& f : floods) {
        // The trace names the flood by its index in floods.
        SCOPED_TRACE(&f - floods);
        const uint64_t logBefore = LogLineCount();
        for (int i = 0; i < 1000; ++i) f.SendOne(f.Peer);
        // Only the flooding peer is pumped.
        f.Peer.Pump();
        EXPECT_TRUE(f.Peer.Session->IsClosing());
        EXPECT_EQ(f.Peer.Session->CloseReason(), "flooding");
        // Each flood must cost at most three log lines, however many copies arrive.
        EXPECT_LE(LogLineCount() - logBefore, 3u);
    }
}

}  // namespace
}  // namespace WorldTest
