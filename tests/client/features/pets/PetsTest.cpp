// Pets on the client: 117 opens the pet window (not while one is open) with five rows and a scroll
// bar from six pets, a press on a row asks to summon or dismiss that pet and yes sends 77, a
// prompt outliving its window (message 1) still answers safely, and 108 asks for the pet's new
// name, sends 70 and takes the answering 108.

#include "client/features/pets/Pets.h"
#include "client/features/pets/Tarn_PetWindow.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/WorldRenderer.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace pets;
using namespace ingametest;

namespace {

// Drives the pets feature through the in-game fixture. In each case the scripted server sends a
// pet list or a name prompt, the client runs until the window or modal box appears, and the case
// acts on it with presses or typed text before checking the shown labels and the messages the
// client sent. The helpers share the fixture's Server, and cases clear its Received queue so that
// send counts cover one case only. Receive waits for GlobalPetWindow to become non-null, so any
// window left from before must be closed or deleted first, or the old one comes back at once.
// Prompts are found through ModalControl's parent, so only the topmost modal box is ever seen.
class PetsTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&PetsFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
    }

    // Fills each pet from its index i. The name cycles through the seven names, the level is i +
    // 1, and the last field is i * 20, which the window shows as a percentage. Index 4 gives
    // "Luna|Level 5|80%" and index 5 gives "Sir Bark|Level 6|100%". FirstSummoned marks the first
    // pet as out, which turns its prompt from summon into dismiss.
    static Server::PetList List(size_t count, bool firstSummoned = false) {
        static const char* const kNames[] = {"Rex", "Mia", "Bella", "Max", "Luna", "Sir Bark", "Tiny"};
        Server::PetList m;
        m.FirstSummoned = firstSummoned;
        for (size_t i = 0; i < count; ++i)
            m.Pets.push_back({static_cast<uint8_t>(i % 2 ? 129 : 130), kNames[i % 7], static_cast<uint8_t>(i + 1),
                              static_cast<uint8_t>(i * 20)});
        return m;
    }
    // Returns whatever GlobalPetWindow holds once the loop stops, so callers assert it is non-null
    // before touching it.
    Tarn_PetWindow* Receive(const Server::PetList& m) {
        Server.Send(m);
        RunUntil([] { return GlobalPetWindow != nullptr; });
        return GlobalPetWindow;
    }
    /// "name|Level n|v%" for each shown row.
    static std::vector<std::string> Rows(const Tarn_PetWindow& w) {
        std::vector<std::string> rows;
        for (const Tarn_PetItem* row : w.Rows)
            if (row->Visible && row->Info)
                rows.push_back(row->NameLabel->Text + "|" + row->LevelLabel->Text + "|" + row->ValueLabel->Text);
        return rows;
    }
    /// A press at (+dx, +dy) of the window's frame.
    void PressAt(const Tarn_PetWindow& w, int dx, int dy) {
        Click(static_cast<int>(w.Frame->X()) + dx, static_cast<int>(w.Frame->Y()) + dy);
        FlushMouse();
        Settle();
    }
    template <typename T>
    static T* Modal() {
        return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
    }
    // Reads the server's received messages afresh on each call, so it counts sends up to that
    // moment.
    std::vector<Client::SummonOrDismissPet> Summons() const { return AllSent<Client::SummonOrDismissPet>(); }
};

}  // namespace

// Five pets fill the five rows exactly, so no scroll bar is created; a sixth pet makes a bar
// ranging from 0 to 1, one step per pet beyond five. The window is deleted by hand so that
// GlobalPetWindow is null again, which makes the second Receive wait for the new window instead of
// returning the old one.
TEST_F(PetsTest, FivePetsFillTheRowsWithoutAScrollBarAndSixScrollOne) {
    Tarn_PetWindow* w = Receive(List(5));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ScrollBar, nullptr);
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Rex|Level 1|0%", "Mia|Level 2|20%", "Bella|Level 3|40%",
                                                  "Max|Level 4|60%", "Luna|Level 5|80%"}));
    delete w;

    w = Receive(List(6));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->ScrollBar, nullptr);
    EXPECT_EQ(w->ScrollBar->Min, 0);
    EXPECT_EQ(w->ScrollBar->Max, 1);
    // Position 1 moves FirstShown to 1, so the rows show indices 1 to 5: Mia comes first and Sir
    // Bark comes last, at level 6 with 5 * 20 = 100%.
    w->ScrollBar->SetPosition(1);
    EXPECT_EQ(w->FirstShown, 1);
    EXPECT_EQ(Rows(*w).front(), "Mia|Level 2|20%");
    EXPECT_EQ(Rows(*w).back(), "Sir Bark|Level 6|100%");
    // Another 117 while it is open changes nothing.
    Server.Send(List(2));
    Settle();
    EXPECT_EQ(GlobalPetWindow, w);
    // Five rows means the six-pet list is still shown; the two-pet list was not applied.
    EXPECT_EQ(Rows(*w).size(), 5u);
}

