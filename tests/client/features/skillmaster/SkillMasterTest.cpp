// The skill master's window against the scripted server: it opens on 52 kind 2 with a main menu
// that counts what can be learned and what is learned, a learn list whose entries ask to learn
// (58) or show the requirements, a forget box that checks the typed name before 59, and a reset
// page whose last line sends 60. The results 89, 90 and 91 change the slots through the player's
// model, and a result that cannot stand is ignored.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/skillmaster/SkillMaster.h"
#include "client/player/CharacterState.h"
#include "client/player/PlayerEvents.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "protocol/shop_messages.h"
#include "protocol/skill_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace ingametest;

namespace {

// The NPC reference that LearnSpell and the other requests must carry.
constexpr uint32_t kReference = 321;
constexpr uint8_t kThunder = 1, kFireBolt = 2, kSelfHeal = 3, kCure = 7, kPoison = 6;
using Offer = Server::NPCWindowOpens::SkillMasterSpell;

// Fixture loading only the skill master feature. The character starts with 100 gold, Poison in
// slot 2 and set stats, and every slot change is recorded.
class SkillMasterTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&skillmaster::SkillMasterFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        // Level 3, 100 gold, Poison in slot 2.
        Server::EnterGame enter = EnterStreet();
        // Item 0 is gold here: the tests read and reset it through AmountOf(0).
        enter.Inventory = {{0, 100, 1}};
        enter.Spells[2] = kPoison;
        enter.Stats = {9, 5, 5, 5, 5, 5};
        Enter(enter, false, {});
        if (HasFatalFailure()) return;
        Settle();
        // Received is cleared so later checks count only messages the test causes.
        Server.Received.clear();
        SpellSlotChanged.Subscribe([this](int slot) { ChangedSlots.push_back(slot); });
    }
    // Each offer gives the spell, gold cost, level and six stat requirements. For Fire Bolt, {2,
    // 0, 0, 4, 6, 0} shows as 2 strength, 4 agility and 6 constitution, so those are positions 0,
    // 3 and 4. Cure's 7 in position 5 is charisma.
    static std::vector<Offer> TownOffers() {
        return {{kThunder, 30, 0, {}}, {kFireBolt, 120, 3, {2, 0, 0, 4, 6, 0}}, {kCure, 10, 0, {0, 0, 0, 0, 0, 7}}};
    }
    // Opens a skill master window with the given offers. The forget and reset flags decide whether
    // the Forget and Forget all entries exist.
    Tarn_NPC_InteractionWindow* Open(std::vector<Offer> offers = TownOffers(), bool forget = true, bool reset = true) {
        Server::NPCWindowOpens m;
        m.Kind = Server::NPCWindowKind::SkillMaster;
        m.NPCReference = kReference;
        m.Name = "Skill Master";
        m.Spells = std::move(offers);
        m.MayForget = forget;
        m.MayReset = reset;
        Server.Send(m);
        EXPECT_TRUE(RunUntil([] { return skillmaster::SkillMasterWindow() != nullptr; }));
        return skillmaster::SkillMasterWindow();
    }
    /// The window's entries: "Title / line" for the big rows, the text for the small ones.
    static std::vector<std::string> Entries() {
        std::vector<std::string> entries;
        Tarn_NPC_InteractionWindow* w = skillmaster::SkillMasterWindow();
        if (!w || !w->Points) return entries;
        for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
            if (auto* p = dynamic_cast<Tarn_SymbolMenuPoint*>(n->Item))
                entries.push_back(p->Line1->Text + " / " + p->Line2->Text);
            else if (auto* s = dynamic_cast<Tarn_SmallMenuPoint*>(n->Item))
                entries.push_back(s->TextLabel ? s->TextLabel->Text : "");
        }
        return entries;
    }
    /// Clicks a row of the open window at (x, y) within it.
    void ClickRow(int row, int x, int y) {
        Tarn_NPC_InteractionWindow* w = skillmaster::SkillMasterWindow();
        ASSERT_TRUE(w);
        const Tarn_Interaction_MenuPoint* p = w->Points->Items(row);
        ASSERT_TRUE(p);
        Click(static_cast<int>(p->X()) + x, static_cast<int>(p->Y()) + y);
        FlushMouse();
        Settle();
    }
    /// The learn list's row of the spell: its name half asks to learn, its link half shows the
    /// requirements.
    void PressName(int row) { ClickRow(row, 80, 6); }
    void PressLink(int row) { ClickRow(row, 80, 28); }
    template <typename T>
    static T* Modal() {
        return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
    }
    /// The newest notice as "caption: text", or "" without one; closed afterwards.
    std::string TakeNotice() {
        Tarn_NoticeWindow* n = TopNotice();
        if (!n) return "";
        const std::string said = n->CaptionLabel->Text + ": " + NoticeText(n);
        CloseNotice();
        Settle();
        return said;
    }
    /// The chat's newest system line since `before`, "" for none.
    static std::string NewLine(int before) {
        auto& lines = ChatArea.System->Lines;
        return lines.Count() > before ? lines.Items(lines.Count() - 1)->Text : "";
    }
    static std::string Bar() { return InformationBar ? InformationBar->TextLabel->Text : ""; }
    void ClearBar() {
        if (InformationBar) InformationBar->TextLabel->Text.clear();
    }
    std::vector<int> ChangedSlots;
};

