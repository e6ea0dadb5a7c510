#pragma once
// The account form: six edits (name, password twice, real name, location, e-mail), their checks,
// and the account creation request with its answers (server 5 and 6).

#include <array>
#include <string>

class Tarn_BlankLabel;
class Tarn_Edit;

struct TAccountForm {
    Tarn_BlankLabel* Form = nullptr;
    /// Account, password, password again, full name, location, e-mail.
    std::array<Tarn_Edit*, 6> Edits{};
};
extern TAccountForm AccountForm;

/// The form, hidden.
void BuildAccountForm();
void DestroyAccountForm();
/// The form emptied and shown, the account name focused.
void OpenAccountForm();
void HideAccountForm();

/// The form's checks in order; the last failing one's text, or empty when all pass.
std::string AccountFormProblem(const std::string& account, const std::string& password, const std::string& again,
                               const std::string& fullName, const std::string& location, const std::string& email);

void AccountCreatePressed();
void AccountCancelPressed();
