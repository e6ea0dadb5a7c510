// Casting against the real server: a character whose slots hold Small Thunder and Self Heal heals
// himself with F2, selects Small Thunder with F1 and casts it at a rat with a click; the slots
// come back after a relog, and a slot dragged to another place is stored.

#include <cstdlib>
#include <string>

#include "E2eFixture.h"
#include "client/features/actions/PlayerActions.h"
#include "client/features/spells/SpellPanel.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "protocol/catalogue.h"

namespace E2e {
namespace {

using Protocol::ServerType;
using Protocol::TypeByte;

constexpr int kSmallThunder = 1, kSelfHeal = 3;
constexpr int kRatKind = 0;
/// In the meadow south of the town, where the rats wander around (18, 28).
constexpr int kMeadowX = 18, kMeadowY = 24;

/// The operator's edit of a character who is not in the game: Small Thunder in slot 0, Self Heal
/// in slot 1, hurt, standing in the meadow. Whether it was written.
bool PrepareCaster(const std::string& data, const std::string& character) {
    const std::string who = "(SELECT id FROM characters WHERE lower(name) = lower('" + character + "'))";
    return OperatorWrite(data,
                         {"INSERT INTO spells (character_id, slot, spell) VALUES (" + who + ", 0, " +
                              std::to_string(kSmallThunder) + "), (" + who + ", 1, " + std::to_string(kSelfHeal) + ")",
                          "UPDATE characters SET hit_points = 10, x = " + std::to_string(kMeadowX) +
                              ", y = " + std::to_string(kMeadowY) + " WHERE id = " + who});
}

std::pair<int, int> TilePoint(int x, int y) {
    const int dx = x - MainChar->Pos.X, dy = y - MainChar->Pos.Y;
    return {288 + 32 * (dy - dx) + 32, 176 + 16 * (dx + dy) + 16};
}

/// A rat within Small Thunder's six tiles, standing still, or nullptr.
const Tarn_NPC* RatInReach() {
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const auto* npc = dynamic_cast<const Tarn_NPC*>(AwarenessList.At(i));
            npc && npc->Record.Number == kRatKind && !npc->Walking && std::abs(npc->Pos.X - MainChar->Pos.X) <= 5 &&
            std::abs(npc->Pos.Y - MainChar->Pos.Y) <= 5)
            return npc;
    return nullptr;
}

const Tarn_NPC* RatAt(int x, int y) {
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const auto* npc = dynamic_cast<const Tarn_NPC*>(AwarenessList.At(i));
            npc && npc->Record.Number == kRatKind && npc->Pos.X == x && npc->Pos.Y == y)
            return npc;
    return nullptr;
}

std::string Slots() {
    std::string text;
    for (int slot = 0; slot < spells::kSlotCount; ++slot)
        if (spells::SpellIcons[static_cast<size_t>(slot)])
            text +=
                std::to_string(slot) + ":" + std::to_string(spells::SpellIcons[static_cast<size_t>(slot)]->Spell) + " ";
    return text;
}

void OpenSpellPanel(TPlayer& p) { p.ClickAt(62 + 18, 330 + 2 * 20 + 9); }