// ---- The main menu and its pages ------------------------------------------------------------------

TEST_F(SkillMasterTest, TheMainMenuCountsTheSpellsToLearnAndTheSpellsLearned) {
    struct Case {
        const char* What;
        std::vector<Offer> Offers;
        std::vector<std::pair<int, uint8_t>> Slots;  // besides Poison in slot 2
        bool Forget, Reset;
        std::vector<std::string> Entries;
    };
    const Case cases[] = {
        {"one to learn, one learned",
         {{kThunder, 30, 0, {}}},
         {},
         true,
         true,
         {"Learn / 1 spell to learn", "Forget / 1 spell learned", "Forget all / Reset your character"}},
        {"a learned offer is not counted",
         TownOffers(),
         {{5, kCure}},
         true,
         false,
         {"Learn / 2 spells to learn", "Forget / 2 spells learned"}},
        {"nothing left to learn, no forgetting",
         {{kPoison, 1, 0, {}}},
         {},
         false,
         true,
         {"Learn / 0 spells to learn", "Forget all / Reset your character"}},
        {"unknown spells are left out",
         {{0, 5, 0, {}}, {25, 5, 0, {}}, {31, 5, 0, {}}, {kCure, 5, 0, {}}},
         {},
         false,
         false,
         {"Learn / 1 spell to learn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (auto [slot, spell] : c.Slots) SetSpellSlot(slot, spell);
        Tarn_NPC_InteractionWindow* w = Open(c.Offers, c.Forget, c.Reset);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->TitleLabel->Text, "Skill Master");
        EXPECT_EQ(Entries(), c.Entries);
        delete w;
        for (auto [slot, spell] : c.Slots) SetSpellSlot(slot, 0);
    }
}

TEST_F(SkillMasterTest, TheLinkHalfShowsTheRequirementsAndBackReturnsToTheMainMenu) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    ClickRow(0, 100, 10);  // Learn
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Small Thunder / requirements", "Fire Bolt / requirements",
                                                   "Cure / requirements"}));
    const auto* first = static_cast<Tarn_SymbolMenuPoint*>(w->Points->Items(0));
    // The link half is drawn underlined.
    EXPECT_TRUE(first->Line2->Underline);
    // spell row, the page's lines
    const std::pair<int, std::vector<std::string>> pages[] = {
        {2, {"Cure [All]", "", "7 charisma", "", "10 gold"}},
        {1, {"Fire Bolt [All]", "", "2 strength", "4 agility", "6 constitution", "", "Level 3", "120 gold"}},
        {0, {"Small Thunder [All]", "", "", "30 gold"}},
    };
    for (const auto& [row, lines] : pages) {
        SCOPED_TRACE(lines.front());
        // Each requirements page replaces the learn list, so the list is shown again before the
        // next row is pressed.
        ShowMasterMenu(skillmaster::TMasterMenu::Learn);
        PressLink(row);
        // A level of 0 leaves the level line blank, and a spell with no stat requirements gets an
        // empty line for them.
        EXPECT_EQ(Entries(), lines);
        // The link half opens no learning prompt.
        EXPECT_EQ(Modal<Tarn_PromptWindow>(), nullptr);
    }
    ClickOn(w->BackButton);
    Settle();
    // Back returns to the main menu, where all three town offers still count as unlearned.
    EXPECT_EQ(Entries().front(), "Learn / 3 spells to learn");
    delete w;
}

