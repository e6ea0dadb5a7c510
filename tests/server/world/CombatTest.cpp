// Fighting: attacks, damage, kills with experience and loot, creatures that chase and hit,
// death and respawn, healing over time.

#include "WorldFixture.h"

#include "content/Content.h"

namespace WorldTest {
namespace {

class CombatTest : public WorldFixture {
protected:
    /// Attacks until the creature is gone (or 40 tries), half a second apart.
    void KillCreature(TPlayer& p, const TCreature& c) {
        for (int i = 0; i < 40 && c.OnMap; ++i) {
            Combat().Attack(*World, p);
            Skip(500);
        }
        ASSERT_FALSE(c.OnMap);
    }
};

TEST_F(CombatTest, AHitTellsEveryViewerTheDamageAndTheHealthLevel) {
    TPlayer& a = Join("Alice", 9, 4);
    TPlayer& b = Join("Bruno", 9, 6);
    a.Direction = 1;  // facing the chicken at (10, 4)
    SinkOf(b).Clear();
    Combat().Attack(*World, a);
    EXPECT_EQ(SinkOf(b).Last("26")->Name, "pc:Alice");
    EXPECT_EQ(SinkOf(a).Count("26"), 0);  // the attacker's client showed it already
    for (const TPlayer* viewer : {&a, &b}) {
        const Event* hit = SinkOf(*viewer).Last("27");
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->Name, "npc:1");
        // A new character: 1 + 0 + 5 / 2 = 3, spread by a quarter either way.
        EXPECT_GE(hit->A, 2);
        EXPECT_LE(hit->A, 3);
        EXPECT_EQ(hit->B, (8 - hit->A) * 15 / 8);
        EXPECT_EQ(hit->C, 1);
    }
    // A second attack within 450 ms is dropped, and a seated player does not attack at all.
    Combat().Attack(*World, a);
    EXPECT_EQ(SinkOf(b).Count("26"), 1);
    Acts().SitOrStand(*World, a);
    Skip(500);
    Combat().Attack(*World, a);
    EXPECT_EQ(SinkOf(b).Count("26"), 1);
    EXPECT_EQ(SinkOf(b).Count("27"), 1) << "a seated player hit";
}

TEST_F(CombatTest, NobodyHitsVillagersOrOtherPlayers) {
    TPlayer& a = Join("Alice", 11, 4);
    a.Direction = 1;  // the villager at (12, 4)
    Combat().Attack(*World, a);
    TPlayer& b = Join("Bruno", 11, 5);
    a.Direction = 3;  // Bruno
    Skip(500);
    Combat().Attack(*World, a);
    EXPECT_EQ(SinkOf(a).Count("27"), 0);
    EXPECT_EQ(SinkOf(b).Count("27"), 0);
}

TEST_F(CombatTest, AKillRemovesTheCreatureAtOnceAndSharesExperienceAndLoot) {
    TPlayer& a = Join("Alice", 9, 4);
    TPlayer& b = Join("Bruno", 9, 6);
    a.Direction = 1;
    const TCreature& chicken = CreatureAt(10, 4);
    KillCreature(a, chicken);
    for (const TPlayer* viewer : {&a, &b}) {
        const auto& events = SinkOf(*viewer).Events;
        auto kill = std::find_if(events.begin(), events.end(),
                                 [](const Event& e) { return e.Type == "27" && e.C == 0; });
        ASSERT_NE(kill, events.end());
        EXPECT_EQ(kill->B, 0);
        // The 15 follows the killing 27 at once, for the same object.
        ASSERT_NE(kill + 1, events.end());
        EXPECT_EQ((kill + 1)->Type, "15");
        EXPECT_EQ((kill + 1)->Index, kill->Index - 1);
        EXPECT_FALSE(SinkOf(*viewer).Lists("npc:1"));
    }
    // 800 experience: from 133 past the 864 of level 2.
    EXPECT_EQ(SinkOf(a).Last("28")->A, 800);
    EXPECT_EQ(a.Character.Experience, 933u);
    EXPECT_EQ(a.Character.Level, 2);
    EXPECT_EQ(a.Character.StatPoints, 3);
    EXPECT_EQ(SinkOf(a).Last("32")->Index, 0);
    EXPECT_EQ(SinkOf(a).Last("32")->A, 12);
    EXPECT_EQ(SinkOf(b).Last("32")->Name, "pc:Alice");
    EXPECT_EQ(SinkOf(a).Last("94")->A, 40);  // hit point maximum 30 + 10
    EXPECT_EQ(SinkOf(b).Count("28"), 0);
    // Both drops lie on the chicken's tile, and Alice hears of each as hers.
    EXPECT_TRUE(SinkOf(b).Lists("item:333"));
    EXPECT_TRUE(SinkOf(b).Lists("item:0"));
    ASSERT_EQ(SinkOf(a).Count("74"), 2);
    EXPECT_EQ(SinkOf(a).Last("74")->C, 3);  // by a creature, with the sound
    EXPECT_EQ(SinkOf(a).Last("74")->D, 1);  // yours
    ExpectViewsAgree();
}

TEST_F(CombatTest, ExperienceIsSplitByDamage) {
    TPlayer& a = Join("Alice", 9, 4);
    TPlayer& b = Join("Bruno", 10, 5);
    a.Direction = 1;
    b.Direction = 2;
    TCreature& chicken = CreatureAt(10, 4);
    while (chicken.OnMap) {
        Combat().Attack(*World, a);
        if (chicken.OnMap) Combat().Attack(*World, b);
        Skip(500);
    }
    uint32_t total = 0;
    for (const auto* p : {&a, &b}) {
        ASSERT_TRUE(SinkOf(*p).Last("28"));
        total += static_cast<uint32_t>(SinkOf(*p).Last("28")->A);
    }
    EXPECT_GE(total, 799u);
    EXPECT_LE(total, 800u);
}

TEST_F(CombatTest, ARangedWeaponReachesSixTilesUnlessSomethingBlocks) {
    TPlayer& a = Join("Alice", 4, 4);
    a.Direction = 1;
    a.Character.Equipment[Protocol::kWeaponSlot] = 99;  // a short bow
    Combat().Attack(*World, a);                         // the chicken six tiles ahead
    EXPECT_EQ(SinkOf(a).Last("27")->Name, "npc:1");
    TPlayer& b = Join("Bruno", 10, 13);
    b.Direction = 2;  // north, with the wall at (10, 10)'s door in between
    b.Character.Equipment[Protocol::kWeaponSlot] = 99;
    Combat().Attack(*World, b);
    EXPECT_EQ(SinkOf(b).Count("27"), 0);

    // Alice's shot again, with a wall between her and the chicken.
    World.reset();
    ServerMap walled = *Maps.Find(5);
    walled.Content.At(7, 4).Walkable = false;
    Maps.Add(std::move(walled));
    World = std::make_unique<TWorld>(Maps, Creatures, Store, WorldSettings{}, 7);
    AddWorldFeatures(*World);
    World->SetNow(Now);
    TPlayer& c = Join("Carla", 4, 4);
    c.Direction = 1;
    c.Character.Equipment[Protocol::kWeaponSlot] = 99;
    Combat().Attack(*World, c);
    EXPECT_EQ(SinkOf(c).Count("27"), 0) << "the arrow passed the wall at (7, 4)";
}

TEST_F(CombatTest, AnAggressiveCreatureChasesAndHits) {
    TPlayer& p = Join("Carla", 25, 21);  // four rows from the wolf
    Advance(125);
    EXPECT_EQ(SinkOf(p).Last("50")->B, 90);  // the wolf's sound on noticing
    Advance(3000);
    const Event* hit = SinkOf(p).Last("27");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Index, 0);  // the player himself
    // 3 to 5, less CON 5 / 4.
    EXPECT_GE(hit->A, 2);
    EXPECT_LE(hit->A, 4);
    EXPECT_TRUE(SinkOf(p).Count("26") > 0);
    const TCreature& wolf = *World->MapWorld(5)->Creatures[3];
    EXPECT_EQ(Distance(wolf, p), 1);
    ExpectViewsAgree();
}

