// Marriage against the scripted server: the priest's menus and pages, the name box's check before
// 78 leaves, the wait for 118 of the request's own service with every result's notice, the
// wedding prompt sending 79 only on yes, and 119 setting the partner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/features/marriage/Marriage.h"
#include "client/player/CharacterState.h"
#include "client/player/PlayerEvents.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "protocol/player_service_messages.h"
#include "protocol/shop_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace ingametest;
using marriage::TPriestMenu;
namespace C = Protocol::Client;
using Protocol::PriestService;

namespace {

// Drives the priest and wedding parts of the marriage feature through the MarriageTest fixture.
// OpenPriest sends the window-opening message, Entries reads the menu rows back as text, Press
// scrolls a row into view and clicks it, and Submit chains these down to the name box and presses
// OK. Answer feeds a priest service result and TakeNotice reads and closes whatever notice
// followed, so each case runs submit, answer, notice in that order. kPriest and kAltar are the NPC
// references the server messages carry.
constexpr uint32_t kPriest = 321, kAltar = 322;

class MarriageTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&marriage::MarriageFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        Enter(EnterStreet(), false, {});
        if (HasFatalFailure()) return;
        Settle();
        // Clearing the received log lets AllSent see only the requests each test triggers.
        Server.Received.clear();
    }
    template <typename M>
    void Get(const M& m) {
        Server.Send(m);
        Settle();
    }
    Tarn_NPC_InteractionWindow* OpenPriest() {
        Server::NPCWindowOpens m;
        m.Kind = Server::NPCWindowKind::Priest;
        m.NPCReference = kPriest;
        m.Name = "Father Anselm";
        Server.Send(m);
        EXPECT_TRUE(RunUntil([] { return marriage::PriestWindow() != nullptr; }));
        return marriage::PriestWindow();
    }
    static std::vector<std::string> Entries() {
        std::vector<std::string> entries;
        Tarn_NPC_InteractionWindow* w = marriage::PriestWindow();
        if (!w || !w->Points) return entries;
        for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
            if (auto* p = dynamic_cast<Tarn_SymbolMenuPoint*>(n->Item))
                entries.push_back(p->Line1->Text + " / " + p->Line2->Text);
            else if (auto* s = dynamic_cast<Tarn_SmallMenuPoint*>(n->Item))
                entries.push_back(s->TextLabel ? s->TextLabel->Text : "");
        }
        return entries;
    }
    // Takes the first entry starting with the given text, since rfind at position 0 is a prefix
    // test; it fails the test if no entry matches.
    void Press(const std::string& start) {
        Tarn_NPC_InteractionWindow* w = marriage::PriestWindow();
        ASSERT_TRUE(w);
        const std::vector<std::string> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].rfind(start, 0) != 0) continue;
            const int row = static_cast<int>(i);
            // Scrolls so the row becomes the last visible one: row 7 with 5 rows per page gives
            // position 7 - 5 + 1 = 3, and rows on the first page keep 0.
            w->ScrollBar->Position = std::max(0, row - w->RowsPerPage() + 1);
            // Layout runs before reading the row's position, so the click lands where the row now
            // is; it is made 100 right and 8 down from the row's corner.
            w->Layout();
            const Tarn_Interaction_MenuPoint* p = w->Points->Items(row);
            Click(static_cast<int>(p->X()) + 100, static_cast<int>(p->Y()) + 8);
            FlushMouse();
            Settle();
            return;
        }
        FAIL() << "no entry " << start;
    }
    /// Presses its way to the page of the service, the box, and types the name with OK.
    void Submit(PriestService service, const std::string& name) {
        if (!marriage::PriestWindow()) OpenPriest();
        // Resetting to the main menu lets Submit run repeatedly in one test, whatever page the
        // last call left open.
        marriage::ShowPriestMenu(TPriestMenu::Main);
        Press("Registration service");
        Press(service == PriestService::Marriage ? "Marriage" : "Divorce");
        Press("Click here");
        auto* box = dynamic_cast<Tarn_InputBox*>(marriage::PriestInputBox());
        ASSERT_TRUE(box);
        box->Edit->Text = name;
        ClickOn(box->OkButton);
        Settle();
    }
    // Returns "caption: text" of the top notice and closes it, or an empty string when none is
    // shown, which the cases use to mean nothing was shown.
    std::string TakeNotice() {
        Tarn_NoticeWindow* n = TopNotice();
        if (!n) return "";
        const std::string said = n->CaptionLabel->Text + ": " + NoticeText(n);
        CloseNotice();
        Settle();
        return said;
    }
    void Answer(PriestService service, uint8_t result) {
        Server::PriestServiceResult m;
        m.Service = service;
        m.Result = result;
        Get(m);
    }
    // Moves the mouse away, draws, and crops the frame with a 4-pixel margin on each side, hence
    // the 8 added to width and height.
    golden::TImage Frame(const Tarn_NPC_InteractionWindow* w) {
        Mouse(Input::kMouseMove, 600, 20);
        Pass();
        DrawFrame();
        DrawAll();
        const Tarn_Control* frame = w->Frame;
        return golden::Crop(golden::ScreenImage(), static_cast<int>(frame->X()) - 4, static_cast<int>(frame->Y()) - 4,
                            frame->Width() + 8, frame->Height() + 8);
    }
};

