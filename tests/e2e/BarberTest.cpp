// The barber against the real tarnel-server, with two players: Ilka, with gold the operator
// granted her before she entered, talks to the barber beside the general store once Vera stands in
// view, advances the hair colour, buys it for its 100 gold in the prompt and sees her new look
// (93) and her gold paid (42); Vera sees Ilka's figure take the new colour. The stored gold, look
// and item log show the purchase.

#include <chrono>
#include <memory>
#include <string>

#include "E2eFixture.h"
#include "client/features/barber/Barber.h"
#include "client/features/barber/Tarn_BarberWindow.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "protocol/action_messages.h"

namespace E2e {
namespace {

using barber::BarberWindow;
using barber::Tarn_BarberWindow;

// Item 0 is the gold counted in the inventory and in the database query below.
constexpr int kGold = 0;
// The new character's 50 gold plus this grant, minus the 100-gold price, gives the 350 checked in
// the database.
constexpr uint32_t kGrant = 400;
const TAccount kIlka{"ilka", "secret42"}, kVera{"vera", "secret42"};

// Returns null while no NPC of that name is known, which is why the step conditions test it.
const Tarn_NPC* Barber() { return NPCNamed("Ilse"); }

// Clicks 100 pixels right of and 10 pixels below the menu point's corner, so the click lands
// inside the row.
void PressRow(TPlayer& p, int row) {
    const Tarn_Interaction_MenuPoint* point = BarberWindow()->Points->Items(row);
    p.ClickAt(static_cast<int>(point->X()) + 100, static_cast<int>(point->Y()) + 10);
}

// The price is the second text line of the buy row.
std::string PriceText() {
    return static_cast<Tarn_SymbolMenuPoint*>(BarberWindow()->Points->Items(Tarn_BarberWindow::kBuyRow))->Line2->Text;
}

// The walk stops at the first node with no item and returns the first prompt window found, or
// null.
Tarn_PromptWindow* Prompt() {
    for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
        if (auto* w = dynamic_cast<Tarn_PromptWindow*>(n->Item)) return w;
    return nullptr;
}

// The data string is captured by value because the steps run after this function returns.
TScenario IlkaBuysAColour(std::string data) {
    return [data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, kIlka);
        CreateCharacter(p, steps, kIlka.Name);
        EnterWithFirstSlot(p, steps, report, host);
        // The operator's grant lands between the creation and the entering, which loads it.
        for (TPlayer::TStep& step : steps)
            if (step.Name == "a character in the first slot")
                step.Act = [act = step.Act, data, &report] {
                    report["grant"] = Grant(data, "Ilka", kGold, kGrant, 1) ? "granted" : "refused";
                    act();
                };
        // Kept in a shared_ptr so the lambdas of later steps read the colour recorded here.
        auto colour = std::make_shared<int>(0);
        steps.push_back({"Vera and the barber in view", [] { return Arrived() && InView("Vera") && Barber(); },
                         [colour] {
                             *colour = CharacterState.Look.HairColour;
                             // The starting colour is recorded before talking, so the later step
                             // can expect the next one.
                             SendToServer(Protocol::Client::TalkToNPC{Barber()->InstanceId});
                         },
                         std::chrono::seconds(60)});
        // A price of 0 means the window is showing her current look.
        steps.push_back({"the barber's window at nothing to pay",
                         [] { return BarberWindow() && PriceText() == "current: 0 gold"; },
                         [&p] { PressRow(p, Tarn_BarberWindow::kColourRow); }});
        // One press of the colour row moves to the next colour, which costs 100.
        steps.push_back({"a new colour for 100 gold", [] { return PriceText() == "current: 100 gold"; },
                         [&p] { PressRow(p, Tarn_BarberWindow::kBuyRow); }});
        steps.push_back({"the prompt", [] { return Prompt() != nullptr; },
                         [&p, &report] {
                             report["prompt"] = Prompt()->CaptionLabel->Text + "|" + Prompt()->TextLines[0]->Text;
                             // Confirms the purchase after the caption and first line have been
                             // recorded.
                             p.Click(Prompt()->YesButton);
                         }});
        auto bought = std::make_shared<std::chrono::steady_clock::time_point>();
        steps.push_back({"the new look (93) and the gold paid (42)",
                         [colour] {
                             // Colours wrap modulo 10, so 9 is followed by 0. Gold must read 50 +
                             // 400 - 100 = 350.
                             return CharacterState.Look.HairColour == (*colour + 1) % 10 &&
                                    Inventory.AmountOf(kGold) == 50 + kGrant - 100;
                         },
                         [&report, colour, bought] {
                             report["colour"] =
                                 std::to_string(*colour) + "->" + std::to_string(CharacterState.Look.HairColour);
                             // After the purchase the new colour is the current one, so the price
                             // shows 0 again.
                             report["price_after"] = PriceText();
                             *bought = std::chrono::steady_clock::now();
                         }});
        // Stay a while in the street, so Vera sees the new look before Ilka leaves.
        steps.push_back({"a while in view",
                         [bought] { return std::chrono::steady_clock::now() - *bought > std::chrono::seconds(3); },
                         [] {}});
        return steps;
    };
}

TScenario VeraWatches() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, kVera);
        CreateCharacter(p, steps, kVera.Name);
        EnterWithFirstSlot(p, steps, report, host);
        // Vera records whatever colour she first sees, so the test needs no fixed starting colour.
        auto first = std::make_shared<int>(0);
        steps.push_back({"Ilka in view", [] { return Arrived() && InView("Ilka"); },
                         [first] { *first = InView("Ilka")->Look.HairColour; }, std::chrono::seconds(60)});
        steps.push_back({"Ilka's new colour",
                         [first] {
                             const Tarn_PC* ilka = InView("Ilka");
                             // Ilka can drop out of view, so a null pointer simply means "not
                             // yet".
                             return ilka && ilka->Look.HairColour == (*first + 1) % 10;
                         },
                         [&report, first] {
                             report["seen"] =
                                 std::to_string(*first) + "->" + std::to_string(InView("Ilka")->Look.HairColour);
                         },
                         std::chrono::seconds(60)});
        return steps;
    };
}

