#pragma once
// What the server tells the client about the world around the player, applied to the world
// model: objects entering view, moving, attacking, speaking, taking damage, sitting, casting,
// emoting and leaving; the player placed; doors opening; the own look changing; entrances
// refused; areas entered.
//
// Every handler takes the message as read with the widths of the moment it is handled
// (CurrentWorldWidths). A message naming an empty slot, a position past the list's end or an
// object of the wrong kind is ignored; a tile outside the current map is never touched.

#include <functional>
#include <string>

#include "protocol/map_messages.h"
#include "protocol/world_messages.h"

void HandleObjectMoved(const Protocol::Server::ObjectMoved& m);
void HandleObjectEntersView(const Protocol::Server::ObjectEntersView& m);
void HandleObjectDisappears(const Protocol::Server::ObjectDisappears& m);
void HandleObjectSpeaks(const Protocol::Server::ObjectSpeaks& m);
void HandleObjectAttacks(const Protocol::Server::ObjectAttacks& m);
void HandleHitPointsChanged(const Protocol::Server::HitPointsChanged& m);
void HandleSitOrStand(const Protocol::Server::SitOrStand& m);
void HandlePlayerPlaced(const Protocol::Server::PlayerPlaced& m);
void HandleSpellEffect(const Protocol::Server::SpellEffect& m);
void HandleEmote(const Protocol::Server::Emote& m);
void HandleDoorsOpen(const Protocol::Server::DoorsOpen& m);
void HandleSecondBarChanged(const Protocol::Server::SecondBarChanged& m);
void HandleOwnLookChanged(const Protocol::Server::OwnLookChanged& m);
void HandleEntranceRefused(const Protocol::Server::EntranceRefused& m);
void HandleAreaEntered(const Protocol::Server::AreaEntered& m);

/// Where the world messages' texts go: another character's speech to the "loc" list and the chat
/// log, system lines to "sys". The world's Register points them at the chat area; tests of the
/// handlers alone record them instead.
struct TWorldChat {
    std::function<void(const std::string& speaker, const std::string& text)> CharacterSpoke;
    std::function<void(const std::string& text, int kind)> SystemLine;
};
extern TWorldChat WorldChat;

/// The chat line kind of an area entered.
inline constexpr int kAreaLineKind = 18;
/// The level above which a refused entrance shows no warning (the tile is blocked all the same).
inline constexpr int kHighestAnnouncedLevel = 250;

/// Owns server messages 13, 14, 15, 16, 26, 27, 29, 30, 31, 32, 88, 92, 93, 96 and 111.
void RegisterWorldUpdates();
/// The chat hooks and the once-only log lines back to their start.
void ResetWorldUpdates();
