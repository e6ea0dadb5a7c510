#pragma once
// Which client message a session serves in which state, and who serves it: one row per client
// message type and the states that allow it. The session's own rows (connection, lobby, character
// screen, entering the world) come with the server; a feature of the game adds its rows from its
// own file under server/game (server/game/features lists them).
//
// A message no row serves in the session's state is a protocol violation, with two exceptions:
// - a well-formed repeat of a request the session has moved past (every row of its type serves
//   only earlier states: a login clicked twice, a character selected twice before the answer
//   came) is dropped with one log line; a client cannot know that its answer is on its way;
// - in the world's states a request that no row serves before the world (at the hello, in the
//   lobby or on the character screen) passes without an answer, since the game screen is up from
//   message 12 on and a player may act before a feature serves the request (or before the
//   arrival completes).
//
// In the world's states every message is paced before it is served: each row serving those states
// carries a rate, and the session has one budget for all its messages; what exceeds either is a
// dropped request (TSession::DropRequest), and a sustained stream of those ends the session.

#include "protocol/catalogue.h"
#include "protocol/framing.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace TarnelServer {

class TSession;

enum class SessionState : uint8_t {
    AwaitHello,       ///< connected; only the hello is accepted
    Lobby,            ///< handshake sent; login or account creation
    CharacterScreen,  ///< logged in
    AwaitMapAnswer,   ///< map check (44) sent, waiting for 26
    AwaitEntered,     ///< enter game (12) sent, waiting for 62
    AwaitArrival,     ///< placed (30) and map complete (46) sent, waiting for 18
    InGame,
};
inline constexpr int kSessionStateCount = 7;

/// A set of session states.
class TStates {
public:
    constexpr TStates(std::initializer_list<SessionState> states) {
        for (SessionState s : states) Bits |= Bit(s);
    }
    constexpr bool Has(SessionState s) const { return (Bits & Bit(s)) != 0; }
    constexpr bool Overlaps(TStates other) const { return (Bits & other.Bits) != 0; }
    /// Not empty, and every state in the set comes before s in a session's life.
    constexpr bool AllBefore(SessionState s) const {
        return Bits != 0 && (Bits >> static_cast<unsigned>(s)) == 0;
    }

private:
    static constexpr uint32_t Bit(SessionState s) { return 1u << static_cast<unsigned>(s); }
    uint32_t Bits = 0;
};

inline constexpr TStates kAfterHello = {SessionState::Lobby,          SessionState::CharacterScreen,
                                        SessionState::AwaitMapAnswer, SessionState::AwaitEntered,
                                        SessionState::AwaitArrival,   SessionState::InGame};
inline constexpr TStates kBeforeWorld = {SessionState::AwaitHello, SessionState::Lobby,
                                         SessionState::CharacterScreen};
inline constexpr TStates kInWorld = {SessionState::AwaitEntered, SessionState::AwaitArrival,
                                     SessionState::InGame};

using TSessionHandler =
    std::function<void(TSession& session, const Protocol::TClientLink::Message& message)>;
/// Whether a body is exactly the encoding of its message's fields.
using TBodyCheck = std::function<bool(const Protocol::TClientLink::Message& message)>;

/// At most Count messages of a type within any PeriodMs; Count 0 is no rate.
struct TRate {
    int Count = 0;
    int64_t PeriodMs = 1000;
    constexpr bool IsSet() const { return Count > 0 && PeriodMs > 0; }
};

struct TSessionRow {
    Protocol::ClientType Type;
    TStates States;
    TSessionHandler Handler;
    /// Lets a well-formed repeat that arrives after the session moved past these states be
    /// dropped; without it such a copy ends the session like any message out of order.
    TBodyCheck WellFormed = nullptr;
    /// How often the type is served in the world's states; every row serving one of them has one.
    TRate Rate = {};
    /// The request's refusal when the database fails while serving it; without one the session
    /// is closed instead.
    std::function<void(TSession& session)> Refusal = nullptr;
};

class TSessionTable {
public:
    /// Adds a row; a second row for a type in a state it already serves is a programming error
    /// (std::logic_error naming both).
    void Add(TSessionRow row);
    void Add(const std::vector<TSessionRow>& rows);

    /// Every row, in the order added.
    const std::vector<TSessionRow>& AllRows() const { return Rows; }
    /// The row serving a type in a state, or null.
    const TSessionRow* Find(uint8_t type, SessionState state) const;
    /// Whether a message that no row serves in the state passes quietly (see above) rather than
    /// ending the session; false when a row serves it.
    bool Passes(uint8_t type, SessionState state) const;
    /// The row of a request the session in `state` has moved past (every row of the type serves
    /// only earlier states), when it can tell a well-formed repeat; null otherwise, and null
    /// where the message passes.
    const TSessionRow* Repeat(uint8_t type, SessionState state) const;

private:
    std::vector<TSessionRow> Rows;
};

}  // namespace TarnelServer
