/*
 * Runs the character rename flow: the server's offer opens a name box, and the typed name is sent
 * and its answer awaited. HandleNamePrompt opens the box through OpenNameBox. The box's OK calls
 * SubmitName, which refuses short names, closes the box, sends the name and starts a modal wait
 * whose answer ShowResult turns into a notice through RenameResultNotice. NameBox and NameBoxCheck
 * are shared state and are set and cleared together; the kill check lets LiveBox notice that the
 * toolkit deleted the box.
 */
#include "client/features/renaming/Renaming.h"

#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "protocol/player_service_messages.h"

namespace renaming {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

// Read it through LiveBox rather than directly, because the toolkit can delete the box while this
// pointer is still set.
Tarn_InputBox* NameBox = nullptr;

namespace {

Tarn_KillCheck* NameBoxCheck = nullptr;

// Only drops the reference: it releases the kill check and clears both pointers, but never deletes
// the box itself.
void ForgetBox() {
    if (NameBoxCheck) ReleaseKillCheck(NameBoxCheck);
    NameBoxCheck = nullptr;
    NameBox = nullptr;
}

/// The box, if it still exists (Cancel and leaving the game delete it behind our back).
Tarn_InputBox* LiveBox() {
    if (NameBox && NameBoxCheck && !NameBoxCheck->Killed) return NameBox;
    ForgetBox();
    return nullptr;
}

// ForgetBox runs before delete so the pointers never outlive the box. JoinGameWindows also uses
// this as the box's closer.
void CloseBox() {
    if (Tarn_InputBox* box = LiveBox()) {
        ForgetBox();
        delete box;
    }
}

void ShowResult(const S::CharacterNamePrompt& m) {
    // RenameResultNotice gives (caption, text) but ShowNotice takes the text first, so the pair is
    // passed second, then first.
    if (auto notice = RenameResultNotice(m.Code)) {
        ShowNotice(notice->second, notice->first);
        return;
    }
    Log("renaming: result %u not known; the wait ends", static_cast<unsigned>(m.Code));
}

// Of the 106 messages that reach this handler, only the Prompt code opens the box; every other
// code is dropped.
void HandleNamePrompt(const S::CharacterNamePrompt& m) {
    // A result outside a wait answers nothing the player asked.
    if (m.Code != static_cast<uint32_t>(S::RenameOutcome::Prompt)) return;
    OpenNameBox();
}

}  // namespace

std::optional<std::pair<std::string, std::string>> RenameResultNotice(uint32_t result) {
    switch (static_cast<S::RenameOutcome>(result)) {
        case S::RenameOutcome::NameInUse: return std::pair{"Not changed", "This name is already in use."};
        case S::RenameOutcome::NotApproved: return std::pair{"Not changed", "This name is not approved of."};
        case S::RenameOutcome::NotChanged: return std::pair{"Not changed", "Can't change name."};
        case S::RenameOutcome::Changed:
            return std::pair{"Changed name", "Your name has been changed.\nYou may relog now."};
        case S::RenameOutcome::Prompt: break;
    }
    return std::nullopt;
}

// Only one box at a time: while a live box exists, a second offer does nothing. The OK lambda
// reaches the input box from its button two parents up.
void OpenNameBox() {
    if (LiveBox()) return;
    auto* box = new Tarn_InputBox(
        "Please enter your new name:", "",
        [](Tarn_Button* ok) { SubmitName(static_cast<Tarn_InputBox*>(ok->Parent->Parent)->Edit->Text); }, nullptr,
        kFilterLower | kFilterUpper, kMaxNameLength);
    NameBox = box;
    NameBoxCheck = box->Reference();
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.BlocksMapDrop = kind.ClosesOnLostConnection = true;
    JoinGameWindows(box, std::move(kind), CloseBox);
    box->Edit->SetFocus();
}

void SubmitName(const std::string& typed) {
    const std::string name = typed;  // the box's text, gone with the box
    // kShortestRefused is 3, so "Abc" gets the notice and the box stays open, while "Abcd" goes
    // on.
    if (name.size() <= kShortestRefused) {
        ShowNotice("A character name must be\nat least 4 characters long.", "Name too short");
        return;
    }
    CloseBox();
    SendToServer(C::NewCharacterName{name});
    // The wait takes the next CharacterNamePrompt and hands it to ShowResult. The handler joins
    // the game windows with a closer that deletes it.
    Tarn_ModalHandler* handler = Wait({Taking(Answer<S::CharacterNamePrompt>(ShowResult))});
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = true;
    JoinGameWindows(handler, std::move(kind), [handler] { delete handler; });
}

void RegisterRenaming() { OnServer<S::CharacterNamePrompt>(HandleNamePrompt); }

// Only forgets the box; deleting it is left to whoever already removed it.
void ResetRenaming() { ForgetBox(); }

const TClientModule RenamingFeature{"renaming", RegisterRenaming, ResetRenaming};

}  // namespace renaming
