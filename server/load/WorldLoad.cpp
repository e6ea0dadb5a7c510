#include "server/load/WorldLoad.h"

#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/map_messages.h"

#include <string>

namespace TarnelLoad {

using namespace TarnelClientEnd;
namespace C = Protocol::Client;
using Protocol::ServerType;
using Protocol::TypeByte;

namespace {

constexpr auto kStepPace = std::chrono::milliseconds(500);  // a tile per 500 ms, as the client
constexpr auto kSayEvery = std::chrono::seconds(5);
constexpr auto kShoutEvery = std::chrono::seconds(60);
constexpr uint16_t kNonBlockingKind = 189;
constexpr uint16_t kWoodenBarricade = 614, kStoneBarricade = 615;

double MsSince(Clock::time_point epoch, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - epoch).count();
}

}  // namespace

void TWorldMaps::Learn(uint16_t number, const std::vector<uint8_t>& data) {
    if (Maps.count(number)) return;
    MapDataContent content;
    if (DecodeMapData(data.data(), data.size(), content).Ok()) Maps[number] = std::move(content);
}

const MapDataContent* TWorldMaps::Find(uint16_t number) const {
    auto it = Maps.find(number);
    return it == Maps.end() ? nullptr : &it->second;
}

void TWorldMaps::SeedSizes(TWorldMirror& mirror) const {
    for (const auto& [number, map] : Maps) mirror.MapSizes[number] = {map.Width, map.Height};
}

TWorldPlayer::TWorldPlayer(int index) : Random(static_cast<uint32_t>(index) * 2654435761u + 1) {}

void TWorldPlayer::Read(const ServerFrame& frame, TClientEnd& end, const TWorldMaps& maps,
                        Clock::time_point epoch, bool inGame, WorldTotals& totals) {
    maps.SeedSizes(Mirror);
    SeenMessage seen;
    if (!Mirror.Apply(frame, seen)) {
        ++totals.DecodeErrors;
        return;
    }
    if (auto* placed = std::get_if<S::PlayerPlaced>(&seen.Message)) {
        // After entering, a 30 corrects a refused step.
        if (inGame) ++totals.Corrections;
        Placed = true;
        X = placed->X;
        Y = placed->Y;
        Direction = placed->Direction;
        Arriving = true;
    } else if (frame.Type == TypeByte(ServerType::MapComplete)) {
        if (inGame) end.Send(Protocol::Client::ArrivedOnMap{});
        Arriving = false;
    } else if (auto* said = std::get_if<S::ObjectSpeaks>(&seen.Message)) {
        if (said->Text.rfind("t=", 0) == 0) {
            double sent = std::strtod(said->Text.c_str() + 2, nullptr);
            totals.SayLatencyMs.push_back(MsSince(epoch, Received) - sent);
        }
    } else if (auto* channel = std::get_if<S::ChannelChat>(&seen.Message)) {
        if (channel->Channel == 1) ++totals.ShoutsHeard;
    }
}

bool TWorldPlayer::MayStepOnto(const MapDataContent& map, int x, int y) const {
    if (!map.IsInMap(x, y) || !map.At(x, y).Walkable || map.At(x, y).Warp) return false;
    for (const MirrorEntry& e : Mirror.List) {
        if (e.X != x || e.Y != y) continue;
        if (e.What == MirrorEntry::Kind::Character) return false;
        if (e.What == MirrorEntry::Kind::NPC && e.Number != kNonBlockingKind) return false;
        if (e.What == MirrorEntry::Kind::Item &&
            (e.Number == kWoodenBarricade || e.Number == kStoneBarricade))
            return false;
    }
    return true;
}

void TWorldPlayer::Act(TClientEnd& end, const TWorldMaps& maps, Clock::time_point now,
                       Clock::time_point epoch, WorldTotals& totals) {
    if (!Placed || Arriving) return;
    if (!Started) {
        // Each player's first acts fall at random within their periods, as players arriving
        // one by one would spread them.
        Started = true;
        auto offset = [&](Clock::duration period) {
            return now + std::chrono::duration_cast<Clock::duration>(
                             period * std::uniform_real_distribution<double>(0, 1)(Random));
        };
        NextStep = offset(kStepPace);
        NextSay = offset(kSayEvery);
        NextShout = offset(kShoutEvery);
    }
    if (now >= NextStep) {
        NextStep += kStepPace;
        if (NextStep < now) NextStep = now + kStepPace;
        if (const MapDataContent* map = maps.Find(Mirror.Map)) {
            // Keep going the same way while it is free; else the first free way from a random one.
            uint8_t first = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 4)(Random));
            for (int k = -1; k < 4; ++k) {
                uint8_t d = k < 0 ? Direction : static_cast<uint8_t>((first + k - 1) % 4 + 1);
                if (k < 0 && std::uniform_int_distribution<int>(0, 3)(Random) == 0) continue;
                int nx = X + (d == 1   ? 1
                              : d == 4 ? -1
                                       : 0),
                    ny = Y + (d == 3   ? 1
                              : d == 2 ? -1
                                       : 0);
                if (!MayStepOnto(*map, nx, ny)) continue;
                X = nx;
                Y = ny;
                Direction = d;
                end.Send(C::WalkOrTurn{d, true, static_cast<uint16_t>(nx),
                                       static_cast<uint16_t>(ny), ++LoopTick});
                ++totals.Steps;
                break;
            }
        }
    }
    if (now >= NextSay) {
        NextSay += kSayEvery;
        char text[48];
        std::snprintf(text, sizeof text, "t=%.1f hello", MsSince(epoch, now));
        end.Send(C::ChatText{text});
        ++totals.Says;
    }
    if (now >= NextShout) {
        NextShout += kShoutEvery;
        end.Send(C::ChatText{"~anyone for the fields?"});
        ++totals.Shouts;
    }
}

}  // namespace TarnelLoad
