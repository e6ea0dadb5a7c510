/*
 * Keeps each character's played time and experience figures, and answers the client's request for
 * the experience window. Count is the one step that moves the log forward. It adds the world-clock
 * time since CountedAt to PlayedMs and to the day's total, and starts a new day at local midnight
 * of the wall clock, which is the world clock plus WallOffsetMs. Tick counts everyone every 10 s.
 * Enter seeds CountedAt before counting, and Leave counts one last time before dropping it. Record
 * and DetailsOf count first, so their figures reach up to now.
 */
#include "server/game/experience/Experience.h"

#include "content/Experience.h"
#include "protocol/game_menu_messages.h"
#include "server/game/Outbound.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace TarnelServer {

namespace {

namespace S = Protocol::Server;

constexpr int64_t kCountEveryMs = 10000;
constexpr int64_t kHourMs = 3600000;
/// A rate over less than a minute played would be mostly noise.
constexpr int64_t kLeastRateMs = 60000;
// Figures are capped at the largest int32 even though they are sent as uint32.
constexpr uint64_t kMaxFigure = std::numeric_limits<int32_t>::max();

uint32_t Clamped(uint64_t value) { return static_cast<uint32_t>(std::min(value, kMaxFigure)); }

uint32_t PerHour(uint64_t experience, int64_t playedMs) {
    // Example: 3000 experience over 30 minutes gives 3000 * 3600000 / 1800000 = 6000 an hour. Over
    // 20 s the time counts as 60000 ms, which gives 180000 rather than 540000.
    return Clamped(experience * kHourMs / static_cast<uint64_t>(std::max(playedMs, kLeastRateMs)));
}

std::tm LocalTime(int64_t wallMs) {
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
    std::tm local{};
    // localtime_r converts using the process's time zone, so the day boundaries follow the server
    // host's local time.
    localtime_r(&seconds, &local);
    return local;
}

// Stored and day-based times use this wall clock. Durations use the world clock alone.
int64_t WallMs(const TWorld& world) { return world.Now() + world.Settings().WallOffsetMs; }

}  // namespace

int32_t LocalDay(int64_t wallMs) {
    const std::tm t = LocalTime(wallMs);
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections. The packed yyyymmdd value
    // changes exactly when the local date does, so Count only tests it for equality.
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

int64_t LocalMidnight(int64_t wallMs) {
    std::tm t = LocalTime(wallMs);
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    // A value of -1 lets mktime decide whether daylight saving holds at midnight, rather than
    // reusing the flag of the original time, which can differ on a switch day.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

void TExperience::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    table.Add({WorldRow<C::ExperienceDetailsRequest>(
        world, {1, 1000},
        [this](TWorld& w, TSession&, TPlayer& p, const C::ExperienceDetailsRequest&) {
            Send(p, DetailsOf(w, p));
        })});
}

void TExperience::Tick(TWorld& world) {
    // NextCount starts at 0, so the first tick always counts.
    if (world.Now() < NextCount) return;
    // The next count is scheduled from now, not from the old NextCount, so a late tick causes no
    // burst of catch-up counts.
    NextCount = world.Now() + kCountEveryMs;
    for (TPlayer* p : world.Everyone()) Count(world, *p);
}

void TExperience::Enter(TWorld& world, TPlayer& player) {
    // Seeding the entry makes this first Count add no time, while still rolling the day if it
    // changed.
    CountedAt[player] = world.Now();
    Count(world, player);
}

void TExperience::Leave(TWorld& world, TPlayer& player) {
    // Counting before the erase charges the last stretch. Marking the player dirty gets the log
    // saved.
    Count(world, player);
    CountedAt.Erase(player);
    world.MarkDirty(player);
}

void TExperience::Count(TWorld& world, TPlayer& player) {
    CharacterRecord::ExperienceLog& log = player.Character.Log;
    const int64_t now = world.Now(), wall = WallMs(world);
    int64_t& counted = CountedAt.Of(player, now);
    // A world clock that went backwards adds nothing instead of subtracting.
    const int64_t played = std::max<int64_t>(0, now - counted);
    counted = now;
    log.PlayedMs += played;
    const int32_t today = LocalDay(wall);
    if (log.Day != today) {
        // Of the time since the last count, only what lies after midnight belongs to today.
        log.Day = today;
        log.Today = 0;
        // Example: a count at 23:59:55 followed by one at 00:00:05 gives played 10000 and 5000
        // since midnight, so today starts at 5000 ms. The clamp keeps the value between 0 and
        // played.
        log.PlayedTodayMs = std::clamp<int64_t>(wall - LocalMidnight(wall), 0, played);
    } else {
        log.PlayedTodayMs += played;
    }
}

void TExperience::Record(TWorld& world, TPlayer& player, uint32_t amount) {
    Count(world, player);
    CharacterRecord::ExperienceLog& log = player.Character.Log;
    // The sum is taken in 64 bits so it cannot wrap before the cap.
    log.Today = Clamped(uint64_t{log.Today} + amount);
    log.LastKill = Clamped(amount);
    log.BestKill = std::max(log.BestKill, log.LastKill);
    // The new figures must reach the store, as on Leave.
    world.MarkDirty(player);
}

S::ExperienceDetails TExperience::DetailsOf(TWorld& world, TPlayer& player) {
    // Counting first makes both rates include the time up to this request.
    Count(world, player);
    const CharacterRecord& c = player.Character;
    const uint32_t next =
        c.Level < Content::kMaxLevel ? Content::ExperienceForLevel(c.Level + 1) : c.Experience;
    S::ExperienceDetails d;
    auto& v = d.Values;
    v[S::ExperienceDetails::kTotal] = Clamped(c.Experience);
    v[S::ExperienceDetails::kNextLevel] = Clamped(next);
    v[S::ExperienceDetails::kNeeded] = next > c.Experience ? next - c.Experience : 0;
    v[S::ExperienceDetails::kToday] = Clamped(c.Log.Today);
    // Only what was earned counts: a new character's first level's requirement is given, and
    // would show as thousands an hour in his first minutes.
    const uint32_t given = Content::ExperienceForLevel(1);
    v[S::ExperienceDetails::kTotalPerHour] =
        PerHour(c.Experience > given ? c.Experience - given : 0, c.Log.PlayedMs);
    // The day's rate has the same one-minute floor, over the time played since the day began.
    v[S::ExperienceDetails::kTodayPerHour] = PerHour(c.Log.Today, c.Log.PlayedTodayMs);
    v[S::ExperienceDetails::kBestKill] = Clamped(c.Log.BestKill);
    v[S::ExperienceDetails::kLastKill] = Clamped(c.Log.LastKill);
    return d;
}

}  // namespace TarnelServer
