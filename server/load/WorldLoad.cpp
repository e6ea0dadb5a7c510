#include "server/load/WorldLoad.h"
#include "rules/Directions.h"

#include "assets/AssetAddresses.h"
#include "content/Content.h"
#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/map_messages.h"
#include "rules/Walking.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace TarnelLoad {

using namespace TarnelClientEnd;
namespace C = Protocol::Client;
using Protocol::ServerType;
using Protocol::TypeByte;

namespace {

constexpr auto kStepPace = std::chrono::milliseconds(500);  // a tile per 500 ms, as the client
constexpr auto kSayEvery = std::chrono::seconds(5);
constexpr auto kItemEvery = std::chrono::milliseconds(200);
constexpr auto kShoutEvery = std::chrono::seconds(60);
constexpr auto kWhisperEvery = std::chrono::seconds(5);
constexpr auto kCountEvery = std::chrono::seconds(1);
constexpr int kHomeReach = 6;
constexpr auto kSafeAfterStep = std::chrono::milliseconds(300);
// Doors stay open 4 s; a player counts on a little less. Using a tile: once a second at most.
constexpr auto kDoorOpen = std::chrono::milliseconds(3500);
constexpr auto kUseEvery = std::chrono::milliseconds(1000);
// The casting players' spells, and a little more than each cast delay: the server counts the
// delay from the arrival of the last cast.
constexpr uint8_t kSmallThunder = 1, kSelfHeal = 3;
constexpr int kThunderReach = 6;
constexpr auto kCastMargin = std::chrono::milliseconds(30);

bool IsDoor(const MapTileData& tile) {
    for (uint16_t value : tile.Objects)
        if (value >= MapFormat::kWallPartValueBase &&
            assets::DoorState(value - MapFormat::kWallPartValueBase) == 0)
            return true;
    return false;
}

using Rules::Neighbour;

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

TWorldPlayer::TWorldPlayer(int index, PlayerRole role)
    : Random(static_cast<uint32_t>(index) * 2654435761u + 1), Role(std::move(role)) {}

bool TWorldPlayer::MaySkip(uint8_t type) const {
    // None of these changes the awareness list or the widths the next frame is read with.
    switch (static_cast<ServerType>(type)) {
        case ServerType::ObjectSpeaks:
        case ServerType::ChannelChat:
        case ServerType::SoundEffect:
        case ServerType::Emote:
        case ServerType::SitOrStand:
        case ServerType::HitPointsChanged:
        case ServerType::SpellEffect:
        case ServerType::ObjectAttacks: return !Role.Timing;
        default: return false;
    }
}

void TWorldPlayer::Read(const ServerFrame& frame, TClientEnd& end, const TWorldMaps& maps,
                        Clock::time_point epoch, bool inGame, WorldTotals& totals) {
    ++totals.FramesByType[frame.Type];
    if (MaySkip(frame.Type)) {
        ++totals.FramesSkipped;
        if (frame.Type == TypeByte(ServerType::ObjectSpeaks)) ++totals.LinesUncounted;
        // The load's players use no channel but the shout.
        if (frame.Type == TypeByte(ServerType::ChannelChat)) ++totals.ShoutsHeard;
        return;
    }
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
    } else if (auto* moved = std::get_if<S::ObjectMoved>(&seen.Message)) {
        if (moved->OneStep) LastStep[seen.Subject] = Received;
    } else if (frame.Type == TypeByte(ServerType::ObjectDisappears)) {
        LastStep.erase(seen.Subject);
    } else if (auto* door = std::get_if<S::DoorsOpen>(&seen.Message)) {
        OpenDoors[{door->X, door->Y}] = Received + kDoorOpen;
    } else if (auto* said = std::get_if<S::ObjectSpeaks>(&seen.Message)) {
        if (said->Text.rfind("t=", 0) == 0) {
            double sent = std::strtod(said->Text.c_str() + 2, nullptr);
            totals.SayLatencyMs.push_back(MsSince(epoch, Received) - sent);
        }
    } else if (auto* whisper = std::get_if<S::WhisperReceived>(&seen.Message)) {
        if (whisper->Text.rfind("t=", 0) == 0) {
            double sent = std::strtod(whisper->Text.c_str() + 2, nullptr);
            totals.WhisperLatencyMs.push_back(MsSince(epoch, Received) - sent);
        }
    } else if (frame.Type == TypeByte(ServerType::WhisperNotDelivered)) {
        ++totals.WhispersUnheard;
    } else if (auto* channel = std::get_if<S::ChannelChat>(&seen.Message)) {
        if (channel->Channel == 1) ++totals.ShoutsHeard;
    } else if (auto* bar = std::get_if<S::SecondBarChanged>(&seen.Message)) {
        // The own bar lowered: a cast paid for (regeneration raises it).
        if (bar->Object == 0 && !bar->Negative) {
            ++totals.CastsPaid;
            if (PendingKind) VainCasts[*PendingKind] = 0;
            PendingKind.reset();
        }
    } else if (frame.Type == TypeByte(ServerType::DropHappened) ||
               frame.Type == TypeByte(ServerType::PickedUp)) {
        ++totals.ItemAnswers;
    } else if (frame.Type == TypeByte(ServerType::DropRefused) ||
               frame.Type == TypeByte(ServerType::PickUpRefused)) {
        ++totals.ItemRefusals;
    }
}