TEST_F(CombatTest, APlayerWhoDiesRespawnsWithFullPointsAndChasersGoHome) {
    TPlayer& p = Join("Carla", 25, 22);
    TPlayer& b = Join("Bruno", 25, 14);  // sees Carla, too far for the wolf to notice
    p.Character.HitPoints = 1;
    Advance(3000);
    ASSERT_TRUE(p.Dead);
    const Event* killed = SinkOf(p).Last("27");
    EXPECT_EQ(killed->C, 0);
    EXPECT_EQ(SinkOf(b).Last("31")->A, 5);
    EXPECT_EQ(SinkOf(b).Last("15")->Name, "pc:Carla");
    // Dead for three seconds: requests are ignored.
    SinkOf(p).Clear();
    Step(p, 2);
    Chat(p, "help");
    EXPECT_TRUE(SinkOf(p).Events.empty());
    EXPECT_TRUE(SinkOf(b).Last("16") == nullptr);
    Advance(3000);
    const Event* placed = SinkOf(p).Last("30");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->B, 5);
    EXPECT_EQ(placed->C, 5);
    ASSERT_TRUE(SinkOf(p).Last("27"));
    EXPECT_EQ(SinkOf(p).Last("27")->A, -30);
    EXPECT_EQ(SinkOf(p).Last("27")->B, 15);
    EXPECT_TRUE(SinkOf(p).Last("92"));
    EXPECT_EQ(p.Character.HitPoints, 30);
    const TCreature& wolf = *World->MapWorld(5)->Creatures[3];
    EXPECT_NE(wolf.Mode, CreatureMode::Chase);
    World->Arrived(p);
    EXPECT_TRUE(p.OnMap);
    EXPECT_FALSE(SinkOf(b).Lists("pc:Carla"));  // far from the respawn point
    ExpectViewsAgree();
}

