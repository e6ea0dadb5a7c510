// Every server message struct reads any body without fault: the first byte picks the struct, the
// rest is the body.
#include "protocol/enter_game.h"
#include "protocol/interface_messages.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace {

using namespace Protocol::Server;
using AllServerMessages =
    std::tuple<LostConnection, Handshake, LoginRefused, LoginAccepted, AccountCreated, AccountRefused,
               CharacterCreated, CharacterRefused, CharacterDeleted, ClientOutdated,
               CharacterLoginRefused, EnterGame, KeepAlive, PingAnswer, PasswordChangeResult,
               NewClientIdentifier, MiniMapPermission, NPCIdentifierWidth, MapCheck, MapData,
               MapComplete, ServerNotice, FriendLoggedInOrOff, ListBoxContents>;

template <size_t I = 0>
void ReadAs(size_t which, TBitStream& body) {
    if constexpr (I < std::tuple_size_v<AllServerMessages>) {
        if (which == I) {
            std::tuple_element_t<I, AllServerMessages> message;
            message.Read(body);
            return;
        }
        ReadAs<I + 1>(which, body);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TBitStream body(0, 420, 420);
    if (size > 1) body.WriteBytes(data + 1, static_cast<int64_t>(size - 1));
    body.Seek(0);
    ReadAs(data[0] % std::tuple_size_v<AllServerMessages>, body);
    return 0;
}
