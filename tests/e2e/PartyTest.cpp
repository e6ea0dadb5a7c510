// Two players form a party against the real server: Hana invites Ivor from the player menu, he
// accepts in the prompt, and both panels show the two of them with Hana as leader; party chat
// reaches the other member; when Ivor leaves the world, the party of one that is left ends and
// Hana's panel empties.

#include <string>

#include "E2eFixture.h"
#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/party/Party.h"
#include "client/features/playermenu/PlayerMenu.h"
#include "client/hud/GameScreenParts.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "library/TSprite.h"

namespace E2e {
namespace {

// Both accounts use the same password; each character is created under its account's name and is
// listed with a capital first letter, which is why the steps look for "Ivor" and "Hana".
const TAccount kHana{"hana", "secret42"}, kIvor{"ivor", "secret42"};

// Appends the steps for account creation, character creation and entry into the world, in that
// order, so any step a scenario pushes afterwards runs only once the player stands in the world;
// RealTime is set before any step runs.
void NewPlayer(TPlayer& p, TSteps& steps, TReport& report, Platform::THeadlessPlatform& host, const TAccount& account) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, account.Name);
    EnterWithFirstSlot(p, steps, report, host);
}

// Maps another character's tile to the screen point at the middle of that tile, relative to the
// main character. For Ivor one tile east (dx 1, dy 0) it gives (288, 208); the main character's
// own tile gives (320, 192).
std::pair<int, int> TilePoint(const Tarn_PC& pc) {
    const int dx = pc.Pos.X - MainChar->Pos.X, dy = pc.Pos.Y - MainChar->Pos.Y;
    return {288 + 32 * (dy - dx) + 32, 176 + 16 * (dx + dy) + 16};
}

/// The panel's shown rows: "Name:L" for the leader's symbol, "Name:M" for a member's.
std::string PanelRows() {
    std::string rows;
    for (const party::Tarn_PartyMemberControl* row : party::PartyPanel.Rows) {
        // Null rows, hidden rows and rows without a member are skipped, so an empty panel yields
        // an empty string.
        if (!row || !row->Visible || !row->Member) continue;
        // The leader is told apart only by the bitmap the symbol shows: the first entry of Symbols
        // means leader, any other means member.
        const bool leader = row->Symbol->Sprite->SBitmap == row->Symbols[0];
        rows += (rows.empty() ? "" : " ") + row->Member->Name + (leader ? ":L" : ":M");
    }
    return rows;
}

template <typename W>
W* OpenWindowOf() {
    // Walks the open controls from the first node and stops at the end or at a node with no item;
    // the first control of type W wins, and nullptr means none is open.
    for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
        if (auto* w = dynamic_cast<W*>(n->Item)) return w;
    return nullptr;
}

bool HasLine(const Tarn_ChatList* list, const std::string& line) {
    if (!list) return false;
    // Only a whole-line match counts; a line that merely contains the text does not.
    for (auto* n = list->Lines.FirstNode(); n; n = n->Next)
        if (n->Item->Text == line) return true;
    return false;
}

