// tarnel-load: a bounded load client for tarnel-server on this machine's loopback address only.
// It creates its accounts and characters, opens many sessions that log in and enter the world,
// answers every keep-alive for a fixed time, and reports what it saw. It stops by itself.
//
//   tarnel-load --port N | --ports N,N... [--sessions 500] [--seconds 60] [--connect-rate 100]
//               [--mode enter|world|cast|abuse|spread|shards] [--server-pid PID] [--db FILE]
//               [--maps DIR] [--timing-every K]
//
// In the world mode the players walk, say a line every 5 s and shout once a minute, and the run
// ends with the goals of docs/server.md as GOAL lines. Each session connects from its own
// loopback address (127.1.x.y), as players on their own machines would. The abuse mode plays
// twice, quietly and then beside 200 abusive connections from 127.0.0.1 (AbuseLoad.h), and
// compares the players' logins; with --db it counts the rows the abuse left in the database. The
// cast mode (it needs --db) gives every character Small Thunder and Self Heal and plenty of TP in
// the database before they enter, and the players walk and cast as fast as the cast delays allow.
// The spread mode (it needs --db and the server's --maps) puts every character on a walkable tile
// of its own over every map before they enter, and each keeps near it. The shards mode plays
// --sessions players on each of the --ports (one server process each, over one database) and
// has each whisper to players of the other processes. With --timing-every K one player in K reads
// every body and times the lines; the others read only the bodies that change their list.

#include "library/Crc32.h"
#include "protocol/enter_game.h"
#include "protocol/map_messages.h"
#include "server/clientend/TClientEnd.h"
#include "server/core/MapStore.h"
#include "server/load/AbuseLoad.h"
#include "server/load/WorldLoad.h"

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace TarnelClientEnd;
namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;
using Clock = std::chrono::steady_clock;
using TarnelLoad::Letters;
using TarnelLoad::OpenLoopbackSocket;
using TarnelLoad::TWorldMaps;
using TarnelLoad::TWorldPlayer;
using TarnelLoad::WorldTotals;

constexpr int kMaxSessions = 5000;
constexpr int kMaxSeconds = 600;
// Setting up accounts and logging in may take this long before the run gives up on them.
constexpr int kSetupLimitSeconds = 180;
constexpr uint32_t kPlayerIdentifierBase = 100000;

enum class Goal { CreateAccount, CreateCharacter, Play };
enum class Stage {
    Connecting,
    Hello,
    Login,
    Character,
    MapCheck,
    Enter,
    Placed,
    InGame,
    Done,
    Failed
};

struct Session {
    int Index = 0;
    uint16_t Port = 0;
    Goal Purpose = Goal::Play;
    int Fd = -1;
    TClientEnd End;
    Stage At = Stage::Connecting;
    Clock::time_point Started;
    double LoginMs = 0;
    /// When set, the request refused as busy goes out again then, as a player would retry.
    std::optional<Clock::time_point> RetryAt;
    std::string Error;
    int KeepAlives = 0;
    std::unique_ptr<TWorldPlayer> World;  ///< the world mode's player
};

struct Totals {
    int Entered = 0, Failed = 0, DroppedByServer = 0, KeepAlives = 0, MapData = 0, Retries = 0;
    std::vector<double> EnterMs;
    std::map<std::string, int> Errors;
};

std::map<uint16_t, std::vector<uint8_t>> MapCache;
TWorldMaps WorldMaps;
int ServerPid = 0;
long RssInWorldKiB = 0;

