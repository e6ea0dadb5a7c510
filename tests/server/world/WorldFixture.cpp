/*
 * Builds the world that every world test runs against: three maps parsed from inline sources, a
 * creature table, a world with two overridden settings, and helpers that add players, move the
 * clock and drive walking and chat. Each player joins with its own TRecordingSink, which runs
 * every server frame through a client decoder, keeps a mirror of the client's object list and
 * turns each message into a flat Event that names objects from that mirror. The sink records
 * faults instead of failing at once, and ExpectViewsAgree reports them together with the world's
 * own view check. The clock moves through Advance, which ticks the world, or through Skip, which
 * does not.
 */
#include "WorldFixture.h"

#include "content/Content.h"
#include "rules/Names.h"
#include "server/game/chat/Chat.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace WorldTest {

// Map 5, 30 by 30 tiles. The warp at 29,5 leads to map 6. The warp at 20,20 stays on this map;
// WarpTest expects it to land at x 25, to refuse a new character and to let a level 5 one through.
// The view and warp tests depend on these tiles, on the spawn positions and on the board at 2,2,
// so moving any of them changes their results.
const char* const kFieldMap = R"(map 5
name Field
start 5 5 3
music 0 2
respawn 5 5 5 3
legend
,  ground 1 walk
#  ground 220 wall 1
~  ground 340
D  ground 1 block warp wall 758
W  ground 1 block warp
G  ground 1 block warp
B  ground 1 block warp scenery 6
end
grid
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,B,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,#,,,,,,,,,,,,,,,,,,,,,,W
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,~,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,##D##,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,G,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
end
objects
6 14 block warp chest 3 scenery 17
end
texts
2 2 Keep off the grass
end
spawns
1 10 4 0 1 30
32 12 4 0 1 60 name "Marta"
189 14 4 0 1 30
14 25 25 0 1 60
end
warps
29 5  6 1 1 1  0
20 20  5 25 20 1  5
end
areas
0 0 14 29 1 the west field
15 0 29 29 0 music 0 3 East Field
end
)";

// Map 6, 10 by 10 tiles, with one warp at 0,1 back to map 5. It has no music line, and WarpTest
// expects the music to stop on arrival because of that.
const char* const kMeadowMap = R"(map 6
name Meadow
start 1 1 1
legend
,  ground 1 walk
W  ground 1 block warp
end
grid
,,,,,,,,,,
W,,,,,,,,,
,,,,,,,,,,
,,,,,,,,,,
,,,,,,,,,,
,,,,,,,,,,
,,,,,,,,,,
,,,,,,,,,,
,,,,,,,,,,
,,,,,,,,,,
end
warps
0 1  5 28 5 4  0
end
)";

// Map 7, 16 columns by 12 rows. Most spawns carry a role keyword and a name, the bottom row holds
// locker and chest tiles, and the board sits at 13,11.
const char* const kMarketMap = R"(map 7
name Market
start 1 1 3
legend
,  ground 1 walk
L  ground 1 block warp locker
C  ground 1 block warp chest 1
D  ground 1 block warp chest 2
end
grid
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,L,,,C,,,D,,,,,
end
spawns
23 4 4 0 1 60 shop 1 name "Greta"
30 8 4 0 1 60 shop 2
32 12 4 0 1 60 name "Marta"
192 4 10 0 1 60 barber name "Ilse"
27 14 10 0 1 60 locker name "Orla"
186 8 8 0 1 60 guildmaster name "Gunther"
187 10 7 0 1 60 market name "Vazad"
29 12 8 0 1 60 master 1
22 2 4 0 1 60 quest 1 name "Hektor"
22 2 6 0 1 60 quest 2 name "Hilda"
22 2 8 0 1 60 quest 3 name "Horst"
1 6 6 0 1 30
28 14 2 0 1 60 priest name "Father Anselm"
197 14 6 0 1 60 wedding
end
objects
13 11 block warp scenery 6
end
boards
13 11 1 Market board
end
)";

