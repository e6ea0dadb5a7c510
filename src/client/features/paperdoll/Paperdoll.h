#pragma once
// The paperdoll feature: the player's own window opened by the inventory panel's button, another
// character's window from server message 51, and the request for it (client 29).

#include <string>

#include "client/features/paperdoll/Tarn_PaperdollWindow.h"
#include "client/runtime/Module.h"
#include "protocol/inventory_messages.h"

namespace paperdoll {

/// The player's own paperdoll as the window shows it: his name and gender, "Wanderer", his title,
/// his partner, "Peasant", "", his guild and rank (both empty without a guild), his slots.
TPaperdollView OwnPaperdollView();
/// Message 51 as the window shows it: each ordinal turned into an item of its slot's class (the
/// armour list of the message's gender), one outside the list as an empty slot.
TPaperdollView PaperdollViewOf(const Protocol::Server::Paperdoll& message);

/// Opens a window for the view, closing an open one first; it is the player's own when the name
/// is his. The window joins the game's windows.
Tarn_PaperdollWindow* OpenPaperdoll(const TPaperdollView& view);
void ClosePaperdoll();
/// The paperdoll button: the own window, without asking the server; nothing while one is open.
void OpenOwnPaperdollWindow();
/// Asks the server for a character's paperdoll (client 29); the player menu's first button.
void RequestPaperdoll(const std::string& name);
/// Server 51: opens the character's window (only while the game screen is shown).
void HandlePaperdoll(const Protocol::Server::Paperdoll& message);

void RegisterPaperdoll();
void ResetPaperdoll();
extern const TClientModule PaperdollFeature;

}  // namespace paperdoll
