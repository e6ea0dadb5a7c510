// The guild against the scripted server: the state from the enter-game message and 63 (the tag
// over the character, the character window's guild row), the guild master's menus by guild and
// rank, the checks of every form before a request leaves, the waiting lookups and management
// requests with each answer's text, the join, registration and recruiter messages, and the main
// menu as a player sees it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/features/guild/Guild.h"
#include "client/features/guild/GuildMaster.h"
#include "client/graphics/Graphics.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "protocol/guild_messages.h"
#include "protocol/shop_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace ingametest;
using guild::TGuildMenu;
namespace C = Protocol::Client;
using Protocol::GuildManagementAction;

namespace {

// The NPC reference carried by each guild master opening message.
constexpr uint32_t kReference = 321;
// The first field of the inventory entry that EnterAs gives as 100 gold.
constexpr int kGold = 0;

// Membership and rank given to EnterAs and Become. Smaller ranks hold more rights, as the menu
// cases show: rank 0 may disband, while rank 5 manages nothing.
struct TGuildEntry {
    bool Member = true;
    int Rank = 0;
};

// Fixture that loads only the guild feature. Every test starts in the street as a rank-0 member of
// the Wardens, holding 100 gold.
class GuildTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&guild::GuildFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterAs({true, 0});
    }
    /// In the street with the guild block of `entry` (the Wardens, tag WRD) and 100 gold.
    void EnterAs(TGuildEntry entry) {
        Server::EnterGame enter = EnterStreet();
        enter.GuildMember = entry.Member;
        enter.GuildRank = static_cast<uint8_t>(entry.Rank);
        // Outside a guild, the guild name, rank name and tag are all empty.
        if (!entry.Member) enter.GuildName = enter.RankName = enter.GuildTag = "";
        enter.Inventory = {{kGold, 100, 1}};
        Enter(enter, false, {});
        // Enter may fail an assertion. Returning then keeps Settle and the clear from running on a
        // broken state.
        if (HasFatalFailure()) return;
        Settle();
        // Requests sent while entering are discarded, so each test counts only its own.
        Server.Received.clear();
    }
    template <typename M>
    void Get(const M& m) {
        Server.Send(m);
        Settle();
    }
    Tarn_NPC_InteractionWindow* Open() {
        // Opens the guild master's window as the server would, then waits for it. If none appears,
        // nullptr is returned, which callers check.
        Server::NPCWindowOpens m;
        m.Kind = Server::NPCWindowKind::GuildMaster;
        m.NPCReference = kReference;
        m.Name = "Guild master";
        Server.Send(m);
        EXPECT_TRUE(RunUntil([] { return guild::GuildMasterWindow() != nullptr; }));
        return guild::GuildMasterWindow();
    }
    /// The window's entries: "Title / line" for the big rows, the text for the small ones.
    static std::vector<std::string> Entries() {
        // Entries read in list order, including those scrolled out of view. A missing window or
        // list gives an empty vector.
        std::vector<std::string> entries;
        Tarn_NPC_InteractionWindow* w = guild::GuildMasterWindow();
        if (!w || !w->Points) return entries;
        for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
            if (auto* p = dynamic_cast<Tarn_SymbolMenuPoint*>(n->Item))
                entries.push_back(p->Line1->Text + " / " + p->Line2->Text);
            else if (auto* s = dynamic_cast<Tarn_SmallMenuPoint*>(n->Item))
                entries.push_back(s->TextLabel ? s->TextLabel->Text : "");
        }
        return entries;
    }
    /// Presses the entry whose text starts with `start` (the first one).
    void Press(const std::string& start) {
        // Matching is by prefix, so "Ranking / Assign" tells apart the two Ranking entries.
        Tarn_NPC_InteractionWindow* w = guild::GuildMasterWindow();
        ASSERT_TRUE(w);
        const std::vector<std::string> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].rfind(start, 0) != 0) continue;
            const int row = static_cast<int>(i);
            // If the row lies beyond the first page, the scroll position makes it the last visible
            // row. For example, row 9 with 6 rows per page gives position 4. Layout then places it
            // before the click 100 right and 8 down of its corner.
            w->ScrollBar->Position = std::max(0, row - w->RowsPerPage() + 1);
            w->Layout();
            const Tarn_Interaction_MenuPoint* p = w->Points->Items(row);
            Click(static_cast<int>(p->X()) + 100, static_cast<int>(p->Y()) + 8);
            FlushMouse();
            Settle();
            return;
        }
        // Reached only when no entry matched. FAIL records the failure and returns.
        FAIL() << "no entry " << start;
    }
    /// Fills the open box's rows and presses OK.
    void Submit(const std::vector<std::string>& texts) {
        // Works with the multi-row form and the single-line box alike. The number of texts must
        // equal the number of edits.
        Tarn_Dialog* box = guild::GuildInputBox();
        ASSERT_TRUE(box) << "no box";
        std::vector<Tarn_Edit*> edits;
        Tarn_Button* ok = nullptr;
        if (auto* m = dynamic_cast<Tarn_MultipleInputBox*>(box)) {
            edits = m->Edits;
            ok = m->OkButton;
        } else if (auto* s = dynamic_cast<Tarn_InputBox*>(box)) {
            edits = {s->Edit};
            ok = s->OkButton;
        }
        ASSERT_EQ(edits.size(), texts.size());
        // Text is set directly, so unlike Type this bypasses each edit's length limit and filter,
        // and longer input reaches the client's checks.
        for (size_t i = 0; i < texts.size(); ++i) edits[i]->Text = texts[i];
        ClickOn(ok);
        Settle();
    }
    /// The newest notice as "caption: text", or "" without one; closed afterwards.
    std::string TakeNotice() {
        // Returns "" when no notice is shown, which lets cases expect an empty string for "no
        // notice".
        Tarn_NoticeWindow* n = TopNotice();
        if (!n) return "";
        const std::string said = n->CaptionLabel->Text + ": " + NoticeText(n);
        CloseNotice();
        Settle();
        return said;
    }
    template <typename T>
    static T* Modal() {
        // Returns ModalControl's parent if it is of type T, otherwise nullptr, including when
        // nothing is modal.
        return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
    }
    void Become(TGuildEntry entry) {
        using Change = Server::GuildStateChange;
        // Sends a state change instead of entering again. A member joins the Wardens (WRD) with
        // the given rank, whose name is "Rank".
        if (entry.Member)
            Get(Server::GuildStateChanged{Change::Joined, "Wardens", "WRD", static_cast<uint8_t>(entry.Rank), "Rank"});
        else
            Get(Server::GuildStateChanged{Change::Left, "", "", 0, ""});
    }
    /// The window's frame with a margin, drawn with the mouse away from it.
    golden::TImage Frame(const Tarn_NPC_InteractionWindow* w) {
        // The mouse is moved to (600, 20) and a pass runs before drawing, so the captured frame
        // shows no hover state.
        Mouse(Input::kMouseMove, 600, 20);
        Pass();
        DrawFrame();
        DrawAll();
        const Tarn_Control* frame = w->Frame;
        return golden::Crop(golden::ScreenImage(), static_cast<int>(frame->X()) - 4, static_cast<int>(frame->Y()) - 4,
                            frame->Width() + 8, frame->Height() + 8);
    }
    /// Shows a menu or page as pressing its way there would.
    static void ShowGuildMenuForTest(TGuildMenu menu) { guild::ShowGuildMenu(menu); }
    static std::string GuildRow() {
        // "(none)" means the label is missing, which differs from the "None" text the row shows
        // outside a guild.
        const Tarn_TextLabel* label = GameScreen.CharacterLabels[guild::kGuildLabel];
        return label ? label->Text : "(none)";
    }
};