TEST_F(SkillMasterTest, TheNameHalfAsksToLearnAndYesSendsFiftyEightAndClosesTheWindow) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Tarn_NPC_InteractionWindow* w = Open();
        ASSERT_TRUE(w);
        ClickRow(0, 100, 10);
        // Row 1 of the learn list is Fire Bolt.
        PressName(1);
        Tarn_PromptWindow* prompt = Modal<Tarn_PromptWindow>();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->CaptionLabel->Text, "Learn secret");
        ASSERT_EQ(prompt->TextLines.size(), 2u);
        EXPECT_EQ(prompt->TextLines[0]->Text, "Do you want to learn the secret of");
        EXPECT_EQ(prompt->TextLines[1]->Text, "Fire Bolt?");
        ClickOn(yes ? prompt->YesButton : prompt->NoButton);
        Settle();
        const auto sent = AllSent<Client::LearnSpell>();
        // No sends nothing and leaves the window open.
        if (!yes) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(skillmaster::SkillMasterWindow(), w);
            delete w;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], (Client::LearnSpell{kReference, kFireBolt}));
        // Yes closes the skill master window, and the shared NPC window pointer becomes null with
        // it.
        EXPECT_EQ(skillmaster::SkillMasterWindow(), nullptr);
        EXPECT_EQ(NPC_InteractionWindow, nullptr);
    }
}

// The window can go while the prompt is open (message 1 closes it): yes still sends, and closes
// nothing that is not there.
TEST_F(SkillMasterTest, YesAfterTheWindowWentSendsWithoutTouchingIt) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    ClickRow(0, 100, 10);
    PressName(0);
    Tarn_PromptWindow* prompt = Modal<Tarn_PromptWindow>();
    ASSERT_TRUE(prompt);
    // The window is deleted while the prompt stays open.
    delete w;
    ClickOn(prompt->YesButton);
    Settle();
    // Yes still sends its one request, and no window comes back.
    EXPECT_EQ(AllSent<Client::LearnSpell>().size(), 1u);
    EXPECT_EQ(NPC_InteractionWindow, nullptr);
}

TEST_F(SkillMasterTest, TheForgetBoxSendsFiftyNineOnlyForALearnedSpellsName) {
    // Thunder is learned in slot 4 so it can be forgotten.
    SetSpellSlot(4, kThunder);
    // typed, the notice ("" none: sent and closed)
    const std::pair<std::string, std::string> cases[] = {
        {"Thunderbolt", "Invalid skill: This skill does not exist."},
        {"none", "Invalid skill: This skill does not exist."},
        {"", "Invalid skill: This skill does not exist."},
        {"cure", "Not learned: You haven't learned this skill."},
        {"SMALL thunder", ""},
    };
    for (const auto& [typed, notice] : cases) {
        SCOPED_TRACE(typed);
        Tarn_NPC_InteractionWindow* w = Open();
        ASSERT_TRUE(w);
        ClickRow(1, 100, 10);  // Forget
        auto* box = Modal<Tarn_InputBox>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->TitleLabel->Text, "Enter the full name of the skill that you");
        EXPECT_EQ(box->PromptLabel->Text, "want to remove permanently:");
        box->Edit->Text = typed;
        ClickOn(box->OkButton);
        Settle();
        EXPECT_EQ(TakeNotice(), notice);
        const auto sent = AllSent<Client::ForgetSpell>();
        if (!notice.empty()) {
            EXPECT_TRUE(sent.empty());
            // A refused name keeps the box modal for another try. The test deletes the box and the
            // window itself.
            EXPECT_EQ(Modal<Tarn_InputBox>(), box);  // to type again
            delete box;
            delete w;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Spell, kThunder);
        EXPECT_EQ(Modal<Tarn_InputBox>(), nullptr);
        EXPECT_EQ(skillmaster::SkillMasterWindow(), nullptr);
    }
}

TEST_F(SkillMasterTest, TheResetPagesLastLineSendsSixtyAndClosesTheWindow) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    ClickRow(2, 100, 10);  // Forget all
    const std::vector<std::string> page = Entries();
    // The reset page is ten small rows, the last being the only active one.
    ASSERT_EQ(page.size(), 10u);
    EXPECT_EQ(page[0], "You can now reset your stats and then");
    EXPECT_EQ(page[6], "be no refund of your spell costs.");
    EXPECT_EQ(page[7], "");
    EXPECT_EQ(page[8], "");
    EXPECT_EQ(page[9], "Click here to reset your character");
    // The empty row above it sends nothing.
    ClickRow(8, 100, 8);  // an empty line does nothing
    EXPECT_EQ(CountSent(ClientType::ResetCharacter), 0u);
    ClickRow(9, 100, 8);
    EXPECT_EQ(CountSent(ClientType::ResetCharacter), 1u);
    EXPECT_EQ(skillmaster::SkillMasterWindow(), nullptr);
}