TEST_F(PetsTest, APressAsksAboutThePetUnderItAndYesSendsTheRequestAndCloses) {
    struct Case {
        int dy;               // into the frame
        bool summoned;        // the list's first pet is out
        const char* caption;  // the prompt's, "" for none
        bool dismiss;
        const char* name;
    };
    // Rows begin 20 pixels below the frame's top and are 38 high, so row r spans dy from 20 + 38r
    // up to 20 + 38(r + 1). Thus dy 25 is row 0 (Rex), 20 + 38 * 4 + 5 = 177 is row 4 (Luna), and
    // dy 15 lies above the first row. An empty caption means no prompt may open.
    const Case kCases[] = {
        {25, true, "Dismiss pet", true, "Rex"},
        {25, false, "Summon pet", false, "Rex"},
        {20 + 38 * 4 + 5, false, "Summon pet", false, "Luna"},
        // The press area reaches +210, past the fifth row: (210 - 20) / 38 names a sixth, unshown.
        {210, false, "", false, ""},
        {15, false, "", false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dy);
        Server.Received.clear();
        // Each case gets a fresh list. After a Yes the window has closed itself, and the no-prompt
        // branch deletes it, so Receive always waits for a new window.
        Tarn_PetWindow* w = Receive(List(6, c.summoned));
        ASSERT_NE(w, nullptr);
        PressAt(*w, 60, c.dy);
        auto* prompt = Modal<Tarn_PromptWindow>();
        // Without a prompt the window stays open, so it must go before the next case's Receive.
        if (std::string(c.caption).empty()) {
            EXPECT_EQ(prompt, nullptr);
            delete w;
            continue;
        }
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->CaptionLabel->Text, c.caption);
        // Yes sends exactly one request naming the pressed pet, with Dismiss set when the first
        // pet was out, and it closes the pet window.
        ClickOn(prompt->YesButton);
        Settle();
        EXPECT_EQ(GlobalPetWindow, nullptr);
        ASSERT_EQ(Summons().size(), 1u);
        EXPECT_EQ(Summons().front().Dismiss, c.dismiss);
        EXPECT_EQ(Summons().front().Name, c.name);
    }
    // No sends nothing and leaves the window.
    Server.Received.clear();
    // The last loop case deleted its own window, so this Receive gets a fresh one.
    Tarn_PetWindow* w = Receive(List(2));
    PressAt(*w, 60, 25);
    ASSERT_NE(Modal<Tarn_PromptWindow>(), nullptr);
    ClickOn(Modal<Tarn_PromptWindow>()->NoButton);
    Settle();
    EXPECT_EQ(GlobalPetWindow, w);
    EXPECT_TRUE(Summons().empty());
    delete w;
}

// The flag at the end of the pet info picks the wording. The result holds the caption first, then
// the text, with the pet's name on its own line after "\n".
TEST(PetQuestionTest, TheQuestionNamesThePetAndWhatHappens) {
    using Question = std::pair<std::string, std::string>;
    EXPECT_EQ(PetQuestion({130, "Rex", 1, 0, true}),
              Question("Dismiss pet", "Are you sure that you want to dismiss\nRex?"));
    EXPECT_EQ(PetQuestion({130, "Rex", 1, 0, false}),
              Question("Summon pet", "Are you sure that you want to summon\nRex?"));
}

// Row 1 starts at dy 25 + 38, so the prompt is about Mia. Yes still sends a request naming Mia
// after the lost-connection close has deleted the pet window, so the prompt's answer cannot depend
// on the window's rows.
TEST_F(PetsTest, APromptWhoseWindowClosedUnderItStillAnswersSafely) {
    Tarn_PetWindow* w = Receive(List(3));
    ASSERT_NE(w, nullptr);
    PressAt(*w, 60, 25 + 38);
    auto* prompt = Modal<Tarn_PromptWindow>();
    ASSERT_NE(prompt, nullptr);
    // What message 1 does to the game's windows.
    CloseGameWindowsOnLostConnection();
    Settle();
    EXPECT_EQ(GlobalPetWindow, nullptr) << "message 1 closes the window";
    ASSERT_EQ(Modal<Tarn_PromptWindow>(), prompt) << "the prompt stays";
    ClickOn(prompt->YesButton);
    Settle();
    ASSERT_EQ(Summons().size(), 1u);
    EXPECT_EQ(Summons().front().Name, "Mia");
}

