/*
 * Town boards over the post store. Start claims every `board` tile so that using one calls Open,
 * and it names each map's boards in the store. Open loads a board's newest headings, keeps their
 * store ids as handles for the session and sends the list. Post and ReadPost act only on the board
 * the player opened last, so a board must be opened before anything is posted to it or read from
 * it. Leave drops the remembered board.
 */
#include "server/game/boards/Boards.h"

#include "rules/PostText.h"
#include "server/core/CharacterStore.h"
#include "server/core/Log.h"
#include "server/game/MapWorld.h"
#include "server/game/NPCRoles.h"
#include "server/game/Outbound.h"
#include "server/game/WorldRow.h"
#include "server/game/WorldSessions.h"

namespace TarnelServer {

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::Server::Code;

}  // namespace

void TTownBoards::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::BoardPost>(world, {2, 1000},
                               [this](W& w, Se&, P& p, const C::BoardPost& m) { Post(w, p, m); }),
        WorldRow<C::BoardRead>(world, {4, 1000},
                               [this](W& w, Se&, P& p, const C::BoardRead& m) {
                                   ReadPost(w, p, m.BoardId, m.PostId);
                               }),
    });
}

void TTownBoards::Start(TWorld& world) {
    world.Roles().ClaimTile("board", [this](TWorld& w, TPlayer& p, const TileUseDef& tile) {
        const BoardDef* board = w.MapOf(p).Map().BoardNamed(static_cast<uint16_t>(tile.Number));
        if (board) Open(w, p, *board);
    });
    // Without a post store the tiles still open boards, but no names are registered and Open sends
    // an empty list.
    IPostStore* store = world.Store().Posts();
    if (!store) return;
    world.ForEachMap([&](TMapWorld& map) {
        for (const BoardDef& board : map.Map().Boards) store->NameBoard(board.Id, board.Name);
    });
}

void TTownBoards::Leave(TWorld&, TPlayer& player) { Opened.Erase(player); }

void TTownBoards::Open(TWorld& world, TPlayer& player, const BoardDef& board) {
    TOpenBoard& open = Opened[player];
    open.Board = board.Id;
    // Opening any board again, even the same one, drops the old handles, so handles from an
    // earlier list no longer resolve.
    open.Handles.Rows.clear();
    S::TownBoardContents contents;
    contents.BoardName = board.Name;
    contents.BoardId = board.Id;
    if (IPostStore* store = world.Store().Posts()) {
        try {
            for (const StoredHeading& post :
                 store->LoadBoard(board.Id, S::TownBoardContents::kMaxPosts)) {
                open.Handles.Rows.push_back(post.Id);
                contents.Posts.push_back({post.Author, post.Subject});
            }
        } catch (const TDatabaseError& e) {
            LogLine(std::string("boards: board: ") + e.what());
            open.Handles.Rows.clear();
            contents.Posts.clear();
        }
    }
    contents.FirstPostId = open.Handles.FirstId();
    Send(player, contents);
}

void TTownBoards::Post(TWorld& world, TPlayer& player, const C::BoardPost& request) {
    const TOpenBoard* open = Opened.Find(player);
    IPostStore* store = world.Store().Posts();
    // A post is written only to the board the session has open, and only when the text passes the
    // shared post-text check. Every other case answers Failed, and so does anything but Written
    // from the store.
    const bool allowed =
        open && open->Board == request.BoardId && store &&
        Rules::CheckPostText(request.Subject, request.Lines) == Rules::TPostTextFault::None;
    const NewText post{player.Character.Id, player.Character.Name, request.Subject, request.Lines,
                       world.Now() + world.Settings().WallOffsetMs};
    const bool posted =
        allowed && store->AddPost(request.BoardId, post, kLimits) == TWriteOutcome::Written;
    Send(player, S::BoardPostResult{
                     Code(posted ? S::BoardPostOutcome::Posted : S::BoardPostOutcome::Failed)});
}

void TTownBoards::ReadPost(TWorld& world, TPlayer& player, uint16_t board, uint16_t handle) {
    S::BoardPostText answer;
    answer.Result = Code(S::PostReadOutcome::Unavailable);
    const TOpenBoard* open = Opened.Find(player);
    IPostStore* store = world.Store().Posts();
    // A handle resolves only against the board opened last. A different board gives 0, and the
    // answer stays Unavailable, as it does when the store returns no post for the id.
    const int64_t id = open && open->Board == board ? open->Handles.Find(handle) : 0;
    if (id != 0 && store) {
        if (auto post = store->ReadPost(board, id)) {
            answer.Result = Code(S::PostReadOutcome::Shown);
            answer.Author = post->Heading.Author;
            answer.Subject = post->Heading.Subject;
            answer.Lines = std::move(post->Lines);
        }
    }
    Send(player, answer);
}

}  // namespace TarnelServer
