// The session's rows of the character screen and the way into the world: creating, deleting
// and selecting characters, the map check, entering and arriving.

#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "rules/Names.h"
#include "server/core/Characters.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/News.h"
#include "server/core/Session.h"

namespace TarnelServer {

namespace Client = Protocol::Client;
namespace Server = Protocol::Server;

// The list is rebuilt from the store on every call, so it reflects creations and deletions already
// written.
Protocol::CharacterList TSession::CurrentList() { return ListOf(Account.Id); }

// Each stored character of the account adds one Entry, in the order ListCharacters returns them;
// delete and select index their slot numbers into that same order.
Protocol::CharacterList TSession::ListOf(int64_t accountId) {
    Protocol::CharacterList list;
    for (const auto& c : Server.Store().ListCharacters(accountId))
        list.Characters.push_back(c.Entry());
    return list;
}

// The cheap checks come first and the store's insert comes last, so a name clash and the slot
// count are settled by the insert itself rather than by an earlier read.
void TSession::OnCreateCharacter(const Protocol::TClientLink::Message& message) {
    Client::CreateCharacter request;
    if (!Decode(message, request)) return;
    const std::string who = "character #" + std::to_string(IdValue) + " '" +
                            Printable(Account.Name) + "' '" + Printable(request.Name) + "': ";
    Protocol::Look look;
    look.Female = request.Female;
    look.Skin = static_cast<int8_t>(request.Skin);
    look.HairStyle = static_cast<int8_t>(request.HairStyle);
    look.HairColour = static_cast<int8_t>(request.HairColour);
    const ServerMap* start = Server.Maps().StartMap();
    // A missing start map leaves a new character nowhere to stand, so it is refused with the same
    // code 0 as a bad name or look.
    if (!Rules::IsValidCharacterName(request.Name) || !look.IsValid() || !start) {
        Send(Server::CharacterRefused{0});
        LogLine(who + "refused, invalid name or look");
        return;
    }
    // The staff's titles and the creatures' names are as good as taken: nobody may pass for them.
    if (IsReservedCharacterName(request.Name)) {
        Send(Server::CharacterRefused{1});
        LogLine(who + "refused, reserved name");
        return;
    }
    CharacterRecord character = NewCharacter(Rules::CanonicalName(request.Name), look, *start);
    // Full and QuotaReached share code 0 and one log line, and NameTaken gets code 1 like a
    // reserved name. Created sends the fresh list back, so the screen shows the new slot.
    switch (Server.Store().CreateCharacter(Account.Id, character, Server.WallSeconds())) {
        case CreateStatus::Full:
        case CreateStatus::QuotaReached:  // accounts only
            Send(Server::CharacterRefused{0});
            LogLine(who + "refused, three characters already");
            return;
        case CreateStatus::NameTaken:
            Send(Server::CharacterRefused{1});
            LogLine(who + "refused, name in use");
            return;
        case CreateStatus::Created:
            Send(Server::CharacterCreated{CurrentList()});
            LogLine(who + "created");
            return;
    }
}

void TSession::OnDeleteCharacter(const Protocol::TClientLink::Message& message) {
    Client::DeleteCharacter request;
    if (!Decode(message, request)) return;
    auto characters = Server.Store().ListCharacters(Account.Id);
    const std::string who = "character #" + std::to_string(IdValue) + " '" +
                            Printable(Account.Name) + "' slot " + std::to_string(request.Slot) +
                            ": ";
    // The name must be the one shown in the slot, so a stale screen cannot delete another.
    const std::optional<CharacterDeletion> deleted =
        request.Slot < characters.size() &&
                Rules::LowerName(characters[request.Slot].Name) == Rules::LowerName(request.Name)
            ? Server.Store().DeleteCharacter(Account.Id, characters[request.Slot].Id,
                                             Server.WallSeconds())
            : std::nullopt;
    // When a world is running, it hears of the deletion after the store has written it, and
    // receives the record the store returned.
    if (deleted) {
        LogLine(who + "deleted '" + characters[request.Slot].Name + "'");
        if (Server.World()) Server.World()->CharacterDeleted(*deleted);
    } else {
        LogLine(who + "delete refused, the name does not match the slot");
    }
    // The answer is the list as it now stands; there is no refusal message for a deletion.
    Send(Server::CharacterDeleted{CurrentList()});
}

void TSession::OnSelectCharacter(const Protocol::TClientLink::Message& message) {
    Client::SelectCharacter request;
    if (!Decode(message, request)) return;
    auto characters = Server.Store().ListCharacters(Account.Id);
    // A slot past the end of the current list is answered with code 0; for example, slot 2 when
    // the account has two characters.
    if (request.Slot >= characters.size()) {
        Send(Server::CharacterLoginRefused{0});
        return;
    }
    // Loading before the world's pending save is written would read the older record. The
    // selection is refused with code 1 and can be tried again.
    if (Server.World() && Server.World()->SavePending(characters[request.Slot].Id)) {
        Send(Server::CharacterLoginRefused{1});
        LogLine("character #" + std::to_string(IdValue) + " '" + characters[request.Slot].Name +
                "': refused, its last save is still to be written");
        return;
    }
    std::optional<CharacterRecord> character =
        Server.Store().LoadCharacter(Account.Id, characters[request.Slot].Id);
    if (!character) {
        Send(Server::CharacterLoginRefused{0});
        return;
    }
    // Staff status is taken from the account at every selection and overrides whatever the loaded
    // record holds.
    character->Staff = Account.Staff;
    if (character->Blocked) {
        Send(Server::CharacterLoginRefused{2});
        LogLine("character #" + std::to_string(IdValue) + " '" + character->Name +
                "': refused, blocked");
        return;
    }
    StartEntering(std::move(*character));
}

// Sends a character whose map is gone, or whose spot is not walkable, to the start map and saves
// that position at once. Then keeps the record and map in the session and asks the client about
// its copy of the map.
void TSession::StartEntering(CharacterRecord character) {
    const ServerMap* map = Server.Maps().Find(character.Map);
    if (!map || !map->IsWalkable(character.X, character.Y)) {
        // The map was removed or changed under the character: back to the start.
        map = Server.Maps().StartMap();
        // With neither the saved map nor a start map there is nowhere to enter. After code 1 the
        // session stays in the state it had.
        if (!map) {
            Send(Server::CharacterLoginRefused{1});
            return;
        }
        character.Map = map->Number;
        character.X = map->StartX;
        character.Y = map->StartY;
        character.Direction = map->StartDirection;
        Server.Store().SavePosition(Account.Id, character.Id, character.Map, character.X,
                                    character.Y, character.Direction);
    }
    Character = std::move(character);
    // CurrentMap points into the server's maps, and OnMapAnswer dereferences it, so it must be set
    // before the state moves to AwaitMapAnswer.
    CurrentMap = map;
    Server::MapCheck check;
    check.MapNumber = map->Number;
    check.Checksum = map->Checksum;
    check.DataLength = static_cast<uint32_t>(map->Data.size());
    Send(check);
    StateValue = SessionState::AwaitMapAnswer;
}

void TSession::OnMapAnswer(const Protocol::TClientLink::Message& message) {
    Client::MapAnswer answer;
    if (!Decode(message, answer)) return;
    // A Current value other than 0 or 1 is a violation, and so is an answer about a map other than
    // the one checked; for example, an answer for map 5 while map 3 was checked.
    if (answer.MapNumber != CurrentMap->Number || answer.Current > 1) {
        Violation("map answer for map " + std::to_string(answer.MapNumber) + " with " +
                  std::to_string(answer.Current));
        return;
    }
    // With Current 0 the full map data is sent ahead of the enter-game message. With 1 only the
    // enter-game message goes out.
    if (answer.Current == 0) {
        Server::MapData data;
        data.MapNumber = CurrentMap->Number;
        data.Data = CurrentMap->Data;
        Send(data);
    }
    Server::EnterGame entering = BuildEnterGame(Character);
    entering.News = LoadNews(Server.Settings().DataFolder);
    Send(entering);
    Send(Server::MiniMapPermission{1});
    StateValue = SessionState::AwaitEntered;
}

void TSession::OnEnteredGame() {
    // The world places the arrival first. The position sent to the client is whatever Character
    // holds after that.
    if (Server.World()) Server.World()->PlaceArrival(Character);
    Server::PlayerPlaced placed;
    placed.MapNumber = Character.Map;
    placed.X = Character.X;
    placed.Y = Character.Y;
    placed.Direction = Character.Direction;
    Send(placed);
    Send(Server::MapComplete{});
    StateValue = SessionState::AwaitArrival;
}

void TSession::OnArrived() {
    // The state becomes InGame before the world's Enter, so anything Enter triggers already sees
    // the session in the game.
    StateValue = SessionState::InGame;
    if (Server.World()) Server.World()->Enter(*this, Character);
    LogLine("world #" + std::to_string(IdValue) + " '" + Printable(Account.Name) + "': '" +
            Character.Name + "' entered map " + std::to_string(Character.Map) + " at " +
            std::to_string(Character.X) + "," + std::to_string(Character.Y));
}

}  // namespace TarnelServer
