#pragma once
// The load client's players: once in the world they walk legal steps as fast as the client
// may, say a line with its send time every 5 s, shout once a minute, make 5 item requests a
// second (the sword moved in the grid; every 2 s a gold piece dropped and picked up again), and
// read every frame through their own awareness list, as the game client does. Casting players
// (the cast mode) cast instead of talking and moving items: Small Thunder at the nearest creature
// without a name of its own within reach whose kind was not cast at in vain three times running,
// else Self Heal, each as soon as its cast delay allows. A player may also keep near a home tile
// and whisper to players of other processes with its send time (PlayerRole).

#include "mapdata/MapData.h"
#include "server/clientend/TClientEnd.h"
#include "server/clientend/TWorldMirror.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace TarnelLoad {

using Clock = std::chrono::steady_clock;

struct WorldTotals {
    std::vector<double> SayLatencyMs;  ///< from a line's sending to a viewer's reading it
    int DecodeErrors = 0;
    int Steps = 0, Corrections = 0, Says = 0, Shouts = 0, ShoutsHeard = 0;
    int ItemRequests = 0, ItemAnswers = 0, ItemRefusals = 0;
    int Casts = 0, CastsAtCreatures = 0, CastsPaid = 0;  ///< paid: the server's 92 took the TP
    std::vector<double> WhisperLatencyMs;  ///< from a whisper's sending to its addressee's reading
    int Whispers = 0, WhispersUnheard = 0;
    /// Lines heard without reading their body (players that do not time them).
    int LinesUncounted = 0;
    /// Characters in view, sampled once a second per player.
    std::vector<int> InView;
    /// Frames read per server message type, and how many a player read without decoding.
    std::array<uint64_t, 256> FramesByType{};
    uint64_t FramesSkipped = 0;
};

/// What a player does beside walking.
struct PlayerRole {
    bool Casting = false;
    /// Reads every frame's body and times the lines it hears; the others skip the bodies that
    /// change nothing they keep (lines, sounds, looks), so one load client can read for many.
    bool Timing = true;
    /// Whispers to these characters in turn (on other processes), every kWhisperEvery.
    std::vector<std::string> WhisperTo;
    /// Keeps within kHomeReach tiles of its home tile on its home map, as people keep to their
    /// part of a town.
    std::optional<std::tuple<uint16_t, int, int>> Home;
};

/// The maps the players know, from the map data some of them received.
class TWorldMaps {
public:
    void Learn(uint16_t number, const std::vector<uint8_t>& data);
    const MapDataContent* Find(uint16_t number) const;
    void SeedSizes(TarnelClientEnd::TWorldMirror& mirror) const;

private:
    std::map<uint16_t, MapDataContent> Maps;
};

class TWorldPlayer {
public:
    TWorldPlayer(int index, PlayerRole role);

    /// Every frame from the server, before the caller's own handling; inGame once the player
    /// entered (the caller answers the messages of entering).
    void Read(const TarnelClientEnd::ServerFrame& frame, TarnelClientEnd::TClientEnd& end,
              const TWorldMaps& maps, Clock::time_point epoch, bool inGame, WorldTotals& totals);
    /// Walks, says and shouts when their time has come.
    void Act(TarnelClientEnd::TClientEnd& end, const TWorldMaps& maps, Clock::time_point now,
             Clock::time_point epoch, WorldTotals& totals);
    int DecodeErrors() const { return Mirror.DecodeErrors; }
    /// When the bytes being read came from the socket: a line's latency ends there.
    void ReceivedAt(Clock::time_point t) { Received = t; }

private:
    void Walk(TarnelClientEnd::TClientEnd& end, const MapDataContent& map, Clock::time_point now,
              WorldTotals& totals);
    /// Whether a step onto (x, y) is free and unlikely to race another player's; turning is a
    /// step in a new direction, which the others cannot foresee.
    bool MayStepOnto(const MapDataContent& map, int x, int y, bool turning,
                     Clock::time_point now) const;
    void Cast(TarnelClientEnd::TClientEnd& end, Clock::time_point now, WorldTotals& totals);
    /// Whether the frame's body can go unread: it changes nothing the mirror or the player keeps.
    bool MaySkip(uint8_t type) const;

    TarnelClientEnd::TWorldMirror Mirror;
    std::mt19937 Random;
    bool Placed = false, Arriving = false, Started = false;
    Clock::time_point Received;
    /// When each player in view was last seen stepping (by label).
    std::map<std::string, Clock::time_point> LastStep;
    /// Doors this player heard open (message 88), until they close again.
    std::map<std::pair<int, int>, Clock::time_point> OpenDoors;
    Clock::time_point NextUse;
    int X = 0, Y = 0;
    uint8_t Direction = 3;
    uint32_t LoopTick = 1;
    Clock::time_point NextStep, NextSay, NextShout, NextItem, NextWhisper, NextCount;
    int ItemPhase = 0;
    size_t WhisperIndex = 0;
    PlayerRole Role;
    Clock::time_point LastCast{};
    /// The kind of the creature last cast at, until the server's 92 says the cast was paid; kinds
    /// cast at three times in vain (townspeople without a name) are left alone.
    std::optional<uint16_t> PendingKind;
    std::map<uint16_t, int> VainCasts;
};

}  // namespace TarnelLoad