bool TWorldPlayer::MayStepOnto(const MapDataContent& map, int x, int y, bool turning,
                               Clock::time_point now) const {
    if (!map.IsInMap(x, y)) return false;
    if (Role.Home) {
        // Away from home (placed elsewhere by the server), any step that does not lead farther
        // away is allowed, so the player is never stuck.
        const auto& [homeMap, homeX, homeY] = *Role.Home;
        const int away = std::max(std::abs(x - homeX), std::abs(y - homeY));
        if (Mirror.Map == homeMap && away > kHomeReach &&
            away >= std::max(std::abs(X - homeX), std::abs(Y - homeY)))
            return false;
    }
    auto door = OpenDoors.find({x, y});
    bool open = door != OpenDoors.end() && now < door->second;
    if (!open && (!map.At(x, y).Walkable || map.At(x, y).Warp)) return false;
    for (const MirrorEntry& e : Mirror.List) {
        int dx = e.X > x ? e.X - x : x - e.X, dy = e.Y > y ? e.Y - y : y - e.Y;
        if (dx + dy > 1) continue;
        bool onIt = dx + dy == 0;
        // A player next to the tile may step onto it at this very moment, before this player
        // hears of it, unless he has just stepped (players walk a tile per 500 ms). Going on
        // straight, only those facing the tile are feared, since they fear this player in turn;
        // turning, every one of them. Steps are then refused only when the world changed faster.
        if (e.What == MirrorEntry::Kind::Character) {
            if (onIt) return false;
            int fx = 0, fy = 0;
            Neighbour(e.X, e.Y, e.Direction, fx, fy);
            auto last = LastStep.find(e.Label());
            bool justStepped = last != LastStep.end() && now - last->second <= kSafeAfterStep;
            if ((turning || (fx == x && fy == y)) && !justStepped) return false;
        }
        if (e.What == MirrorEntry::Kind::NPC && Rules::KindBlocksWalking(e.Number)) return false;
        if (onIt && e.What == MirrorEntry::Kind::Item && Rules::ItemBlocksWalking(e.Number))
            return false;
    }
    return true;
}

void TWorldPlayer::Walk(TClientEnd& end, const MapDataContent& map, Clock::time_point now,
                        WorldTotals& totals) {
    auto step = [&](uint8_t d, int nx, int ny) {
        X = nx;
        Y = ny;
        Direction = d;
        end.Send(C::WalkOrTurn{d, true, static_cast<uint16_t>(nx), static_cast<uint16_t>(ny),
                               ++LoopTick});
        ++totals.Steps;
    };
    // Mostly on straight ahead; else another way in random order, which is freer when the
    // others can foresee it: then the player first turns (as a short key press does) and goes
    // on straight next time.
    uint8_t first = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 4)(Random));
    bool straight = std::uniform_int_distribution<int>(0, 3)(Random) != 0;
    uint8_t turnTo = 0;
    for (int k = straight ? -1 : 0; k < 4; ++k) {
        uint8_t d = k < 0 ? Direction : static_cast<uint8_t>((first + k - 1) % 4 + 1);
        int nx = 0, ny = 0;
        Neighbour(X, Y, d, nx, ny);
        bool turning = d != Direction;
        // A closed door ahead is opened as the client does: use the tile, step later.
        if (map.IsInMap(nx, ny) && IsDoor(map.At(nx, ny)) &&
            !MayStepOnto(map, nx, ny, turning, now)) {
            if (now < NextUse) continue;
            NextUse = now + kUseEvery;
            end.Send(C::UseTile{Mirror.Map, static_cast<uint16_t>(nx), static_cast<uint16_t>(ny)});
            return;
        }
        if (MayStepOnto(map, nx, ny, turning, now)) return step(d, nx, ny);
        if (turning && !turnTo && MayStepOnto(map, nx, ny, false, now)) turnTo = d;
    }
    if (!turnTo) return;
    Direction = turnTo;
    end.Send(C::WalkOrTurn{turnTo, false, static_cast<uint16_t>(X), static_cast<uint16_t>(Y),
                           ++LoopTick});
}

