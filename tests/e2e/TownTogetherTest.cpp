// Two players in the town of the game's own maps, against the real tarnel-server, each with his
// own client driven by arrow keys, Ctrl and clicks at a player's pace: Bravo sees Alpha walk to
// the house and leave for Greenwood; Alpha opens the house door, kills a chicken and picks up
// what it dropped, walks out of the east gate, through the warp to Greenwood and back, and a
// new login finds him where he left.

#include <set>

#include "E2eFixture.h"
#include "Walking.h"
#include "client/features/actions/PlayerActions.h"
#include "client/ui/Tarn_Control.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "protocol/catalogue.h"

using namespace actions;

namespace {

using namespace E2e;
using Protocol::ServerType;
using Protocol::TypeByte;

// Tiles of content/maps/town.map (map 1) and greenwood.map (map 2).
constexpr int kTown = 1, kGreenwood = 2;
constexpr int kHouseDoorX = 19, kHouseDoorY = 8;  // a house door, its threshold at (19, 9)
constexpr int kGateX = 29, kGateY = 11;           // the east gate
constexpr int kRoadWarpX = 47, kRoadWarpY = 11;   // the road's end, to Greenwood (1, 11)
constexpr int kBackWarpX = 0, kBackWarpY = 11;    // Greenwood's way back, to Tarnel (46, 11)

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string PosText() { return MainChar ? At(MainChar->Pos.X, MainChar->Pos.Y) : "none"; }

/// Hunts a chicken of the yard: walks next to the nearest one, turns to it (a held arrow towards
/// a creature only turns) and holds Ctrl until the server takes it away, killed.
class THunter {
public:
    explicit THunter(TPlayer& p) : Arrows(p), Ctrl(p) {}

    /// True once the chicken hunted is gone from view after it was hurt.
    bool Drive() {
        if (!MainChar || !MainChar->Pos.Map || ArrivalPending) return false;
        const Tarn_NPC* prey = Find();
        if (!prey) {
            Ctrl.Hold(0);
            // A chicken that wandered out of view before it was hurt is given up for the nearest
            // one in view; while none is in view (the yard's far side lies beyond the view from
            // the house) the hunter walks towards the yard's middle until one comes into view.
            if (!Hurt) {
                Chosen = false;
                const int direction = FirstStep([](int x, int y) { return StepAllowed(x, y); },
                                                [](int x, int y) { return x == kYardX && y == kYardY; });
                Arrows.Hold(direction ? KeyOf(direction) : 0);
                return false;
            }
            Arrows.Hold(0);
            return !MainChar->Walking && !MainChar->Attacking;
        }
        Hurt = Hurt || prey->HPBar != nullptr || prey->Dying;
        LastX = prey->Pos.X;
        LastY = prey->Pos.Y;
        const int dx = prey->Pos.X - MainChar->Pos.X, dy = prey->Pos.Y - MainChar->Pos.Y;
        if (std::abs(dx) + std::abs(dy) == 1 && !MainChar->Walking) {
            const int towards = dx == 1 ? 1 : dx == -1 ? 4 : dy == 1 ? 3 : 2;
            if (MainChar->Facing() != towards) {
                Ctrl.Hold(0);
                Arrows.Hold(KeyOf(towards));
            } else {
                Arrows.Hold(0);
                Ctrl.Hold(Platform::VK_CONTROL);
            }
            return false;
        }
        Ctrl.Hold(0);
        const int px = prey->Pos.X, py = prey->Pos.Y;
        const int direction = FirstStep([](int x, int y) { return StepAllowed(x, y); },
                                        [px, py](int x, int y) { return std::abs(x - px) + std::abs(y - py) == 1; });
        Arrows.Hold(direction ? KeyOf(direction) : 0);
        return false;
    }

    int LastX = -1, LastY = -1;

private:
    static constexpr int kChicken = 1;
    static constexpr int kYardX = 6, kYardY = 16;  // the chickens' spawn, each within 3 tiles of it

    /// The chicken hunted, or (before one is chosen) the nearest live one in view.
    const Tarn_NPC* Find() {
        const Tarn_NPC* nearest = nullptr;
        int best = 1 << 30;
        for (int i = 0; i < AwarenessList.Count(); ++i) {
            const Tarn_Object* o = AwarenessList.At(i);
            if (!o || o->Type != OT_NPC) continue;
            const auto* npc = static_cast<const Tarn_NPC*>(o);
            if (Chosen) {
                if (npc->InstanceId == Prey) return npc;
                continue;
            }
            if (npc->NumberByte != kChicken || npc->Dying) continue;
            const int d = std::abs(npc->Pos.X - MainChar->Pos.X) + std::abs(npc->Pos.Y - MainChar->Pos.Y);
            if (d < best) best = d, nearest = npc;
        }
        if (nearest && !Chosen) {
            Chosen = true;
            Prey = nearest->InstanceId;
        }
        return nearest;
    }

