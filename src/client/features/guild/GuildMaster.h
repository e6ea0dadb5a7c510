#pragma once
// The guild master's window (server 52 kind 1, handed over by hud/NPCWindows.h): a main menu
// whose entries follow the character's guild and rank, sub-menus, information pages whose last
// line acts, and the input boxes and forms behind them. Every text is checked before a request
// leaves (rules/Guilds.h); a lookup (39) and every management request (42) wait for their answer
// (64, or 66 with the same action) while the interface is blocked.

#include <cstdint>

#include "protocol/shop_messages.h"

class Tarn_Dialog;
class Tarn_NPC_InteractionWindow;

namespace guild {

/// What the window shows.
enum class TGuildMenu : uint8_t {
    Main,
    Information,
    Administration,
    Management,
    LookupLines,  ///< the lines of a lookup's answer
    JoinPage,
    LeavePage,
    RegisterPage,
    RenamePage,
    AssignPage,
    RemovePage,
    DisbandPage,
    BankPage,
};

/// The NPC menu symbol of the guild master's entries.
inline constexpr int kGuildSymbol = 1;

void OpenGuildMaster(const Protocol::Server::NPCWindowOpens& message);
/// The open guild master's window, or null.
Tarn_NPC_InteractionWindow* GuildMasterWindow();
/// What the open window shows (Main when none is open).
TGuildMenu ShownGuildMenu();
/// Shows a menu or page in the open window; nothing without one.
void ShowGuildMenu(TGuildMenu menu);
/// The input box or form the window opened and that is still open, or null.
Tarn_Dialog* GuildInputBox();
/// The guild or the rank changed: a menu shown is built anew, since its entries depend on them.
void FollowGuildState();
/// No window, no box.
void ForgetGuildMaster();

}  // namespace guild