void TWorldPlayer::Cast(TClientEnd& end, Clock::time_point now, WorldTotals& totals) {
    constexpr int kVainLimit = 3;
    const auto hopeless = [&](uint16_t kind) {
        auto it = VainCasts.find(kind);
        return it != VainCasts.end() && it->second >= kVainLimit;
    };
    const MirrorEntry* target = nullptr;
    int nearest = kThunderReach + 1;
    for (const MirrorEntry& e : Mirror.List) {
        // Townspeople carry names of their own and cannot be hurt; the animals have none.
        if (e.What != MirrorEntry::Kind::NPC || !e.Name.empty() || hopeless(e.Number)) continue;
        const int d = std::max(std::abs(e.X - X), std::abs(e.Y - Y));
        if (d < nearest) {
            nearest = d;
            target = &e;
        }
    }
    const uint8_t spell = target ? kSmallThunder : kSelfHeal;
    const auto delay = std::chrono::milliseconds(Content::Spell(spell)->CastDelay) + kCastMargin;
    if (now - LastCast < delay) return;
    LastCast = now;
    // The last cast at a creature went unpaid: counted against its kind.
    if (PendingKind) ++VainCasts[*PendingKind];
    PendingKind.reset();
    C::CastSpell m;
    m.Spell = spell;
    if (target) {
        m.At = C::CastSpell::Target{true, target->InstanceId, {}};
        PendingKind = target->Number;
        ++totals.CastsAtCreatures;
    }
    TBitStream body(0, 256, 256);
    m.Write(body, [](uint8_t s) {
        const Tarn_SpellData* data = Content::Spell(s);
        return data && data->NeedsTarget != 0;
    });
    end.SendRaw(TypeByte(C::CastSpell::kType), body.ReadAll());
    ++totals.Casts;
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
        NextItem = offset(kItemEvery);
        NextWhisper = offset(kWhisperEvery);
        NextCount = offset(kCountEvery);
    }
    if (now >= NextCount) {
        NextCount += kCountEvery;
        int characters = 0;
        for (const MirrorEntry& e : Mirror.List)
            if (e.What == MirrorEntry::Kind::Character) ++characters;
        totals.InView.push_back(characters);
    }
    if (now >= NextStep) {
        NextStep += kStepPace;
        if (NextStep < now) NextStep = now + kStepPace;
        if (const MapDataContent* map = maps.Find(Mirror.Map)) {
            Walk(end, *map, now, totals);
        }
    }
    if (Role.Casting) return Cast(end, now, totals);
    if (!Role.WhisperTo.empty() && now >= NextWhisper) {
        NextWhisper += kWhisperEvery;
        const std::string& to = Role.WhisperTo[WhisperIndex++ % Role.WhisperTo.size()];
        char text[48];
        std::snprintf(text, sizeof text, "t=%.1f psst", MsSince(epoch, now));
        end.Send(C::ChatText{"!" + to + " " + text});
        ++totals.Whispers;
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
    if (now >= NextItem) {
        NextItem += kItemEvery;
        if (NextItem < now) NextItem = now + kItemEvery;
        // The new character's sword (1 x 3 at cell 4) moves between two free places; every two
        // seconds a gold piece goes to the own tile and back (a step between may leave it one
        // tile behind, still within reach). Drops are rarer: everyone around sees each one.
        const auto x = static_cast<uint16_t>(X), y = static_cast<uint16_t>(Y);
        const int phase = ItemPhase++ % 10;
        if (phase == 0)
            end.Send(C::DropItem{Mirror.Map, x, y, 0, 1});
        else if (phase == 5)
            end.Send(C::PickUp{Mirror.Map, x, y});
        else
            end.Send(C::MoveInventoryItem{1, static_cast<uint8_t>(phase % 2 ? 6 : 4)});
        ++totals.ItemRequests;
    }
}

}  // namespace TarnelLoad