    TKeys Arrows, Ctrl;
    bool Chosen = false, Hurt = false;
    uint32_t Prey = 0;
};

/// The items lying on a tile, as the client lists them.
std::vector<int> ItemsOn(int x, int y) {
    std::vector<int> items;
    for (int i = 0; i < AwarenessList.Count(); ++i) {
        const Tarn_Object* o = AwarenessList.At(i);
        if (o && o->Type == OT_ITEM && o->Pos.X == x && o->Pos.Y == y)
            items.push_back(static_cast<const Tarn_Item*>(o)->Item);
    }
    return items;
}

std::string Joined(const std::vector<int>& items) {
    std::string text;
    for (int item : items) text += (text.empty() ? "" : " ") + std::to_string(item);
    return text;
}

/// A new account with one character, into the game, at the real pace.
void NewPlayer(TPlayer& p, TSteps& steps, TReport& report, const Platform::THeadlessPlatform& host,
               const TAccount& account, const std::string& character) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, character);
    EnterWithFirstSlot(p, steps, report, host);
}

void Walk(TSteps& steps, const std::string& name, std::shared_ptr<TWalker> walker, std::function<void()> then) {
    // A creature in the way, or a step the server corrected on a busy machine, costs time.
    steps.push_back({name, [walker] { return walker->Drive(); }, std::move(then), std::chrono::seconds(90)});
}

const TAccount kAlpha{"alpha", "secret42"}, kBravo{"bravo", "secret42"};

/// Alpha: waits for Bravo, walks to the house and opens its door, out of the east gate, to
/// Greenwood and back.
TScenario AlphaFirstEvening() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kAlpha, "alpha");
        steps.push_back(
            {"Bravo in view", [] { return Arrived() && InView("Bravo"); }, [&report] { report["start"] = PosText(); }});
        Walk(steps, "the house's threshold", std::make_shared<TWalker>(p, kHouseDoorX, kHouseDoorY + 1),
             [&report] { report["threshold"] = PosText(); });
        Walk(steps, "through the house door",
             std::make_shared<TWalker>(p, kHouseDoorX, kHouseDoorY,
                                       std::set<std::pair<int, int>>{{kHouseDoorX, kHouseDoorY}}),
             [&report] { report["in_doorway"] = PosText(); });
        // A chicken from the yard, and what it drops, picked up with a click on the tile.
        auto hunter = std::make_shared<THunter>(p);
        steps.push_back({"a chicken killed", [hunter] { return hunter->Drive(); },
                         [&report, hunter] { report["chicken_killed"] = "1"; }, std::chrono::seconds(120)});
        steps.push_back({"its drop on the ground", [hunter] { return !ItemsOn(hunter->LastX, hunter->LastY).empty(); },
                         [&report, hunter] { report["drop"] = Joined(ItemsOn(hunter->LastX, hunter->LastY)); }});
        auto toDrop = std::make_shared<std::shared_ptr<TWalker>>();
        steps.push_back({"onto the drop",
                         [&p, hunter, toDrop] {
                             if (!*toDrop) *toDrop = std::make_shared<TWalker>(p, hunter->LastX, hunter->LastY);
                             return (*toDrop)->Drive();
                         },
                         // The player's own tile is drawn where the character stands.
                         [&p] { p.PointAt(320, 192); }});
        auto before = std::make_shared<size_t>(0);
        steps.push_back({"the own tile selected",
                         [] { return MapSelX == MainChar->Pos.X && MapSelY == MainChar->Pos.Y; },
                         [&p, before] {
                             *before = ItemsOn(MainChar->Pos.X, MainChar->Pos.Y).size();
                             p.ClickAt(320, 192);
                         }});
        steps.push_back({"an item picked up",
                         [before] {
                             return Seen(TypeByte(ServerType::PickedUp)) > 0 &&
                                    ItemsOn(MainChar->Pos.X, MainChar->Pos.Y).size() < *before;
                         },
                         [&report] { report["picked_up"] = "1"; }});
        Walk(steps, "out of the east gate",
             std::make_shared<TWalker>(p, kGateX + 1, kGateY, std::set<std::pair<int, int>>{{kGateX, kGateY}}),
             [&report] { report["outside_gate"] = PosText(); });
        Walk(steps, "to Greenwood",
             std::make_shared<TWalker>(p, kRoadWarpX, kRoadWarpY,
                                       std::set<std::pair<int, int>>{{kRoadWarpX, kRoadWarpY}}),
             [&report] { report["greenwood"] = std::to_string(CurrentMap->MapNumber) + " " + PosText(); });
        Walk(steps, "back to Tarnel",
             std::make_shared<TWalker>(p, kBackWarpX, kBackWarpY,
                                       std::set<std::pair<int, int>>{{kBackWarpX, kBackWarpY}}),
             [&report] { report["back"] = std::to_string(CurrentMap->MapNumber) + " " + PosText(); });
        return steps;
    };
}

