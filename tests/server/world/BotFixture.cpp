/*
 * Drives bots through a real server core for world tests. SetUp parses and encodes the field and
 * meadow maps and the creatures, then builds the server. Enter and Reenter log a bot in, select
 * its character and pump until quiet. PumpAll carries bytes through each bot's Peer, feeds every
 * received frame to the bot's mirror, records it in Seen and queues the bot's automatic answers.
 * Run advances the clock in slices, ticking the server and pumping after each, so timed events and
 * replies interleave as they would live.
 */
#include "BotFixture.h"

#include "protocol/action_messages.h"

namespace WorldTest {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;

// The pointers point into Seen and stay valid only until Seen next grows, because push_back may
// reallocate the vector.
std::vector<const SeenMessage*> TBot::All(ServerType type) const {
    std::vector<const SeenMessage*> all;
    for (const SeenMessage& s : Seen)
        if (s.Type == TypeByte(type)) all.push_back(&s);
    return all;
}

// Scans from the back so the newest frame of the type wins; returns null when no frame of that
// type was seen.
const SeenMessage* TBot::Last(ServerType type) const {
    for (auto it = Seen.rbegin(); it != Seen.rend(); ++it)
        if (it->Type == TypeByte(type)) return &*it;
    return nullptr;
}

// A failed ASSERT returns from SetUp at once, so the server is never built from maps that did not
// parse or encode.
void BotFixture::SetUp() {
    for (const char* source : {kFieldMap, kMeadowMap}) {
        ServerMap map;
        ASSERT_TRUE(ParseMapSource(source, map).empty());
        std::string error;
        ASSERT_TRUE(EncodeServerMap(map, error)) << error;
        Maps.Add(std::move(map));
    }
    ASSERT_TRUE(Creatures.Parse(kCreatures).empty());
    MakeServer();
}

TBot& BotFixture::Enter(const std::string& name, int x, int y, uint16_t map, bool staff) {
    std::string account = name + "acct";
    EXPECT_EQ(CreateAccount(account, "secret42"), 5);
    if (staff) {
        EXPECT_TRUE(Server->Store().SetStaff(account, true));
    }
    auto bot = std::make_unique<TBot>();
    bot->Name = name;
    bot->Connection = LoggedIn(account, "secret42");
    // The character is created before its position is written. The store then holds exactly one
    // character, and SavePosition puts it at the requested map and tile before it is selected.
    bot->Connection->Send(CharacterRequest(name));
    EXPECT_TRUE(bot->Connection->Take<S::CharacterCreated>());
    auto stored = Server->Store().ListCharacters(Server->Store().FindAccount(account)->Id);
    EXPECT_EQ(stored.size(), 1u);
    Server->Store().SavePosition(stored[0].AccountId, stored[0].Id, map, static_cast<uint16_t>(x),
                                 static_cast<uint16_t>(y), 3);
    // Frames from login and character creation are dropped unread, so Seen and the mirror start at
    // the selection; SelectCharacter{0} picks the only character.
    bot->Connection->End.Received.clear();
    bot->Send(C::SelectCharacter{0});
    // The bot is stored before pumping so that PumpAll answers its map exchange. The returned
    // reference stays valid while the bot is in Bots, because each TBot lives on the heap.
    Bots.push_back(std::move(bot));
    PumpAll();
    return *Bots.back();
}

void BotFixture::Leave(const std::string& name) {
    // References to the removed bot must not be used after this call. The pump lets the other bots
    // receive the departure.
    std::erase_if(Bots, [&](const std::unique_ptr<TBot>& b) { return b->Name == name; });
    PumpAll();
}

TBot& BotFixture::Reenter(const std::string& name) {
    auto bot = std::make_unique<TBot>();
    bot->Name = name;
    bot->Connection = LoggedIn(name + "acct", "secret42");
    bot->Connection->End.Received.clear();
    bot->Send(C::SelectCharacter{0});
    Bots.push_back(std::move(bot));
    PumpAll();
    return *Bots.back();
}

void BotFixture::AddMarket() {
    ServerMap market;
    ASSERT_TRUE(ParseMapSource(kMarketMap, market).empty());
    std::string error;
    ASSERT_TRUE(EncodeServerMap(market, error)) << error;
    Maps.Add(std::move(market));
    MakeServer();
}

// Runs at most 50 rounds and returns after the first round in which no bot sent, received or
// handled anything. A conversation that never goes quiet simply stops after round 50, without a
// failure.
void BotFixture::PumpAll() {
    for (int round = 0; round < 50; ++round) {
        bool moved = false;
        for (auto& bot : Bots) {
            ServerTest::Peer& peer = *bot->Connection;
            size_t before = peer.End.Received.size();
            // Bytes waiting before Pump count as activity, because the server's answer to them may
            // only arrive in a later round.
            bool sent = !peer.End.Outgoing.empty();
            peer.Pump();
            moved = moved || sent || peer.End.Received.size() != before;
            while (!peer.End.Received.empty()) {
                TarnelClientEnd::ServerFrame frame = std::move(peer.End.Received.front());
                peer.End.Received.pop_front();
                SeenMessage seen;
                bot->Mirror.Apply(frame, seen);
                bot->Seen.push_back(seen);
                switch (static_cast<ServerType>(frame.Type)) {
                    case ServerType::MapCheck: {
                        auto check = std::get<S::MapCheck>(seen.Message);
                        bool known = bot->Mirror.MapSizes.count(check.MapNumber) != 0;
                        bot->Send(Protocol::Client::MapAnswer{check.MapNumber,
                                                              known ? uint8_t{1} : uint8_t{0}});
                        break;
                    }
                    case ServerType::EnterGame: bot->Send(C::EnteredGame{}); break;
                    case ServerType::MapComplete:
                        // Tests clear AnswerMapComplete so that the bot never confirms its
                        // arrival.
                        if (bot->AnswerMapComplete) bot->Send(Protocol::Client::ArrivedOnMap{});
                        break;
                    case ServerType::KeepAlive: bot->Send(C::KeepAliveAnswer{}); break;
                    default: break;
                }
                moved = true;
            }
        }
        if (!moved) return;
    }
}

// The last slice is shorter when needed. Run(300) advances 125, 125, then 50 ms and ticks three
// times; Run(0) does nothing.
void BotFixture::Run(int64_t ms) {
    for (int64_t done = 0; done < ms; done += 125) {
        Advance(std::min<int64_t>(125, ms - done));
        Server->Tick();
        PumpAll();
    }
}

void BotFixture::Step(TBot& bot, uint8_t direction) {
    TPlayer& p = PlayerOf(bot);
    int x = 0, y = 0;
    Neighbour(p.X, p.Y, direction, x, y);
    C::WalkOrTurn walk;
    walk.Direction = direction;
    walk.Walk = true;
    walk.X = static_cast<uint16_t>(x);
    walk.Y = static_cast<uint16_t>(y);
    walk.LoopTick = ++bot.LoopTick;
    bot.Send(walk);
    PumpAll();
}

void BotFixture::ExpectClean() {
    for (const auto& bot : Bots) {
        EXPECT_EQ(bot->Mirror.DecodeErrors, 0) << bot->Name;
        EXPECT_FALSE(bot->Closed()) << bot->Name << ": " << bot->Connection->Session->CloseReason();
    }
    std::string fault;
    EXPECT_TRUE(World->World().CheckViews(fault)) << fault;
}

}  // namespace WorldTest
