#pragma once
// From an accepted login to standing in the world over a loopback connection, as the game client
// goes: the account's first character is created when it has none, then selected and entered.

#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "server/clientend/TClientEnd.h"

#include <optional>
#include <string>

/// The enter-game message once the character stands on its map, or nothing when a step failed.
inline std::optional<Protocol::Server::EnterGame> EnterFirstCharacter(TarnelClientEnd::TLoopbackClient& client,
                                                                      const Protocol::Server::LoginAccepted& list,
                                                                      const std::string& newCharacterName) {
    namespace C = Protocol::Client;
    namespace S = Protocol::Server;
    if (list.List.Characters.empty()) {
        C::CreateCharacter create;
        create.Name = newCharacterName;
        client.End.Send(create);
        if (!client.WaitFor<S::CharacterCreated>()) return std::nullopt;
    }
    client.End.Send(C::SelectCharacter{0});
    auto check = client.WaitFor<S::MapCheck>();
    if (!check) return std::nullopt;
    client.End.Send(C::MapAnswer{check->MapNumber, 0});
    auto enter = client.WaitFor<S::EnterGame>();
    if (!enter) return std::nullopt;
    client.End.Send(C::EnteredGame{});
    if (!client.WaitFor(Protocol::TypeByte(Protocol::ServerType::MapComplete))) return std::nullopt;
    client.End.Send(C::ArrivedOnMap{});
    client.Pump(100);
    return enter;
}