// ---- The guild state -----------------------------------------------------------------------------

TEST_F(GuildTest, TheEnterGameBlockShowsTheTagAndTheGuildRow) {
    EXPECT_EQ(MainChar->Tag, "WRD");
    EXPECT_EQ(GuildRow(), "Wardens");
}

TEST_F(GuildTest, StateChangesFollowEachOtherWithTheTagAndTheRow) {
    // message                                   member  tag     rank  rank name   guild row
    struct Step {
        Server::GuildStateChanged Message;
        bool Member;
        const char* Tag;
        int Rank;
        const char* RankName;
        const char* Row;
    };
    using Change = Server::GuildStateChange;
    // RankChanged outside a guild changes nothing. Joined sets every field, and a later
    // RankChanged keeps the guild and tag while replacing rank and rank name.
    const Step steps[] = {
        {{Change::Left, "", "", 0, ""}, false, "", 0, "", "None"},
        // A new rank while not in a guild changes nothing.
        {{Change::RankChanged, "", "", 3, "Elder"}, false, "", 0, "", "None"},
        {{Change::Joined, "Night owls", "OWL", 11, "Recruit"}, true, "OWL", 11, "Recruit", "Night owls"},
        {{Change::RankChanged, "", "", 4, "Guard"}, true, "OWL", 4, "Guard", "Night owls"},
        {{Change::Left, "", "", 0, ""}, false, "", 0, "", "None"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Row + std::string(" ") + s.Tag);
        Get(s.Message);
        EXPECT_EQ(CharacterState.GuildMember, s.Member);
        EXPECT_EQ(CharacterState.GuildTag, s.Tag);
        EXPECT_EQ(MainChar->Tag, s.Tag);
        EXPECT_EQ(CharacterState.GuildRank, s.Rank);
        EXPECT_EQ(CharacterState.RankName, s.RankName);
        EXPECT_EQ(GuildRow(), s.Row);
    }
}