/// The server's resident memory in KiB, or 0 when it cannot be read.
long ServerRssKiB() {
    if (ServerPid <= 0) return 0;
    FILE* f = std::fopen(("/proc/" + std::to_string(ServerPid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

/// One goal line, in the form scripts/bench and scripts/load print.
void PrintGoal(const char* name, double ratio, const char* op, double target) {
    bool met = std::string(op) == "<=" ? ratio <= target : ratio < target;
    std::printf("GOAL %s ratio=%.4g target%s%g %s\n", name, ratio, op, target,
                met ? "MET" : "MISSED");
}
WorldTotals World;
const Clock::time_point Epoch = Clock::now();

/// The loopback address of a player: 127.1.x.y, one per session, never 127.0.0.1.
std::string PlayerAddress(int index) {
    return "127.1." + std::to_string(index / 250) + "." + std::to_string(index % 250 + 1);
}

/// A session's account, character and password.
std::string AccountOf(int index) { return "Load" + Letters(index, 4); }
const char* const kPassword = "loadpass1";

/// The request of a session's purpose, sent after the handshake and again when refused as busy.
void SendRequest(Session& s) {
    if (s.Purpose == Goal::CreateAccount)
        s.End.Send(C::CreateAccount{AccountOf(s.Index), kPassword, "Load Test", "Loopback",
                                    "load@example.org"});
    else
        s.End.Send(C::Login{AccountOf(s.Index), kPassword});
}

void Fail(Session& s, const std::string& why) {
    s.Error = why;
    s.At = Stage::Failed;
}

void Advance(Session& s) {
    TClientEnd& e = s.End;
    for (;;) {
        if (s.At == Stage::Failed || s.At == Stage::Done || e.Received.empty()) return;
        ServerFrame f = std::move(e.Received.front());
        e.Received.pop_front();
        uint8_t t = f.Type;
        if (s.World) s.World->Read(f, e, WorldMaps, Epoch, s.At == Stage::InGame, World);
        if (t == TypeByte(ServerType::KeepAlive)) {
            e.Send(C::KeepAliveAnswer{});
            ++s.KeepAlives;
            continue;
        }
        if (t == TypeByte(ServerType::NewClientIdentifier) ||
            t == TypeByte(ServerType::MiniMapPermission))
            continue;
        switch (s.At) {
            case Stage::Hello:
                if (t != TypeByte(ServerType::Handshake)) return Fail(s, "no handshake");
                SendRequest(s);
                s.At = Stage::Login;
                break;
            case Stage::Login:
                if (s.Purpose == Goal::CreateAccount) {
                    const uint32_t reason = t == TypeByte(ServerType::AccountRefused)
                                                ? f.As<S::AccountRefused>().Code
                                                : 0;
                    if (reason == 2 || reason == 4) {  // busy hashing: again in a moment
                        s.RetryAt = Clock::now() + std::chrono::milliseconds(100);
                        return;
                    }
                    bool ok = t == TypeByte(ServerType::AccountCreated) || reason == 1;
                    if (!ok) return Fail(s, "account refused");
                    s.At = Stage::Done;
                    return;
                }
                if (t == TypeByte(ServerType::LoginRefused) &&
                    f.As<S::LoginRefused>().Code == 3) {  // busy or limited: again in a moment
                    s.RetryAt = Clock::now() + std::chrono::milliseconds(100);
                    return;
                }
                if (t != TypeByte(ServerType::LoginAccepted)) return Fail(s, "login refused");
                if (s.Purpose == Goal::CreateCharacter) {
                    auto list = f.As<S::LoginAccepted>().List;
                    if (!list.Characters.empty()) {
                        s.At = Stage::Done;
                        return;
                    }
                    C::CreateCharacter request;
                    request.Name = "Lc" + Letters(s.Index, 4);
                    e.Send(request);
                    s.At = Stage::Character;
                } else {
                    s.LoginMs =
                        std::chrono::duration<double, std::milli>(Clock::now() - s.Started).count();
                    e.Send(C::SelectCharacter{0});
                    s.At = Stage::MapCheck;
                }
                break;
            case Stage::Character:
                if (t != TypeByte(ServerType::CharacterCreated))
                    return Fail(s, "character refused");
                s.At = Stage::Done;
                return;
            case Stage::MapCheck: {
                if (t != TypeByte(ServerType::MapCheck)) return Fail(s, "no map check");
                auto check = f.As<S::MapCheck>();
                auto it = MapCache.find(check.MapNumber);
                bool current = it != MapCache.end() && it->second.size() == check.DataLength &&
                               Crc32(it->second.data(), it->second.size()) == check.Checksum;
                e.Send(C::MapAnswer{check.MapNumber, static_cast<uint8_t>(current ? 1 : 0)});
                s.At = Stage::Enter;
                break;
            }
            case Stage::Enter:
                if (t == TypeByte(ServerType::MapData)) {
                    auto data = f.As<S::MapData>();
                    MapCache[data.MapNumber] = data.Data;
                    WorldMaps.Learn(data.MapNumber, data.Data);
                    continue;
                }
                if (t != TypeByte(ServerType::EnterGame)) return Fail(s, "no enter game");
                e.Send(C::EnteredGame{});
                s.At = Stage::Placed;
                break;
            case Stage::Placed:
                if (t == TypeByte(ServerType::PlayerPlaced)) continue;
                if (t != TypeByte(ServerType::MapComplete)) return Fail(s, "no map complete");
                e.Send(C::ArrivedOnMap{});
                s.At = Stage::InGame;
                break;
            default: break;
        }
    }
}

/// Runs sessions with the given purpose; playing sessions are held until holdUntil.
void RunSessions(std::vector<Session>& sessions, uint16_t port, int connectPerSecond,
                 Clock::time_point giveUp, Clock::time_point* holdUntil, int holdSeconds,
                 Totals& totals) {
    size_t nextOpen = 0;
    auto startedAt = Clock::now();
    bool allIn = false;
    std::vector<pollfd> polls;
    std::vector<Session*> order;
    for (;;) {
        auto now = Clock::now();
        // Open at the given rate, as players arriving would.
        double seconds = std::chrono::duration<double>(now - startedAt).count();
        while (nextOpen < sessions.size() &&
               nextOpen < static_cast<size_t>(seconds * connectPerSecond) + 1) {
            Session& s = sessions[nextOpen++];
            s.Started = Clock::now();
            s.Fd = OpenLoopbackSocket(s.Port ? s.Port : port, PlayerAddress(s.Index));
            if (s.Fd < 0) {
                Fail(s, "connect failed");
                continue;
            }
            // Each player's machine has its identifier from an earlier visit.
            s.End.SendHello(static_cast<uint32_t>(s.Index * 7919 + 1),
                            kPlayerIdentifierBase + static_cast<uint32_t>(s.Index));
            s.At = Stage::Hello;
        }
        int active = 0, inGame = 0;
        polls.clear();
        order.clear();
        for (auto& s : sessions) {
            if (s.Fd < 0 || s.At == Stage::Failed || s.At == Stage::Done) continue;
            if (s.RetryAt && now >= *s.RetryAt) {
                s.RetryAt.reset();
                ++totals.Retries;
                SendRequest(s);
            }
            ++active;
            if (s.At == Stage::InGame) ++inGame;
            short events = POLLIN;
            if (!s.End.Outgoing.empty()) events |= POLLOUT;
            polls.push_back({s.Fd, events, 0});
            order.push_back(&s);
        }
        if (holdUntil && !allIn && nextOpen == sessions.size() && inGame == active && active > 0) {
            allIn = true;
            *holdUntil = now + std::chrono::seconds(holdSeconds);
            std::printf("load: %d sessions in the world after %.1f s; holding for %d s\n", inGame,
                        seconds, holdSeconds);
            std::fflush(stdout);
        }
        if (holdUntil && allIn && now >= *holdUntil) {
            RssInWorldKiB = ServerRssKiB();
            break;
        }
        if (!holdUntil && nextOpen == sessions.size() && active == 0) break;
        if (now >= giveUp && !allIn) break;
        if (active == 0 && nextOpen == sessions.size()) break;

        poll(polls.data(), polls.size(), 50);
        for (size_t i = 0; i < polls.size(); ++i) {
            Session& s = *order[i];
            if (polls[i].revents & POLLOUT) {
                ssize_t n = send(s.Fd, s.End.Outgoing.data(), s.End.Outgoing.size(), MSG_NOSIGNAL);
                if (n > 0) s.End.Outgoing.erase(s.End.Outgoing.begin(), s.End.Outgoing.begin() + n);
            }
            if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                uint8_t buffer[65536];
                ssize_t n = recv(s.Fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    if (s.At == Stage::InGame) ++totals.DroppedByServer;
                    Fail(s, "closed by the server");
                    continue;
                }
                if (s.World) s.World->ReceivedAt(Clock::now());
                s.End.Receive(buffer, static_cast<size_t>(n));
                if (s.End.Broken) {
                    Fail(s, "broken framing from the server");
                    continue;
                }
                bool hadData = s.End.Has(TypeByte(ServerType::MapData));
                Advance(s);
                if (hadData) ++totals.MapData;
            }
        }
        now = Clock::now();
        for (Session* s : order) {
            if (!s->World || s->At != Stage::InGame || !allIn) continue;
            s->World->Act(s->End, WorldMaps, now, Epoch, World);
            // Out at once rather than at the next wake-up, so a line's time is its sending time.
            if (!s->End.Outgoing.empty()) {
                auto& out = s->End.Outgoing;
                ssize_t n = send(s->Fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) out.erase(out.begin(), out.begin() + n);
            }
        }
    }
    for (auto& s : sessions) {
        if (s.At == Stage::InGame) {
            ++totals.Entered;
            totals.EnterMs.push_back(s.LoginMs);
        } else if (s.At != Stage::Done) {
            ++totals.Failed;
            ++totals.Errors[s.Error.empty() ? "unfinished" : s.Error];
        }
        totals.KeepAlives += s.KeepAlives;
        if (s.Fd >= 0) close(s.Fd);
        s.Fd = -1;
    }
}

/// The rows of a table of the server's database (read-only, beside the running server), or -1.
long long CountRows(const std::string& path, const char* table) {
    if (path.empty()) return -1;
    sqlite3* handle = nullptr;
    long long rows = -1;
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return rows;
}

struct LoginTimes {
    double Median = 0, P95 = 0, Max = 0;
};

LoginTimes TimesOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double p) {
        return ms.empty() ? 0.0 : ms[static_cast<size_t>(p * (ms.size() - 1))];
    };
    return {at(0.5), at(0.95), at(1.0)};
}

/// The players log in, enter and play for the given time; their login times.
Totals Play(uint16_t port, int sessions, int seconds, int rate) {
    std::vector<Session> players(static_cast<size_t>(sessions));
    for (int i = 0; i < sessions; ++i) {
        players[static_cast<size_t>(i)].Index = i;
        players[static_cast<size_t>(i)].World =
            std::make_unique<TWorldPlayer>(i, TarnelLoad::PlayerRole{});
    }
    Totals t;
    Clock::time_point holdUntil{};
    RunSessions(players, port, rate, Clock::now() + std::chrono::seconds(kSetupLimitSeconds),
                &holdUntil, seconds, t);
    return t;
}

void PrintPlay(const char* run, int sessions, const Totals& t) {
    const LoginTimes times = TimesOf(t.EnterMs);
    std::printf(
        "load: %s: %d of %d in the world, %d failed, %d dropped, %d busy answers "
        "retried; login answered in median %.0f ms, 95th percentile %.0f ms, max %.0f ms\n",
        run, t.Entered, sessions, t.Failed, t.DroppedByServer, t.Retries, times.Median, times.P95,
        times.Max);
    for (auto& [what, n] : t.Errors) std::printf("load:   %d x %s\n", n, what.c_str());
}

/// The players play once quietly, then again beside the abusers; the login times of both runs,
/// what the abusers were answered and what they left in the database.
int RunAbuse(uint16_t port, int sessions, int seconds, int rate, const std::string& db) {
    constexpr int kAbusers = 200;
    constexpr int kAccountQuota = 10;  // the server's default accounts per address per day
    constexpr int kGuessLimit = 20;    // its default failed logins per address in the window
    // The players arrive at most 20 a second, so that their own hashes do not queue behind each
    // other: what the comparison shows is what the abusers add.
    rate = std::min(rate, 20);
    const Totals quiet = Play(port, sessions, seconds, rate);
    PrintPlay("quiet", sessions, quiet);

    const long long idsBefore = CountRows(db, "client_ids");
    const long long accountsBefore = CountRows(db, "accounts");
    TarnelLoad::TAbusers abusers(port, kAbusers, "127.0.0.1", AccountOf(0));
    if (!abusers.Start()) {
        std::printf("load: the abusers' account could not be created\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the abuse in full swing first
    const Totals busy = Play(port, sessions, seconds, rate);
    abusers.Stop();
    PrintPlay("beside the abusers", sessions, busy);
    const long long idsGrown = CountRows(db, "client_ids") - idsBefore;
    const long long accountsGrown = CountRows(db, "accounts") - accountsBefore;

    const TarnelLoad::AbuseTotals& a = abusers.Totals();
    std::printf(
        "load: abusers: %d connections from one address, %d closed at once, %d closed "
        "while awaiting an answer, %d new identifiers given\n",
        a.Connects, a.ClosedAtOnce, a.ClosedWaiting, a.IdentifiersGiven);
    std::printf(
        "load: abusers: logins accepted %d; refused: in use %d, wrong password %d, "
        "limited or busy %d\n",
        a.LoginsAccepted, a.LoginRefused[0], a.LoginRefused[1], a.LoginRefused[3]);
    std::printf(
        "load: abusers: accounts created %d; refused: invalid %d, name in use %d, "
        "busy %d, not for now %d\n",
        a.AccountsCreated, a.AccountRefused[0], a.AccountRefused[1], a.AccountRefused[2],
        a.AccountRefused[4]);
    std::printf("load: database: client identifiers %+lld rows, accounts %+lld rows\n", idsGrown,
                accountsGrown);

    const LoginTimes q = TimesOf(quiet.EnterMs), b = TimesOf(busy.EnterMs);
    PrintGoal("abuse_login_median_vs_quiet", q.Median > 0 ? b.Median / q.Median : 1e9, "<=", 1.5);
    PrintGoal("abuse_login_p95_vs_quiet", q.P95 > 0 ? b.P95 / q.P95 : 1e9, "<=", 1.5);
    PrintGoal("abuse_players_failed", (sessions - busy.Entered) + busy.DroppedByServer, "<=", 0);
    PrintGoal("abuse_answers_cut_off", a.ClosedWaiting, "<=", 0);
    PrintGoal("abuse_wrong_password_answers_vs_limit", a.LoginRefused[1] / double(kGuessLimit),
              "<=", 1);
    // The abusers' own account counts against the quota of their address too.
    PrintGoal("abuse_accounts_vs_quota", accountsGrown / double(kAccountQuota), "<=", 1);
    // The only identifier the abusers can get stored is the one their logins present.
    if (db.empty() || idsGrown < 0)
        std::printf("load: no database to count rows in\n");
    else
        PrintGoal("abuse_identifier_rows_without_login",
                  double(idsGrown - (a.LoginsAccepted > 0 ? 1 : 0)), "<=", 0);
    return quiet.Entered == sessions && busy.Entered == sessions ? 0 : 1;
}

/// The cast mode's characters: Small Thunder in slot 0, Self Heal in slot 1, and TP enough
/// that the cast delays, not the TP, set the pace. Written while none of them is in the world.
bool GiveSpells(const std::string& db) {
    sqlite3* handle = nullptr;
    bool done = false;
    if (!db.empty() &&
        sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        const char* sql =
            "BEGIN IMMEDIATE;"
            "DELETE FROM spells WHERE character_id IN (SELECT id FROM characters WHERE name LIKE "
            "'Lc%');"
            "INSERT INTO spells (character_id, slot, spell) SELECT id, 0, 1 FROM characters WHERE "
            "name LIKE 'Lc%';"
            "INSERT INTO spells (character_id, slot, spell) SELECT id, 1, 3 FROM characters WHERE "
            "name LIKE 'Lc%';"
            "UPDATE characters SET second_points = 60000, max_second_points = 60000 WHERE name "
            "LIKE 'Lc%';"
            "COMMIT;";
        done = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_changes(handle) > 0;
    }
    sqlite3_close(handle);
    return done;
}

/// The spread mode's homes: every player on a walkable tile of its own, drawn evenly from every
/// tile of every map, so that as many stand in one view as the maps' room allows. Written while
/// none of them is in the world; the homes in the order of the players.
std::vector<std::tuple<uint16_t, int, int>> SpreadPlayers(const std::string& db,
                                                          const std::string& mapsFolder,
                                                          int sessions) {
    TarnelServer::TMapStore maps;
    for (const auto& e : maps.LoadFolder(mapsFolder))
        std::fprintf(stderr, "load: map %s\n", e.c_str());
    std::vector<std::tuple<uint16_t, int, int>> tiles;
    for (const auto& [number, map] : maps.All())
        for (int y = 0; y < map.Content.Height; ++y)
            for (int x = 0; x < map.Content.Width; ++x)
                if (map.IsWalkable(x, y)) tiles.emplace_back(number, x, y);
    if (static_cast<int>(tiles.size()) < sessions) return {};
    std::mt19937 random(12345);
    std::shuffle(tiles.begin(), tiles.end(), random);
    tiles.resize(static_cast<size_t>(sessions));
    std::map<uint16_t, int> perMap;
    for (const auto& [number, x, y] : tiles) ++perMap[number];
    for (const auto& [number, count] : perMap)
        std::printf("load: spread: %d players on map %u (%dx%d)\n", count, number,
                    maps.Find(number)->Content.Width, maps.Find(number)->Content.Height);

    sqlite3* handle = nullptr;
    bool done = false;
    if (!db.empty() &&
        sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        sqlite3_stmt* update = nullptr;
        done =
            sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(handle, "UPDATE characters SET map = ?, x = ?, y = ? WHERE name = ?",
                               -1, &update, nullptr) == SQLITE_OK;
        for (int i = 0; done && i < sessions; ++i) {
            const auto& [number, x, y] = tiles[static_cast<size_t>(i)];
            const std::string name = "Lc" + Letters(i, 4);
            sqlite3_bind_int(update, 1, number);
            sqlite3_bind_int(update, 2, x);
            sqlite3_bind_int(update, 3, y);
            sqlite3_bind_text(update, 4, name.c_str(), -1, SQLITE_TRANSIENT);
            done = sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(handle) == 1;
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        done = done && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(handle);
    return done ? tiles : std::vector<std::tuple<uint16_t, int, int>>{};
}

/// "4610,4611": the ports, each 1..65535; empty when any is not.
std::vector<uint16_t> ParsePorts(const std::string& text) {
    std::vector<uint16_t> ports;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const int value = std::atoi(part.c_str());
        if (value <= 0 || value > 65535 || ports.size() >= 16) return {};
        ports.push_back(static_cast<uint16_t>(value));
    }
    return ports;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[static_cast<size_t>(p * (values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0, sessions = 500, seconds = 60, rate = 100, timingEvery = 1;
    std::string mode = "enter", db, mapsFolder;
    std::vector<uint16_t> ports;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        int value = std::atoi(argv[i + 1]);
        if (arg == "--port")
            port = value;
        else if (arg == "--sessions")
            sessions = value;
        else if (arg == "--seconds")
            seconds = value;
        else if (arg == "--connect-rate")
            rate = value;
        else if (arg == "--server-pid")
            ServerPid = value;
        else if (arg == "--mode" &&
                 (std::string(argv[i + 1]) == "world" || std::string(argv[i + 1]) == "enter" ||
                  std::string(argv[i + 1]) == "cast" || std::string(argv[i + 1]) == "abuse" ||
                  std::string(argv[i + 1]) == "spread" || std::string(argv[i + 1]) == "shards"))
            mode = argv[i + 1];
        else if (arg == "--ports")
            ports = ParsePorts(argv[i + 1]);
        else if (arg == "--maps")
            mapsFolder = argv[i + 1];
        else if (arg == "--timing-every")
            timingEvery = value;
        else if (arg == "--db")
            db = argv[i + 1];
        else {
            std::fprintf(stderr, "tarnel-load: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    // The shards mode plays N sessions on each port; every other mode uses the first port.
    if (ports.empty() && port > 0 && port <= 65535) ports.push_back(static_cast<uint16_t>(port));
    const int processes = mode == "shards" ? static_cast<int>(ports.size()) : 1;
    if (ports.empty() || sessions < 1 || sessions * processes > kMaxSessions || seconds < 1 ||
        seconds > kMaxSeconds || rate < 1 || timingEvery < 1 ||
        (mode == "shards" && ports.size() < 2)) {
        std::fprintf(stderr,
                     "usage: tarnel-load --port N | --ports N,N... [--sessions 1..%d] "
                     "[--seconds 1..%d] [--connect-rate N] "
                     "[--mode enter|world|cast|abuse|spread|shards] [--server-pid PID] "
                     "[--db FILE] [--maps DIR] [--timing-every K]\n",
                     kMaxSessions, kMaxSeconds);
        return 2;
    }
    port = ports.front();
    const int players = sessions * processes;

    long rssBefore = ServerRssKiB();
    auto setupLimit = Clock::now() + std::chrono::seconds(kSetupLimitSeconds);
    for (Goal goal : {Goal::CreateAccount, Goal::CreateCharacter}) {
        std::vector<Session> setup(static_cast<size_t>(players));
        for (int i = 0; i < players; ++i) {
            setup[static_cast<size_t>(i)].Index = i;
            setup[static_cast<size_t>(i)].Purpose = goal;
        }
        Totals t;
        auto began = Clock::now();
        RunSessions(setup, static_cast<uint16_t>(port), rate, setupLimit, nullptr, 0, t);
        std::printf("load: %s for %d sessions in %.1f s, %d failed\n",
                    goal == Goal::CreateAccount ? "accounts" : "characters", players,
                    std::chrono::duration<double>(Clock::now() - began).count(), t.Failed);
        for (auto& [what, n] : t.Errors) std::printf("load:   %d x %s\n", n, what.c_str());
        if (t.Failed > 0) return 1;
    }
    if (mode == "abuse") return RunAbuse(static_cast<uint16_t>(port), sessions, seconds, rate, db);
    const bool casting = mode == "cast";
    const bool worldMode = mode != "enter";
    if (casting && !GiveSpells(db)) {
        std::fprintf(stderr, "tarnel-load: the cast mode needs --db with the load's characters\n");
        return 1;
    }
    std::vector<std::tuple<uint16_t, int, int>> homes;
    if (mode == "spread") {
        homes = SpreadPlayers(db, mapsFolder, players);
        if (homes.empty()) {
            std::fprintf(stderr,
                         "tarnel-load: the spread mode needs --db with the load's characters and "
                         "--maps with room for them\n");
            return 1;
        }
    }

    std::vector<Session> playing(static_cast<size_t>(players));
    for (int i = 0; i < players; ++i) {
        Session& s = playing[static_cast<size_t>(i)];
        s.Index = i;
        // Players are dealt to the processes in blocks: the first N to the first port.
        const int process = i / sessions;
        s.Port = ports[static_cast<size_t>(mode == "shards" ? process : 0)];
        if (!worldMode) continue;
        TarnelLoad::PlayerRole role;
        role.Casting = casting;
        role.Timing = i % timingEvery == 0;
        if (!homes.empty()) role.Home = homes[static_cast<size_t>(i)];
        // Each whispers to the players of the same place in every other process's block.
        if (mode == "shards")
            for (int k = 1; k < processes; ++k)
                role.WhisperTo.push_back("Lc" + Letters((i + k * sessions) % players, 4));
        s.World = std::make_unique<TWorldPlayer>(i, std::move(role));
    }
    Totals t;
    Clock::time_point holdUntil{};
    RunSessions(playing, static_cast<uint16_t>(port), rate,
                Clock::now() + std::chrono::seconds(kSetupLimitSeconds), &holdUntil, seconds, t);
    std::sort(t.EnterMs.begin(), t.EnterMs.end());
    auto pct = [&](double p) {
        return t.EnterMs.empty() ? 0.0 : t.EnterMs[static_cast<size_t>(p * (t.EnterMs.size() - 1))];
    };
    std::printf(
        "load: sessions %d, in the world to the end %d, failed %d, dropped by the server %d\n",
        players, t.Entered, t.Failed, t.DroppedByServer);
    if (processes > 1)
        for (int k = 0; k < processes; ++k) {
            // One process behind both ports (the comparison run): its line once.
            if (std::find(ports.begin(), ports.begin() + k, ports[static_cast<size_t>(k)]) !=
                ports.begin() + k)
                continue;
            std::vector<double> ms;
            for (const Session& s : playing)
                if (s.Port == ports[static_cast<size_t>(k)] && s.LoginMs > 0)
                    ms.push_back(s.LoginMs);
            std::printf(
                "load: port %u: login answered in median %.0f ms, 95th percentile %.0f ms\n",
                ports[static_cast<size_t>(k)], Percentile(ms, 0.5), Percentile(ms, 0.95));
        }
    std::printf("load: login answered in median %.0f ms, 95th percentile %.0f ms, max %.0f ms\n",
                pct(0.5), pct(0.95), pct(1.0));
    std::printf(
        "load: keep-alives answered %d (%.2f per session per second), map data sent %d times\n",
        t.KeepAlives, t.KeepAlives / static_cast<double>(players) / seconds, t.MapData);
    for (auto& [what, n] : t.Errors) std::printf("load:   %d x %s\n", n, what.c_str());
    if (worldMode) {
        std::vector<double>& lat = World.SayLatencyMs;
        std::sort(lat.begin(), lat.end());
        auto at = [&](double p) {
            return lat.empty() ? 0.0 : lat[static_cast<size_t>(p * (lat.size() - 1))];
        };
        constexpr double kTickMs = 125;
        double refused = World.Steps ? static_cast<double>(World.Corrections) / World.Steps : 0;
        double perSessionKiB = RssInWorldKiB > 0 && rssBefore > 0
                                   ? static_cast<double>(RssInWorldKiB - rssBefore) / players
                                   : 0;
        std::printf("load: world: %.2f steps per player and second (at most 2)\n",
                    World.Steps / static_cast<double>(players) / seconds);
        std::printf(
            "load: world: %d steps (%d refused), %d lines said and heard %zu times "
            "(median %.1f ms, p99 %.1f ms, max %.1f ms), %d shouts heard %d times\n",
            World.Steps, World.Corrections, World.Says, lat.size(), at(0.5), at(0.99), at(1.0),
            World.Shouts, World.ShoutsHeard);
        std::printf(
            "load: world: %d item requests (%.2f per player and second), %d drops and "
            "pick-ups confirmed, %d refused\n",
            World.ItemRequests, World.ItemRequests / static_cast<double>(players) / seconds,
            World.ItemAnswers, World.ItemRefusals);
        rusage self{};
        getrusage(RUSAGE_SELF, &self);
        std::printf("load: world: the load client itself used %.1f s of CPU\n",
                    self.ru_utime.tv_sec + self.ru_stime.tv_sec +
                        (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6);
        std::printf(
            "load: world: server memory %ld KiB before any connection, %ld KiB in the "
            "world: %.1f KiB per session\n",
            rssBefore, RssInWorldKiB, perSessionKiB);
        if (casting)
            std::printf(
                "load: cast: %d casts (%.2f per player and second), %d at creatures, %d paid\n",
                World.Casts, World.Casts / static_cast<double>(players) / seconds,
                World.CastsAtCreatures, World.CastsPaid);
        std::vector<double> inView(World.InView.begin(), World.InView.end());
        std::printf(
            "load: world: other players in view (sampled each second) median %.0f, p99 %.0f, "
            "most %.0f\n",
            Percentile(inView, 0.5), Percentile(inView, 0.99), Percentile(inView, 1.0));
        std::vector<std::pair<uint64_t, int>> byType;
        uint64_t frames = 0;
        for (int type = 0; type < 256; ++type) {
            frames += World.FramesByType[static_cast<size_t>(type)];
            if (World.FramesByType[static_cast<size_t>(type)])
                byType.emplace_back(World.FramesByType[static_cast<size_t>(type)], type);
        }
        std::sort(byType.rbegin(), byType.rend());
        std::printf("load: world: %llu frames read (%.0f per second), %llu without their body;",
                    static_cast<unsigned long long>(frames), frames / static_cast<double>(seconds),
                    static_cast<unsigned long long>(World.FramesSkipped));
        for (size_t k = 0; k < byType.size() && k < 6; ++k)
            std::printf(" type %d: %.1f%%", byType[k].second, 100.0 * byType[k].first / frames);
        std::printf("\n");
        if (timingEvery > 1)
            std::printf(
                "load: world: 1 player in %d times the lines it hears; the others heard %d "
                "without reading them\n",
                timingEvery, World.LinesUncounted);
        // The world and cast modes keep the goal names they always had.
        const std::string prefix = mode == "spread" || mode == "shards" ? mode : "world";
        auto goal = [&](const char* name, double ratio, const char* op, double target) {
            PrintGoal((prefix + "_" + name).c_str(), ratio, op, target);
        };
        if (mode == "shards") {
            const double whisper99 = Percentile(World.WhisperLatencyMs, 0.99);
            std::printf(
                "load: shards: %d whispers to another process, %zu heard (median %.1f ms, p99 "
                "%.1f ms, max %.1f ms), %d not delivered\n",
                World.Whispers, World.WhisperLatencyMs.size(),
                Percentile(World.WhisperLatencyMs, 0.5), whisper99,
                Percentile(World.WhisperLatencyMs, 1.0), World.WhispersUnheard);
            goal("whisper_latency_p99_vs_tick",
                 World.WhisperLatencyMs.empty() ? 1e9 : whisper99 / kTickMs, "<=", 2);
            goal("whispers_lost_share",
                 World.Whispers
                     ? 1.0 - static_cast<double>(World.WhisperLatencyMs.size()) / World.Whispers
                     : 1,
                 "<", 0.01);
        }
        // Casting players say nothing: no goal then; lines said and none timed miss it.
        if (World.Says > 0)
            goal("say_latency_p99_vs_tick", lat.empty() ? 1e9 : at(0.99) / kTickMs, "<=", 1);
        goal("decode_errors", World.DecodeErrors, "<=", 0);
        goal("dropped_sessions", t.DroppedByServer + (players - t.Entered), "<=", 0);
        goal("refused_steps_share", refused, "<", 0.01);
        // Without --server-pid (the shards mode) there is no server memory to divide.
        if (perSessionKiB > 0) goal("memory_per_session_vs_100KiB", perSessionKiB / 100, "<=", 1);
    }
    return t.Entered == players ? 0 : 1;
}