// Kind Level HitPoints Damage AttackMs StepMs Experience Aggressive Attackable Sound Greeting Drops
const char* const kCreatures =
    "Kind\tLevel\tHitPoints\tDamage\tAttackMs\tStepMs\tExperience\tAggressive\tAttackable\tSound\t"
    "Greeting\tDrops\n"
    "1\t1\t8\t1-2\t1500\t700\t800\t0\t1\t81\t-\t333:100:1,0:100:5\n"
    "23\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "30\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "27\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "14\t5\t40\t3-5\t1500\t500\t300\t1\t1\t90\t-\t67:50:1\n"
    "32\t3\t50\t0\t2000\t1000\t0\t0\t0\t0\tGood day, traveller!\t-\n"
    "186\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "189\t1\t1\t0\t2000\t700\t0\t0\t0\t0\t-\t-\n"
    "192\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "187\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "29\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "22\t10\t200\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "28\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "197\t5\t100\t0\t2000\t1000\t0\t0\t0\t0\t-\t-\n"
    "130\t1\t30\t0\t2000\t600\t0\t0\t0\t0\t-\t-\n";

namespace {

// Parses one map source, checks that it also encodes, and adds it to the store.
void AddMap(TMapStore& maps, const char* source) {
    ServerMap map;
    auto errors = ParseMapSource(source, map);
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only when the error list is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::string error;
    EXPECT_TRUE(EncodeServerMap(map, error)) << error;
    // The map is added even when parsing or encoding failed, so the fixture still builds and the
    // expectations above report the fault.
    maps.Add(std::move(map));
}

}  // namespace

// Maps go into the store before spawns and map links are checked against them. The world is
// created only after the store and the creature table are filled, and its clock is set to Now
// before any test runs.
WorldFixture::WorldFixture() {
    // Logging stays off for the fixture's lifetime; the destructor turns it back on.
    SetLogEnabled(false);
    AddMap(Maps, kFieldMap);
    AddMap(Maps, kMeadowMap);
    AddMap(Maps, kMarketMap);
    auto errors = Creatures.Parse(kCreatures);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(CheckMapLinks(Maps).empty());
    EXPECT_TRUE(Creatures.CheckSpawns(Maps).empty());
    WorldSettings settings;
    settings.MinimumLevels = {{31, 15}};  // the dark blade
    settings.LockerCapacity = 3;          // a full locker within a few stores
    World = std::make_unique<TWorld>(Maps, Creatures, Store, settings, 7);
    AddWorldFeatures(*World);
    World->SetNow(Now);
}

WorldFixture::~WorldFixture() { SetLogEnabled(true); }

// Creates an account named after the character plus "acct" and a character at x,y on the given
// map. It then makes a fresh recording sink primed with every map's size and enters the world
// through it.
TPlayer& WorldFixture::Join(const std::string& name, int x, int y, uint16_t map) {
    NewAccount account{name + "acct",   "hash", "Full Name", "Place",
                       "a@example.org", true,   "1.2.3.4"};
    EXPECT_EQ(Accounts.CreateAccount(account, 0), CreateStatus::Created);
    int64_t accountId = Accounts.FindAccount(account.Name)->Id;
    Protocol::Look look;
    CharacterRecord c = NewCharacter(name, look, *Maps.Find(map));
    c.X = static_cast<uint16_t>(x);
    c.Y = static_cast<uint16_t>(y);
    // Compares names through Rules::LowerName, so the match ignores case. The OR keeps Staff true
    // once any entry has matched.
    for (const std::string& staff : StaffNames)
        c.Staff = c.Staff || Rules::LowerName(staff) == Rules::LowerName(name);
    EXPECT_EQ(Accounts.CreateCharacter(accountId, c, 0), CreateStatus::Created);
    // Sinks holds unique_ptrs, so each sink keeps its address when the vector grows. The world and
    // SinkOf go on pointing at the same object.
    auto sink = std::make_unique<TRecordingSink>();
    // The client knows every map from its cache, and its own from message 12.
    for (const auto& [number, m] : Maps.All())
        sink->Client.MapSizes[number] = {m.Content.Width, m.Content.Height};
    sink->Client.Map = map;
    sink->Client.NPCIdBits = kNPCIdBits;
    Sinks.push_back(std::move(sink));
    TPlayer* player = World->Enter(c, *Sinks.back());
    EXPECT_NE(player, nullptr);
    return *player;
}

