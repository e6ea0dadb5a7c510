#pragma once
// The one list of every server message struct. The client reads a body only through a struct of
// this list (its registry refuses any other at compile time), and the fuzzer reads every catalogue
// type through it, so a struct left out of the list can neither be handled nor escape fuzzing.

#include "protocol/character_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/enter_game.h"
#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "protocol/screen_tint.h"
#include "protocol/sound_messages.h"
#include "protocol/world_messages.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace Protocol::Server {

using AllMessages =
    std::tuple<LostConnection, Handshake, LoginRefused, LoginAccepted, AccountCreated,
               AccountRefused, CharacterCreated, CharacterRefused, CharacterDeleted, ClientOutdated,
               CharacterLoginRefused, EnterGame, ObjectMoved, ObjectEntersView, ObjectDisappears,
               ObjectSpeaks, WhisperReceived, ChannelChat, DropHappened, PickedUp, JunkHappened,
               DropRefused, PickUpRefused, KeepAlive, PingAnswer, ObjectAttacks, HitPointsChanged,
               ExperienceGained, SitOrStand, PlayerPlaced, SpellEffect, Emote, WhisperNotDelivered,
               Equipped, Unequipped, EquipRefused, UnequipRefused, ItemGiven, ItemTaken, Music,
               MapCheck, MapData, MapComplete, SoundEffect, Paperdoll, OnlinePlayerList,
               FriendLoggedInOrOff, ItemDropped, PasswordChangeResult, DoorsOpen, SecondBarChanged,
               OwnLookChanged, OwnStatusValues, NewClientIdentifier, EntranceRefused, ServerNotice,
               ListBoxContents, AreaEntered, MiniMapPermission, NPCIdentifierWidth, ScreenTint>;

namespace Detail {

template <typename M, typename Tuple>
struct InList;
template <typename M, typename... All>
struct InList<M, std::tuple<All...>> : std::bool_constant<(std::is_same_v<M, All> || ...)> {};

template <typename... All>
constexpr bool DistinctTypes(std::tuple<All...>*) {
    const uint8_t types[] = {TypeByte(All::kType)...};
    for (size_t i = 0; i < sizeof...(All); ++i)
        for (size_t j = i + 1; j < sizeof...(All); ++j)
            if (types[i] == types[j]) return false;
    return true;
}

template <size_t I, typename F>
bool Visit(uint8_t type, F& visitor) {
    if constexpr (I < std::tuple_size_v<AllMessages>) {
        using M = std::tuple_element_t<I, AllMessages>;
        if (TypeByte(M::kType) == type) {
            visitor(static_cast<M*>(nullptr));
            return true;
        }
        return Visit<I + 1>(type, visitor);
    } else {
        return false;
    }
}

}  // namespace Detail

static_assert(Detail::DistinctTypes(static_cast<AllMessages*>(nullptr)),
              "two structs of one server type");

/// Whether M is a server message struct of the list.
template <typename M>
inline constexpr bool kListed = Detail::InList<M, AllMessages>::value;

/// Calls visitor with a null M* for the struct of a server type byte; false when the type has
/// none (a type no part of the client reads yet, or a number no message uses).
template <typename F>
bool VisitMessageStruct(uint8_t type, F&& visitor) {
    return Detail::Visit<0>(type, visitor);
}

}  // namespace Protocol::Server
