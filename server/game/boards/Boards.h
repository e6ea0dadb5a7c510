#pragma once
// Town boards: using a `board` tile of the map shows the board's newest posts (69) and makes it
// the session's board; 50 posts on that board (79), 51 shows a post of its list (80). The ids of
// 69 are handles of the session, valid until it opens a board again.

#include "protocol/mail_messages.h"
#include "server/core/PostStore.h"
#include "server/game/Feature.h"
#include "server/game/ListHandles.h"

#include <cstdint>

namespace TarnelServer {

class TTownBoards : public IWorldFeature {
public:
    static constexpr TBoardLimits kLimits{};

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    /// The player uses the board's tile.
    void Open(TWorld& world, TPlayer& player, const BoardDef& board);
    void Post(TWorld& world, TPlayer& player, const Protocol::Client::BoardPost& request);
    void ReadPost(TWorld& world, TPlayer& player, uint16_t board, uint16_t handle);

private:
    struct TOpenBoard {
        uint16_t Board = 0;
        TListHandles Handles;
    };
    TPlayerTable<TOpenBoard> Opened;
};

}  // namespace TarnelServer
