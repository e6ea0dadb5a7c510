/*
 * Runs the priest NPC and the wedding prompt. Three kept-control slots hold the priest window, its
 * name box and the wedding prompt, and Shown records the priest menu last set. The priest window
 * opens on the main menu. Menu presses lead to the marriage or divorce page, whose click asks for
 * a name. A valid name closes the box, sends the decision and waits for that service's result to
 * show its notice. A yes in the wedding prompt sends the NPC reference stored in its Tag, and the
 * married-or-divorced message updates the partner.
 */
#include "client/features/marriage/Marriage.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/graphics/Graphics.h"
#include "client/hud/GameWindows.h"
#include "client/hud/NPCWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Notification.h"
#include "client/ui/UiPictures.h"
#include "protocol/player_service_messages.h"
#include "rules/Names.h"

namespace marriage {

namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;
using Protocol::PriestService;

// The symbol number both priest menus pass to SymbolMenu.
constexpr int kPriestSymbol = 3;
// The name box accepts letters only.
constexpr uint8_t kLetters = kFilterLower | kFilterUpper;
// The rules' name limit, cast to int for the input box.
constexpr int kNameLength = static_cast<int>(Rules::kMaxMarriageName);
/// The room a text row has between the menu's left edge and the scroll bar.

constexpr const char* kWeddingText =
    "The priest can perform the ceremony of\nmarriage. A marriage is a great way to\nexpress your love for your "
    "partner\nand you will be bound by the law of Vazad.\nPlease bring your partner here to start the\nceremony. "
    "Make sure to invite friends.";

// Each slot's Get gives null when nothing is kept, and every function here checks that before
// using it.
TKeptControl<Tarn_NPC_InteractionWindow> Window;
TKeptControl<Tarn_Dialog> Box;
TKeptControl<Tarn_LargePromptWindow> Prompt;
TPriestMenu Shown = TPriestMenu::Main;

// Deletes the kept box if there is one, then forgets it, so Get gives null afterwards.
void CloseBox() {
    if (Tarn_Dialog* box = Box.Get()) delete box;
    Box.Forget();
}

// Closes the name box before the priest window it was opened over.
void CloseWindow() {
    CloseBox();
    if (Tarn_NPC_InteractionWindow* window = Window.Get()) delete window;
    Window.Forget();
}

void ClosePrompt() {
    if (Tarn_LargePromptWindow* prompt = Prompt.Get()) delete prompt;
    Prompt.Forget();
}

// ---- The answers ---------------------------------------------------------------------------------

struct TResultText {
    const char* Caption;
    const char* Text;
};

/// The notice of a result of the service; none for a result the service does not list.
const TResultText* ResultText(PriestService service, uint8_t result) {
    static const TResultText kMarriage[] = {
        {"Registration successful", "You received a marriage approval."},
        {"Invalid character", "This character does not exist."},
        {"Not permitted", "You may not marry this player."},
        {"Not permitted", "You may not marry any player."},
        {"Not enough gold", "You do not have enough gold."},
        {"Not permitted", "You are already married."},
    };
    static const TResultText kDivorce[] = {
        {"Divorce successful", "You have been divorced from your partner."},
        {"Invalid character", "This character does not exist."},
        {"Not permitted", "You may not divorce your partner."},
        {"Not permitted", "You are not married to this player."},
        {"Not enough gold", "You do not have enough gold."},
    };
    if (service == PriestService::Marriage) return result < std::size(kMarriage) ? &kMarriage[result] : nullptr;
    return result < std::size(kDivorce) ? &kDivorce[result] : nullptr;
}

/// Sends the request and waits for the answer of its own service. An answer of the other service
/// is the server's fault: it ends the wait too, shows nothing and leaves one line on stderr, so the
/// input is never left locked.
void Request(PriestService service, const std::string& name) {
    // The first answer filters on the same service. The second is given no filter and only logs.
    SendToServer(C::MarriageDecision{service, name});
    Wait({Answer<S::PriestServiceResult>(
              [service](const S::PriestServiceResult& m) {
                  // A result outside the table ends the wait without a notice.
                  if (const TResultText* text = ResultText(service, m.Result)) ShowNotice(text->Text, text->Caption);
              },
              [service](const S::PriestServiceResult& m) { return m.Service == service; }),
          Answer<S::PriestServiceResult>([service](const S::PriestServiceResult& m) {
              Log("priest service result: Mode==%d failed (mode %d)", static_cast<int>(service),
                  static_cast<int>(m.Service));
          })});
}

void AskName(PriestService service) {
    // Only one name box exists at a time.
    CloseBox();
    auto* box = new Tarn_InputBox(
        "Enter the name of the person you", service == PriestService::Marriage ? "want to marry:" : "want to divorce:",
        [service](Tarn_Button* ok) {
            // The box is two parents above its OK button.
            auto* self = static_cast<Tarn_InputBox*>(ok->Parent->Parent);
            const std::string name = self->Edit->Text;
            // An invalid name keeps the box open behind the notice.
            if (!Rules::IsValidMarriageName(name)) {
                ShowNotice("Please enter a valid character name.", "Invalid character name");
                return;
            }
            // The box closes before the request, so the result's notice is not stacked on it.
            CloseBox();
            Request(service, name);
        },
        Window.Get(), kLetters, kNameLength);
    Box.Keep(box);
    TGameWindowKind kind;
    // The name box joins the game windows with no close callback, unlike the priest window and the
    // wedding prompt.
    kind.HoldsInput = kind.BlocksTab = kind.ClosesOnLostConnection = true;
    JoinGameWindows(box, std::move(kind));
}

// ---- Menus and pages -----------------------------------------------------------------------------

/// A page in the small rows: its lines, an empty row, and the line that acts.
LinkedList<Tarn_Interaction_MenuPoint>* PageMenu(const std::vector<const char*>& lines, const char* click,
                                                 std::function<void()> action) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    // The lines run on as one paragraph wrapped to the row: broken where they were written, the
    // longer ones would leave a word alone on a row.
    std::string text;
    // For example, the lines "a" and "b" become "a b" before wrapping.
    for (const char* line : lines) text += (text.empty() ? "" : " ") + std::string(line);
    AppendTextRows(*points, text);
    // A blank row keeps the acting line apart from the text.
    points->Append(new Tarn_SmallMenuPoint("", 0, nullptr));
    points->Append(new Tarn_SmallMenuPoint(click, 0, OnMenuPress(std::move(action))));
    return points;
}