/// Bravo: sees Alpha arrive, stand on the house's threshold, and leave the map.
TScenario BravoFirstEvening() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kBravo, "bravo");
        steps.push_back(
            {"Alpha in view", [] { return Arrived() && InView("Alpha"); },
             [&report] { report["alpha_first_seen"] = At(InView("Alpha")->Pos.X, InView("Alpha")->Pos.Y); }});
        steps.push_back({"Alpha on the house's threshold",
                         [] {
                             const Tarn_PC* a = InView("Alpha");
                             return a && a->Pos.X == kHouseDoorX && a->Pos.Y == kHouseDoorY + 1;
                         },
                         [&report] { report["alpha_at_threshold"] = "1"; }});
        steps.push_back({"Alpha gone from the map", [] { return !InView("Alpha"); },
                         [&report] { report["alpha_gone"] = "1"; }, std::chrono::seconds(240)});
        return steps;
    };
}

/// Alpha's next evening: straight in, where he left.
TScenario AlphaNextEvening() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        LogIn(p, steps, kAlpha);
        EnterWithFirstSlot(p, steps, report, host);
        steps.push_back({"placed", [] { return Arrived(); },
                         [&report] { report["entered"] = std::to_string(CurrentMap->MapNumber) + " " + PosText(); }});
        return steps;
    };
}

}  // namespace

using TownTogether = E2eFixture;

TEST_P(TownTogether, TwoPlayersMeetAndOneWalksThroughTheDoorTheGateAndToGreenwoodAndBack) {
    const auto [alpha, bravo] = PlayTogether(AlphaFirstEvening(), BravoFirstEvening(), "bravo");
    ASSERT_TRUE(Completed(alpha));
    ASSERT_TRUE(Completed(bravo));

    // New characters start at the town's start, or next to it when the other stands there.
    const std::set<std::string> starts = {"15,11", "14,11", "16,11", "15,10", "15,12",
                                          "14,10", "16,10", "14,12", "16,12"};
    EXPECT_TRUE(starts.count(alpha.at("start"))) << alpha.at("start");
    EXPECT_EQ(bravo.at("alpha_first_seen"), alpha.at("start"));
    EXPECT_EQ(alpha.at("threshold"), At(kHouseDoorX, kHouseDoorY + 1));
    EXPECT_EQ(bravo.at("alpha_at_threshold"), "1") << "Bravo saw Alpha walk there";
    EXPECT_EQ(alpha.at("in_doorway"), At(kHouseDoorX, kHouseDoorY)) << "the door opened for him";
    EXPECT_EQ(alpha.at("chicken_killed"), "1");
    EXPECT_NE(alpha.at("drop").find("333"), std::string::npos) << "a chicken always leaves a feather";
    EXPECT_EQ(alpha.at("picked_up"), "1") << "the top item left the tile when he took it";
    EXPECT_EQ(alpha.at("outside_gate"), At(kGateX + 1, kGateY)) << "the gate opened for him";
    EXPECT_EQ(alpha.at("greenwood"), std::to_string(kGreenwood) + " 1,11");
    EXPECT_EQ(bravo.at("alpha_gone"), "1") << "Bravo's list lost Alpha when he left the map";
    EXPECT_EQ(alpha.at("back"), std::to_string(kTown) + " 46,11");

    const TReport again = PlayClient(AlphaNextEvening());
    ASSERT_TRUE(Completed(again));
    EXPECT_EQ(again.at("entered"), alpha.at("back")) << "a new login finds him where he left";
}

E2E_ON_BOTH_ENGINES(TownTogether);