TEST_F(GuildTest, AStateChangeOfAnUnknownKindIsIgnored) {
    TBitStream body;
    // A raw frame whose change kind, 3 in kChangeBits bits, matches none of the known kinds. The
    // guild state from entering stays.
    body.WriteBits(3, Server::GuildStateChanged::kChangeBits);
    body.PadToByte();
    Server.SendFrame(TypeByte(ServerType::GuildStateChanged), body.ReadAll());
    Settle();
    EXPECT_TRUE(CharacterState.GuildMember);
    EXPECT_EQ(MainChar->Tag, "WRD");
}

// ---- The menus by guild and rank ------------------------------------------------------------------

TEST_F(GuildTest, TheMenusFollowGuildAndRank) {
    const std::string info = "Information / Learn more about a guild", admin = "Administration / Join, leave, register",
                      manage = "Management / Modify, ranking, disband",
                      bank = "Bank Account / Deposit to guild account";
    const std::string modify = "Modify guild / Change your guild details", rename = "Ranking / Manage member rankings",
                      assign = "Ranking / Assign rank to member",
                      remove = "Remove member / Remove a member from the guild",
                      disband = "Disband / Disband your guild";
    // member  rank   main menu                      management
    struct Case {
        TGuildEntry Entry;
        std::vector<std::string> Main, Management;
    };
    // Management shrinks with rank: rank 0 has five entries, rank 1 loses Disband, rank 2 loses
    // Modify, rank 3 loses Manage rankings, and rank 4 keeps only Assign. From rank 5 the
    // Management entry itself is gone, and outside a guild Management and Bank are gone too.
    const Case cases[] = {
        {{false, 0}, {info, admin}, {}},
        {{true, 0}, {info, admin, manage, bank}, {modify, rename, assign, remove, disband}},
        {{true, 1}, {info, admin, manage, bank}, {modify, rename, assign, remove}},
        {{true, 2}, {info, admin, manage, bank}, {rename, assign, remove}},
        {{true, 3}, {info, admin, manage, bank}, {assign, remove}},
        {{true, 4}, {info, admin, manage, bank}, {assign}},
        {{true, 5}, {info, admin, bank}, {}},
        {{true, 11}, {info, admin, bank}, {}},
    };
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TitleLabel->Text, "Guild master");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Entry.Member) + " rank " + std::to_string(c.Entry.Rank));
        // The main menu shown is built anew when the state changes.
        Become(c.Entry);
        EXPECT_EQ(Entries(), c.Main);
        Press("Administration");
        const std::vector<std::string> administration =
            c.Entry.Member ? std::vector<std::string>{"Leave guild / Leave your current guild"}
                           : std::vector<std::string>{"Join guild / Join an existing guild",
                                                      "Register guild / Create your own guild"};
        EXPECT_EQ(Entries(), administration);
        // GoBack returns to the main menu, which each case checks at its end.
        w->GoBack();
        if (!c.Management.empty()) {
            Press("Management");
            EXPECT_EQ(Entries(), c.Management);
            w->GoBack();
        }
        EXPECT_EQ(guild::ShownGuildMenu(), TGuildMenu::Main);
    }
    delete w;
}

// ---- Lookups ------------------------------------------------------------------------------------

TEST_F(GuildTest, ATypedTagIsCheckedAndSentUpperCased) {
    // typed   sent tag   notice
    const struct {
        const char* Typed;
        const char* Sent;
        const char* Notice;
    } cases[] = {
        {"ab", "AB", ""},
        {"abcd", "ABC", ""},  // the edit takes three characters
        {"A1", nullptr, "Invalid guild tag: A guild tag may not contain\nany special characters."},
        {"a", nullptr, "Invalid guild tag: A guild tag must consist of\n2 or 3 characters."},
    };
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Information");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Server.Received.clear();
        Press("Member list");
        auto* box = dynamic_cast<Tarn_InputBox*>(guild::GuildInputBox());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->TitleLabel->Text, "Enter the guild tag");
        EXPECT_EQ(box->PromptLabel->Text, "to view the guild members:");
        // Type goes through the edit, so its three-character limit applies; that is how "abcd"
        // becomes "ABC".
        Type(c.Typed);
        ClickOn(box->OkButton);
        Settle();
        const auto sent = AllSent<C::GuildLookup>();
        EXPECT_EQ(TakeNotice(), c.Notice);
        // A refused tag leaves nothing pending. An accepted one waits until an answer, here
        // NoSuchGuild, whose notice is discarded.
        if (!c.Sent) {
            EXPECT_TRUE(sent.empty());
            EXPECT_FALSE(RequestPending());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].Tag, c.Sent);
            EXPECT_EQ(sent[0].Mode, C::GuildLookup::kMembers);
            EXPECT_TRUE(RequestPending());
            Get(Server::GuildLookupResult{Server::GuildLookupOutcome::NoSuchGuild, {}});
            EXPECT_FALSE(RequestPending());
            TakeNotice();
        }
        // Deleting the box lets the next case press Member list again for a fresh one.
        delete guild::GuildInputBox();
        Settle();
    }
    delete w;
}

