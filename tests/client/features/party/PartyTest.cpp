// The party in the game against the scripted server: 61, 59, 60 and 62 keep the model and the
// panel's rows (the leader symbol passing on when the leader leaves), the refusals' texts, the
// request prompt's answers, the remove buttons' leader rule, messages whose party is not there
// ignored, and the panel as a player sees it.

#include "client/features/party/Party.h"
#include "client/hud/GameScreenParts.h"
#include "client/runtime/Events.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/world/GameWorld.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace party;
using namespace ingametest;
namespace C = Protocol::Client;

namespace {

// The player's own id in the party messages; JoinThree gives it to Annabel, which makes her row
// the player's.
constexpr uint32_t kOwn = 7;

// The level defaults to 10, which is why a member built without one shows as "Cara:10:4" in Rows.
Server::PartyMember Member(const std::string& name, uint8_t health, uint32_t id, uint8_t level = 10) {
    return {name, health, level, id};
}

class PartyTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&party::PartyFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
        // A fatal failure while entering leaves no game to listen to, so the sound subscription is
        // skipped.
        if (HasFatalFailure()) return;
        // Records every requested sound number in order; tests clear the list before a step and
        // compare it after, e.g. {16} for a member leaving.
        SoundRequested.Subscribe([this](int n) { Sounds.push_back(n); });
        Settle();
    }
    // Sends one scripted message and settles, so the client has handled it before the test checks
    // anything.
    template <typename M>
    void Get(const M& m) {
        Server.Send(m);
        Settle();
    }
    // Sends the health list followed by a size equal to its length; Health({}) therefore sends an
    // empty list and a size of 0.
    void Health(std::vector<uint8_t> health) {
        Server.Send(Server::PartyHealth{health}, Server::PartySize{static_cast<uint32_t>(health.size())});
        Settle();
    }
    /// The three of the panel's picture: Alba leads, then Bruno and the player.
    void JoinThree() {
        // Alba is listed first and so leads; Annabel's id kOwn makes her the player, a plain
        // member who can remove only her own row.
        Get(Server::JoinedParty{kOwn,
                                {Member("Alba", 20, 3, 41), Member("Bruno", 7, 5, 12), Member("Annabel", 3, kOwn, 3)}});
    }
    /// The rows shown: "Name:level:health:L|M:removable" each.
    static std::string Rows() {
        // Skips hidden rows and rows without a member. "x" needs the remove button both visible
        // and enabled, so a shown but disabled button reads "-".
        std::string rows;
        for (const Tarn_PartyMemberControl* row : PartyPanel.Rows) {
            if (!row->Visible || !row->Member) continue;
            const Tarn_PartyMember& m = *row->Member;
            rows += (rows.empty() ? "" : " ") + m.Name + ":" + std::to_string(m.Level) + ":" +
                    std::to_string(m.Health) + ":" + (m.Role == Tarn_PartyMember::kLeader ? "L" : "M") + ":" +
                    (row->RemoveButton->Visible && row->RemoveButton->Enabled ? "x" : "-");
        }
        return rows;
    }
    static std::string Count() { return GameScreen.PartyCountLabel->Text; }
    // An empty string when no information bar exists, so tests can compare before any text has
    // been shown.
    static std::string Bar() { return InformationBar ? InformationBar->TextLabel->Text : ""; }
    template <typename W>
    static std::vector<W*> Open() {
        std::vector<W*> found;
        // Walks the control list until a node or its item is null, keeping the controls of type W
        // in list order; callers take back() as the newest.
        for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
            if (auto* w = dynamic_cast<W*>(n->Item)) found.push_back(w);
        return found;
    }

    std::vector<int> Sounds;
};

}  // namespace

// Each band's edges are checked: 4 is red, 5 and 10 are yellow, 11 is green. 31, above the bar's
// 20, stays green.
TEST(PartyBar, ColoursFollowTheHealth) {
    // health  colour
    const std::pair<int, uint32_t> kCases[] = {
        {0, Tarn_PartyMemberControl::kRed},    {4, Tarn_PartyMemberControl::kRed},
        {5, Tarn_PartyMemberControl::kYellow}, {10, Tarn_PartyMemberControl::kYellow},
        {11, Tarn_PartyMemberControl::kGreen}, {20, Tarn_PartyMemberControl::kGreen},
        {31, Tarn_PartyMemberControl::kGreen},
    };
    for (auto [health, colour] : kCases) EXPECT_EQ(Tarn_PartyMemberControl::BarColour(health), colour) << health;
}

