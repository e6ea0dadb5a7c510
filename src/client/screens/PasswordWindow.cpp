/*
 * Keeps at most one change-password dialog alive through the OpenWindow pointer; opening deletes
 * any window already open and builds a fresh one. Confirm checks the four edits in order and shows
 * a notice for the first that fails; otherwise it sends the request and waits for its answer. The
 * answer's code picks a notice, and only success closes the window, as does a lost connection
 * while waiting. Other code reads the edits through PasswordWindowEdits, which gives nulls while
 * no window is open.
 */
#include "client/screens/PasswordWindow.h"

#include <string>

#include "client/net/Net.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_Dialog.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "protocol/login_messages.h"
#include "rules/Names.h"

using namespace screens;
using namespace Protocol;

namespace {

// The dialog owns its frame and parts through Tarn_Dialog; deleting it removes the whole window.
class Tarn_ChangePasswordWindow : public Tarn_Dialog {
public:
    static constexpr int kX = 140, kY = 120;

    // Every part is placed relative to kX and kY, so moving the window means changing those two
    // values.
    Tarn_ChangePasswordWindow() {
        auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kPasswordChangeWindow), kX, kY);
        Open(frame);
        Frame->SetLayer(9);
        OkButton = Part(MakeOkButton(kX + 157, kY + 195, [](Tarn_Button*) { PasswordChangeConfirmPressed(); }));
        CancelButton = Part(MakeCancelButton(kX + 250, kY + 195, [](Tarn_Button*) { PasswordChangeCancelPressed(); }));
        // The four edits stack 30 pixels apart: the first at kY + 60, the last at kY + 150.
        for (size_t i = 0; i < Edits.size(); ++i) {
            auto* edit = Part(new Tarn_Edit(kX + 201, kY + 60 + 30 * static_cast<int>(i), 120, 20));
            edit->NoBox = true;
            edit->TextColour = kColourWhite;
            edit->MaxLength = static_cast<int>(Rules::kMaxPassword);
            // The first edit, the account name, uses kLetters and shows its text; the three
            // password edits use another filter and are masked.
            edit->Filter = i == 0 ? kLetters : uint8_t(kFilterDigits | kFilterLower);
            edit->PasswordMode = i != 0;
            Edits[i] = edit;
        }
        Edits[0]->SetFocus();
    }

    Tarn_Button* OkButton;
    Tarn_Button* CancelButton;
    std::array<Tarn_Edit*, 4> Edits{};
};

// Owns the open window; null means none is open.
Tarn_ChangePasswordWindow* OpenWindow = nullptr;

// Only code 0 closes the window; codes 1 to 3 leave it open so the player can correct the fields,
// and any other code shows nothing.
void PasswordChangeAnswer(uint32_t result) {
    switch (result) {
        case 0:
            ClosePasswordWindow();
            ShowNotice("Your password was successfully changed.\nUse the new password the next time you\nlogin.",
                       "Password changed");
            break;
        case 1: ShowNotice("The account name is incorrect.", "Invalid account name"); break;
        case 2: ShowNotice("The current password you specified\nis incorrect.", "Invalid password"); break;
        case 3: ShowNotice("Couldn't change password.", "Not changed"); break;
        default: break;
    }
}

/// Client message 47 with its waiting handler; a lost connection closes the window.
void SendChangePassword(const Client::ChangePassword& request) {
    SendToServer(request);
    // The second callback runs if the connection is lost while waiting, closing the window.
    Wait({Answer<Server::PasswordChangeResult>(
             [](const Server::PasswordChangeResult& m) { PasswordChangeAnswer(m.Code); })},
         [] { ClosePasswordWindow(); });
}

}  // namespace

void OpenPasswordWindow() {
    // Deleting null does nothing, so the first opening needs no check.
    delete OpenWindow;
    OpenWindow = new Tarn_ChangePasswordWindow();
}

void ClosePasswordWindow() {
    delete OpenWindow;
    OpenWindow = nullptr;
}

bool PasswordWindowOpen() { return OpenWindow != nullptr; }

std::array<Tarn_Edit*, 4> PasswordWindowEdits() { return OpenWindow ? OpenWindow->Edits : std::array<Tarn_Edit*, 4>{}; }

void PasswordChangeConfirmPressed() {
    // A confirm arriving after the window closed does nothing.
    if (!OpenWindow) return;
    auto& e = OpenWindow->Edits;
    // Both bounds are inclusive: a length equal to lo or hi is inside.
    const auto outside = [](const std::string& t, size_t lo, size_t hi) { return t.size() < lo || t.size() > hi; };
    if (outside(e[0]->Text, Rules::kMinAccountName, Rules::kMaxAccountName)) {
        ShowNotice("You need to enter your account name.", "Account name");
    } else if (outside(e[1]->Text, Rules::kMinPassword, Rules::kMaxPassword)) {
        ShowNotice("You need to enter your current password.", "Password");
    } else if (outside(e[2]->Text, Rules::kMinPassword, Rules::kMaxPassword)) {
        ShowNotice("Your new password must be between\n4 and 15 characters long.", "Password too short");
    } else if (e[2]->Text != e[3]->Text) {
        // On a mismatch both new-password edits are emptied and the first of them takes focus, so
        // both are typed again.
        e[2]->Text.clear();
        e[3]->Text.clear();
        e[2]->SetFocus();
        ShowNotice("The passwords do not match.", "Different passwords");
    } else {
        // The fourth edit is only compared, never sent.
        SendChangePassword({e[0]->Text, e[1]->Text, e[2]->Text});
    }
}

void PasswordChangeCancelPressed() { ClosePasswordWindow(); }
