// A crowded view's world messages in one pass: 2,000 object moves (13, half steps, half
// absolute) and 500 objects entering and leaving (14, 15) against an awareness list of 250
// creatures, characters and items, each message read from its body with the widths of the moment
// and handed to its owner as the main loop does. The goal is a share of the 25 ms loop pass.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "BenchGoals.h"
#include "client/net/MessageRegistry.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/LoopState.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldObjects.h"
#include "client/world/WorldUpdates.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/world_messages.h"

namespace {

constexpr int kListLength = 250;
constexpr int kMoves = 2000;
constexpr int kEnterLeavePairs = 500;
constexpr int kMapSize = 256;
constexpr uint8_t kNPCIdBits = 12;
/// Everything stands and moves within this square of the map's middle, so no step leaves it.
constexpr int kLow = 100, kHigh = 156;

namespace S = Protocol::Server;

S::ObjectEntersView Entering(std::mt19937& random) {
    const auto x = static_cast<uint16_t>(kLow + random() % (kHigh - kLow));
    const auto y = static_cast<uint16_t>(kLow + random() % (kHigh - kLow));
    switch (random() % 8) {
        case 0:
            return {
                S::EnteringItem{static_cast<uint16_t>(random() % 700), static_cast<uint32_t>(1 + random() % 50), x, y}};
        case 1: {
            S::EnteringCharacter pc;
            pc.Name = "Walker";
            pc.X = x;
            pc.Y = y;
            pc.Worn = {3, 2, 1, 5, 0};
            return {pc};
        }
        default:
            return {S::EnteringNPC{static_cast<uint8_t>(random() % 200), std::nullopt, x, y,
                                   static_cast<uint32_t>(random() % 4000), 3}};
    }
}

/// A body written as the server writes it, with the widths its mirror of the list has then.
template <typename M>
std::unique_ptr<ServerMessage> Body(const M& message, uint32_t length) {
    auto body = std::make_unique<ServerMessage>();
    body->Type = Protocol::TypeByte(M::kType);
    message.Write(*body->Body, Protocol::WorldWidths{length, kMapSize, kMapSize, kNPCIdBits});
    body->Body->Seek(0);
    return body;
}

struct TCrowd {
    TCrowd() {
        Platform::InstallHost(&Host);
        WorldObjectList = new LinkedList<Tarn_Object>();
        CurrentMap = new Tarn_Map(kMapSize, kMapSize);
        CurrentMap->MapNumber = 1;
        CurrentNPCIDBits = kNPCIdBits;
        MainChar = new Tarn_PC();
        MainChar->MoveTo(128, 128);
        // The world messages are handled only while the game screen is shown.
        LoopHooks.GameScreenShown = [] { return true; };
        RegisterWorldUpdates();

        std::mt19937 random(7);
        for (int i = 0; i < kListLength; ++i) HandleObjectEntersView(Entering(random));
        // One pass's messages: every fifth a pair of an object entering and one leaving.
        for (int i = 0, pairs = 0; i < kMoves; ++i) {
            const auto index = static_cast<uint32_t>(random() % kListLength);
            if (i % 2 == 0) {
                // A step there and, in the next pass, back: the crowd stays where it is.
                Pass.push_back(
                    Body(S::ObjectMoved{index, true, 0, 0, static_cast<uint8_t>(1 + 3 * (i / 2 % 2))}, kListLength));
            } else {
                const auto x = static_cast<uint16_t>(kLow + random() % (kHigh - kLow));
                const auto y = static_cast<uint16_t>(kLow + random() % (kHigh - kLow));
                Pass.push_back(Body(S::ObjectMoved{index, false, x, y, 1}, kListLength));
            }
            if (i % 4 == 3 && pairs < kEnterLeavePairs) {
                ++pairs;
                Pass.push_back(Body(Entering(random), kListLength));
                Pass.push_back(
                    Body(S::ObjectDisappears{static_cast<uint32_t>(random() % (kListLength + 1))}, kListLength + 1));
            }
        }
    }

    /// The messages an owner took.
    size_t HandlePass() {
        size_t handled = 0;
        for (auto& message : Pass) handled += DispatchServerMessage(*message);
        return handled;
    }

    Platform::THeadlessPlatform Host;
    std::vector<std::unique_ptr<ServerMessage>> Pass;
};

TCrowd& Crowd() {
    static TCrowd crowd;
    return crowd;
}

void BM_WorldMessagesOfACrowdedPass(benchmark::State& state) {
    TCrowd& crowd = Crowd();
    // A pass the gating or a width mismatch dropped would measure nothing.
    if (crowd.HandlePass() != crowd.Pass.size() || AwarenessList.Count() != kListLength) {
        state.SkipWithError("the messages were not all handled");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(crowd.HandlePass());
    benchmark::DoNotOptimize(AwarenessList.Count());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(crowd.Pass.size()));
}
BENCHMARK(BM_WorldMessagesOfACrowdedPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        const auto pass = t.find("BM_WorldMessagesOfACrowdedPass");
        bench::BudgetGoal("world-messages-2000-moves-500-enter-leave-250-objects-vs-25ms-pass",
                          pass == t.end() ? 1e9 : pass->second, kPassPeriodMs / 1000, 0.05);
    });
}