// ---- Openers and the marriage state --------------------------------------------------------------

void OpenPriest(const S::NPCWindowOpens& message) {
    // Any earlier priest window, and its box, is closed first.
    CloseWindow();
    auto* window =
        new Tarn_NPC_InteractionWindow(message.Name, message.NPCReference, nullptr,
                                       [](Tarn_NPC_InteractionWindow*) { ShowPriestMenu(TPriestMenu::Main); });
    Window.Keep(window);
    TGameWindowKind kind;
    kind.HoldsInput = kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind), [] { CloseWindow(); });
    ShowPriestMenu(TPriestMenu::Main);
}

void OpenWedding(const S::NPCWindowOpens& message) {
    // Only one wedding prompt exists at a time.
    ClosePrompt();
    auto* prompt =
        new Tarn_LargePromptWindow("Wedding ceremony", kWeddingText, [](Tarn_LargePromptWindow* self, bool yes) {
            // The NPC reference is read back from Tag, so the callback captures nothing.
            if (yes) SendToServer(C::StartWedding{static_cast<uint32_t>(self->Tag)});
        });
    prompt->Tag = static_cast<intptr_t>(message.NPCReference);
    Prompt.Keep(prompt);
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.ClosesOnLostConnection = true;
    JoinGameWindows(prompt, std::move(kind), [] { ClosePrompt(); });
}

void HandleMarriageState(const S::MarriedOrDivorced& m) {
    // A divorce clears the partner to an empty name. A wedding sets the name from the message.
    if (m.Divorced) {
        ShowInformation("[Information] You have been divorced", kInformationTicks);
        SetPartner("");
        return;
    }
    ShowInformation("[Information] You are now married to " + m.Partner, kInformationTicks);
    SetPartner(m.Partner);
}

void RegisterMarriage() {
    RegisterNPCWindowKind(S::NPCWindowKind::Priest, OpenPriest);
    RegisterNPCWindowKind(S::NPCWindowKind::Wedding, OpenWedding);
    OnServer<S::MarriedOrDivorced>(HandleMarriageState);
}

// Forgets the slots without deleting any control, and resets the menu to Main.
void ResetMarriage() {
    Window.Forget();
    Box.Forget();
    Prompt.Forget();
    Shown = TPriestMenu::Main;
}

}  // namespace

Tarn_NPC_InteractionWindow* PriestWindow() { return Window.Get(); }

// Without a window, this reports Main whatever Shown holds.
TPriestMenu ShownPriestMenu() { return Window.Get() ? Shown : TPriestMenu::Main; }

Tarn_Dialog* PriestInputBox() { return Box.Get(); }

Tarn_LargePromptWindow* WeddingPrompt() { return Prompt.Get(); }

void ShowPriestMenu(TPriestMenu menu) {
    Tarn_NPC_InteractionWindow* window = Window.Get();
    // Does nothing without a priest window. Shown is updated only when a menu is actually set.
    if (!window) return;
    Shown = menu;
    switch (menu) {
        case TPriestMenu::Main:
            // The main menu uses one button. Every other menu uses two, and the pages pass true to
            // SetMenu where the symbol menus pass false.
            window->SetMenu(SymbolMenu(kPriestSymbol, {{"Registration service", "Request marriage or divorce",
                                                        [] { ShowPriestMenu(TPriestMenu::Services); }}}),
                            false);
            window->ShowOneButton();
            return;
        case TPriestMenu::Services:
            window->SetMenu(
                SymbolMenu(kPriestSymbol,
                           {{"Marriage", "Request wedding approval", [] { ShowPriestMenu(TPriestMenu::MarriagePage); }},
                            {"Divorce", "Break up with partner", [] { ShowPriestMenu(TPriestMenu::DivorcePage); }}}),
                false);
            window->ShowTwoButtons();
            return;
        case TPriestMenu::MarriagePage:
            window->SetMenu(
                PageMenu({"You are about to request marriage approval.", "You and your partner both need an approval",
                          "to start a wedding.", "The fee for the marriage approval is 500 gold.",
                          "Show the approval to a priest to initialize", "a formal wedding."},
                         "Click here to buy approval", [] { AskName(PriestService::Marriage); }),
                true);
            window->ShowTwoButtons();
            return;
        case TPriestMenu::DivorcePage:
            window->SetMenu(PageMenu({"You are about to divorce from your", "current partner.",
                                      "The fee for the divorce request is 7,500 gold", "to cover all expenses."},
                                     "Click here to request divorce", [] { AskName(PriestService::Divorce); }),
                            true);
            window->ShowTwoButtons();
            return;
    }
}

const TClientModule MarriageFeature{"marriage", RegisterMarriage, ResetMarriage};

}  // namespace marriage