// Kind 240 is given to the second pet only. The first pet keeps a bitmap while the second gets
// none, yet its name still shows. CloseGameWindows removes the window and clears the global within
// the call, with no Settle needed.
TEST_F(PetsTest, TheWindowClosesOnLeavingTheGameAndKindsPastTheTableShowNoPicture) {
    Server::PetList m = List(2);
    m.Pets[1].Kind = 240;
    Tarn_PetWindow* w = Receive(m);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->Rows[0]->Picture->Sprite->SBitmap, nullptr);
    EXPECT_EQ(w->Rows[1]->Picture->Sprite->SBitmap, nullptr);
    EXPECT_EQ(w->Rows[1]->NameLabel->Text, "Mia");
    CloseGameWindows();
    EXPECT_EQ(GlobalPetWindow, nullptr);
}

// "Re" is refused on the client: no message goes out, and a notice opens at once over the input
// box. Longer names are sent and leave a request pending. The next PetNamePrompt is taken as the
// answer, and its number chooses the notice's caption; 9 ends the wait and shows nothing.
TEST_F(PetsTest, TheRenamePromptSendsANameOfThreeOrMoreAndShowsTheAnswer) {
    struct Case {
        const char* typed;
        int answer;         // the server's 108, -1 for none expected
        const char* shown;  // the notice's caption
    };
    const Case kCases[] = {
        {"Re", -1, "Name too short"},
        {"Rex", 5, "Changed name"},
        {"Rex", 1, "Not changed"},
        {"Rex", 9, ""},  // unlisted: the wait ends, nothing shown
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.answer));
        Server.Received.clear();
        // A prompt with number 0, while no request is pending, opens the input box.
        Server.Send(Server::PetNamePrompt{0});
        RunUntil([] { return Modal<Tarn_InputBox>() != nullptr; });
        auto* box = Modal<Tarn_InputBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->TitleLabel->Text, "Please enter your pet's new name:");
        EXPECT_EQ(box->Edit->MaxLength, 20);
        // The text is set directly on the edit, bypassing the key filter that PetNameFilterTest
        // checks.
        box->Edit->Text = c.typed;
        ClickOn(box->OkButton);
        Settle();
        if (c.answer < 0) {
            EXPECT_EQ(CountSent(ClientType::NewPetName), 0u);
            ASSERT_NE(Modal<Tarn_NoticeWindow>(), nullptr);
            EXPECT_EQ(Modal<Tarn_NoticeWindow>()->CaptionLabel->Text, c.shown);
            ClickOn(Modal<Tarn_NoticeWindow>()->OkButton);
            // A refused name leaves the input box open behind the notice, so the box is deleted
            // before the next case opens another.
            delete box;
            continue;
        }
        ASSERT_EQ(CountSent(ClientType::NewPetName), 1u);
        EXPECT_EQ(LastSent<Client::NewPetName>().Name, c.typed);
        EXPECT_TRUE(RequestPending());
        Server.Send(Server::PetNamePrompt{static_cast<uint32_t>(c.answer)});
        // RunUntil stops once the answer clears the pending request; the check that follows
        // confirms the loop did not simply time out.
        RunUntil([] { return !RequestPending(); });
        EXPECT_FALSE(RequestPending());
        // The answer was taken by the wait: no second box opens for it.
        EXPECT_EQ(Modal<Tarn_InputBox>(), nullptr);
        auto* notice = Modal<Tarn_NoticeWindow>();
        if (std::string(c.shown).empty()) {
            EXPECT_EQ(notice, nullptr);
            continue;
        }
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->CaptionLabel->Text, c.shown);
        ClickOn(notice->OkButton);
    }
}

TEST(PetNameFilterTest, TheBoxTakesLettersAndSpacesOnly) {
    // The box's three filter bits. FilterCharacter takes the character by reference and returns
    // whether it is accepted.
    const uint8_t filter = kFilterLower | kFilterUpper | kFilterSpace;
    for (char c : std::string("aZ ")) {
        char typed = c;
        // Letters of either case and the space pass.
        EXPECT_TRUE(FilterCharacter(filter, false, typed)) << c;
    }
    for (char c : std::string("1-._@!")) {
        char typed = c;
        // Digits and punctuation, including the dot, dash, underscore and at sign, are refused.
        EXPECT_FALSE(FilterCharacter(filter, false, typed)) << c;
    }
}

// Six pets bring in the scroll bar, and the first pet is summoned. The world is drawn before the
// windows, then a 272 by 276 crop starting 10 pixels above and to the left of the frame is
// compared with the stored "pets-six" image.
TEST_F(PetsTest, SixPetsGolden) {
    Tarn_PetWindow* w = Receive(List(6, true));
    ASSERT_NE(w, nullptr);
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    const int x = static_cast<int>(w->Frame->X()), y = static_cast<int>(w->Frame->Y());
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), x - 10, y - 10, 272, 276), "pets-six", "pets"));
}