TEST_F(GuildTest, LookupAnswersFillTheWindowOrSayWhyNot) {
    using Outcome = Server::GuildLookupOutcome;
    const std::vector<std::string> lines = {"Name: Night owls", "Tag: OWL", "Owner: Annabel", "Members: 8",
                                            "We hunt at night."};
    // answer                  notice                                          window shows the lines
    const struct {
        Outcome Result;
        const char* Notice;
    } cases[] = {
        {Outcome::Found, ""},
        {Outcome::NoSuchGuild, "Guild doesn't exist: This guild does not exist."},
        {Outcome::NotPermitted, "Not permitted: You don't have permission to view\nany details of this guild."},
        {Outcome::Refused, "Not permitted: You can't view the details of this guild."},
    };
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Notice);
        // Each case starts from the Information menu, because a Found answer replaces it with the
        // lines.
        ShowGuildMenuForTest(TGuildMenu::Information);
        Press("Guild lookup");
        ASSERT_TRUE(guild::GuildInputBox());
        Submit({"owl"});
        ASSERT_TRUE(RequestPending());
        Get(Server::GuildLookupResult{c.Result, c.Result == Outcome::Found ? lines : std::vector<std::string>{}});
        EXPECT_FALSE(RequestPending());
        EXPECT_EQ(TakeNotice(), c.Notice);
        // A Found answer shows the lines as the window's entries and closes the box. Other answers
        // leave the box open.
        if (c.Result == Outcome::Found) {
            EXPECT_EQ(Entries(), lines);
            EXPECT_EQ(guild::ShownGuildMenu(), TGuildMenu::LookupLines);
            EXPECT_EQ(guild::GuildInputBox(), nullptr);
        } else {
            // The box stays for another try.
            EXPECT_NE(guild::GuildInputBox(), nullptr);
            delete guild::GuildInputBox();
            Settle();
        }
    }
    delete w;
}

TEST_F(GuildTest, ALookupAnswerCountingMoreLinesThanItsBodyEndsTheWaitAndChangesNothing) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Information");
    Press("Guild lookup");
    Submit({"owl"});
    ASSERT_TRUE(RequestPending());
    const std::vector<std::string> before = Entries();
    // Result 0, 40,000 lines announced, one present.
    TBitStream body;
    body.WriteBits(0, Protocol::kGuildResultBits);
    body.WriteBits(40000, Server::GuildLookupResult::kLineCountBits);
    body.WriteBits(5, Server::GuildLookupResult::kLineBits);
    for (char c : std::string("Hello")) body.WriteBits(static_cast<uint8_t>(c), 8);
    body.PadToByte();
    Server.SendFrame(TypeByte(ServerType::GuildLookupResult), body.ReadAll());
    Settle();
    // The bad frame ends the wait but changes no entry, shows no notice and closes no box.
    EXPECT_FALSE(RequestPending());
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(TopNotice(), nullptr);
    EXPECT_NE(guild::GuildInputBox(), nullptr);
    // A later proper answer is nobody's: nothing waits for it.
    Get(Server::GuildLookupResult{Server::GuildLookupOutcome::Found, {"Late"}});
    EXPECT_EQ(Entries(), before);
    delete w;
}

TEST_F(GuildTest, ALostConnectionEndsTheWaitAndClosesTheBoxAndTheWindow) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Management");
    Press("Modify guild");
    Submit({"We hunt at night."});
    ASSERT_TRUE(RequestPending());
    ASSERT_TRUE(guild::GuildInputBox());
    // Closes the connection from the server's side while a description change waits.
    Server.CloseClient();
    EXPECT_TRUE(RunUntil([] { return !RequestPending(); }));
    EXPECT_TRUE(RunUntil([] { return guild::GuildInputBox() == nullptr && guild::GuildMasterWindow() == nullptr; }));
}

