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

constexpr uint32_t kReference = 321;
constexpr int kGold = 0;

struct TGuildEntry {
    bool Member = true;
    int Rank = 0;
};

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
        if (!entry.Member) enter.GuildName = enter.RankName = enter.GuildTag = "";
        enter.Inventory = {{kGold, 100, 1}};
        Enter(enter, false, {});
        if (HasFatalFailure()) return;
        Settle();
        Server.Received.clear();
    }
    template <typename M>
    void Get(const M& m) {
        Server.Send(m);
        Settle();
    }
    Tarn_NPC_InteractionWindow* Open() {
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
        Tarn_NPC_InteractionWindow* w = guild::GuildMasterWindow();
        ASSERT_TRUE(w);
        const std::vector<std::string> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].rfind(start, 0) != 0) continue;
            const int row = static_cast<int>(i);
            w->ScrollBar->Position = std::max(0, row - w->RowsPerPage() + 1);
            w->Layout();
            const Tarn_Interaction_MenuPoint* p = w->Points->Items(row);
            Click(static_cast<int>(p->X()) + 100, static_cast<int>(p->Y()) + 8);
            FlushMouse();
            Settle();
            return;
        }
        FAIL() << "no entry " << start;
    }
    /// Fills the open box's rows and presses OK.
    void Submit(const std::vector<std::string>& texts) {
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
        for (size_t i = 0; i < texts.size(); ++i) edits[i]->Text = texts[i];
        ClickOn(ok);
        Settle();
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
    template <typename T>
    static T* Modal() {
        return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
    }
    void Become(TGuildEntry entry) {
        using Change = Server::GuildStateChange;
        if (entry.Member)
            Get(Server::GuildStateChanged{Change::Joined, "Wardens", "WRD", static_cast<uint8_t>(entry.Rank), "Rank"});
        else
            Get(Server::GuildStateChanged{Change::Left, "", "", 0, ""});
    }
    static std::string GuildRow() {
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

}  // namespace
