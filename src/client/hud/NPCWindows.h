#pragma once
// Server message 52 (an NPC window opens) has one owner here, below the features: each feature
// registers the kind of window it opens (the shop 0, the barber 3, …), and the owner applies the
// rules shared by every kind once. The message is ignored while the game screen is hidden or an
// NPC window is open, for kinds above 5, and for kinds no feature registered.

#include <functional>

#include "protocol/shop_messages.h"

using TNPCWindowOpener = std::function<void(const Protocol::Server::NPCWindowOpens& message)>;

/// The kinds message 52 names: 0 shop … 5 wedding.
inline constexpr int kNPCWindowKinds = 6;

/// A feature opens the windows of this kind. A second opener of a kind is a programming error (an
/// assertion; a release build logs it and keeps the first).
void RegisterNPCWindowKind(Protocol::Server::NPCWindowKind kind, TNPCWindowOpener open);
/// The owner of message 52: hands the message to its kind's opener when the shared rules allow.
void HandleNPCWindowOpens(const Protocol::Server::NPCWindowOpens& message);

/// Owns message 52.
void RegisterNPCWindows();
/// No kind registered.
void ResetNPCWindows();
