// The town's chest against the real tarnel-server, two players at once: Gord opens it and waits;
// Fina opens it, stores her sword by releasing it over the view, and Gord's window shows it from
// the server's change message; Gord takes it with a right press on its row, and Fina's window
// empties. The chest's rows and the item log show both moves.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "E2eFixture.h"
#include "client/features/chests/Chests.h"
#include "client/hud/GameScreenParts.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/player/Player.h"
#include "client/ui/Tarn_Label.h"
#include "protocol/action_messages.h"

namespace E2e {
namespace {

using chests::Tarn_ChestWindow;
using Clock = std::chrono::steady_clock;

constexpr int kWoodenSword = 1;
/// The chest beside the town's start (content/maps/town.map).
constexpr uint16_t kTownMap = 1, kChestX = 14, kChestY = 10, kTownChest = 1;
const TAccount kFina{"fina", "secret42"}, kGord{"gord", "secret42"};
/// The menu's inventory button; a new character's sword (1 × 3 at column 3) in the grid; a point
/// of the view, where a released stack goes to the chest.
constexpr int kInventoryButtonX = 80, kInventoryButtonY = 339;
constexpr int kSwordInGridX = 102 + 13 + 3 * 26 + 13, kSwordInGridY = 330 + 9 + 39;
constexpr int kViewX = 320, kViewY = 150;

/// Marks one run leaves for the other in the shared folder.
class TMarks {
public:
    explicit TMarks(std::string folder) : Folder(std::move(folder)) {}
    void Set(const std::string& mark) const { std::ofstream(Folder + "/" + mark) << "1"; }
    bool Has(const std::string& mark) const { return std::filesystem::exists(Folder + "/" + mark); }

private:
    std::string Folder;
};

void NewPlayer(TPlayer& p, TSteps& steps, TReport& report, Platform::THeadlessPlatform& host, const TAccount& account) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, account.Name);
    EnterWithFirstSlot(p, steps, report, host);
}

/// The items the chest window's rows show, "item x amount" each.
std::string Rows() {
    std::string rows;
    if (!Tarn_ChestWindow) return "closed";
    for (int i = 0; i < Tarn_ChestWindow->ShownRows(); ++i) {
        const Tarn_TradeItem* row = Tarn_ChestWindow->Rows[static_cast<size_t>(i)];
        rows += std::to_string(row->ItemType) + "x" + std::to_string(row->Amount) + " ";
    }
    return rows;
}

void OpenTheChest(TSteps& steps) {
    steps.push_back({"beside the chest", [] { return Arrived(); },
                     [] {
                         SendToServer(Protocol::Client::UseTile{kTownMap, kChestX, kChestY});
                     }});
}

TScenario GordWatches(const TMarks& marks) {
    return [marks](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kGord);
        OpenTheChest(steps);
        steps.push_back({"the empty chest", [] { return Tarn_ChestWindow && Rows().empty(); },
                         [marks] { marks.Set("gord-views"); }});
        // The first take after Fina's change is refused without a word (its row might have named
        // another item); the second takes the sword.
        auto press = [&p] {
            p.RightClickAt(static_cast<int>(Tarn_ChestWindow->Rows[0]->X()) + 40,
                           static_cast<int>(Tarn_ChestWindow->Rows[0]->Y()) + 10);
        };
        auto pressedAt = std::make_shared<Clock::time_point>();
        steps.push_back({"Fina's sword in the chest", [] { return Rows() == std::to_string(kWoodenSword) + "x1 "; },
                         [press, pressedAt] {
                             press();
                             *pressedAt = Clock::now();
                         },
                         std::chrono::seconds(60)});
        steps.push_back({"the first take refused",
                         [pressedAt] { return Clock::now() - *pressedAt > std::chrono::seconds(1); },
                         [press, &report] {
                             report["first_take"] = Rows();
                             press();
                         }});
        steps.push_back({"the sword taken", [] { return Inventory.AmountOf(kWoodenSword) == 2 && Rows().empty(); },
                         [&report, marks] {
                             report["swords"] = std::to_string(Inventory.AmountOf(kWoodenSword));
                             marks.Set("gord-took");
                         }});
        return steps;
    };
}

TScenario FinaStores(const TMarks& marks) {
    return [marks](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kFina);
        steps.push_back(
            {"Gord at the chest", [marks] { return marks.Has("gord-views"); }, [] {}, std::chrono::seconds(60)});
        OpenTheChest(steps);
        steps.push_back({"the chest open", [] { return Tarn_ChestWindow != nullptr; },
                         [&p] { p.ClickAt(kInventoryButtonX, kInventoryButtonY); }});
        steps.push_back({"the inventory panel shown", [] { return Shown(GameScreen.InventoryPanel); },
                         [&p] {
                             p.PressAt(kSwordInGridX, kSwordInGridY);
                             p.PointAt(kSwordInGridX + 30, kSwordInGridY - 60);
                             p.ReleaseAt(kViewX, kViewY);
                         }});
        steps.push_back({"the sword stored", [] { return Inventory.AmountOf(kWoodenSword) == 0 && !Rows().empty(); },
                         [&report] { report["stored"] = Rows(); }});
        steps.push_back({"Gord took it", [marks] { return marks.Has("gord-took") && Rows().empty(); }, [] {},
                         std::chrono::seconds(60)});
        return steps;
    };
}

using ChestPlayThrough = E2eFixture;

TEST_P(ChestPlayThrough, FinaStoresHerSwordAndGordWatchingTakesIt) {
    const TMarks marks(Root);
    const auto [gord, fina] = PlayTogether(GordWatches(marks), FinaStores(marks), "fina");
    ASSERT_TRUE(Completed(gord));
    ASSERT_TRUE(Completed(fina));
    EXPECT_EQ(fina.at("stored"), "1x1 ");
    EXPECT_EQ(gord.at("first_take"), "1x1 ") << "refused: the sword stayed";
    EXPECT_EQ(gord.at("swords"), "2");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM chest_items"), std::vector<std::string>{"0"});
    EXPECT_EQ(Query("SELECT characters.name, item, amount FROM inventory JOIN characters ON characters.id = "
                    "inventory.character_id WHERE item = 1 ORDER BY characters.name"),
              (std::vector<std::string>{"Gord|1|2"}));
    EXPECT_EQ(Query("SELECT reason, item, amount, from_place LIKE 'inventory:%', to_place FROM item_log "
                    "WHERE reason LIKE 'chest%' ORDER BY id"),
              (std::vector<std::string>{"chest store|1|1|1|chest:1",
                                        "chest take|1|1|0|inventory:" + Query("SELECT id FROM characters WHERE "
                                                                              "name = 'Gord'")
                                                                            .at(0)}));
}

E2E_ON_BOTH_ENGINES(ChestPlayThrough);

}  // namespace
}  // namespace E2e