// ---- Administration ------------------------------------------------------------------------------

TEST_F(GuildTest, TheJoinFormChecksTagAndRecruiterBeforeSending40) {
    Become({false, 0});
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Administration");
    Press("Join guild");
    // The join page's first entry is its heading and its last is the action row.
    EXPECT_EQ(Entries().front(), "Join guild");
    EXPECT_EQ(Entries().back(), "Click here to join a guild");
    // tag    recruiter   notice
    const struct {
        const char* Tag;
        const char* Recruiter;
        const char* Notice;
    } refused[] = {
        {"o", "Bobby", "Invalid guild tag: A guild tag must consist of\n2 or 3 characters."},
        {"o1", "Bobby", "Invalid guild tag: A guild tag may not contain\nany special characters."},
        {"owl", "Bob", "Invalid name: Invalid character name."},
        {"owl", "Bobbybobbybobbyb", "Invalid name: Invalid character name."},
    };
    Press("Click here");
    auto* form = dynamic_cast<Tarn_MultipleInputBox*>(guild::GuildInputBox());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->CaptionLabel->Text, "Join a guild");
    ASSERT_EQ(form->RowLabels.size(), 2u);
    EXPECT_EQ(form->RowLabels[0]->Text, "Guild tag:");
    EXPECT_EQ(form->RowLabels[1]->Text, "Recruiter:");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Notice);
        Submit({c.Tag, c.Recruiter});
        EXPECT_EQ(TakeNotice(), c.Notice);
        EXPECT_TRUE(AllSent<C::GuildMembership>().empty());
    }
    Submit({"owl", "Bobby"});
    const auto sent = AllSent<C::GuildMembership>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Action, Protocol::GuildMembershipAction::Join);
    // The tag is sent upper-cased and the recruiter as typed.
    EXPECT_EQ(sent[0].Tag, "OWL");
    EXPECT_EQ(sent[0].Recruiter, "Bobby");
    // Once the join is sent, the form closes and the main menu returns.
    EXPECT_EQ(guild::GuildInputBox(), nullptr);
    EXPECT_EQ(guild::ShownGuildMenu(), TGuildMenu::Main);
    delete w;
}

TEST_F(GuildTest, TheRegisterFormChecksTagAndNameBeforeSending40) {
    Become({false, 0});
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Administration");
    Press("Register guild");
    EXPECT_EQ(Entries().front(), "Register a new guild");
    Press("Click here");
    auto* form = dynamic_cast<Tarn_MultipleInputBox*>(guild::GuildInputBox());
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Edits.size(), 3u);
    // The rows' lengths: tag 3, name 25, a description of any characters up to 250.
    EXPECT_EQ(form->Edits[0]->MaxLength, 3);
    EXPECT_EQ(form->Edits[1]->MaxLength, 25);
    EXPECT_EQ(form->Edits[2]->MaxLength, 250);
    EXPECT_EQ(form->Edits[2]->Filter, kFilterAll);
    // "Owls" has four characters, below the guild name's minimum of five.
    Submit({"owl", "Owls", "We hunt at night."});
    EXPECT_EQ(TakeNotice(), "Invalid name: A guild name must contain of\n5-25 characters.");
    // Submit sets the four-letter tag directly, past the edit's limit of 3, so the client's own
    // tag check refuses it.
    Submit({"owls", "Night owls", "x"});
    EXPECT_EQ(TakeNotice(), "Invalid guild tag: A guild tag must consist of\n2 or 3 characters.");
    EXPECT_TRUE(AllSent<C::GuildMembership>().empty());
    // The description accepts '!' because its filter lets all characters through.
    Submit({"owl", "Night owls", "We hunt at night!"});
    const auto sent = AllSent<C::GuildMembership>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Action, Protocol::GuildMembershipAction::Register);
    EXPECT_EQ(sent[0].Tag, "OWL");
    EXPECT_EQ(sent[0].GuildName, "Night owls");
    EXPECT_EQ(sent[0].Description, "We hunt at night!");
    EXPECT_EQ(guild::GuildInputBox(), nullptr);
    delete w;
}

TEST_F(GuildTest, TheLeavePageSends40Leave) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Administration");
    Press("Leave guild");
    Press("Click here to leave");
    const auto sent = AllSent<C::GuildMembership>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Action, Protocol::GuildMembershipAction::Leave);
    delete w;
}