// ---- The results ----------------------------------------------------------------------------------

TEST_F(SkillMasterTest, LearnResultsFillTheSlotOrSayWhyNot) {
    using Learned = Server::SpellLearnOutcome;
    struct Case {
        Server::SpellLearnResult Message;
        // Gold is set back to exactly 100 before each case.
        int Gold;            // held afterwards (100 before)
        int Slot;            // filled with the spell, -1 none
        const char* Notice;  // "" none
        const char* Bar;
        const char* Line;
    };
    // Thunder costs 30, so 70 gold is left and slot 0 gets the spell.
    const Case cases[] = {
        {{Learned::Learned, kThunder, 0, 30},
         70,
         0,
         "Skill learned: You successfully learned the skill.",
         "[Information] You learned the skill Small Thunder for 30 gold",
         "You learned Small Thunder"},
        {{Learned::Learned, kSelfHeal, 15, 500},
         0,
         15,
         "Skill learned: You successfully learned the skill.",
         "[Information] You learned the skill Self Heal for 500 gold",
         "You learned Self Heal"},
        {{Learned::Learned, kCure, 2, 10}, 100, -1, "", "", ""},  // Poison's slot
        {{Learned::Learned, 0, 3, 10}, 100, -1, "", "", ""},
        {{Learned::Learned, 25, 3, 10}, 100, -1, "", "", ""},
        {{Learned::Learned, 31, 3, 10}, 100, -1, "", "", ""},
        {{Learned::NotEnoughGold, kCure, 3, 0},
         100,
         -1,
         "Skill not learned: You don't have enough gold for this skill.",
         "",
         ""},
        {{Learned::StatsTooLow, kCure, 3, 0},
         100,
         -1,
         "Skill not learned: You don't have the required stats for this\nskill.",
         "",
         ""},
        {{Learned::Refused, kCure, 3, 0}, 100, -1, "Skill not learned: You can't learn this skill.", "", ""},
        {{Learned::WrongClass, kCure, 3, 0},
         100,
         -1,
         "Skill not learned: Your class doesn't allow you to learn this\nskill.",
         "",
         ""},
        {{static_cast<Learned>(9), kCure, 3, 0}, 100, -1, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Message.Result)) + " spell " + std::to_string(c.Message.Spell) +
                     " slot " + std::to_string(c.Message.Slot));
        const auto slotsBefore = CharacterState.Spells;
        // Removes whatever gold is held, then adds 100, so every case starts from the same amount.
        if (Inventory.AmountOf(0) > 0) Inventory.Remove(0, Inventory.AmountOf(0));
        Inventory.Add(0, 100);
        ClearBar();
        ChangedSlots.clear();
        const int lines = ChatArea.System->Lines.Count();
        Server.Send(c.Message);
        Settle();
        EXPECT_EQ(Inventory.AmountOf(0), c.Gold);
        EXPECT_EQ(TakeNotice(), c.Notice);
        EXPECT_EQ(Bar(), c.Bar);
        EXPECT_EQ(NewLine(lines), c.Line);
        if (c.Slot < 0) {
            EXPECT_EQ(CharacterState.Spells, slotsBefore);
            EXPECT_TRUE(ChangedSlots.empty());
            continue;
        }
        EXPECT_EQ(CharacterState.Spells[static_cast<size_t>(c.Slot)], c.Message.Spell);
        EXPECT_EQ(ChangedSlots, std::vector<int>{c.Slot});
        const auto* line = ChatArea.System->Lines.Items(ChatArea.System->Lines.Count() - 1);
        // A learned line carries the icon of the kLineSystem9 look.
        EXPECT_EQ(line->Icon, ChatIcon(ChatLineLook(kLineSystem9).Icon));
        // The slot is emptied again so later cases find it free.
        SetSpellSlot(c.Slot, 0);
    }
}