// The cast is valid only for players whose sink came from Join.
TRecordingSink& WorldFixture::SinkOf(const TPlayer& player) {
    return *static_cast<TRecordingSink*>(player.Sink);
}

// Ticks in slices of at most 125 ms, and the last slice takes whatever is left. Advance(300) moves
// the clock by 125, 125 and then 50, ticking after each step. A zero or negative ms runs no tick.
void WorldFixture::Advance(int64_t ms) {
    for (int64_t done = 0; done < ms; done += 125) {
        Now += std::min<int64_t>(125, ms - done);
        World->SetNow(Now);
        World->Tick();
    }
}

// Moves the clock without calling Tick, so request timing sees the gap while nothing scheduled
// runs. The tests call it between steps to space them out.
void WorldFixture::Skip(int64_t ms) {
    Now += ms;
    World->SetNow(Now);
}

// Sends a walk request toward direction, with the neighbour tile that Neighbour computes as the
// target. Every request carries a fresh LoopTick value.
void WorldFixture::Step(TPlayer& player, uint8_t direction) {
    int x = 0, y = 0;
    Neighbour(player.X, player.Y, direction, x, y);
    Movement().Walk(*World, player, direction, true, static_cast<uint16_t>(x),
                    static_cast<uint16_t>(y), ++LoopTick);
}

// Makes the same walk call as Step, but with the move flag false and the player's current tile.
void WorldFixture::Turn(TPlayer& player, uint8_t direction) {
    Movement().Walk(*World, player, direction, false, player.X, player.Y, ++LoopTick);
}

void WorldFixture::Chat(TPlayer& player, const std::string& text) {
    World->Feature<TChat>()->Chat(*World, player, text);
}

// Returns the item log rows for one reason in insertion order, formatted as "itemxamount from ->
// to". A row with item 333, amount 2 and places a and b reads "333x2 a -> b".
std::vector<std::string> WorldFixture::LoggedMoves(const std::string& reason) {
    TStatement s(
        Db, "SELECT item, amount, from_place, to_place FROM item_log WHERE reason = ? ORDER BY id");
    s.Bind(1, reason);
    std::vector<std::string> rows;
    while (s.Step())
        rows.push_back(std::to_string(s.Int(0)) + "x" + std::to_string(s.Int(1)) + " " + s.Text(2) +
                       " -> " + s.Text(3));
    return rows;
}

void WorldFixture::Give(TPlayer& player, uint16_t item, uint32_t amount) {
    CharacterRecord& c = player.Character;
    const InventoryEntry* entry = FindEntry(c, item);
    // An item the character already holds is stacked onto its existing entry; otherwise it takes a
    // free place.
    const uint8_t position = entry ? entry->Position : FreePlace(c, *Content::Item(item));
    // Position 0 means there was no room. The ASSERT returns from Give before anything is stored
    // or changed.
    ASSERT_NE(position, 0);
    const ItemTransfer t{item, amount, ItemPlace::Outside(), ItemPlace::Inventory(c.Id, position),
                         "test"};
    // The transfer is committed to the store first, so the character's inventory changes only
    // after the stored record exists. A failed commit returns from Give here.
    ASSERT_TRUE(Store.CommitItems({&t, 1}));
    GiveToInventory(c, item, amount, position);
}