TEST_F(MarriageTest, ThePriestLeadsFromTheServiceToEitherPage) {
    Tarn_NPC_InteractionWindow* w = OpenPriest();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TitleLabel->Text, "Father Anselm");
    EXPECT_EQ(Entries(), std::vector<std::string>{"Registration service / Request marriage or divorce"});
    Press("Registration service");
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"Marriage / Request wedding approval", "Divorce / Break up with partner"}));
    Press("Divorce");
    EXPECT_EQ(marriage::ShownPriestMenu(), TPriestMenu::DivorcePage);
    const std::vector<std::string> divorce = Entries();
    ASSERT_FALSE(divorce.empty());
    EXPECT_EQ(divorce.front().rfind("You are about to divorce from your", 0), 0u) << divorce.front();
    EXPECT_EQ(divorce.back(), "Click here to request divorce");
    Press("Click here");
    auto* box = dynamic_cast<Tarn_InputBox*>(marriage::PriestInputBox());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->TitleLabel->Text, "Enter the name of the person you");
    EXPECT_EQ(box->PromptLabel->Text, "want to divorce:");
    EXPECT_EQ(box->Edit->MaxLength, 15);
    // Navigating the menus and opening the box has sent nothing yet.
    EXPECT_TRUE(Server.Received.empty());
}

TEST_F(MarriageTest, OnlyNamesOfFourToFifteenLettersAreSent) {
    // name                          sent
    const std::pair<const char*, bool> kCases[] = {
        {"", false}, {"Abc", false}, {"Abcd", true}, {"Abcdefghijklmno", true}, {"Abcdefghijklmnop", false},
    };
    // Names of length 0, 3, 4, 15 and 16 sit on both sides of the four-to-fifteen limit.
    for (const auto& [name, sent] : kCases) {
        SCOPED_TRACE(name);
        Server.Received.clear();
        Submit(PriestService::Marriage, name);
        const auto requests = AllSent<C::MarriageDecision>();
        if (sent) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].Service, PriestService::Marriage);
            EXPECT_EQ(requests[0].Partner, name);
            // A sent name closes the box.
            EXPECT_EQ(marriage::PriestInputBox(), nullptr);
            Answer(PriestService::Marriage, 0);
            EXPECT_EQ(TakeNotice(), "Registration successful: You received a marriage approval.");
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(TakeNotice(), "Invalid character name: Please enter a valid character name.");
            // The box may remain after a refusal; it is deleted so the next round opens a fresh
            // one.
            if (Tarn_Dialog* box = marriage::PriestInputBox()) delete box;
        }
    }
}