TEST_F(SkillMasterTest, ForgetResultsEmptyTheSpellsSlotOrSayWhyNot) {
    using Forgot = Server::SpellForgetOutcome;
    struct Case {
        Server::SpellForgetResult Message;
        bool Emptied;  // Poison's slot 2
        const char* Notice;
        const char* Bar;
        const char* Line;
    };
    // Cases run in order with Poison forgotten last, so the earlier ones still find it in slot 2.
    const Case cases[] = {
        {{Forgot::Forgotten, kThunder}, false, "", "", ""},  // not learned
        {{Forgot::Forgotten, 0}, false, "", "", ""},
        {{Forgot::Forgotten, 30}, false, "", "", ""},
        {{Forgot::Refused, kPoison}, false, "Skill not forgotten: You can't forget this skill.", "", ""},
        {{static_cast<Forgot>(7), kPoison}, false, "", "", ""},
        {{Forgot::Forgotten, kPoison},
         true,
         "Forgot skill: You forgot Poison.",
         "[Information] You forgot the skill Poison",
         "You forgot Poison"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Message.Result)) + " spell " + std::to_string(c.Message.Spell));
        ClearBar();
        ChangedSlots.clear();
        const int lines = ChatArea.System->Lines.Count();
        Server.Send(c.Message);
        Settle();
        EXPECT_EQ(TakeNotice(), c.Notice);
        EXPECT_EQ(Bar(), c.Bar);
        EXPECT_EQ(NewLine(lines), c.Line);
        EXPECT_EQ(CharacterState.Spells[2], c.Emptied ? 0 : kPoison);
        EXPECT_EQ(ChangedSlots, c.Emptied ? std::vector<int>{2} : std::vector<int>{});
    }
    // Unlike the learned line, the forget line has no icon.
    EXPECT_EQ(ChatArea.System->Lines.Items(ChatArea.System->Lines.Count() - 1)->Icon, nullptr);
}

TEST_F(SkillMasterTest, AResetEmptiesEverySlotAndGivesBackThePointsOfTheLevelsGained) {
    SetSpellSlot(9, kCure);
    // Result 1 shows the failure notice and leaves the slots alone.
    Server.Send(Server::CharacterResetResult{1});
    Settle();
    EXPECT_EQ(TakeNotice(), "Reset failed: You can't reset your character.");
    EXPECT_EQ(CharacterState.Spells[9], kCure);
    Sounds.clear();
    ChangedSlots.clear();
    Server.Send(Server::CharacterResetResult{0});
    Settle();
    EXPECT_EQ(TakeNotice(), "");
    EXPECT_EQ(CharacterState.Spells, (std::array<int, 16>{}));
    // Only the occupied slots 2 and 9 are reported, in ascending order.
    EXPECT_EQ(ChangedSlots, (std::vector<int>{2, 9}));
    // Every stat returns to 5, and 6 points come back for level 3.
    EXPECT_EQ(CharacterState.Stats, (std::array<int, 6>{5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(CharacterState.StatPoints, 6);  // level 3
    // A successful reset requests sound 34 exactly once.
    EXPECT_EQ(std::count(Sounds.begin(), Sounds.end(), 34), 1);
    // An unknown result shows nothing and changes nothing.
    SetSpellSlot(0, kCure);
    // An unlisted result leaves the freshly set slot 0 untouched.
    Server.Send(Server::CharacterResetResult{5});
    Settle();
    EXPECT_EQ(TakeNotice(), "");
    EXPECT_EQ(CharacterState.Spells[0], kCure);
}

// ---- Golden frames -------------------------------------------------------------------------------

TEST_F(SkillMasterTest, TheMainMenuTheLearnListAndARequirementsPageAsAPlayerSeesThem) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    // Moves the mouse away, then draws a frame and every control. It crops the window's frame with
    // a 4-pixel margin on each side.
    auto frame = [this, w] {
        Mouse(Input::kMouseMove, 600, 20);
        Pass();
        DrawFrame();
        DrawAll();
        const Tarn_Control* f = w->Frame;
        return golden::Crop(golden::ScreenImage(), static_cast<int>(f->X()) - 4, static_cast<int>(f->Y()) - 4,
                            f->Width() + 8, f->Height() + 8);
    };
    EXPECT_TRUE(golden::MatchesGolden(frame(), "skill-master-menu", "skillmaster"));
    // ShowMasterMenu switches pages directly, without clicking.
    ShowMasterMenu(skillmaster::TMasterMenu::Learn);
    EXPECT_TRUE(golden::MatchesGolden(frame(), "skill-master-learn-list", "skillmaster"));
    // The requirements page for Fire Bolt shows every kind of line: stats, level and gold.
    ShowMasterMenu(skillmaster::TMasterMenu::Requirements, kFireBolt);
    EXPECT_TRUE(golden::MatchesGolden(frame(), "skill-master-requirements", "skillmaster"));
    delete w;
}

}  // namespace