// Whatever saves a dead player (his leaving, the shutdown's save) stores him as he comes back:
// at the respawn point with full points, never with 0 where he fell.
TEST_F(CombatTest, APlayerSavedWhileDeadIsStoredRespawned) {
    auto expectRespawned = [this](const CharacterRecord& c) {
        auto stored = Accounts.LoadCharacter(c.AccountId, c.Id);
        ASSERT_TRUE(stored) << c.Name;
        EXPECT_EQ(stored->Map, 5) << c.Name;
        EXPECT_EQ(stored->X, 5) << c.Name;
        EXPECT_EQ(stored->Y, 5) << c.Name;
        EXPECT_EQ(stored->HitPoints, stored->MaxHitPoints) << c.Name;
        EXPECT_GT(stored->HitPoints, 0) << c.Name;
    };
    // The wolf's victim leaves during the three seconds of death...
    TPlayer& leaver = Join("Carla", 25, 22);
    const CharacterRecord leaverRecord = leaver.Character;
    leaver.Character.HitPoints = 1;
    Advance(3000);
    ASSERT_TRUE(leaver.Dead);
    World->Leave(leaver);
    expectRespawned(leaverRecord);
    // ...and the next one is saved by the shutdown's save meanwhile.
    TPlayer& stayer = Join("Dora", 25, 22);
    stayer.Character.HitPoints = 1;
    Advance(3000);
    ASSERT_TRUE(stayer.Dead);
    World->SaveAll();
    expectRespawned(stayer.Character);
}

TEST_F(CombatTest, HealingFollowsRestAndPostureAndIsToldEveryFiveSeconds) {
    TPlayer& p = Join("Alice", 3, 20);
    p.Character.HitPoints = 10;
    p.Character.MaxHitPoints = 16;
    p.Character.SecondPoints = 2;
    Combat().VitalsOf(p).LastDamagedAt = Now;
    Advance(9000);  // within 10 s of damage: nothing
    EXPECT_EQ(p.Character.HitPoints, 10);
    Advance(1000 + 6000);
    EXPECT_EQ(p.Character.HitPoints, 11);  // standing: one per 6 s
    Acts().SitOrStand(*World, p);
    Advance(10000);
    EXPECT_EQ(p.Character.HitPoints, 16);  // sitting: one per 2 s, up to the maximum
    Advance(5000);
    // Only the player hears of it, in reports that add up to the gain.
    int64_t healed = 0, last = -1;
    for (size_t i = 0; i < SinkOf(p).Events.size(); ++i) {
        const Event& e = SinkOf(p).Events[i];
        if (e.Type != "27") continue;
        EXPECT_EQ(e.Index, 0);
        EXPECT_EQ(e.C, 1);
        healed -= e.A;
        last = static_cast<int64_t>(i);
    }
    EXPECT_GE(last, 0);
    EXPECT_EQ(healed, 6);
    EXPECT_GE(SinkOf(p).Count("92"), 1);
    EXPECT_GT(p.Character.SecondPoints, 2);
}

}  // namespace
}  // namespace WorldTest