TScenario CastInTheMeadow(std::string data) {
    return [data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;  // the server keeps the cast delays by the real clock
        NewAccount(p, steps, TAccount{"mira", "secret42"});
        CreateCharacter(p, steps, "mira");
        EnterWithFirstSlot(p, steps, report, host);
        for (TPlayer::TStep& step : steps)
            if (step.Name == "a character in the first slot")
                step.Act = [act = step.Act, data, &report] {
                    report["prepared"] = PrepareCaster(data, "Mira") ? "yes" : "no";
                    act();
                };
        steps.push_back({"in the meadow", [] { return Arrived(); },
                         [&p, &report] {
                             report["slots"] = Slots();
                             OpenSpellPanel(p);
                             p.Press(Platform::VK_F1 + 1);
                         }});
        steps.push_back({"healed (31, 92)",
                         [] {
                             return Seen(TypeByte(ServerType::SpellEffect)) >= 1 &&
                                    Seen(TypeByte(ServerType::SecondBarChanged)) >= 1 && CharacterState.HitPoints >= 24;
                         },
                         [&p, &report] {
                             report["healed"] = std::to_string(CharacterState.HitPoints);
                             p.Press(Platform::VK_F1);
                         }});
        steps.push_back({"Small Thunder selected and a rat in reach",
                         [] { return actions::PlayerActions.SelectedSpell == kSmallThunder && RatInReach(); },
                         [&p] {
                             const auto [x, y] = TilePoint(RatInReach()->Pos.X, RatInReach()->Pos.Y);
                             p.PointAt(x, y);
                         },
                         std::chrono::seconds(60)});
        // A rat that walked off the tile meanwhile is looked for again.
        steps.push_back({"a rat under the pointer",
                         [&p] {
                             if (RatAt(MapSelX, MapSelY)) return true;
                             if (const Tarn_NPC* rat = RatInReach()) {
                                 const auto [x, y] = TilePoint(rat->Pos.X, rat->Pos.Y);
                                 p.PointAt(x, y);
                             }
                             return false;
                         },
                         [&p] {
                             const auto [x, y] = TilePoint(MapSelX, MapSelY);
                             p.ClickAt(x, y);
                         },
                         std::chrono::seconds(60)});
        // A click within Self Heal's delay casts nothing (the client waits for its cool-down), and
        // a rat may step off its tile: the player clicks again about once a second until it worked.
        steps.push_back({"the cast's effect and damage on the rat",
                         [&p, tries = 0]() mutable {
                             if (actions::PlayerActions.SelectedSpell == 0)
                                 return Seen(TypeByte(ServerType::SpellEffect)) >= 2 &&
                                        Seen(TypeByte(ServerType::HitPointsChanged)) >= 1;
                             if (++tries % 40 == 0)
                                 if (const Tarn_NPC* rat = RatInReach()) {
                                     const auto [x, y] = TilePoint(rat->Pos.X, rat->Pos.Y);
                                     p.PointAt(x, y);
                                     p.ClickAt(x, y);
                                 }
                             return false;
                         },
                         [&report] { report["effects"] = std::to_string(Seen(TypeByte(ServerType::SpellEffect))); },
                         std::chrono::seconds(60)});
        return steps;
    };
}

TScenario DragSlotOneToNine() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        LogIn(p, steps, TAccount{"mira", "secret42"});
        EnterWithFirstSlot(p, steps, report, host);
        steps.push_back({"back in the game", [] { return Arrived() && spells::SpellIcons[1]; },
                         [&p, &report] {
                             report["slots"] = Slots();
                             OpenSpellPanel(p);
                             const auto [fx, fy] = spells::SlotPosition(1);
                             const auto [tx, ty] = spells::SlotPosition(9);
                             p.PressAt(fx + 18, fy + 18);
                             p.PointAt(tx + 18, ty + 18);
                             p.ReleaseAt(tx + 18, ty + 18);
                         }});
        steps.push_back({"moved", [] { return CharacterState.Spells[9] == kSelfHeal && CharacterState.Spells[1] == 0; },
                         [&report] { report["moved"] = Slots(); }});
        return steps;
    };
}

TScenario LookAtTheSlots() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        LogIn(p, steps, TAccount{"mira", "secret42"});
        EnterWithFirstSlot(p, steps, report, host);
        steps.push_back({"back once more", [] { return Arrived() && spells::SpellIcons[9]; },
                         [&report] { report["slots"] = Slots(); }});
        return steps;
    };
}

class SpellPlayThrough : public E2eFixture {};

TEST_P(SpellPlayThrough, SpellsHealSelectAndStrikeARatAndTheirSlotsAreKept) {
    const TReport cast = PlayClient(CastInTheMeadow(Data));
    ASSERT_TRUE(Completed(cast));
    EXPECT_EQ(cast.at("prepared"), "yes");
    EXPECT_EQ(cast.at("slots"), "0:1 1:3 ");
    // Self Heal gives 12 + 5 / 2 over the 10 hit points left (and resting may add one).
    EXPECT_LE(std::stoi(cast.at("healed")), 25);

    const TReport drag = PlayClient(DragSlotOneToNine());
    ASSERT_TRUE(Completed(drag));
    EXPECT_EQ(drag.at("slots"), "0:1 1:3 ") << "both slots kept over the relog";
    EXPECT_EQ(drag.at("moved"), "0:1 9:3 ");

    const TReport again = PlayClient(LookAtTheSlots());
    ASSERT_TRUE(Completed(again));
    EXPECT_EQ(again.at("slots"), "0:1 9:3 ");
    StopServer();
    EXPECT_EQ(Query("SELECT slot, spell FROM spells ORDER BY slot"), (std::vector<std::string>{"0|1", "9|3"}));
}

E2E_ON_BOTH_ENGINES(SpellPlayThrough);

}  // namespace
}  // namespace E2e