TEST_F(GuildTest, EveryPageFitsTheWindowWithItsLastLineInView) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    const TGuildMenu pages[] = {TGuildMenu::JoinPage,    TGuildMenu::LeavePage,  TGuildMenu::RegisterPage,
                                TGuildMenu::RenamePage,  TGuildMenu::AssignPage, TGuildMenu::RemovePage,
                                TGuildMenu::DisbandPage, TGuildMenu::BankPage};
    for (TGuildMenu page : pages) {
        SCOPED_TRACE(static_cast<int>(page));
        ShowGuildMenuForTest(page);
        ASSERT_TRUE(w->Points && w->Points->Count() > 0);
        // The last entry, a "Click here" action, must be visible without scrolling.
        EXPECT_TRUE(w->Points->Items(w->Points->Count() - 1)->Visible);
        EXPECT_EQ(Entries().back().rfind("Click here", 0), 0u);
        // No row runs under the scroll bar.
        const int room = w->ScrollBar->X - static_cast<int>(w->Points->Items(0)->X());
        for (const std::string& row : Entries()) EXPECT_LT(Fonts.TextWidth(0, row), room) << row;
    }
    delete w;
}

// ---- Management ----------------------------------------------------------------------------------

TEST_F(GuildTest, AssignRankTakesOnlyRanksTheMemberMayGiveUpToTwelve) {
    Become({true, 1});
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Management");
    Press("Ranking / Assign");
    Press("Click here");
    auto* form = dynamic_cast<Tarn_MultipleInputBox*>(guild::GuildInputBox());
    ASSERT_TRUE(form);
    // A rank-1 member may give ranks 3 to 12.
    EXPECT_EQ(form->TextLabel->Text, "Enter the member and the new rank (3-12):");
    // member    rank   index sent (-1: refused)
    const struct {
        const char* Member;
        const char* Rank;
        int Index;
    } cases[] = {
        {"Bobby", "2", -1}, {"Bobby", "13", -1}, {"Bobby", "18", -1}, {"Bobby", "", -1},
        {"Bob", "5", -1},   {"Bobby", "3", 2},   {"Bobby", "12", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Member) + " " + c.Rank);
        Server.Received.clear();
        // A sent request closes the box, and a refused one may not leave it, so the page is
        // pressed again when needed.
        if (!guild::GuildInputBox()) {
            Press("Ranking / Assign");
            Press("Click here");
        }
        Submit({c.Member, c.Rank});
        const auto sent = AllSent<C::GuildManagement>();
        if (c.Index < 0) {
            EXPECT_EQ(TakeNotice(), "Invalid name or rank: Invalid character name or rank.");
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Action, GuildManagementAction::AssignRank);
        EXPECT_EQ(sent[0].Member, c.Member);
        EXPECT_EQ(sent[0].Rank, c.Index);
        // Result 0 closes the form and returns to the Management menu.
        Get(Server::GuildManagementResult{GuildManagementAction::AssignRank, 0});
        EXPECT_EQ(guild::GuildInputBox(), nullptr);
        EXPECT_EQ(guild::ShownGuildMenu(), TGuildMenu::Management);
    }
    delete w;
}

TEST_F(GuildTest, RankNamesAreAskedFromTheLowestRenameableRank) {
    Become({true, 2});
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Management");
    Press("Ranking / Manage");
    Press("Click here");
    auto* form = dynamic_cast<Tarn_MultipleInputBox*>(guild::GuildInputBox());
    ASSERT_TRUE(form);
    std::vector<std::string> labels;
    for (const Tarn_TextLabel* l : form->RowLabels) labels.push_back(l->Text);
    // A rank-2 member renames ranks 5 to 12, eight rows labelled with two digits each.
    EXPECT_EQ(labels, (std::vector<std::string>{"Rank 05:", "Rank 06:", "Rank 07:", "Rank 08:", "Rank 09:", "Rank 10:",
                                                "Rank 11:", "Rank 12:"}));
    const std::vector<std::string> names = {"Elder", "Guard",  "Recruiter", "Hunter",
                                            "Scout", "Member", "Squire",    "Recruit"};
    Submit(names);
    const auto sent = AllSent<C::GuildManagement>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Action, GuildManagementAction::RenameRanks);
    // The names go out in row order, in one request.
    EXPECT_EQ(sent[0].RankNames, names);
    delete w;
}

TEST_F(GuildTest, EachManagementRequestWaitsForTheAnswerOfItsOwnAction) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Management");
    Press("Remove member");
    Press("Click here");
    Submit({"Bob"});
    EXPECT_EQ(TakeNotice(), "Invalid name: Invalid character name.");
    Submit({"Bobby"});
    const auto sent = AllSent<C::GuildManagement>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Action, GuildManagementAction::RemoveMember);
    EXPECT_EQ(sent[0].Member, "Bobby");
    // The answer of another action does not end the wait.
    Get(Server::GuildManagementResult{GuildManagementAction::AssignRank, 1});
    EXPECT_TRUE(RequestPending());
    EXPECT_EQ(TopNotice(), nullptr);
    // Result 3 for RemoveMember means the player is not in the guild.
    Get(Server::GuildManagementResult{GuildManagementAction::RemoveMember, 3});
    EXPECT_FALSE(RequestPending());
    EXPECT_EQ(TakeNotice(), "Character not found: That player is not a member of this guild.");
    delete guild::GuildInputBox();
    delete w;
}

