// Two players in the town of the game's own maps, against the real tarnel-server, each with his
// own client driven by arrow keys at a player's pace: Bravo sees Alpha walk to the house and
// leave for Greenwood; Alpha opens the house door, walks out of the east gate, through the warp
// to Greenwood and back, and a new login finds him where he left.

#include <deque>
#include <set>

#include "E2EFixture.h"
#include "client/features/PlayerActions.h"
#include "client/world/AwarenessList.h"

using namespace e2etest;

namespace {

// Tiles of content/maps/town.map (map 1) and greenwood.map (map 2).
constexpr int kTown = 1, kGreenwood = 2;
constexpr int kHouseDoorX = 19, kHouseDoorY = 8;  // a house door, its threshold at (19, 9)
constexpr int kGateX = 29, kGateY = 11;           // the east gate
constexpr int kRoadWarpX = 47, kRoadWarpY = 11;   // the road's end, to Greenwood (1, 11)
constexpr int kBackWarpX = 0, kBackWarpY = 11;    // Greenwood's way back, to Tarnel (46, 11)

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string PosText() { return MainChar ? At(MainChar->Pos.X, MainChar->Pos.Y) : "none"; }

const Tarn_PC* InView(const std::string& name) {
    for (int i = 0; i < AwarenessList.Count(); ++i) {
        const Tarn_Object* o = AwarenessList.At(i);
        if (o && o->Type == OT_PC && static_cast<const Tarn_PC*>(o)->Name == name)
            return static_cast<const Tarn_PC*>(o);
    }
    return nullptr;
}

bool Arrived() { return MainChar && MainChar->Pos.Map && GroundReady && !ArrivalPending && !MainChar->Walking; }

/// Walks the character to a tile with the arrow keys, as a player would: the key of the first
/// step of a shortest way over the tiles the client would step onto (and the doors and warps it
/// is told to use, which walking into uses) is held, and released before a step ends where the
/// way turns, so the held-key continuation never overshoots.
class TWalker {
public:
    TWalker(TPlayer& p, int x, int y, std::set<std::pair<int, int>> uses = {})
        : P(p), X(x), Y(y), Uses(std::move(uses)) {}

    /// True once standing on the goal, or once a warp took the character to another map.
    bool Drive() {
        if (!MainChar || !CurrentMap || !MainChar->Pos.Map) return false;
        if (StartMap < 0) StartMap = CurrentMap->MapNumber;
        if (CurrentMap->MapNumber != StartMap) {
            Hold(0);
            return Arrived();
        }
        if (ArrivalPending) return false;
        const bool there = MainChar->Pos.X == X && MainChar->Pos.Y == Y;
        const int direction = there ? 0 : FirstStep();
        Hold(direction ? KeyOf(direction) : 0);
        return there && !MainChar->Walking;
    }

private:
    static uint16_t KeyOf(int direction) {
        static constexpr uint16_t kKeys[5] = {0, Platform::VK_DOWN, Platform::VK_LEFT, Platform::VK_RIGHT,
                                              Platform::VK_UP};
        return kKeys[direction];
    }

    void Hold(uint16_t key) {
        if (key == Held) return;
        if (Held) P.KeyUp(Held);
        if (key) P.KeyDown(key);
        Held = key;
    }

    bool Passable(int x, int y) const { return StepAllowed(x, y) || Uses.count({x, y}) > 0; }

    /// The direction of the first step of a shortest way from where the character stands (or
    /// is stepping to), 0 when there is none now.
    int FirstStep() const {
        const int sx = MainChar->Pos.X, sy = MainChar->Pos.Y;
        std::map<std::pair<int, int>, int> first{{{sx, sy}, 0}};
        std::deque<std::pair<int, int>> open{{sx, sy}};
        while (!open.empty()) {
            const auto [x, y] = open.front();
            open.pop_front();
            if (x == X && y == Y) return first[{x, y}];
            for (int d = 1; d <= 4; ++d) {
                const TDirectionStep s = DirectionStep(d);
                const std::pair<int, int> next{x + s.Dx, y + s.Dy};
                if (first.count(next) || !Passable(next.first, next.second)) continue;
                first[next] = first[{x, y}] ? first[{x, y}] : d;
                open.push_back(next);
            }
        }
        return 0;
    }