TEST_F(MarriageTest, EveryResultOfBothServicesShowsItsNoticeAndUnlistedOnesNothing) {
    struct Case {
        PriestService Service;
        uint8_t Result;
        const char* Shown;
    } cases[] = {
        {PriestService::Marriage, 1, "Invalid character: This character does not exist."},
        {PriestService::Marriage, 2, "Not permitted: You may not marry this player."},
        {PriestService::Marriage, 3, "Not permitted: You may not marry any player."},
        {PriestService::Marriage, 4, "Not enough gold: You do not have enough gold."},
        {PriestService::Marriage, 5, "Not permitted: You are already married."},
        {PriestService::Marriage, 6, ""},
        {PriestService::Divorce, 0, "Divorce successful: You have been divorced from your partner."},
        {PriestService::Divorce, 1, "Invalid character: This character does not exist."},
        {PriestService::Divorce, 2, "Not permitted: You may not divorce your partner."},
        {PriestService::Divorce, 3, "Not permitted: You are not married to this player."},
        {PriestService::Divorce, 4, "Not enough gold: You do not have enough gold."},
        {PriestService::Divorce, 5, ""},
        {PriestService::Divorce, 15, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Service)) + " " + std::to_string(c.Result));
        Submit(c.Service, "Bruno");
        // RequestPending holds from the request until its answer; checking it after each result,
        // listed or not, shows every one releases it.
        EXPECT_TRUE(RequestPending());
        Answer(c.Service, c.Result);
        EXPECT_FALSE(RequestPending());  // never left locked
        EXPECT_EQ(TakeNotice(), c.Shown);
    }
}

TEST_F(MarriageTest, AnAnswerOfTheOtherServiceEndsTheWaitShowingNothing) {
    Submit(PriestService::Marriage, "Bruno");
    ASSERT_TRUE(RequestPending());
    // stderr is captured because the mismatched answer is expected to write a line containing
    // Mode==0.
    testing::internal::CaptureStderr();
    Answer(PriestService::Divorce, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(RequestPending());
    EXPECT_EQ(TakeNotice(), "");
    EXPECT_NE(err.find("Mode==0"), std::string::npos) << err;
    // A late answer of the right service finds no wait and shows nothing either.
    Answer(PriestService::Marriage, 0);
    EXPECT_EQ(TakeNotice(), "");
}

TEST_F(MarriageTest, TheWeddingPromptSendsTheReferenceOnlyOnYes) {
    // Runs no first, then yes, clearing the log each round so the yes round's single StartWedding
    // is not mixed with earlier traffic.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Server.Received.clear();
        Server::NPCWindowOpens m;
        m.Kind = Server::NPCWindowKind::Wedding;
        m.NPCReference = kAltar;
        Server.Send(m);
        ASSERT_TRUE(RunUntil([] { return marriage::WeddingPrompt() != nullptr; }));
        Tarn_LargePromptWindow* prompt = marriage::WeddingPrompt();
        EXPECT_EQ(prompt->CaptionLabel->Text, "Wedding ceremony");
        // At least six text lines must exist before TextLines[3] is read.
        ASSERT_GE(prompt->TextLines.size(), 6u);
        EXPECT_EQ(prompt->TextLines[3]->Text, "and you will be bound by the law of Vazad.");
        ClickOn(yes ? prompt->YesButton : prompt->NoButton);
        Settle();
        // Either answer closes the prompt.
        EXPECT_EQ(marriage::WeddingPrompt(), nullptr);
        const auto sent = AllSent<C::StartWedding>();
        if (yes) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].NPC, kAltar);
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST_F(MarriageTest, MarriedAndDivorcedSetThePartnerWithTheInformationLine) {
    int changes = 0;
    // Counts PartnerChanged events; one married and one divorced message must give 2.
    PartnerChanged.Subscribe([&changes] { ++changes; });
    Server::MarriedOrDivorced married;
    married.Partner = "Bruno";
    Get(married);
    EXPECT_EQ(CharacterState.Partner, "Bruno");
    ASSERT_NE(InformationBar, nullptr);
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Information] You are now married to Bruno");
    Server::MarriedOrDivorced divorced;
    // This message sets no partner name and clears the partner to the empty string.
    divorced.Divorced = true;
    Get(divorced);
    EXPECT_EQ(CharacterState.Partner, "");
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Information] You have been divorced");
    EXPECT_EQ(changes, 2);
}

TEST_F(MarriageTest, TheMarriagePageAsAPlayerSeesIt) {
    Tarn_NPC_InteractionWindow* w = OpenPriest();
    ASSERT_TRUE(w);
    // Shows the marriage page directly instead of pressing through the menus, then compares the
    // framed window with the stored image.
    marriage::ShowPriestMenu(TPriestMenu::MarriagePage);
    EXPECT_TRUE(golden::MatchesGolden(Frame(w), "priest-marriage-page", "marriage"));
}

}  // namespace