TEST_F(GuildTest, ManagementResultsSayWhatHappened) {
    using A = GuildManagementAction;
    // action            result  notice
    const struct {
        A Action;
        uint8_t Result;
        const char* Notice;
    } cases[] = {
        {A::SetDescription, 1, "Operation failed: You can't change the guild description."},
        {A::RenameRanks, 2, "Operation failed: You can't change the member rankings."},
        {A::AssignRank, 1, "Permission denied: Your rank doesn't allow you to\nchange the rank of this member."},
        {A::AssignRank, 2, "Permission denied: Your rank doesn't allow you to\ngive someone this rank."},
        {A::AssignRank, 3, "Operation failed: You can't change the rank of this member."},
        {A::AssignRank, 4, "Character not found: That player is not a member of this guild."},
        {A::AssignRank, 9, ""},
        {A::RemoveMember, 1, "Permission denied: Your rank doesn't allow you to\nremove this member."},
        {A::RemoveMember, 2, "Operation failed: You can't remove this member."},
        {A::RemoveMember, 3, "Character not found: That player is not a member of this guild."},
        {A::Disband, 1, "Operation failed: You can't disband the guild."},
    };
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Management");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Notice);
        // Each form is reached by showing its page directly, except Modify guild, which is pressed
        // from the Management menu.
        switch (c.Action) {
            case A::SetDescription:
                Press("Modify guild");
                Submit({"We hunt."});
                break;
            case A::RenameRanks:
                ShowGuildMenuForTest(TGuildMenu::RenamePage);
                Press("Click here");
                // The rename form at rank 0 has twelve rows, since Submit needs as many texts as
                // there are edits.
                Submit(std::vector<std::string>(12, "Rank"));
                break;
            case A::AssignRank:
                ShowGuildMenuForTest(TGuildMenu::AssignPage);
                Press("Click here");
                Submit({"Bobby", "4"});
                break;
            case A::RemoveMember:
                ShowGuildMenuForTest(TGuildMenu::RemovePage);
                Press("Click here");
                Submit({"Bobby"});
                break;
            default:
                ShowGuildMenuForTest(TGuildMenu::DisbandPage);
                Press("Click here");
                break;
        }
        ASSERT_TRUE(RequestPending());
        Get(Server::GuildManagementResult{c.Action, c.Result});
        EXPECT_FALSE(RequestPending());
        EXPECT_EQ(TakeNotice(), c.Notice);
        delete guild::GuildInputBox();
        Settle();
        // Returns to Management for the next case. None of these failed results closes the window.
        ShowGuildMenuForTest(TGuildMenu::Management);
    }
    EXPECT_EQ(guild::GuildMasterWindow(), w);
    delete w;
}

TEST_F(GuildTest, TheDescriptionIsCheckedAndADoneDisbandClosesTheWindow) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Management");
    Press("Modify guild");
    // Two characters fall short of the three a description needs.
    Submit({"ab"});
    EXPECT_EQ(TakeNotice(),
              "Invalid description: The length of the description must\nbe between 3 and 250 characters.");
    Submit({"We hunt at night; bring a lamp!"});
    auto sent = AllSent<C::GuildManagement>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Description, "We hunt at night; bring a lamp!");
    Get(Server::GuildManagementResult{GuildManagementAction::SetDescription, 0});
    EXPECT_EQ(guild::GuildInputBox(), nullptr);
    EXPECT_EQ(guild::ShownGuildMenu(), TGuildMenu::Management);
    Press("Disband");
    Press("Click here to disband");
    // A Done disband closes the guild master window itself, so w is not deleted here.
    Get(Server::GuildManagementResult{GuildManagementAction::Disband, 0});
    EXPECT_EQ(guild::GuildMasterWindow(), nullptr);
    EXPECT_FALSE(RequestPending());
}

// ---- The bank ------------------------------------------------------------------------------------

