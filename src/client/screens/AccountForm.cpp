/*
 * Builds the account-creation screen's six edits and two buttons, checks the typed fields, and
 * sends the request with a wait for the server's answer. BuildAccountForm must run before
 * OpenAccountForm, which uses the edits stored in S.Edits. Create sends only when
 * AccountFormProblem returns empty text.
 */
#include "client/screens/AccountForm.h"

#include <iterator>

#include "client/net/Net.h"
#include "client/screens/LoginFlow.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "protocol/login_messages.h"
#include "rules/Names.h"

using namespace screens;
using namespace Protocol;

TAccountForm AccountForm;

namespace {

TAccountForm& S = AccountForm;

// Returns to the title screen and passes false to DisconnectAfterPass; only codes 0 and 1 show a
// notice.
void AccountCreatedAnswer(uint32_t result) {
    ShowScreen(TScreen::Title);
    DisconnectAfterPass(false);
    if (result == 0) ShowNotice("You may now login to your new account.", "Account accepted");
    if (result == 1) ShowNotice("Please wait for a staff member to activate\nyour account.", "Account created");
}

void AccountRefusedAnswer(uint32_t reason) {
    static const char* const kTexts[] = {
        "The server rejected your account\ncreation request.",
        "The account name is already in use.",
        "Sign-ups have been temporarily closed.",
        "Sign-ups have been temporarily closed.\nThere may be exceptions, try to talk with\nan existing member.",
        "You may not create any more accounts\nfor now.",
    };
    // A reason of 5 or above shows no notice.
    if (reason < std::size(kTexts)) ShowNotice(kTexts[reason], "Account rejected");
}

/// Client message 4 with its waiting handler.
void SendCreateAccount(const Client::CreateAccount& request) {
    SendToServer(request);
    Wait({Answer<Server::AccountCreated>([](const Server::AccountCreated& m) { AccountCreatedAnswer(m.Code); }),
          Answer<Server::AccountRefused>([](const Server::AccountRefused& m) { AccountRefusedAnswer(m.Code); })});
}

}  // namespace

void BuildAccountForm() {
    S.Form = Container();
    // Filters and lengths are indexed like the fields: account, password, repeated password, full
    // name, location, e-mail. That order also fixes which edit feeds which argument of
    // AccountFormProblem.
    const uint8_t filters[6] = {kLetters,
                                kFilterDigits | kFilterLower,
                                kFilterDigits | kFilterLower,
                                kLetters | kFilterSpace,
                                kLetters | kFilterSpace,
                                kLetters | kFilterDigits | kFilterSymbols};
    const size_t lengths[6] = {Rules::kMaxAccountName, Rules::kMaxPassword, Rules::kMaxPassword,
                               Rules::kMaxFullName,    Rules::kMaxLocation, Rules::kMaxEmail};
    for (int k = 0; k < 6; ++k) {
        // A 50-pixel pitch, with 50 more after the third field, splits the fields into two groups:
        // k = 0..2 give y 50, 100, 150, and k = 3..5 give 250, 300, 350.
        const int y = 50 + 50 * k + 50 * (k / 3);
        auto* caption = new Tarn_Label(nullptr, 360, y);
        // Captions are 15-pixel-high strips of one picture, strip k for field k; when the cut
        // fails the label keeps no picture.
        if (TSpriteBitmap* cut = ui::CutPicture(assets::kAccountCaptions, 0, 15 * k, 120, 15 * k + 15)) {
            caption->Sprite->SetBitmap(cut, false);
            caption->AdoptBitmap(cut);
        }
        caption->SetParent(S.Form);
        Tarn_Edit* edit = Edit(360, y + 18, 240, filters[k], S.Form);
        edit->MaxLength = static_cast<int>(lengths[k]);
        // Fields 1 and 2 hold the password and its repetition.
        edit->PasswordMode = k == 1 || k == 2;
        S.Edits[static_cast<size_t>(k)] = edit;
    }
    // Each button cuts its two looks from the left and right halves of one 240-pixel-wide strip:
    // row 0 for create, row 40 for cancel.
    MakeCutButton(assets::kLargeButtons, {0, 0, 120, 40}, {120, 0, 240, 40}, 360, 415, [](Tarn_Button*) {
        AccountCreatePressed();
    })->SetParent(S.Form);
    MakeCutButton(assets::kLargeButtons, {0, 40, 120, 80}, {120, 40, 240, 80}, 480, 415, [](Tarn_Button*) {
        AccountCancelPressed();
    })->SetParent(S.Form);
}

void DestroyAccountForm() {
    DestroyControls({S.Form});
    // Resets every member, so Edits must not be used again until BuildAccountForm has run.
    S = TAccountForm{};
}

void OpenAccountForm() {
    for (Tarn_Edit* edit : S.Edits) edit->Text.clear();
    SetVisible(S.Form, true);
    S.Edits[0]->SetFocus();
}

void HideAccountForm() { SetVisible(S.Form, false); }

std::string AccountFormProblem(const std::string& account, const std::string& password, const std::string& again,
                               const std::string& fullName, const std::string& location, const std::string& email) {
    // Each check overwrites problem, so the last failing check wins: empty fields beat the e-mail
    // test, which beats the length tests. Example: account "ab" with an empty location gives
    // "Please fill out all fields."
    std::string problem;
    if (account.size() < Rules::kMinAccountName || account.size() > Rules::kMaxAccountName)
        problem = "Your account name must be\nbetween 3 and 15 characters long.";
    if (password.size() < Rules::kMinPassword || password.size() > Rules::kMaxPassword)
        problem = "Your password must be\nbetween 4 and 15 characters long.";
    if (password != again) problem = "The passwords do not match.";
    if (fullName.size() > Rules::kMaxFullName) problem = "Your real name can't be longer than 30 characters.";
    if (location.size() > Rules::kMaxLocation) problem = "Your location can't be longer than 15 characters.";
    if (email.size() > Rules::kMaxEmail) problem = "Your e-mail address can't be longer than 30 characters.";
    // Needs only some '@' and some '.' anywhere in the text, plus at least kMinEmail characters.
    if (email.find('@') == std::string::npos || email.find('.') == std::string::npos || email.size() < Rules::kMinEmail)
        problem = "Your e-mail address doesn't seem\nto be valid.";
    for (const std::string* field : {&account, &password, &again, &fullName, &location, &email})
        if (field->empty()) problem = "Please fill out all fields.";
    return problem;
}

void AccountCreatePressed() {
    const auto& e = S.Edits;
    const std::string problem =
        AccountFormProblem(e[0]->Text, e[1]->Text, e[2]->Text, e[3]->Text, e[4]->Text, e[5]->Text);
    if (!problem.empty()) {
        ShowNotice(problem, "Invalid data");
        return;
    }
    // The repeated password e[2] is not sent; the other five fields go in their field order.
    SendCreateAccount({e[0]->Text, e[1]->Text, e[3]->Text, e[4]->Text, e[5]->Text});
}

void AccountCancelPressed() {
    // Closes the connection before returning to the title screen.
    CloseConnectionQuietly();
    ShowScreen(TScreen::Title);
}
