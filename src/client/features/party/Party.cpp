/*
 * Tracks the party the player is in from server messages and shows its members on the party
 * panel's seven rows. Join and leave messages edit CurrentParty, make its first member the leader
 * again and refresh the rows; health arrives as a list matched to members by position. The rows
 * are built with the game screen, and the screen's party scroll bar, built after them, is hooked
 * to the refresh on every entry into the game. Invitations become yes/no prompts and refusal codes
 * become warnings on the information bar.
 */
#include "client/features/party/Party.h"

#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"

#include <algorithm>

namespace party {

// Empty while the player is in no party.
std::optional<Tarn_Party> CurrentParty;
TPartyPanel PartyPanel;

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

constexpr int kRowDx = 10, kRowDy = 22, kRowPitch = 13;
constexpr int kInformationPasses = 160;
// Sound numbers handed to PlayInterfaceSound when the player joins and when anyone leaves.
constexpr int kJoinedSound = 17, kLeftSound = 16;

Tarn_PartyMember MemberOf(const S::PartyMember& m) {
    // Everyone starts as a plain member; MarkLeader sets the roles afterwards.
    return {m.Name, m.Level, m.Id, Tarn_PartyMember::kMember, m.Health};
}

/// The first member leads.
void MarkLeader(Tarn_Party& party) {
    // All roles are rewritten on each call: members A, B, C with A leaving leaves B as leader.
    for (size_t i = 0; i < party.Members.size(); ++i)
        party.Members[i].Role = i == 0 ? Tarn_PartyMember::kLeader : Tarn_PartyMember::kMember;
}

void Inform(const std::string& text) { ShowInformation(text, kInformationPasses); }

void Remove(uint32_t id) {
    // Checked again at the moment of the press, against the party as it is then.
    if (!RemoveEnabled(CurrentParty, id)) return;
    SendToServer(C::PartyRemove{id});
}

void BuildPartyRows(Tarn_Control* panel) {
    const double px = panel->X(), py = panel->Y();
    for (size_t i = 0; i < PartyPanel.Rows.size(); ++i) {
        auto* row = PartyPanel.Rows[i] =
            new Tarn_PartyMemberControl(px + kRowDx, py + kRowDy + kRowPitch * static_cast<int>(i), Remove);
        row->SetParent(panel);
        // Hidden until RefreshPartyPanel gives them members.
        row->Hide();
    }
}

/// The game screen builds the bar after the rows, with a change that does nothing: the rows
/// follow it from the first entering on.
void HookScrollBar() {
    // Replaced on each entry into the game, since the bar is built without a useful change.
    if (GameScreen.PartyScrollBar) GameScreen.PartyScrollBar->OnChange = [](Tarn_ScrollBar*) { RefreshPartyPanel(); };
    RefreshPartyPanel();
}

void DiscardParty() {
    // Leaving the game empties the party and the rows.
    CurrentParty.reset();
    RefreshPartyPanel();
}

}  // namespace

Tarn_PartyMember* Tarn_Party::Find(uint32_t id) {
    auto it = std::find_if(Members.begin(), Members.end(), [id](const Tarn_PartyMember& m) { return m.Id == id; });
    // The pointer goes stale once Members grows or shrinks.
    return it == Members.end() ? nullptr : &*it;
}

bool RemoveEnabled(const std::optional<Tarn_Party>& party, uint32_t id) {
    // A negative OwnId means the player's own id is not known.
    if (!party || party->OwnId < 0) return false;
    const bool member = std::any_of(party->Members.begin(), party->Members.end(),
                                    [&](const Tarn_PartyMember& m) { return m.Id == party->OwnId; });
    if (!member) return false;
    // When Leads() is true any member may be removed; otherwise only the player himself.
    return party->Leads() || id == party->OwnId;
}

void RefreshPartyPanel() {
    const size_t count = CurrentParty ? CurrentParty->Members.size() : 0;
    if (Tarn_ScrollBar* bar = GameScreen.PartyScrollBar) {
        // 10 members give a maximum of 3; 7 or fewer give 0.
        bar->Max = std::max(static_cast<int>(count) - TPartyPanel::kRows, 0);
        if (bar->Position > bar->Max) {
            bar->SetPosition(bar->Max);
            return;  // the bar's change refreshes again
        }
    }
    const size_t first =
        GameScreen.PartyScrollBar ? static_cast<size_t>(std::max(GameScreen.PartyScrollBar->Position, 0)) : 0;
    for (size_t i = 0; i < PartyPanel.Rows.size(); ++i) {
        Tarn_PartyMemberControl* row = PartyPanel.Rows[i];
        if (!row) continue;
        const Tarn_PartyMember* member =
            CurrentParty && first + i < count ? &CurrentParty->Members[first + i] : nullptr;
        row->ShowMember(member, member && RemoveEnabled(CurrentParty, member->Id));
    }
    // The label shows the whole party size, not the rows shown.
    if (GameScreen.PartyCountLabel) GameScreen.PartyCountLabel->Text = std::to_string(count);
    RequestRedraw();
}