TEST_F(GuildTest, ADepositIsAPositiveAmountOfGoldHeld) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    Press("Bank Account");
    EXPECT_EQ(Entries().front(), "Deposit to guild bank");
    // typed            notice (100 gold held)
    const struct {
        const char* Typed;
        const char* Notice;
    } refused[] = {
        {"0", "Invalid data: Invalid amount of gold."},
        {"", "Invalid data: Invalid amount of gold."},
        {"101", "Not enough gold: You don't have that much gold."},
        // 13 digits, which would wrap to 50 in 32 bits.
        {"4294967296050", "Not enough gold: You don't have that much gold."},
    };
    Press("Click here");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Typed);
        Submit({c.Typed});
        EXPECT_EQ(TakeNotice(), c.Notice);
    }
    EXPECT_TRUE(AllSent<C::GuildDeposit>().empty());
    // Exactly the amount held is accepted; the form closes and the amount is sent.
    Submit({"100"});
    const auto sent = AllSent<C::GuildDeposit>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Amount, 100u);
    EXPECT_EQ(guild::GuildInputBox(), nullptr);
    delete w;
}

// ---- Results and requests outside the window ------------------------------------------------------

TEST_F(GuildTest, JoinAndRegistrationResultsShowTheirNotices) {
    // Join results 0 to 5 each have a notice, while 6 shows none.
    const std::vector<std::string> joins = {
        "Joined guild: You have been accepted into the guild.",
        "Joining guild failed: Your join request has been refused.",
        "Guild doesn't exist: The guild you specified doesn't exist.",
        "Recruiter doesn't exist: The name you specified is not a recruiter\nof the guild.",
        "Recruiter not present: The recruiter you specified is not present.",
        "Not enough gold: The guild is too poor to recruit you.",
        "",
    };
    for (size_t code = 0; code < joins.size(); ++code) {
        Get(Server::GuildJoinResult{static_cast<uint32_t>(code)});
        EXPECT_EQ(TakeNotice(), joins[code]) << code;
    }
    // Registration results 0 and 8 show nothing, while 1 to 7 each explain why the guild was not
    // created.
    const std::vector<std::string> registrations = {
        "",
        "Guild not created: You need a party of at least 7 players.",
        "Guild not created: All party members have to be guildless.",
        "Guild not created: Invalid tag or guild name.",
        "Guild not created: Guild name is already in use.",
        "Guild not created: Guild tag is already in use.",
        "Guild not created: You do not have enough gold.",
        "Guild not created: All party members need to be present.",
        "",
    };
    for (size_t code = 0; code < registrations.size(); ++code) {
        Get(Server::GuildRegistrationResult{static_cast<uint32_t>(code)});
        EXPECT_EQ(TakeNotice(), registrations[code]) << code;
    }
}

TEST_F(GuildTest, AJoinRequestAsksTheRecruiterAndBothAnswersSend44) {
    // rank   prompt's text                                                       answer
    const struct {
        int Rank;
        bool Yes;
        const char* Text;
    } cases[] = {
        {6, true, "Bobby wants to join your guild. You will be\ncharged 1k. Do you accept?"},
        {2, false, "Bobby wants to join your guild. 1k will be\ntaken from the guild bank. Do you accept?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rank);
        Become({true, c.Rank});
        Server.Received.clear();
        Get(Server::GuildJoinRequest{"Bobby"});
        auto* prompt = Modal<Tarn_PromptWindow>();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->CaptionLabel->Text, "Guild join request");
        std::string text;
        for (int i = 0; i < prompt->LineCount; ++i)
            text += (i ? "\n" : "") + prompt->TextLines[static_cast<size_t>(i)]->Text;
        EXPECT_EQ(text, c.Text);
        ClickOn(c.Yes ? prompt->YesButton : prompt->NoButton);
        Settle();
        const auto sent = AllSent<C::GuildJoinAnswer>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Accept, c.Yes);
        EXPECT_EQ(sent[0].Applicant, "Bobby");
    }
    // Outside a guild nobody can be recruited: no prompt.
    Become({false, 0});
    Get(Server::GuildJoinRequest{"Bobby"});
    EXPECT_EQ(Modal<Tarn_PromptWindow>(), nullptr);
}

// ---- Golden frames -------------------------------------------------------------------------------

TEST_F(GuildTest, TheOwnersMainMenuAndTheRegisterPageAsAPlayerSeesThem) {
    Tarn_NPC_InteractionWindow* w = Open();
    ASSERT_TRUE(w);
    // The main menu as the rank-0 owner sees it, then the register page shown in the same window.
    EXPECT_TRUE(golden::MatchesGolden(Frame(w), "guild-master-menu", "guild"));
    ShowGuildMenuForTest(TGuildMenu::RegisterPage);
    EXPECT_TRUE(golden::MatchesGolden(Frame(w), "guild-register-page", "guild"));
    delete w;
}

}  // namespace
