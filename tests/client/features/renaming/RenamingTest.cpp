// A new name for the character against the scripted server: 106 result 0 opens the name box,
// which takes letters only, at most 13; a short name is refused with its notice and sends nothing;
// 69 waits for 106, whose listed results show their notice and whose others end the wait silently.

#include "client/features/renaming/Renaming.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "protocol/player_service_messages.h"
#include "support/InGameFixture.h"

using namespace ingametest;
namespace C = Protocol::Client;
using Outcome = Protocol::Server::RenameOutcome;

namespace {

// Fixture loading only the renaming feature. Every test starts in the playing state with the
// server's received log emptied.
class RenamingTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&renaming::RenamingFeature}; }

    // Received is cleared after EnterPlaying, so the checks on sent messages count only what the
    // test itself causes. A fatal failure while entering stops SetUp before that.
    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
        if (HasFatalFailure()) return;
        Server.Received.clear();
    }
    // Offers a rename by sending the Prompt outcome. Settle lets the client handle the message
    // before the test looks at the windows.
    void Offer() {
        Server.Send(Server::CharacterNamePrompt{static_cast<uint32_t>(Outcome::Prompt)});
        Settle();
    }
    // Walks ControlList from the last item down and returns the first input box it meets, so the
    // most recently added box wins. Returns nullptr when no box is open.
    Tarn_InputBox* Box() const {
        for (int i = ControlList.Count() - 1; i >= 0; --i)
            if (auto* box = dynamic_cast<Tarn_InputBox*>(ControlList.Items(i))) return box;
        return nullptr;
    }
    /// Fills the box's edit and presses OK.
    void Enter(const std::string& typed) {
        Tarn_InputBox* box = Box();
        ASSERT_NE(box, nullptr);
        // Assigning Text directly skips the edit's typing filter, so strings like "" or "A" reach
        // the length check on OK unchanged.
        box->Edit->Text = typed;
        ClickOn(box->OkButton);
        Settle();
    }
    // Reads the top notice as "caption: text". An empty string means no notice is open, which lets
    // the tests compare against "" for silence.
    std::string Notice() {
        Tarn_NoticeWindow* n = TopNotice();
        return n ? n->CaptionLabel->Text + ": " + NoticeText(n) : "";
    }
};

}  // namespace

TEST_F(RenamingTest, TheOfferOpensALettersOnlyBoxAndShortNamesAreRefusedWithoutSending) {
    Offer();
    Tarn_InputBox* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->TitleLabel->Text, "Please enter your new name:");
    // A second offer while the box is open must not add a window.
    Offer();
    EXPECT_EQ(OpenGameWindowCount(), 1) << "one box at a time";

    // The edit needs focus so the typed keys reach its filter. Unlike Enter, this path goes
    // through it.
    box->Edit->SetFocus();
    // The filter drops '1', ' ', '-' and '.', which leaves the 16 letters "AbcdEfghijklmnop". Only
    // the first 13 are kept: "AbcdEfghijklm".
    Type("Ab1 c-d.Efghijklmnop");
    EXPECT_EQ(box->Edit->Text, "AbcdEfghijklm") << "letters only, at most 13";

    // These hold 0, 1 and 3 characters, all under the 4 named in the notice.
    for (const char* typed : {"", "A", "Zed"}) {
        SCOPED_TRACE(typed);
        Enter(typed);
        EXPECT_EQ(Notice(), "Name too short: A character name must be\nat least 4 characters long.");
        // The notice is closed and the client settled before checking that the same box is still
        // the open one.
        CloseNotice();
        Settle();
        EXPECT_EQ(Box(), box) << "the box stays for another try";
        EXPECT_TRUE(AllSent<C::NewCharacterName>().empty());
    }
    // Five letters pass the check: the box closes, exactly one name is sent and the client starts
    // waiting for the answer.
    Enter("Zelda");
    EXPECT_EQ(Box(), nullptr);
    ASSERT_EQ(AllSent<C::NewCharacterName>().size(), 1u);
    EXPECT_EQ(AllSent<C::NewCharacterName>()[0].Name, "Zelda");
    EXPECT_TRUE(RequestPending());
}

TEST_F(RenamingTest, TheAnswerShowsItsNoticeAndAnUnlistedOneEndsTheWaitSilently) {
    // result  notice (caption: text), empty for none
    const std::pair<uint32_t, const char*> kCases[] = {
        {1, "Not changed: This name is already in use."},
        {2, "Not changed: This name is not approved of."},
        {3, "Not changed: Can't change name."},
        {5, "Changed name: Your name has been changed.\nYou may relog now."},
        {4, ""},
        {15, ""},
        {0, ""},  // taken by the wait: no second box
    };
    // Each case runs a whole offer, entry and answer, so a request is pending when the result
    // arrives.
    for (auto [result, text] : kCases) {
        SCOPED_TRACE(result);
        Offer();
        Enter("Zelda");
        ASSERT_TRUE(RequestPending());
        // The answer is the same message type as the offer; only its result value differs.
        Server.Send(Server::CharacterNamePrompt{result});
        Settle();
        // Every result clears the wait. For 0 the wait takes the message, so no new box opens.
        EXPECT_FALSE(RequestPending()) << "the wait always ends";
        EXPECT_EQ(Notice(), text);
        EXPECT_EQ(Box(), nullptr);
        // The notice is closed so the next case's Notice() sees only its own.
        CloseNotice();
        Settle();
    }
    // Results without a request open nothing.
    for (uint32_t result : {1u, 5u}) {
        // With no request pending, the same results that showed notices above open nothing.
        Server.Send(Server::CharacterNamePrompt{result});
        Settle();
    }
    EXPECT_EQ(TopNotice(), nullptr);
    EXPECT_EQ(OpenGameWindowCount(), 0);
}

// Cancel sends nothing at all, not just no name, and a later offer still opens a fresh box.
TEST_F(RenamingTest, CancelClosesTheBoxAndTheNextOfferOpensANewOne) {
    Offer();
    ASSERT_NE(Box(), nullptr);
    ClickOn(Box()->CancelButton);
    Settle();
    EXPECT_EQ(Box(), nullptr);
    EXPECT_TRUE(Server.Received.empty());
    Offer();
    EXPECT_NE(Box(), nullptr);
}