// Returns the first creature on that map whose position matches exactly. On a miss it marks the
// test failed and returns the map's first creature, so the caller still gets a reference.
TCreature& WorldFixture::CreatureAt(int x, int y, uint16_t map) {
    for (auto& c : World->MapWorld(map)->Creatures)
        if (c->X == x && c->Y == y) return *c;
    ADD_FAILURE() << "no creature at " << x << "," << y;
    return *World->MapWorld(map)->Creatures.front();
}

// Runs the world's own view check and then reports every fault that each sink collected, with the
// first fault of each as the message.
void WorldFixture::ExpectViewsAgree() {
    std::string fault;
    EXPECT_TRUE(World->CheckViews(fault)) << fault;
    for (const auto& sink : Sinks) EXPECT_TRUE(sink->Faults.empty()) << sink->Faults.front();
}

// ---- The recording sink ----------------------------------------------------------------------

void TRecordingSink::Check(const ViewWidths& v, int64_t index, bool objectNumber,
                           const char* what) {
    // The width the server wrote must equal the list length the client holds at that moment.
    if (v.ListLength != Mirror.size())
        Faults.push_back(std::string(what) + ": list length " + std::to_string(v.ListLength) +
                         ", the client holds " + std::to_string(Mirror.size()));
    // Object numbers are shifted by one, with 0 meaning the player himself, so they may reach the
    // list length. With 3 entries, a list index may be 0 to 2 and an object number 0 to 3. An
    // index of -1 always passes.
    int64_t limit = static_cast<int64_t>(Mirror.size()) + (objectNumber ? 1 : 0);
    if (index >= limit)
        Faults.push_back(std::string(what) + ": " + std::to_string(index) + " is past the list");
}

int TRecordingSink::Count(const std::string& type) const {
    return static_cast<int>(std::count_if(Events.begin(), Events.end(),
                                          [&](const Event& e) { return e.Type == type; }));
}

// Returns the newest event of the given type, or nullptr if there is none.
const Event* TRecordingSink::Last(const std::string& type) const {
    for (auto it = Events.rbegin(); it != Events.rend(); ++it)
        if (it->Type == type) return &*it;
    return nullptr;
}

bool TRecordingSink::Lists(const std::string& entry) const { return IndexOf(entry) >= 0; }

int TRecordingSink::IndexOf(const std::string& entry) const {
    auto it = std::find(Mirror.begin(), Mirror.end(), entry);
    return it == Mirror.end() ? -1 : static_cast<int>(it - Mirror.begin());
}

// Turns an event's index into the mirror label it refers to. An object number of 0 gives "me",
// object number n gives entry n-1, and an index past the mirror gives "?".
std::string TRecordingSink::Named(const Event& e, bool objectNumber) const {
    if (objectNumber) {
        if (e.Index == 0) return "me";
        return e.Index - 1 < static_cast<int64_t>(Mirror.size()) ? Mirror[e.Index - 1] : "?";
    }
    return e.Index < static_cast<int64_t>(Mirror.size()) ? Mirror[e.Index] : "?";
}

namespace {

namespace S = Protocol::Server;

// Widens the amount before negating it, so even the largest uint32 cannot wrap. For example,
// (true, 5) gives -5.
int64_t Change(bool negative, uint32_t amount) {
    return negative ? -int64_t{amount} : int64_t{amount};
}

}  // namespace

// Decodes one server frame as the client would and updates the mirror from the decoder's list. It
// keeps the decoded message, and also keeps an Event when the message type has one.
void TRecordingSink::Write(uint8_t type, const std::vector<uint8_t>& body, const ViewWidths* view) {
    TarnelClientEnd::ServerFrame frame{type, body};
    TarnelClientEnd::SeenMessage seen;
    // A frame that does not decode back exactly is recorded as a fault. The mirror, Messages and
    // Events are all left unchanged.
    if (!Client.Apply(frame, seen)) {
        Faults.push_back("message " + std::to_string(type) + " does not read back exactly");
        return;
    }
    // The event names objects by the list as it stood before the message changed it.
    Event e = EventOf(seen, view);
    // The mirror is rebuilt only after the event was built, so a 15 still names the object it
    // removed, such as "pc:Bruno".
    Mirror.clear();
    for (const auto& entry : Client.List) Mirror.push_back(entry.Label());
    Messages.push_back(std::move(seen));
    // Messages without an Event mapping stay in Messages only.
    if (!e.Type.empty()) Events.push_back(std::move(e));
}