TScenario HanaInvites() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kHana);
        // Pointing first lets the hover select his tile, and the next step right-clicks only once
        // MapSelX and MapSelY name that tile, so the menu opens on him. The 60 seconds cover
        // Ivor's own way into the world.
        steps.push_back({"Ivor in view", [] { return Arrived() && InView("Ivor"); },
                         [&p] {
                             const auto [x, y] = TilePoint(*InView("Ivor"));
                             p.PointAt(x, y);
                         },
                         std::chrono::seconds(60)});
        steps.push_back({"his tile under the pointer",
                         [] {
                             const Tarn_PC* ivor = InView("Ivor");
                             return ivor && MapSelX == ivor->Pos.X && MapSelY == ivor->Pos.Y;
                         },
                         [&p] {
                             const auto [x, y] = TilePoint(*InView("Ivor"));
                             p.RightClickAt(x, y);
                         }});
        steps.push_back({"the player menu on Ivor",
                         [] { return playermenu::PlayerMenu && playermenu::PlayerMenu->Name == "Ivor"; },
                         [&p] { p.Click(playermenu::PlayerMenu->Buttons[playermenu::kInviteToParty]); }});
        // A space appears in the rows only after a second row was appended, so this holds once
        // both members are shown, given names without spaces.
        steps.push_back({"two rows on the party panel",
                         [] { return party::CurrentParty && PanelRows().find(' ') != std::string::npos; },
                         [&report] {
                             report["rows"] = PanelRows();
                             report["count"] = GameScreen.PartyCountLabel->Text;
                         }});
        // Ivor submits "'hello party" and this waits for "Ivor  hello party": the leading
        // apostrophe is not part of the shown line, and the sender's name comes first, followed by
        // two spaces.
        steps.push_back({"Ivor's party line", [] { return HasLine(ChatArea.Local, "Ivor  hello party"); },
                         [] { SubmitChatText("'see you"); }});
        // This holds only after Ivor's run has ended, and his run ends only after he has read
        // Hana's "see you", so the order of the two scenarios' chat lines decides when the party
        // breaks up.
        steps.push_back({"the party ended with Ivor gone", [] { return !party::CurrentParty; },
                         [&report] {
                             report["after"] = PanelRows();
                             report["countafter"] = GameScreen.PartyCountLabel->Text;
                         },
                         std::chrono::seconds(60)});
        return steps;
    };
}

TScenario IvorAcceptsAndLeaves() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kIvor);
        // The invitation arrives as a prompt window; its caption and first text line are reported
        // before he answers yes. The 60 seconds cover Hana's steps up to the invitation.
        steps.push_back({"the party request", [] { return OpenWindowOf<Tarn_PromptWindow>() != nullptr; },
                         [&p, &report] {
                             Tarn_PromptWindow* prompt = OpenWindowOf<Tarn_PromptWindow>();
                             report["prompt"] = prompt->CaptionLabel->Text + "|" + prompt->TextLines[0]->Text;
                             p.Click(prompt->YesButton);
                         },
                         std::chrono::seconds(60)});
        steps.push_back({"two rows on the party panel",
                         [] { return party::CurrentParty && PanelRows().find(' ') != std::string::npos; },
                         [&report] {
                             report["rows"] = PanelRows();
                             SubmitChatText("'hello party");
                         }});
        // He leaves the world when his run ends, after Hana's answer.
        steps.push_back({"Hana's party line", [] { return HasLine(ChatArea.Local, "Hana  see you"); }, [] {}});
        return steps;
    };
}

using PartyPlayThrough = E2eFixture;

TEST_P(PartyPlayThrough, AnInvitationFormsThePartyItsChatReachesTheOtherAndLeavingEndsIt) {
    const auto [hana, ivor] = PlayTogether(HanaInvites(), IvorAcceptsAndLeaves(), "ivor");
    ASSERT_TRUE(Completed(hana));
    ASSERT_TRUE(Completed(ivor));
    EXPECT_EQ(ivor.at("prompt"), "Party request|Hana invited you to join his/her party.");
    EXPECT_EQ(hana.at("rows"), "Hana:L Ivor:M");
    EXPECT_EQ(ivor.at("rows"), "Hana:L Ivor:M");
    EXPECT_EQ(hana.at("count"), "2");
    // An empty row string and a count of "0" show that a party left with one member does not
    // survive Ivor's leaving.
    EXPECT_EQ(hana.at("after"), "");
    EXPECT_EQ(hana.at("countafter"), "0");
    // Parties live in memory only: both characters are stored, and nothing of the party is.
    EXPECT_EQ(Query("SELECT name FROM characters ORDER BY name"), (std::vector<std::string>{"Hana", "Ivor"}));
}

E2E_ON_BOTH_ENGINES(PartyPlayThrough);

}  // namespace
}  // namespace E2e