// The own id is signed, so -1 is used as an id matching no row; with no party at all, nothing is
// removable.
TEST(PartyRemoveButtons, TheLeaderRemovesAnyoneAMemberOnlyHimself) {
    Tarn_Party party;
    party.Members = {{"Alba", 1, 3, Tarn_PartyMember::kLeader, 20}, {"Bruno", 1, 5, Tarn_PartyMember::kMember, 20}};
    // own id  row id  enabled
    const std::tuple<int64_t, uint32_t, bool> kCases[] = {
        {3, 3, true},   {3, 5, true},   // the leader: every row
        {5, 5, true},   {5, 3, false},  // a member: his own row only
        {9, 9, false},  {9, 3, false},  // not in the list
        {-1, 3, false},
    };
    for (auto [own, id, enabled] : kCases) {
        party.OwnId = own;
        EXPECT_EQ(RemoveEnabled(party, id), enabled) << own << " " << id;
    }
    EXPECT_FALSE(RemoveEnabled(std::nullopt, 3));
}

// After Alba (id 3) leaves, Bruno is first in the list and becomes leader. Row 0 then draws symbol
// 0 and row 1 symbol 1. Sounds is cleared first, so the single 16 belongs to the leaving.
TEST_F(PartyTest, JoiningShowsTheMembersAndTheLeaderLeavingPassesTheSymbol) {
    EXPECT_EQ(Count(), "0");
    JoinThree();
    EXPECT_EQ(Bar(), "[Information] You joined a party");
    EXPECT_EQ(Rows(), "Alba:41:20:L:- Bruno:12:7:M:- Annabel:3:3:M:x");
    EXPECT_EQ(Count(), "3");
    Get(Server::PartyMemberJoined{Member("Cara", 20, 9)});
    EXPECT_EQ(Bar(), "[Information] Cara joined the party");
    EXPECT_EQ(Count(), "4");
    Health({20, 11, 5, 4});
    EXPECT_EQ(Rows(), "Alba:41:20:L:- Bruno:12:11:M:- Annabel:3:5:M:x Cara:10:4:M:-");
    Sounds.clear();
    Get(Server::PartyMemberLeft{3});
    EXPECT_EQ(Bar(), "[Information] Alba left the party");
    EXPECT_EQ(Rows(), "Bruno:12:11:L:- Annabel:3:5:M:x Cara:10:4:M:-");
    EXPECT_EQ(PartyPanel.Rows[0]->Symbol->Sprite->SBitmap, PartyPanel.Rows[0]->Symbols[0]);
    EXPECT_EQ(PartyPanel.Rows[1]->Symbol->Sprite->SBitmap, PartyPanel.Rows[1]->Symbols[1]);
    EXPECT_EQ(Sounds, (std::vector<int>{16}));
    // Bruno leads now and leaves too: the player is not the leader, Cara is not removable by him.
    Get(Server::PartyMemberLeft{5});
    // The player is now first in the list and leads, so both rows show an enabled remove button.
    EXPECT_EQ(Rows(), "Annabel:3:5:L:x Cara:10:4:M:x");
    // The player's own leaving ends the party: CurrentParty is empty, no rows are shown and the
    // count reads 0.
    Get(Server::PartyMemberLeft{kOwn});
    EXPECT_EQ(Bar(), "[Information] You left the party");
    EXPECT_FALSE(CurrentParty);
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(Count(), "0");
}

TEST_F(PartyTest, JoiningThroughMessage59PlaysTheSoundAndLeaderSymbolsFollowTheOrder) {
    // With no party yet, the first joined member makes one and leads it.
    Get(Server::PartyMemberJoined{Member("Alba", 20, 3)});
    EXPECT_EQ(Rows(), "Alba:10:20:L:-");
    Sounds.clear();
    // This message carries only the member, so OwnId is set directly; Annabel's join with kOwn
    // then counts as the player joining, with its own text and sound 17.
    CurrentParty->OwnId = kOwn;
    Get(Server::PartyMemberJoined{Member("Annabel", 20, kOwn)});
    EXPECT_EQ(Bar(), "[Information] You joined a party");
    EXPECT_EQ(Sounds, (std::vector<int>{17}));
    EXPECT_EQ(Rows(), "Alba:10:20:L:- Annabel:10:20:M:x");
}

TEST_F(PartyTest, MessagesWithoutTheirPartyOrMemberAreIgnored) {
    // Both messages arrive with no party and must not create one. The later leave of the unknown
    // id 42 leaves every row as it was.
    Get(Server::PartyMemberLeft{3});
    Health({});
    EXPECT_FALSE(CurrentParty);
    JoinThree();
    Get(Server::PartyMemberLeft{42});
    EXPECT_EQ(Rows(), "Alba:41:20:L:- Bruno:12:7:M:- Annabel:3:3:M:x");
    // A health above the bar's 20 stays the model's; the bar draws it as 20.
    Health({31, 7, 3});
    EXPECT_EQ(CurrentParty->Members[0].Health, 31);
    // None of these messages made the client send a removal.
    EXPECT_TRUE(AllSent<C::PartyRemove>().empty());
}