using BarberPlayThrough = E2eFixture;

TEST_P(BarberPlayThrough, IlkaBuysANewHairColourAndVeraSeesIt) {
    const auto [ilka, vera] = PlayTogether(IlkaBuysAColour(Data), VeraWatches(), "vera");
    ASSERT_TRUE(Completed(ilka));
    ASSERT_TRUE(Completed(vera));
    EXPECT_EQ(ilka.at("grant"), "granted");
    EXPECT_EQ(ilka.at("prompt"), "Change hair style|Buy requested hair style for 100 gold?");
    EXPECT_EQ(ilka.at("price_after"), "current: 0 gold");
    EXPECT_EQ(vera.at("seen"), ilka.at("colour"));
    // Takes the part after '>' in "old->new", which is the colour bought.
    const std::string colour = ilka.at("colour").substr(ilka.at("colour").find('>') + 1);
    EXPECT_EQ(Query("SELECT hair_colour FROM characters WHERE name = 'Ilka'"), std::vector<std::string>{colour});
    EXPECT_EQ(Query("SELECT amount FROM inventory JOIN characters ON characters.id = inventory.character_id "
                    "WHERE characters.name = 'Ilka' AND item = 0"),
              std::vector<std::string>{"350"});
    // Into her carried gold, and out of it.
    const std::string hers = "'inventory:' || (SELECT id FROM characters WHERE name = 'Ilka')";
    // Each comparison yields 0 or 1. The grant moves 400 gold into her inventory (from 0, to 1)
    // and the barber takes 100 out of it (from 1, to 0), in id order.
    EXPECT_EQ(Query("SELECT reason, item, amount, from_place = " + hers + ", to_place = " + hers +
                    " FROM item_log WHERE reason IN ('grant', 'barber') ORDER BY id"),
              (std::vector<std::string>{"grant|0|400|0|1", "barber|0|100|1|0"}));
}

E2E_ON_BOTH_ENGINES(BarberPlayThrough);

}  // namespace
}  // namespace E2e
