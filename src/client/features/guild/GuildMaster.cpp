/*
 * Runs the guild master's NPC window: its menus, the pages behind them and the requests those
 * pages send. OpenGuildMaster creates the window kept in Window, and ShowGuildMenu swaps its menu
 * for a TGuildMenu, recording it in Shown. Symbol menus lead to pages whose last line opens an
 * input box through AskText or AskForm. The box's OK checks the typed text locally, then sends a
 * message; lookups and management actions also install a modal handler through Await until the
 * matching answer comes. Only one box, kept in Box, is open at a time, and FollowGuildState
 * redraws the symbol menus when the guild state changes.
 */
#include "client/features/guild/GuildMaster.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/graphics/Graphics.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "protocol/guild_messages.h"
#include "rules/Guilds.h"

namespace guild {

namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;
using Protocol::GuildManagementAction;

// The inventory item that Inventory.Holds is asked about before a deposit is sent.
constexpr int kGold = 0;
// Names and recruiters are letters only; digits and other characters never reach the edit.
constexpr uint8_t kLetters = kFilterLower | kFilterUpper;
/// A tag's edit lets digits through, so that the check can tell the player what is wrong.
constexpr uint8_t kTagFilter = kLetters | kFilterDigits;
// These Rules limits become the edits' maximum lengths; a limit above 20 also makes the edit
// scroll.
constexpr int kTagLength = static_cast<int>(Rules::kMaxGuildTag);
constexpr int kNameLength = static_cast<int>(Rules::kMaxMemberName);
constexpr int kGuildNameLength = static_cast<int>(Rules::kMaxGuildName);
constexpr int kDescriptionLength = static_cast<int>(Rules::kMaxGuildDescription);
/// A rank name travels in 5 bits of length.
constexpr int kRankNameLength = 31;
/// Long enough for any amount a player types; ParseTypedAmount saturates what does not fit.
constexpr int kAmountLength = 13;
// Enough for every typed rank up to "12".
constexpr int kRankNumberLength = 2;

// Window is the guild master window and Box the one open input box. CloseBox and CloseWindow
// delete what they hold and then Forget it, so the kept pointers never outlive their controls.
TKeptControl<Tarn_NPC_InteractionWindow> Window;
TKeptControl<Tarn_Dialog> Box;
// The menu last set by ShowGuildMenu; it is reported only while a window exists, and
// ForgetGuildMaster resets it to Main.
TGuildMenu Shown = TGuildMenu::Main;

// Safe to call with no box open: the deletion is skipped and Forget still runs.
void CloseBox() {
    if (Tarn_Dialog* box = Box.Get()) delete box;
    Box.Forget();
}

// The box goes first, because AskText's boxes are created with the window as their parent.
void CloseWindow() {
    CloseBox();
    if (Tarn_NPC_InteractionWindow* window = Window.Get()) delete window;
    Window.Forget();
}

// Closing any previous box first keeps at most one in Box. The box holds input, blocks tab and
// goes when the connection is lost.
void JoinAsBox(Tarn_Dialog* box) {
    CloseBox();
    Box.Keep(box);
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.ClosesOnLostConnection = true;
    JoinGameWindows(box, std::move(kind));
}

/// One edit's text is asked for; OK hands it to onOK.
void AskText(const std::string& title, const std::string& prompt, uint8_t filter, int length,
             std::function<void(const std::string&)> onOK) {
    // The OK callback receives the button, not the box, so the box is reached through the button's
    // parents.
    auto* box = new Tarn_InputBox(
        title, prompt,
        [onOK = std::move(onOK)](Tarn_Button* ok) {
            auto* self = static_cast<Tarn_InputBox*>(ok->Parent->Parent);
            // Running onOK through a copy keeps the function alive even if act deletes the box,
            // and with it this lambda and its captured onOK.
            const std::function<void(const std::string&)> act = onOK;  // act may close the box
            act(self->Edit->Text);
        },
        Window.Get(), filter, length);
    // Only edits longer than 20 characters scroll; shorter ones fit their field.
    box->Edit->Scrolling = length > 20;
    JoinAsBox(box);
}

// One form row: the label shown beside the edit, the characters its filter lets through and its
// maximum length.
struct TFormRow {
    std::string Label;
    uint8_t Filter;
    int Length;
};

/// A form of several rows; OK hands their texts to onOK.
void AskForm(const std::string& caption, const std::string& text, const std::vector<TFormRow>& rows,
             std::function<void(const std::vector<std::string>&)> onOK) {
    std::vector<std::string> labels;
    for (const TFormRow& row : rows) labels.push_back(row.Label);
    // Unlike AskText, the form is created with no parent window.
    auto* box = new Tarn_MultipleInputBox(
        caption, text, labels,
        [onOK = std::move(onOK)](Tarn_Button* ok) {
            auto* self = static_cast<Tarn_MultipleInputBox*>(ok->Parent->Parent);
            std::vector<std::string> texts;
            for (const Tarn_Edit* edit : self->Edits) texts.push_back(edit->Text);
            // Copied for the same reason as in AskText: act may close the form that owns this
            // lambda.
            const std::function<void(const std::vector<std::string>&)> act = onOK;
            act(texts);
        },
        0);
    // Rows and Edits match index by index, as the labels were built in row order. The callback's
    // texts are therefore in row order too, so texts[0] is always the first row.
    for (size_t i = 0; i < rows.size(); ++i) {
        box->Edits[i]->Filter = rows[i].Filter;
        box->Edits[i]->MaxLength = rows[i].Length;
        box->Edits[i]->Scrolling = rows[i].Length > 20;
    }
    JoinAsBox(box);
}

/// Waits for the answer of type M that `matches` takes, blocking the interface meanwhile. A body
/// M refuses ends the wait too (one stderr line): a broken answer must not leave the player
/// stuck. A lost connection ends it and closes the box.
template <typename M>
void Await(std::function<bool(const M&)> matches, std::function<void(const M&)> answer) {
    // The handler sees every server message until it deletes itself, so each exit path deletes
    // caller.
    auto* handler = new Tarn_ModalHandler(
        [matches = std::move(matches), answer = std::move(answer)](Tarn_ModalHandler* caller, ServerMessage& message) {
            // On a lost connection answer is never called: the handler goes and the box is closed.
            if (message.Type == Protocol::TypeByte(Protocol::ServerType::LostConnection)) {
                delete caller;
                CloseBox();
                return;
            }
            // Messages of other types pass on untouched, and the handler keeps waiting.
            if (message.Type != Protocol::TypeByte(M::kType)) return;
            // The body is read from its start.
            message.Body->Seek(0);
            M body;
            // A body that does not read ends the wait without calling answer; the box stays open.
            if (!Protocol::ReadMessage(body, *message.Body)) {
                LogRefusedBody(message);
                delete caller;
                return;
            }
            // A well-formed answer that matches refuses, such as a 66 for another action, leaves
            // the wait running.
            if (!matches(body)) return;
            // Copied before the deletion, because handle must still run after the lambda that owns
            // answer is destroyed.
            const std::function<void(const M&)> handle = answer;  // deleting the caller destroys this callback
            delete caller;
            handle(body);
        });
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = true;
    // The handler is closed like a game window by deleting it, and takes the focus so it receives
    // the messages.
    JoinGameWindows(handler, std::move(kind), [handler] { delete handler; });
    handler->SetFocus();
}

// ---- Checks that tell the player what is wrong ---------------------------------------------------

/// The tag as it is sent, or none after the notice saying why not.
std::optional<std::string> CheckedTag(const std::string& typed) {
    // The tag is upper-cased before the check, so a lower-case tag passes and is sent upper-cased.
    const std::string tag = Rules::UpperTag(typed);
    switch (Rules::CheckGuildTag(tag)) {
        case Rules::TTagCheck::Valid: return tag;
        case Rules::TTagCheck::WrongLength:
            ShowNotice("A guild tag must consist of\n2 or 3 characters.", "Invalid guild tag");
            return std::nullopt;
        case Rules::TTagCheck::NotLetters:
            ShowNotice("A guild tag may not contain\nany special characters.", "Invalid guild tag");
            return std::nullopt;
    }
    // Reached only for a check result outside the three listed.
    return std::nullopt;
}

// Shows its own notice on failure, so callers just return.
bool CheckedMemberName(const std::string& name) {
    if (Rules::IsValidMemberName(name)) return true;
    ShowNotice("Invalid character name.", "Invalid name");
    return false;
}

int OwnRank() { return CharacterState.GuildRank; }

// ---- Requests ------------------------------------------------------------------------------------

void LookUp(uint8_t mode, const std::string& typed) {
    const std::optional<std::string> tag = CheckedTag(typed);
    if (!tag) return;
    SendToServer(C::GuildLookup{mode, *tag});
    // Any lookup result ends the wait; only one lookup is sent at a time, since the modal handler
    // holds input.
    Await<S::GuildLookupResult>([](const S::GuildLookupResult&) { return true; },
                                [](const S::GuildLookupResult& m) {
                                    switch (m.Result) {
                                        case S::GuildLookupOutcome::Found: {
                                            // Only a found guild closes the box; its lines replace
                                            // the window's menu.
                                            CloseBox();
                                            Tarn_NPC_InteractionWindow* window = Window.Get();
                                            // The window may have closed while the answer was
                                            // awaited.
                                            if (!window) return;
                                            auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
                                            for (const std::string& line : m.Lines) AppendTextRows(*points, line);
                                            window->SetMenu(points, true);
                                            window->ShowTwoButtons();
                                            // Recorded so ShowGuildMenu(LookupLines) leaves these
                                            // lines in place and FollowGuildState does not redraw
                                            // over them.
                                            Shown = TGuildMenu::LookupLines;
                                            return;
                                        }
                                        case S::GuildLookupOutcome::NoSuchGuild:
                                            ShowNotice("This guild does not exist.", "Guild doesn't exist");
                                            return;
                                        case S::GuildLookupOutcome::NotPermitted:
                                            ShowNotice("You don't have permission to view\nany details of this guild.",
                                                       "Not permitted");
                                            return;
                                        case S::GuildLookupOutcome::Refused:
                                            ShowNotice("You can't view the details of this guild.", "Not permitted");
                                            return;
                                    }
                                    // Reached for result values outside the four cases; nothing is
                                    // shown to the player.
                                    Log("guild: lookup result %u has no text", static_cast<unsigned>(m.Result));
                                });
}

// The same box serves both lookups; only the prompt and the mode sent differ.
void AskLookup(uint8_t mode) {
    AskText("Enter the guild tag",
            mode == C::GuildLookup::kDetails ? "to view the guild details:" : "to view the guild members:", kTagFilter,
            kTagLength, [mode](const std::string& text) { LookUp(mode, text); });
}

// The join's result is not awaited here: as 67 it reaches the player wherever he is.
void AskJoin() {
    AskForm("Join a guild", "Enter the name of the player who will recruit you:",
            {{"Guild tag:", kTagFilter, kTagLength}, {"Recruiter:", kLetters, kNameLength}},
            [](const std::vector<std::string>& texts) {
                const std::optional<std::string> tag = CheckedTag(texts[0]);
                // The tag's notice comes first; the recruiter's name is checked only when the tag
                // passes.
                if (!tag || !CheckedMemberName(texts[1])) return;
                C::GuildMembership m;
                m.Action = Protocol::GuildMembershipAction::Join;
                m.Tag = *tag;
                m.Recruiter = texts[1];
                SendToServer(m);
                CloseBox();
                // After sending, the window returns to its main menu.
                ShowGuildMenu(TGuildMenu::Main);
            });
}

// Sent straight from the page's acting line, with no prompt and no awaited answer.
void Leave() {
    C::GuildMembership m;
    m.Action = Protocol::GuildMembershipAction::Leave;
    SendToServer(m);
}

// The description is sent unchecked; only the tag and the name are checked here. A refusal comes
// back as 120.
void AskRegister() {
    AskForm("Create a guild", "Please fill out the following form:",
            {{"Guild tag:", kTagFilter, kTagLength},
             {"Guild name:", kDefaultFilter, kGuildNameLength},
             {"Description:", kFilterAll, kDescriptionLength}},
            [](const std::vector<std::string>& texts) {
                const std::optional<std::string> tag = CheckedTag(texts[0]);
                if (!tag) return;
                if (!Rules::IsValidGuildName(texts[1])) {
                    ShowNotice("A guild name must contain of\n5-25 characters.", "Invalid name");
                    return;
                }
                C::GuildMembership m;
                m.Action = Protocol::GuildMembershipAction::Register;
                m.Tag = *tag;
                m.GuildName = texts[1];
                m.Description = texts[2];
                SendToServer(m);
                CloseBox();
            });
}

/// What a management action's refusals say (66 with a result other than 0), by result code.
struct TRefusal {
    // Result is the code in the 66; Caption and Text are the notice shown for it.
    uint8_t Result;
    const char* Caption;
    const char* Text;
};

void ShowRefusal(GuildManagementAction action, uint8_t result) {
    // Codes mean different things for different actions: 2 is a forbidden rank for AssignRank but
    // a failed removal for RemoveMember.
    static const std::vector<std::pair<GuildManagementAction, TRefusal>> kRefusals = {
        {GuildManagementAction::AssignRank,
         {1, "Permission denied", "Your rank doesn't allow you to\nchange the rank of this member."}},
        {GuildManagementAction::AssignRank,
         {2, "Permission denied", "Your rank doesn't allow you to\ngive someone this rank."}},
        {GuildManagementAction::AssignRank, {3, "Operation failed", "You can't change the rank of this member."}},
        {GuildManagementAction::AssignRank, {4, "Character not found", "That player is not a member of this guild."}},
        {GuildManagementAction::RemoveMember,
         {1, "Permission denied", "Your rank doesn't allow you to\nremove this member."}},
        {GuildManagementAction::RemoveMember, {2, "Operation failed", "You can't remove this member."}},
        {GuildManagementAction::RemoveMember, {3, "Character not found", "That player is not a member of this guild."}},
    };
    // These three actions show one notice for any nonzero result.
    switch (action) {
        case GuildManagementAction::SetDescription:
            ShowNotice("You can't change the guild description.", "Operation failed");
            return;
        case GuildManagementAction::RenameRanks:
            ShowNotice("You can't change the member rankings.", "Operation failed");
            return;
        case GuildManagementAction::Disband: ShowNotice("You can't disband the guild.", "Operation failed"); return;
        default: break;
    }
    // The first entry matching both the action and the code wins.
    for (const auto& [a, refusal] : kRefusals) {
        if (a != action || refusal.Result != result) continue;
        ShowNotice(refusal.Text, refusal.Caption);
        return;
    }
    // An unmatched code shows the player nothing; the box stays open.
    Log("guild: management result %u of action %u has no text", static_cast<unsigned>(result),
        static_cast<unsigned>(action));
}

/// Sends a 42 and waits for the 66 of the same action.
void Manage(const C::GuildManagement& request) {
    // The action is captured so that only a 66 for this action ends the wait.
    const GuildManagementAction action = request.Action;
    SendToServer(request);
    Await<S::GuildManagementResult>([action](const S::GuildManagementResult& m) { return m.Action == action; },
                                    [action](const S::GuildManagementResult& m) {
                                        // A refusal keeps the box open, so the player can change
                                        // the text and try again.
                                        if (m.Result != 0) {
                                            ShowRefusal(action, m.Result);
                                            return;
                                        }
                                        // A disbanded guild closes the whole window, not just the
                                        // box.
                                        if (action == GuildManagementAction::Disband) {
                                            CloseWindow();
                                            return;
                                        }
                                        // Other successes close the box and rebuild the management
                                        // menu for the current rank.
                                        CloseBox();
                                        ShowGuildMenu(TGuildMenu::Management);
                                    });
}

void AskDescription() {
    // The prompt's second line is empty; the title holds the whole question.
    AskText("Enter the new guild description:", "", kFilterAll, kDescriptionLength, [](const std::string& text) {
        if (!Rules::IsValidGuildDescription(text)) {
            ShowNotice("The length of the description must\nbe between 3 and 250 characters.", "Invalid description");
            return;
        }
        C::GuildManagement m;
        m.Action = GuildManagementAction::SetDescription;
        m.Description = text;
        Manage(m);
    });
}

void AskRankNames() {
    // One row is offered per rank from the lowest this rank may manage up to the last, so the
    // names are sent lowest first. If either rule refuses, nothing opens and no notice is shown.
    const std::optional<int> lowest = Rules::LowestManagedRank(OwnRank());
    if (!lowest || !Rules::MayRenameRanks(OwnRank())) return;
    std::vector<TFormRow> rows;
    for (int rank = *lowest; rank < Rules::kGuildRanks; ++rank)
        rows.push_back({"Rank " + Rules::RankNumberText(rank) + ":", kDefaultFilter, kRankNameLength});
    AskForm("Change rank names", "Enter the new guild ranks:", rows, [](const std::vector<std::string>& texts) {
        C::GuildManagement m;
        m.Action = GuildManagementAction::RenameRanks;
        m.RankNames = texts;
        Manage(m);
    });
}

void AskAssignment() {
    const std::optional<int> lowest = Rules::LowestManagedRank(OwnRank());
    if (!lowest) return;
    const int low = *lowest;
    // The prompt shows low + 1 as the first rank that may be typed: with low 3 it reads "(4-12)".
    // ParseAssignableRank gets the same low to check the typed number.
    AskForm("Assign rank", "Enter the member and the new rank (" + std::to_string(low + 1) + "-12):",
            {{"Member name:", kLetters, kNameLength}, {"New rank:", kFilterDigits, kRankNumberLength}},
            [low](const std::vector<std::string>& texts) {
                // Either bad field brings the same combined notice.
                const std::optional<uint8_t> rank = Rules::ParseAssignableRank(texts[1], low);
                if (!Rules::IsValidMemberName(texts[0]) || !rank) {
                    ShowNotice("Invalid character name or rank.", "Invalid name or rank");
                    return;
                }
                C::GuildManagement m;
                m.Action = GuildManagementAction::AssignRank;
                m.Member = texts[0];
                m.Rank = *rank;
                Manage(m);
            });
}

// Only the name's form is checked here; whether the member exists comes back in the 66.
void AskRemoval() {
    AskText("Enter the name of the member that", "is to be removed:", kLetters, kNameLength,
            [](const std::string& text) {
                if (!CheckedMemberName(text)) return;
                C::GuildManagement m;
                m.Action = GuildManagementAction::RemoveMember;
                m.Member = text;
                Manage(m);
            });
}

// Sent as soon as the page's acting line is clicked, with no box; the page text is the only
// warning.
void Disband() {
    C::GuildManagement m;
    m.Action = GuildManagementAction::Disband;
    Manage(m);
}

// A deposit is sent without awaiting an answer, and the box closes once it is sent.
void AskDeposit() {
    AskText("Enter the amount of gold", "you want to deposit:", kFilterDigits, kAmountLength,
            [](const std::string& text) {
                const std::optional<uint32_t> amount = Rules::ParseTypedAmount(text);
                // An empty or unparsable text and a zero amount are refused alike.
                if (!amount || *amount == 0) {
                    ShowNotice("Invalid amount of gold.", "Invalid data");
                    return;
                }
                // Checked locally, so an amount the player lacks is never sent.
                if (!Inventory.Holds(kGold, *amount)) {
                    ShowNotice("You don't have that much gold.", "Not enough gold");
                    return;
                }
                SendToServer(C::GuildDeposit{*amount});
                CloseBox();
            });
}

// ---- Menus and pages -----------------------------------------------------------------------------

std::vector<Tarn_SymbolMenuEntry> MainEntries() {
    // Information and Administration are always shown; Management needs membership and a rank that
    // may manage, and Bank Account membership alone.
    std::vector<Tarn_SymbolMenuEntry> entries = {
        {"Information", "Learn more about a guild", [] { ShowGuildMenu(TGuildMenu::Information); }},
        {"Administration", "Join, leave, register", [] { ShowGuildMenu(TGuildMenu::Administration); }},
    };
    if (CharacterState.GuildMember && Rules::MayManage(OwnRank()))
        entries.push_back({"Management", "Modify, ranking, disband", [] { ShowGuildMenu(TGuildMenu::Management); }});
    if (CharacterState.GuildMember)
        entries.push_back({"Bank Account", "Deposit to guild account", [] { ShowGuildMenu(TGuildMenu::BankPage); }});
    return entries;
}

// Both entries open the same tag box and differ only in the lookup mode.
std::vector<Tarn_SymbolMenuEntry> InformationEntries() {
    return {{"Guild lookup", "View guild details", [] { AskLookup(C::GuildLookup::kDetails); }},
            {"Member list", "View guild members", [] { AskLookup(C::GuildLookup::kMembers); }}};
}

// A member is offered only leaving, and a guildless player only joining or registering.
std::vector<Tarn_SymbolMenuEntry> AdministrationEntries() {
    if (CharacterState.GuildMember)
        return {{"Leave guild", "Leave your current guild", [] { ShowGuildMenu(TGuildMenu::LeavePage); }}};
    return {{"Join guild", "Join an existing guild", [] { ShowGuildMenu(TGuildMenu::JoinPage); }},
            {"Register guild", "Create your own guild", [] { ShowGuildMenu(TGuildMenu::RegisterPage); }}};
}

// A non-member gets an empty menu. Each entry follows its own rank rule, so two "Ranking" entries
// can both appear, told apart by their second texts.
std::vector<Tarn_SymbolMenuEntry> ManagementEntries() {
    const int rank = OwnRank();
    std::vector<Tarn_SymbolMenuEntry> entries;
    if (!CharacterState.GuildMember) return entries;
    // Modify guild asks for the description at once, with no page before it.
    if (Rules::MayModifyGuild(rank)) entries.push_back({"Modify guild", "Change your guild details", AskDescription});
    if (Rules::MayRenameRanks(rank))
        entries.push_back({"Ranking", "Manage member rankings", [] { ShowGuildMenu(TGuildMenu::RenamePage); }});
    if (Rules::MayAssignRanks(rank))
        entries.push_back({"Ranking", "Assign rank to member", [] { ShowGuildMenu(TGuildMenu::AssignPage); }});
    if (Rules::MayRemoveMembers(rank))
        entries.push_back(
            {"Remove member", "Remove a member from the guild", [] { ShowGuildMenu(TGuildMenu::RemovePage); }});
    if (Rules::MayDisband(rank))
        entries.push_back({"Disband", "Disband your guild", [] { ShowGuildMenu(TGuildMenu::DisbandPage); }});
    return entries;
}

// Title and Lines explain the step; Click is the text of the line that acts and Action the
// function it runs.
struct TPage {
    const char* Title;
    std::vector<const char*> Lines;
    const char* Click;
    std::function<void()> Action;
};

// Only the page menus have text; other values get an empty page with no action, which
// ShowGuildMenu never asks for.
TPage PageOf(TGuildMenu menu) {
    switch (menu) {
        case TGuildMenu::JoinPage:
            return {"Join guild",
                    {"Before you join a guild, you should carefully", "consider it. ",
                     "Joining a guild is free for you, unless", "the guild wants you to pay a joining fee.",
                     "A recruiter of the guild must be present who", "will be able to accept you into the guild,",
                     "his/her name will be asked."},
                    "Click here to join a guild",
                    AskJoin};
        case TGuildMenu::LeavePage:
            return {"Leave guild",
                    {"You are about to leave the guild, and it is", "advised that you explain to your guild why",
                     "you are leaving.", "After having left the guild, you may",
                     "immediately join another one if you choose to."},
                    "Click here to leave the guild",
                    Leave};
        case TGuildMenu::RegisterPage:
            return {"Register a new guild",
                    {"In order to create a guild, you have to be in a",
                     "party consisting of at least 7 players. All party", "members have to be guildless and they will",
                     "automatically join your new guild without", "being charged. You will be the guild owner,",
                     "which gives you full control over the guild.", "The registration fee is 25,000 Gold."},
                    "Click here to create a guild",
                    AskRegister};
        case TGuildMenu::RenamePage:
            return {"Change rank names",
                    {"You can only change the names of ranks", "that are lower than yours.",
                     "All members that are assigned a new rank", "will automatically take the name."},
                    "Click here to change the ranks",
                    AskRankNames};
        case TGuildMenu::AssignPage:
            return {"Assign rank",
                    {"You can only change the rank of a member", "that is ranked lower than you and you",
                     "can't assign a rank higher than yours.", "Please consider carefully who you",
                     "make a recruiter or leader.", "If you are the owner of the guild and you",
                     "you assign this rank to another member you", "will automatically be ranked down to rank 02."},
                    "Click here to assign a rank to a member",
                    AskAssignment};
        case TGuildMenu::RemovePage:
            return {"Remove member",
                    {"You are about to remove a member from", "the guild. It is advised that you explain",
                     "why you made this decision.", "After being kicked, the member will immediately",
                     "be able to rejoin any guild, including this one."},
                    "Click here to remove a member",
                    AskRemoval};
        case TGuildMenu::DisbandPage:
            return {"Disband guild",
                    {"You are about to disband your guild.", "All members will be removed from the",
                     "guild and it will be destroyed; all", "remaining funds in the guild bank will be lost.",
                     "The guild name and tag will be immediately", "free to be used by any new guild.",
                     "All members may immediately rejoin", "another guild if they choose to."},
                    "Click here to disband the guild",
                    Disband};
        case TGuildMenu::BankPage:
            return {"Deposit to guild bank",
                    {"You may donate any amount of gold to", "your guild. Those funds are used for",
                     "guild activities like recruiting new members.", "Please note that depositing is irreversible,",
                     "it is impossible to take gold back out of", "the guild account."},
                    "Click here to donate to the guild",
                    AskDeposit};
        default: return {"", {}, "", nullptr};
    }
}

/// A page in the small rows: its title, its lines, an empty row, and the line that acts.
LinkedList<Tarn_Interaction_MenuPoint>* PageMenu(const TPage& page) {
    // The page is built top to bottom: its title, the wrapped text, an empty row, then the acting
    // line.
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    points->Append(new Tarn_SmallMenuPoint(page.Title, 0, nullptr));
    // The lines run on as one paragraph, wrapped to the row: broken where they were written, the
    // longer ones would leave a word alone on a row.
    std::string text;
    for (const char* line : page.Lines) {
        std::string part = line;
        while (!part.empty() && part.back() == ' ') part.pop_back();
        text += (text.empty() ? "" : " ") + part;
    }
    AppendTextRows(*points, text);
    points->Append(new Tarn_SmallMenuPoint("", 0, nullptr));
    // Only this row acts; the title and text rows are given no handler.
    points->Append(new Tarn_SmallMenuPoint(page.Click, 0, OnMenuPress(page.Action)));
    return points;
}

// These four menus are built from CharacterState, so they are the ones that need rebuilding when
// it changes.
bool IsSymbolMenu(TGuildMenu menu) {
    return menu == TGuildMenu::Main || menu == TGuildMenu::Information || menu == TGuildMenu::Administration ||
           menu == TGuildMenu::Management;
}

}  // namespace

