// A pet against the real tarnel-server: Pina's dog Rex is stored while she is away; she enters,
// presses the pet button, sees Rex in the pet window, clicks his row and says yes, and Rex appears
// beside her, where Gord, who entered beside the start, sees him too. The row stays in the
// database after she left.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "E2eFixture.h"
#include "client/features/pets/Tarn_PetWindow.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"

namespace E2e {
namespace {

using pets::GlobalPetWindow;

const TAccount kPia{"pina", "secret42"}, kGord{"gord", "secret42"};
/// The pet button among the top buttons of the game screen.
constexpr int kPetButtonX = 55 + 11, kPetButtonY = 7;

const Tarn_NPC* NPCNamed(const std::string& name) {
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const auto* npc = dynamic_cast<const Tarn_NPC*>(AwarenessList.At(i)); npc && npc->Name == name) return npc;
    return nullptr;
}

Tarn_PromptWindow* OpenPrompt() {
    return ModalControl ? dynamic_cast<Tarn_PromptWindow*>(ModalControl->Parent) : nullptr;
}

/// The operator's insert of a pet for a character who is not in the game.
bool StorePet(const std::string& data, const std::string& owner, int kind, const std::string& name) {
    return OperatorWrite(data, {"INSERT INTO pets (owner_id, kind, name) SELECT id, " + std::to_string(kind) + ", '" +
                                name + "' FROM characters WHERE lower(name) = lower('" + owner + "')"});
}

TSteps CreatePia(TPlayer& p, TReport&, Platform::THeadlessPlatform&) {
    TSteps steps;
    NewAccount(p, steps, kPia);
    CreateCharacter(p, steps, kPia.Name);
    return steps;
}

TSteps SummonRex(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    p.RealTime = true;
    LogIn(p, steps, kPia);
    EnterWithFirstSlot(p, steps, report, host);
    // Gord must be there to see it before Rex comes out.
    steps.push_back(
        {"Gord in view", [] { return Arrived() && InView("Gord"); }, [&p] { p.ClickAt(kPetButtonX, kPetButtonY); }});
    steps.push_back({"the pet window", [] { return GlobalPetWindow && GlobalPetWindow->Rows[0]->Info; },
                     [&p, &report] {
                         const pets::Tarn_PetItem& row = *GlobalPetWindow->Rows[0];
                         report["row"] = row.NameLabel->Text + "|" + row.LevelLabel->Text + "|" + row.ValueLabel->Text;
                         p.ClickAt(static_cast<int>(GlobalPetWindow->Frame->X()) + 60,
                                   static_cast<int>(GlobalPetWindow->Frame->Y()) + 30);
                     }});
    steps.push_back({"the summon prompt", [] { return OpenPrompt() != nullptr; },
                     [&p, &report] {
                         report["prompt"] = OpenPrompt()->CaptionLabel->Text;
                         p.Click(OpenPrompt()->YesButton);
                     }});
    steps.push_back({"Rex beside her", [] { return !GlobalPetWindow && NPCNamed("Rex"); },
                     [&report] {
                         const Tarn_NPC* rex = NPCNamed("Rex");
                         const int apart =
                             std::abs(rex->Pos.X - MainChar->Pos.X) + std::abs(rex->Pos.Y - MainChar->Pos.Y);
                         report["apart"] = std::to_string(apart);
                     }});
    // She stays a while, so that Gord's client gets to see the dog before she leaves with it.
    auto until = std::make_shared<std::chrono::steady_clock::time_point>();
    steps.push_back({"a moment",
                     [until] {
                         if (*until == std::chrono::steady_clock::time_point{})
                             *until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                         return std::chrono::steady_clock::now() >= *until;
                     },
                     [] {}});
    return steps;
}

TSteps WatchForRex(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    p.RealTime = true;
    NewAccount(p, steps, kGord);
    CreateCharacter(p, steps, kGord.Name);
    EnterWithFirstSlot(p, steps, report, host);
    TPlayer::TStep rex{"Rex in view", [] { return NPCNamed("Rex") != nullptr; },
                       [&report] { report["kind"] = std::to_string(NPCNamed("Rex")->Record.Number); }};
    rex.Time = std::chrono::seconds(90);
    steps.push_back(rex);
    return steps;
}

class PetPlayThrough : public E2eFixture {};

TEST_P(PetPlayThrough, AStoredPetIsListedSummonedAndSeenByAnotherPlayer) {
    ASSERT_TRUE(Completed(PlayClient(CreatePia)));
    ASSERT_TRUE(StorePet(Data, "pina", 130, "Rex"));
    const auto [pia, gord] = PlayTogether(SummonRex, WatchForRex, "gord");
    ASSERT_TRUE(Completed(pia));
    ASSERT_TRUE(Completed(gord));
    EXPECT_EQ(pia.at("row"), "Rex|Level 1|0%");
    EXPECT_EQ(pia.at("prompt"), "Summon pet");
    EXPECT_EQ(pia.at("apart"), "1");
    EXPECT_EQ(gord.at("kind"), "130");
    StopServer();
    EXPECT_EQ(Query("SELECT p.kind, p.name, p.level, p.experience FROM pets p JOIN characters c ON c.id = p.owner_id "
                    "WHERE c.name = 'Pina'"),
              std::vector<std::string>{"130|Rex|1|0"});
}

E2E_ON_BOTH_ENGINES(PetPlayThrough);

}  // namespace
}  // namespace E2e
