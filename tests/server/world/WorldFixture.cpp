#include "WorldFixture.h"

#include "rules/Names.h"

#include <algorithm>

namespace WorldTest {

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

// Kind Level HitPoints Damage AttackMs StepMs Experience Aggressive Attackable Sound Greeting Drops
const char* const kCreatures =
    "Kind\tLevel\tHitPoints\tDamage\tAttackMs\tStepMs\tExperience\tAggressive\tAttackable\tSound\t"
    "Greeting\tDrops\n"
    "1\t1\t8\t1-2\t1500\t700\t800\t0\t1\t81\t-\t333:100:1,0:100:5\n"
    "14\t5\t40\t3-5\t1500\t500\t300\t1\t1\t90\t-\t67:50:1\n"
    "32\t3\t50\t0\t2000\t1000\t0\t0\t0\t0\tGood day, traveller!\t-\n"
    "189\t1\t1\t0\t2000\t700\t0\t0\t0\t0\t-\t-\n";

namespace {

void AddMap(TMapStore& maps, const char* source) {
    ServerMap map;
    auto errors = ParseMapSource(source, map);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::string error;
    EXPECT_TRUE(EncodeServerMap(map, error)) << error;
    maps.Add(std::move(map));
}

}  // namespace

WorldFixture::WorldFixture() {
    SetLogEnabled(false);
    AddMap(Maps, kFieldMap);
    AddMap(Maps, kMeadowMap);
    auto errors = Creatures.Parse(kCreatures);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(CheckMapLinks(Maps).empty());
    EXPECT_TRUE(Creatures.CheckSpawns(Maps).empty());
    WorldSettings settings;
    settings.MinimumLevels = {{31, 15}};  // the dark blade
    World = std::make_unique<TWorld>(Maps, Creatures, Store, settings, 7);
    World->SetNow(Now);
}

WorldFixture::~WorldFixture() { SetLogEnabled(true); }

TPlayer& WorldFixture::Join(const std::string& name, int x, int y, uint16_t map) {
    NewAccount account{name + "acct",   "hash", "Full Name", "Place",
                       "a@example.org", true,   "1.2.3.4"};
    EXPECT_EQ(Accounts.CreateAccount(account, 0), CreateStatus::Created);
    int64_t accountId = Accounts.FindAccount(account.Name)->Id;
    Protocol::Look look;
    CharacterRecord c = NewCharacter(name, look, *Maps.Find(map));
    c.X = static_cast<uint16_t>(x);
    c.Y = static_cast<uint16_t>(y);
    for (const std::string& staff : StaffNames)
        c.Staff = c.Staff || Rules::LowerName(staff) == Rules::LowerName(name);
    EXPECT_EQ(Accounts.CreateCharacter(accountId, c, 0), CreateStatus::Created);
    Sinks.push_back(std::make_unique<TRecordingSink>());
    TPlayer* player = World->Enter(c, *Sinks.back());
    EXPECT_NE(player, nullptr);
    return *player;
}

TRecordingSink& WorldFixture::SinkOf(const TPlayer& player) {
    return *static_cast<TRecordingSink*>(player.Sink);
}

void WorldFixture::Advance(int64_t ms) {
    for (int64_t done = 0; done < ms; done += 125) {
        Now += std::min<int64_t>(125, ms - done);
        World->SetNow(Now);
        World->Tick();
    }
}

void WorldFixture::Skip(int64_t ms) {
    Now += ms;
    World->SetNow(Now);
}

void WorldFixture::Step(TPlayer& player, uint8_t direction) {
    int x = 0, y = 0;
    Neighbour(player.X, player.Y, direction, x, y);
    World->Walk(player, direction, true, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                ++LoopTick);
}

void WorldFixture::Turn(TPlayer& player, uint8_t direction) {
    World->Walk(player, direction, false, player.X, player.Y, ++LoopTick);
}

TCreature& WorldFixture::CreatureAt(int x, int y, uint16_t map) {
    for (auto& c : World->MapWorld(map)->Creatures)
        if (c->X == x && c->Y == y) return *c;
    ADD_FAILURE() << "no creature at " << x << "," << y;
    return *World->MapWorld(map)->Creatures.front();
}

void WorldFixture::ExpectViewsAgree() {
    std::string fault;
    EXPECT_TRUE(World->CheckViews(fault)) << fault;
    for (const auto& sink : Sinks) EXPECT_TRUE(sink->Faults.empty()) << sink->Faults.front();
}

// ---- The recording sink ----------------------------------------------------------------------

void TRecordingSink::Check(const ViewWidths& v, int64_t index, bool objectNumber,
                           const char* what) {
    if (v.ListLength != Mirror.size())
        Faults.push_back(std::string(what) + ": list length " + std::to_string(v.ListLength) +
                         ", the client holds " + std::to_string(Mirror.size()));
    int64_t limit = static_cast<int64_t>(Mirror.size()) + (objectNumber ? 1 : 0);
    if (index >= limit)
        Faults.push_back(std::string(what) + ": " + std::to_string(index) + " is past the list");
}

int TRecordingSink::Count(const std::string& type) const {
    return static_cast<int>(std::count_if(Events.begin(), Events.end(),
                                          [&](const Event& e) { return e.Type == type; }));
}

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

std::string TRecordingSink::Named(const Event& e, bool objectNumber) const {
    if (objectNumber) {
        if (e.Index == 0) return "me";
        return e.Index - 1 < static_cast<int64_t>(Mirror.size()) ? Mirror[e.Index - 1] : "?";
    }
    return e.Index < static_cast<int64_t>(Mirror.size()) ? Mirror[e.Index] : "?";
}

void TRecordingSink::NPCEnters(const ViewWidths& v, const SeenNPC& npc) {
    Check(v, -1, false, "14");
    Add({"14npc", -1, npc.Kind, npc.X, npc.Y, npc.InstanceId, "", npc.Name});
    Mirror.push_back("npc:" + std::to_string(npc.InstanceId));
}

void TRecordingSink::PCEnters(const ViewWidths& v, const SeenPC& pc) {
    Check(v, -1, false, "14");
    Add({"14pc", -1, pc.X, pc.Y, pc.Direction, pc.Posture, "", pc.Name});
    Mirror.push_back("pc:" + pc.Name);
}

void TRecordingSink::ItemEnters(const ViewWidths& v, const SeenItem& item) {
    Check(v, -1, false, "14");
    Add({"14item", -1, item.Item, item.Amount, item.X, item.Y});
    Mirror.push_back("item:" + std::to_string(item.Item));
}

void TRecordingSink::Leaves(const ViewWidths& v, uint32_t index) {
    Check(v, index, false, "15");
    Event e{"15", index};
    e.Name = Named(e, false);
    Add(e);
    if (index < Mirror.size()) Mirror.erase(Mirror.begin() + index);
}

void TRecordingSink::Steps(const ViewWidths& v, uint32_t index, uint8_t direction) {
    Check(v, index, false, "13");
    Event e{"13step", index, direction};
    e.Name = Named(e, false);
    Add(e);
}

void TRecordingSink::MovesTo(const ViewWidths& v, uint32_t index, uint16_t x, uint16_t y,
                             uint8_t direction) {
    Check(v, index, false, "13");
    Event e{"13to", index, x, y, direction};
    e.Name = Named(e, false);
    Add(e);
}

void TRecordingSink::Speaks(const ViewWidths& v, uint32_t index, const std::string& text) {
    Check(v, index, false, "16");
    Event e{"16", index, 0, 0, 0, 0, text};
    e.Name = Named(e, false);
    Add(e);
}

void TRecordingSink::Attacks(const ViewWidths& v, uint32_t index) {
    Check(v, index, false, "26");
    Event e{"26", index};
    e.Name = Named(e, false);
    Add(e);
}

void TRecordingSink::HitPoints(const ViewWidths& v, uint32_t object, int32_t change, uint8_t level,
                               bool alive) {
    Check(v, object, true, "27");
    Event e{"27", object, change, level, alive};
    e.Name = Named(e, true);
    Add(e);
}

void TRecordingSink::Posture(const ViewWidths& v, uint32_t object, uint8_t state) {
    Check(v, object, true, "29");
    Event e{"29", object, state};
    e.Name = Named(e, true);
    Add(e);
}

void TRecordingSink::Effect(const ViewWidths& v, uint32_t object, uint8_t effect, bool reverse) {
    Check(v, object, true, "31");
    Event e{"31", object, effect, reverse};
    e.Name = Named(e, true);
    Add(e);
}

void TRecordingSink::Emote(const ViewWidths& v, uint32_t object, uint8_t emote) {
    Check(v, object, true, "32");
    Event e{"32", object, emote};
    e.Name = Named(e, true);
    Add(e);
}

void TRecordingSink::SecondBar(const ViewWidths& v, uint32_t object, int32_t change) {
    Check(v, object, true, "92");
    Add({"92", object, change});
}

void TRecordingSink::Placed(uint16_t map, uint16_t x, uint16_t y, uint8_t direction) {
    Add({"30", -1, map, x, y, direction});
}
void TRecordingSink::MapCheck(const ServerMap& map) { Add({"44", -1, map.Number}); }
void TRecordingSink::MapData(const ServerMap& map) { Add({"45", -1, map.Number}); }
void TRecordingSink::MapComplete() { Add({"46"}); }
void TRecordingSink::DoorsOpen(uint16_t x, uint16_t y) { Add({"88", -1, x, y}); }
void TRecordingSink::EntranceRefused(uint8_t level, uint16_t x, uint16_t y) {
    Add({"96", -1, level, x, y});
}
void TRecordingSink::AreaEntered(bool prefix, const std::string& name) {
    Add({"111", -1, prefix, 0, 0, 0, name});
}
void TRecordingSink::Music(const MapMusic& music) { Add({"43", -1, music.Kind, music.Number}); }
void TRecordingSink::Sound(uint8_t kind, uint8_t number) { Add({"50", -1, kind, number}); }
void TRecordingSink::ExperienceGained(uint32_t amount) { Add({"28", -1, amount}); }
void TRecordingSink::Maxima(uint16_t maxWeight, uint16_t maxHitPoints, uint16_t hitPoints,
                            uint16_t maxSecondPoints, uint16_t secondPoints) {
    (void)maxWeight;
    Add({"94", -1, maxHitPoints, hitPoints, maxSecondPoints, secondPoints});
}
void TRecordingSink::Whisper(const std::string& from, const std::string& text) {
    Add({"17", -1, 0, 0, 0, 0, text, from});
}
void TRecordingSink::Channel(uint8_t channel, const std::string& name, const std::string& text) {
    Add({"18", -1, channel, 0, 0, 0, text, name});
}
void TRecordingSink::WhisperFailed(const std::string& name, uint8_t reason) {
    Add({"33", -1, reason, 0, 0, 0, "", name});
}
void TRecordingSink::Dropped(uint16_t item, uint32_t amount) { Add({"19", -1, item, amount}); }
void TRecordingSink::PickedUp(uint16_t item, uint32_t amount) { Add({"20", -1, item, amount}); }
void TRecordingSink::DropRefused(uint8_t reason) { Add({"22", -1, reason}); }
void TRecordingSink::PickUpRefused(const ViewWidths& v, uint8_t reason, uint32_t owner) {
    Check(v, owner, true, "23");
    Event e{"23", owner, reason};
    e.Name = owner > 0 ? Named(e, true) : "";
    Add(e);
}
void TRecordingSink::Loot(uint16_t item, uint32_t amount, bool byNPC, bool sound, bool yours) {
    Add({"74", -1, item, amount, byNPC * 2 + sound, yours});
}
void TRecordingSink::Junked(uint16_t item, uint32_t amount) { Add({"21", -1, item, amount}); }
void TRecordingSink::ItemTaken(uint16_t item, uint32_t amount) { Add({"42", -1, item, amount}); }
void TRecordingSink::Equipped(uint16_t item, uint8_t slot) { Add({"34", -1, item, slot}); }
void TRecordingSink::Unequipped(uint16_t item, uint8_t slot, bool back) {
    Add({"35", -1, item, slot, back});
}
void TRecordingSink::EquipRefused(uint8_t reason) { Add({"36", -1, reason}); }
void TRecordingSink::UnequipRefused(uint8_t reason) { Add({"37", -1, reason}); }
void TRecordingSink::Paperdoll(const Protocol::Server::Paperdoll& m) {
    Event e{"51", -1, m.Female};
    e.Name = m.Name;
    for (uint8_t ordinal : m.Ordinals) e.Text += std::to_string(ordinal) + ",";
    Add(e);
}

}  // namespace WorldTest
