// Every server message struct reads any body without fault: the first byte picks the struct, the
// next seven give the world state that sizes the world messages' fields (list length 16 bits, map
// width and height 11 bits each, NPC id width 5 bits), the rest is the body.
#include "protocol/character_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/enter_game.h"
#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "protocol/sound_messages.h"
#include "protocol/world_messages.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace {

using namespace Protocol::Server;
// The seeds name a struct by its position here: add new ones at the end.
using AllServerMessages =
    std::tuple<LostConnection, Handshake, LoginRefused, LoginAccepted, AccountCreated, AccountRefused, CharacterCreated,
               CharacterRefused, CharacterDeleted, ClientOutdated, CharacterLoginRefused, EnterGame, KeepAlive,
               PingAnswer, PasswordChangeResult, NewClientIdentifier, MiniMapPermission, NPCIdentifierWidth, MapCheck,
               MapData, MapComplete, ServerNotice, FriendLoggedInOrOff, ListBoxContents, ObjectMoved, ObjectEntersView,
               ObjectDisappears, ObjectSpeaks, ObjectAttacks, HitPointsChanged, SecondBarChanged, SitOrStand,
               SpellEffect, Emote, DoorsOpen, OwnLookChanged, EntranceRefused, AreaEntered, ExperienceGained,
               OwnStatusValues, WhisperReceived, ChannelChat, WhisperNotDelivered, OnlinePlayerList, Music, SoundEffect,
               DropHappened, PickedUp, JunkHappened, ItemGiven, ItemTaken, DropRefused, EquipRefused, UnequipRefused,
               Equipped, Unequipped, PickUpRefused, Paperdoll, ItemDropped>;

constexpr size_t kContextBytes = 7;

Protocol::WorldWidths ContextFrom(const uint8_t* bytes) {
    Protocol::WorldWidths widths;
    widths.ListLength = static_cast<uint32_t>(bytes[0] | bytes[1] << 8);
    widths.MapWidth = static_cast<uint32_t>(bytes[2] | bytes[3] << 8) & 0x7FF;
    widths.MapHeight = static_cast<uint32_t>(bytes[4] | bytes[5] << 8) & 0x7FF;
    widths.CurrentNPCIDBits = bytes[6] & 31;
    return widths;
}

template <typename M>
void Read(TBitStream& body, const Protocol::WorldWidths& widths) {
    M message;
    if constexpr (requires { message.Read(body, widths); })
        Protocol::ReadMessage(message, body, widths);
    else
        Protocol::ReadMessage(message, body);
}

template <size_t I = 0>
void ReadAs(size_t which, TBitStream& body, const Protocol::WorldWidths& widths) {
    if constexpr (I < std::tuple_size_v<AllServerMessages>) {
        if (which == I) return Read<std::tuple_element_t<I, AllServerMessages>>(body, widths);
        ReadAs<I + 1>(which, body, widths);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 + kContextBytes) return 0;
    const Protocol::WorldWidths widths = ContextFrom(data + 1);
    TBitStream body(0, 420, 420);
    const size_t header = 1 + kContextBytes;
    if (size > header) body.WriteBytes(data + header, static_cast<int64_t>(size - header));
    body.Seek(0);
    ReadAs(data[0] % std::tuple_size_v<AllServerMessages>, body, widths);
    return 0;
}