std::string RefusalText(uint32_t reason) {
    static constexpr const char* kTexts[] = {"[Warning] This player is currently trading",
                                             "[Warning] This player already joined another party",
                                             "[Warning] You're already in a party",
                                             "[Warning] Party has reached its member limit",
                                             "[Warning] You can't join this party",
                                             "[Warning] This player can't join your party",
                                             "[Warning] You can't invite players to this party",
                                             "[Warning] This player can't accept players into the party"};
    // Codes 0..7 pick a text; code 8 or above gives an empty string.
    return reason < std::size(kTexts) ? kTexts[reason] : "";
}

void HandleRefused(const S::PartyRequestRefused& message) {
    const std::string text = RefusalText(message.Code);
    // Unknown codes show nothing.
    if (!text.empty()) Inform(text);
}

void HandleRequest(const S::PartyRequest& message) {
    const bool invite = message.Kind == Protocol::PartyRequestKind::Invite;
    const std::string name = message.Name;
    const std::string text = name + (invite ? " invited you to join his/her party.\nDo you accept?"
                                            : " wants to join your party.\nDo you accept?");
    // The answer comes later, so the callback keeps its own copies of the name and the request
    // kind.
    auto* prompt =
        new Tarn_PromptWindow(text, "Party request", [name, kind = message.Kind](Tarn_PromptWindow*, bool yes) {
            // Declining sends nothing: the request runs out on the server.
            if (yes) SendToServer(C::PartyRequestAccepted{kind, name});
        });
    TGameWindowKind kind;
    // The prompt goes away if the connection is lost.
    kind.ClosesOnLostConnection = true;
    JoinGameWindows(prompt, std::move(kind));
}

void HandleJoinedParty(const S::JoinedParty& message) {
    // Built from scratch: any party held before is replaced whole.
    Tarn_Party party;
    party.OwnId = message.OwnId;
    for (const S::PartyMember& m : message.Members) party.Members.push_back(MemberOf(m));
    MarkLeader(party);
    CurrentParty = std::move(party);
    Inform("[Information] You joined a party");
    RefreshPartyPanel();
}

void HandleMemberJoined(const S::PartyMemberJoined& message) {
    // A join without a known party starts an empty one with default fields, to which the newcomer
    // is added.
    if (!CurrentParty) CurrentParty.emplace();
    CurrentParty->Members.push_back(MemberOf(message.Member));
    MarkLeader(*CurrentParty);
    // Only the player's own joining plays the sound.
    if (message.Member.Id == CurrentParty->OwnId) {
        Inform("[Information] You joined a party");
        PlayInterfaceSound(kJoinedSound);
    } else {
        Inform("[Information] " + message.Member.Name + " joined the party");
    }
    RefreshPartyPanel();
}

void HandleMemberLeft(const S::PartyMemberLeft& message) {
    Tarn_PartyMember* member = CurrentParty ? CurrentParty->Find(message.MemberId) : nullptr;
    if (!member) {
        Log("party: member %u left a party that does not hold him (APM!=NULL); ignored", message.MemberId);
        return;
    }
    // Copied first: erase_if below leaves member pointing at moved or removed storage.
    const std::string name = member->Name;
    std::erase_if(CurrentParty->Members, [&](const Tarn_PartyMember& m) { return m.Id == message.MemberId; });
    MarkLeader(*CurrentParty);
    if (message.MemberId == CurrentParty->OwnId) {
        Inform("[Information] You left the party");
        // Roles are marked before this, but the party is then dropped.
        CurrentParty.reset();
    } else {
        Inform("[Information] " + name + " left the party");
    }
    PlayInterfaceSound(kLeftSound);
    RefreshPartyPanel();
}

void HandleHealth(const S::PartyHealth& message) {
    if (!CurrentParty) {
        Log("party: health without a party (CurrentParty!=NULL); ignored");
        return;
    }
    // Matched by position: 3 health values for 2 members update those 2; extra entries on either
    // side are ignored.
    for (size_t i = 0; i < message.Health.size() && i < CurrentParty->Members.size(); ++i)
        CurrentParty->Members[i].Health = message.Health[i];
    // Only a redraw: the rows and the count are not rebuilt.
    RequestRedraw();
}

void RegisterParty() {
    OnServer<S::PartyRequestRefused>(HandleRefused);
    OnServer<S::PartyRequest>(HandleRequest);
    OnServer<S::JoinedParty>(HandleJoinedParty);
    OnServer<S::PartyMemberJoined>(HandleMemberJoined);
    OnServer<S::PartyMemberLeft>(HandleMemberLeft);
    OnServer<S::PartyHealth>(
        [] { return S::PartySize{CurrentParty ? static_cast<uint32_t>(CurrentParty->Members.size()) : 0u}; },
        std::function<void(const S::PartyHealth&)>(HandleHealth));
    RegisterGameScreenBuilder(TGameScreenStep::PartyPanel, BuildPartyRows);
    // Runs on every entry into the game, after the game screen has built the bar.
    GameEntered.Subscribe([](const auto&) { HookScrollBar(); });
    GameLeft.Subscribe(DiscardParty);
}

void ResetParty() {
    CurrentParty.reset();
    // Back to no party and null row pointers.
    PartyPanel = {};
}

const TClientModule PartyFeature{"party", RegisterParty, ResetParty};

}  // namespace party
