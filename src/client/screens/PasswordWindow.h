#pragma once
// The change-password window over the character screen: account, current password, the new one
// twice; client message 47 with its answer (server 75).

#include <array>

class Tarn_Edit;

/// Opens the window (a second press replaces it).
void OpenPasswordWindow();
void ClosePasswordWindow();
bool PasswordWindowOpen();
/// The open window's four edits (account, current, new, again); nulls when closed.
std::array<Tarn_Edit*, 4> PasswordWindowEdits();

void PasswordChangeConfirmPressed();
void PasswordChangeCancelPressed();