TEST_F(PartyTest, RefusalsShowTheirTextsOnTheInformationBar) {
    const std::pair<uint32_t, const char*> kCases[] = {
        {0, "[Warning] This player is currently trading"},
        {1, "[Warning] This player already joined another party"},
        {2, "[Warning] You're already in a party"},
        {3, "[Warning] Party has reached its member limit"},
        {4, "[Warning] You can't join this party"},
        {5, "[Warning] This player can't join your party"},
        {6, "[Warning] You can't invite players to this party"},
        {7, "[Warning] This player can't accept players into the party"},
    };
    for (auto [reason, text] : kCases) {
        Get(Server::PartyRequestRefused{reason});
        EXPECT_EQ(Bar(), text) << reason;
    }
    // Reason 8 lies past the eight known texts and yields an empty string.
    EXPECT_EQ(RefusalText(8), "");
}

TEST_F(PartyTest, ARequestAsksAndOnlyYesAnswers) {
    // kind                                  text's first line                                 yes
    const std::tuple<Protocol::PartyRequestKind, const char*, bool> kCases[] = {
        {Protocol::PartyRequestKind::Join, "Bruno wants to join your party.", true},
        {Protocol::PartyRequestKind::Invite, "Bruno invited you to join his/her party.", true},
        {Protocol::PartyRequestKind::Invite, "Bruno invited you to join his/her party.", false},
    };
    for (auto [kind, line, yes] : kCases) {
        SCOPED_TRACE(line);
        // Received is cleared each round, so AllSent sees only this round's answer.
        Server.Received.clear();
        Get(Server::PartyRequest{kind, "Bruno"});
        // The prompt is waited for because it may appear only after the settle that handled the
        // request.
        ASSERT_TRUE(RunUntil([this] { return !Open<Tarn_PromptWindow>().empty(); }));
        Tarn_PromptWindow* prompt = Open<Tarn_PromptWindow>().back();
        EXPECT_EQ(prompt->CaptionLabel->Text, "Party request");
        EXPECT_EQ(prompt->TextLines[0]->Text, line);
        EXPECT_EQ(prompt->TextLines[1]->Text, "Do you accept?");
        // Yes sends back the request's kind and name; No sends nothing.
        ClickOn(yes ? prompt->YesButton : prompt->NoButton);
        Settle();
        const auto sent = AllSent<C::PartyRequestAccepted>();
        if (yes)
            EXPECT_EQ(sent, (std::vector<C::PartyRequestAccepted>{{kind, "Bruno"}}));
        else
            EXPECT_TRUE(sent.empty());
    }
}

TEST_F(PartyTest, TheRemoveButtonsSendTheirRowsId) {
    ShowPanel(GameScreen.PartyPanel);
    Get(Server::JoinedParty{kOwn, {Member("Annabel", 20, kOwn), Member("Bruno", 7, 5)}});
    // Annabel is first and leads here, so Bruno's row can be removed and sends his id 5.
    ClickOn(PartyPanel.Rows[1]->RemoveButton);
    Settle();
    EXPECT_EQ(AllSent<C::PartyRemove>(), (std::vector<C::PartyRemove>{{5}}));
    // A member's button for another row is not there to press.
    Server.Received.clear();
    // With Bruno first, he leads. Annabel's button on his row is hidden, and her own row's button
    // sends kOwn.
    Get(Server::JoinedParty{kOwn, {Member("Bruno", 7, 5), Member("Annabel", 20, kOwn)}});
    EXPECT_FALSE(PartyPanel.Rows[0]->RemoveButton->Visible);
    ClickOn(PartyPanel.Rows[1]->RemoveButton);
    Settle();
    EXPECT_EQ(AllSent<C::PartyRemove>(), (std::vector<C::PartyRemove>{{kOwn}}));
}

TEST_F(PartyTest, NineMembersScrollInSevenRows) {
    Server::JoinedParty nine{kOwn, {}};
    for (uint32_t i = 0; i < 9; ++i) nine.Members.push_back(Member(std::string("Memb") + char('a' + i), 20, i + 1));
    Get(nine);
    // Nine members in seven rows give a scroll maximum of 9 − 7 = 2; position 2 shows the third to
    // the ninth member, Membc to Membi.
    EXPECT_EQ(GameScreen.PartyScrollBar->Max, 2);
    GameScreen.PartyScrollBar->SetPosition(2);
    Settle();
    EXPECT_EQ(PartyPanel.Rows[0]->Member->Name, "Membc");
    EXPECT_EQ(PartyPanel.Rows[6]->Member->Name, "Membi");
    Get(Server::PartyMemberLeft{9});
    // With eight members the maximum drops to 1. The position follows it down, so row 0 now shows
    // the second member, Membb.
    EXPECT_EQ(GameScreen.PartyScrollBar->Max, 1);
    EXPECT_EQ(PartyPanel.Rows[0]->Member->Name, "Membb");
    EXPECT_EQ(Count(), "8");
}

TEST_F(PartyTest, ThePanelAsAPlayerSeesIt) {
    ShowPanel(GameScreen.PartyPanel);
    JoinThree();
    Health({20, 7, 3});
    // The screen is cleared and the world drawn under the controls, so the crop at y 309, 146
    // pixels high, holds only the panel as a player sees it.
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 0, 309, 640, 146), "party-panel", "world"));
}