    TPlayer& P;
    int X, Y;
    std::set<std::pair<int, int>> Uses;
    int StartMap = -1;
    uint16_t Held = 0;
};

/// A new account with one character, into the game.
void NewPlayer(TPlayer& p, std::vector<TPlayer::TStep>& steps, TReport& report, const Platform::THeadlessPlatform& host,
               const TAccount& account, const std::string& character) {
    p.RealTime = true;
    CreateAccount(p, steps, account, "a player", "tarnel", account.Name + "@example.org");
    LogIn(p, steps, account);
    CreateCharacter(p, steps, character);
    EnterWithFirstSlot(p, steps, report, host);
}

void Walk(std::vector<TPlayer::TStep>& steps, const std::string& name, std::shared_ptr<TWalker> walker,
          std::function<void()> then) {
    steps.push_back({name, [walker] { return walker->Drive(); }, std::move(then)});
}

const TAccount kAlpha{"alpha", "secret42"}, kBravo{"bravo", "secret42"};

/// Alpha: waits for Bravo, walks to the house and opens its door, out of the east gate, to
/// Greenwood and back.
TScript AlphaFirstEvening() {
    return [](TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
        std::vector<TPlayer::TStep> steps;
        NewPlayer(p, steps, report, host, kAlpha, "alpha");
        steps.push_back(
            {"Bravo in view", [] { return Arrived() && InView("Bravo"); }, [&report] { report["start"] = PosText(); }});
        Walk(steps, "the house's threshold", std::make_shared<TWalker>(p, kHouseDoorX, kHouseDoorY + 1),
             [&report] { report["threshold"] = PosText(); });
        Walk(steps, "through the house door",
             std::make_shared<TWalker>(p, kHouseDoorX, kHouseDoorY,
                                       std::set<std::pair<int, int>>{{kHouseDoorX, kHouseDoorY}}),
             [&report] { report["in_doorway"] = PosText(); });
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
TScript BravoFirstEvening() {
    return [](TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
        std::vector<TPlayer::TStep> steps;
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
        steps.push_back(
            {"Alpha gone from the map", [] { return !InView("Alpha"); }, [&report] { report["alpha_gone"] = "1"; }});
        return steps;
    };
}

/// Alpha's next evening: straight in, where he left.
TScript AlphaNextEvening() {
    return [](TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
        std::vector<TPlayer::TStep> steps;
        LogIn(p, steps, kAlpha);
        EnterWithFirstSlot(p, steps, report, host);
        steps.push_back({"placed", [] { return Arrived(); },
                         [&report] { report["entered"] = std::to_string(CurrentMap->MapNumber) + " " + PosText(); }});
        return steps;
    };
}

}  // namespace

TEST_F(PlayThrough, TwoPlayersMeetAndOneWalksThroughTheDoorTheGateAndToGreenwoodAndBack) {
    const TClientRun alphaRun = StartClient(AlphaFirstEvening(), Home);
    const TClientRun bravoRun = StartClient(BravoFirstEvening(), MakeHome("bravo"));
    const TReport alpha = FinishClient(alphaRun);
    const TReport bravo = FinishClient(bravoRun);
    ASSERT_EQ(alpha.count("failure"), 1u) << "Alpha's run reported nothing";
    ASSERT_EQ(bravo.count("failure"), 1u) << "Bravo's run reported nothing";
    EXPECT_EQ(alpha.at("failure"), "") << ReadText(Root + "/server.log");
    EXPECT_EQ(bravo.at("failure"), "") << ReadText(Root + "/server.log");
    EXPECT_EQ(alpha.count("box"), 0u) << alpha.at("box");

    EXPECT_EQ(alpha.at("start"), "15,11") << "new characters start at the town's start";
    EXPECT_EQ(bravo.at("alpha_first_seen"), alpha.at("start"));
    EXPECT_EQ(alpha.at("threshold"), At(kHouseDoorX, kHouseDoorY + 1));
    EXPECT_EQ(bravo.at("alpha_at_threshold"), "1") << "Bravo saw Alpha walk there";
    EXPECT_EQ(alpha.at("in_doorway"), At(kHouseDoorX, kHouseDoorY)) << "the door opened for him";
    EXPECT_EQ(alpha.at("outside_gate"), At(kGateX + 1, kGateY)) << "the gate opened for him";
    EXPECT_EQ(alpha.at("greenwood"), std::to_string(kGreenwood) + " 1,11");
    EXPECT_EQ(bravo.at("alpha_gone"), "1") << "Bravo's list lost Alpha when he left the map";
    EXPECT_EQ(alpha.at("back"), std::to_string(kTown) + " 46,11");

    const TReport again = PlayClient(AlphaNextEvening());
    ASSERT_EQ(again.count("failure"), 1u);
    EXPECT_EQ(again.at("failure"), "") << ReadText(Root + "/server.log");
    EXPECT_EQ(again.at("entered"), alpha.at("back")) << "a new login finds him where he left";
}