// Any earlier window and its box are closed first, so one guild master window exists at a time.
void OpenGuildMaster(const S::NPCWindowOpens& message) {
    CloseWindow();
    auto* window = new Tarn_NPC_InteractionWindow(message.Name, message.NPCReference, nullptr,
                                                  [](Tarn_NPC_InteractionWindow*) { ShowGuildMenu(TGuildMenu::Main); });
    Window.Keep(window);
    TGameWindowKind kind;
    // The window holds input and closes on a lost connection; unlike the boxes, it does not block
    // tab.
    kind.HoldsInput = kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind), [] { CloseWindow(); });
    ShowGuildMenu(TGuildMenu::Main);
}

Tarn_NPC_InteractionWindow* GuildMasterWindow() { return Window.Get(); }

// Without a window this answers Main, whatever Shown still holds.
TGuildMenu ShownGuildMenu() { return Window.Get() ? Shown : TGuildMenu::Main; }

Tarn_Dialog* GuildInputBox() { return Box.Get(); }

// Without a window nothing changes, and Shown is not updated.
void ShowGuildMenu(TGuildMenu menu) {
    Tarn_NPC_InteractionWindow* window = Window.Get();
    if (!window) return;
    Shown = menu;
    switch (menu) {
        // The main menu has one button; every other menu returns early through the shared
        // ShowTwoButtons below.
        case TGuildMenu::Main:
            window->SetMenu(SymbolMenu(kGuildSymbol, MainEntries()), false);
            window->ShowOneButton();
            return;
        case TGuildMenu::Information: window->SetMenu(SymbolMenu(kGuildSymbol, InformationEntries()), false); break;
        case TGuildMenu::Administration:
            window->SetMenu(SymbolMenu(kGuildSymbol, AdministrationEntries()), false);
            break;
        case TGuildMenu::Management: window->SetMenu(SymbolMenu(kGuildSymbol, ManagementEntries()), false); break;
        // Lookup lines keep the menu already set; only a lookup's answer fills it.
        case TGuildMenu::LookupLines: break;  // only a lookup's answer fills it
        // Pages are set with true, like lookup lines; symbol menus are set with false.
        default: window->SetMenu(PageMenu(PageOf(menu)), true); break;
    }
    window->ShowTwoButtons();
}

// Pages and lookup lines are left as they are; only the symbol menus, which depend on membership
// and rank, are rebuilt.
void FollowGuildState() {
    if (Window.Get() && IsSymbolMenu(Shown)) ShowGuildMenu(Shown);
}

// Both references are dropped without deleting the controls, unlike CloseWindow, and Shown returns
// to Main.
void ForgetGuildMaster() {
    Box.Forget();
    Window.Forget();
    Shown = TGuildMenu::Main;
}

}  // namespace guild