// Maps each decoded message type to an Event with a short type code. Messages that address a list
// entry are width-checked and named through the about helper.
Event TRecordingSink::EventOf(const TarnelClientEnd::SeenMessage& seen, const ViewWidths* view) {
    // Without view widths from the server, a default-constructed ViewWidths is checked instead.
    const ViewWidths v = view ? *view : ViewWidths{};
    // Checks the index against the list, then fills Name from the mirror unless named is false.
    auto about = [&](Event e, bool objectNumber, const char* what, bool named = true) {
        Check(v, e.Index, objectNumber, what);
        if (named) e.Name = Named(e, objectNumber);
        return e;
    };
    return std::visit(
        [&]<typename M>(const M& m) -> Event {
            if constexpr (std::is_same_v<M, S::ObjectEntersView>) {
                // An entering object has no index yet, so only the list length is checked.
                Check(v, -1, false, "14");
                if (auto* npc = std::get_if<S::EnteringNPC>(&m.Object))
                    return {"14npc",   -1,
                            npc->Kind, npc->X,
                            npc->Y,    npc->InstanceId,
                            "",        npc->Name.value_or("")};
                if (auto* pc = std::get_if<S::EnteringCharacter>(&m.Object))
                    return {"14pc", -1, pc->X, pc->Y, pc->Direction, pc->Posture, "", pc->Name};
                const auto& item = std::get<S::EnteringItem>(m.Object);
                return {"14item", -1, item.Item, item.Amount, item.X, item.Y};
            } else if constexpr (std::is_same_v<M, S::ObjectDisappears>) {
                return about({"15", m.Index}, false, "15");
            } else if constexpr (std::is_same_v<M, S::ObjectMoved>) {
                if (m.OneStep) return about({"13step", m.Index, m.Direction}, false, "13");
                return about({"13to", m.Index, m.X, m.Y, m.Direction}, false, "13");
            } else if constexpr (std::is_same_v<M, S::ObjectSpeaks>) {
                return about({"16", m.Index, 0, 0, 0, 0, m.Text}, false, "16");
            } else if constexpr (std::is_same_v<M, S::ObjectAttacks>) {
                return about({"26", m.Index}, false, "26");
            } else if constexpr (std::is_same_v<M, S::HitPointsChanged>) {
                // A negative health level marks a death: the event stores level 0 and false in its
                // fourth field.
                const bool alive = m.HealthLevel >= 0;
                return about({"27", m.Object, Change(m.Negative, m.Amount),
                              alive ? m.HealthLevel : 0, alive},
                             true, "27");
            } else if constexpr (std::is_same_v<M, S::SitOrStand>) {
                return about({"29", m.Object, m.Value}, true, "29");
            } else if constexpr (std::is_same_v<M, S::SpellEffect>) {
                return about({"31", m.Object, m.Value, m.Flag}, true, "31");
            } else if constexpr (std::is_same_v<M, S::Emote>) {
                return about({"32", m.Object, m.Value}, true, "32");
            } else if constexpr (std::is_same_v<M, S::SecondBarChanged>) {
                // This event is width-checked but not named.
                return about({"92", m.Object, Change(m.Negative, m.Amount)}, true, "92", false);
            } else if constexpr (std::is_same_v<M, S::PickUpRefused>) {
                // The owner is named only when Owner is above 0.
                return about({"23", m.Owner, m.Reason}, true, "23", m.Owner > 0);
            } else if constexpr (std::is_same_v<M, S::PlayerPlaced>) {
                return {"30", -1, m.MapNumber, m.X, m.Y, m.Direction};
            } else if constexpr (std::is_same_v<M, S::MapCheck>) {
                return {"44", -1, m.MapNumber};
            } else if constexpr (std::is_same_v<M, S::MapData>) {
                return {"45", -1, m.MapNumber};
            } else if constexpr (std::is_same_v<M, S::MapComplete>) {
                return {"46"};
            } else if constexpr (std::is_same_v<M, S::DoorsOpen>) {
                return {"88", -1, m.X, m.Y};
            } else if constexpr (std::is_same_v<M, S::EntranceRefused>) {
                return {"96", -1, m.Level, m.X, m.Y};
            } else if constexpr (std::is_same_v<M, S::AreaEntered>) {
                return {"111", -1, m.Prefix, 0, 0, 0, m.Name};
            } else if constexpr (std::is_same_v<M, S::Music>) {
                return {"43", -1, m.Kind, m.Number};
            } else if constexpr (std::is_same_v<M, S::SoundEffect>) {
                return {"50", -1, m.Kind, m.Number};
            } else if constexpr (std::is_same_v<M, S::ExperienceGained>) {
                return {"28", -1, m.Amount};
            } else if constexpr (std::is_same_v<M, S::OwnStatusValues>) {
                return {"94", -1, m.MaxHitPoints, m.HitPoints, m.MaxSecondPoints, m.SecondPoints};
            } else if constexpr (std::is_same_v<M, S::WhisperReceived>) {
                return {"17", -1, 0, 0, 0, 0, m.Text, m.Name};
            } else if constexpr (std::is_same_v<M, S::ChannelChat>) {
                return {"18", -1, m.Channel, 0, 0, 0, m.Text, m.Name};
            } else if constexpr (std::is_same_v<M, S::WhisperNotDelivered>) {
                return {"33", -1, m.Reason, 0, 0, 0, "", m.Name};
            } else if constexpr (std::is_same_v<M, S::DropHappened>) {
                return {"19", -1, m.Item, m.Amount};
            } else if constexpr (std::is_same_v<M, S::PickedUp>) {
                return {"20", -1, m.Item, m.Amount};
            } else if constexpr (std::is_same_v<M, S::JunkHappened>) {
                return {"21", -1, m.Item, m.Amount};
            } else if constexpr (std::is_same_v<M, S::ItemTaken>) {
                return {"42", -1, m.Item, m.Amount};
            } else if constexpr (std::is_same_v<M, S::DropRefused>) {
                return {"22", -1, m.Code};
            } else if constexpr (std::is_same_v<M, S::EquipRefused>) {
                return {"36", -1, m.Code};
            } else if constexpr (std::is_same_v<M, S::UnequipRefused>) {
                return {"37", -1, m.Code};
            } else if constexpr (std::is_same_v<M, S::ItemDropped>) {
                // Packs two flags into one field as ByNPC*2 plus Sound, so a drop by an NPC with
                // no sound stores 2.
                return {"74", -1, m.Item, m.Amount, m.ByNPC * 2 + m.Sound, m.YourDrop};
            } else if constexpr (std::is_same_v<M, S::Equipped>) {
                return {"34", -1, m.Item, m.Slot};
            } else if constexpr (std::is_same_v<M, S::Unequipped>) {
                return {"35", -1, m.Item, m.Slot, m.BackToInventory};
            } else if constexpr (std::is_same_v<M, S::Paperdoll>) {
                Event e{"51", -1, m.Female};
                e.Name = m.Name;
                // Ordinals are joined with a trailing comma, so {3,7} gives "3,7,".
                for (uint8_t ordinal : m.Ordinals) e.Text += std::to_string(ordinal) + ",";
                return e;
            } else {
                // An empty type tells Write not to keep an Event.
                return {""};
            }
        },
        seen.Message);
}

}  // namespace WorldTest
