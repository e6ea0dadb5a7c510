/*
 * Reads and changes guilds in the database, both for TGuildStore and for callers that hold their
 * own transaction. Each TGuildStore change goes through Change, which opens a transaction, runs a
 * lambda of statements and commits. Any statement that must change exactly one row goes through
 * RunChanging, so a miss throws TDatabaseError; Change then skips the commit, resets the ledger's
 * statements, logs and returns false. Gold moves (fees, a lost bank) go through the same
 * TItemLedger inside that transaction. LoadGuildMembership and ReleaseGuildOf open no transaction
 * and run inside the caller's.
 */
#include "server/core/GuildStore.h"

#include "server/core/Log.h"

#include <ctime>

namespace TarnelServer {

namespace {

// Seconds since 1970, stored in created_at and joined_at and handed to the ledger for its log
// rows.
int64_t WallNow() { return static_cast<int64_t>(std::time(nullptr)); }

// Clamps a stored rank into 0..11: negative or too large values read as the lowest rank, e.g. 15
// and -1 both give 11, so indexing Ranks never runs past kGuildRanks.
uint8_t RankOf(int64_t value) {
    return static_cast<uint8_t>(value < 0 || value > kGuildLowestRank ? kGuildLowestRank : value);
}

// `where` is pasted into the SQL with exactly one placeholder, bound to `key` (a tag string or an
// id); no matching row gives none. Rank names come from a second query, and a rank with no row
// keeps an empty name.
std::optional<GuildRecord> ReadGuild(TDatabase& db, const char* where, auto key) {
    const std::string sql =
        std::string("SELECT id, tag, name, description, bank FROM guilds WHERE ") + where;
    TStatement s(db, sql.c_str());
    s.Bind(1, key);
    if (!s.Step()) return std::nullopt;
    GuildRecord g;
    g.Id = s.Int(0);
    g.Tag = s.Text(1);
    g.Name = s.Text(2);
    g.Description = s.Text(3);
    g.Bank = static_cast<uint32_t>(s.Int(4));
    TStatement ranks(db, "SELECT rank, name FROM guild_ranks WHERE guild_id = ?");
    ranks.Bind(1, g.Id);
    while (ranks.Step()) g.Ranks[RankOf(ranks.Int(0))] = ranks.Text(1);
    return g;
}

// The statement must change exactly one row, or `what` is thrown as the error and the surrounding
// transaction fails.
void RunChanging(TDatabase& db, TStatement& s, const char* what) { RunOne(db, s, what); }

/// The guild's bank leaves the game, then the guild (its ranks and members by the cascade).
void EndGuildIn(TDatabase& db, TItemLedger& ledger, int64_t guild, const char* reason,
                int64_t now) {
    // Read before anything is deleted so the bank's gold can be logged as leaving; a missing guild
    // throws and fails the caller's transaction.
    TStatement bank(db, "SELECT bank FROM guilds WHERE id = ?");
    bank.Bind(1, guild);
    if (!bank.Step()) throw TDatabaseError("no such guild");
    // An empty bank writes no ledger entry, since Apply refuses an amount of 0.
    if (const int64_t gold = bank.Int(0); gold > 0) {
        const ItemTransfer lost[] = {{0, static_cast<uint32_t>(gold), ItemPlace::GuildBank(guild),
                                      ItemPlace::Outside(), reason}};
        ledger.Apply(lost, now);
    }
    // The cascade needs the references enforced; a connection may have them off while migrating.
    TStatement members(db, "DELETE FROM guild_members WHERE guild_id = ?");
    // These deletes may match no rows; only the guild row itself must exist, which the last delete
    // checks.
    members.Bind(1, guild).Run();
    TStatement ranks(db, "DELETE FROM guild_ranks WHERE guild_id = ?");
    ranks.Bind(1, guild).Run();
    TStatement end(db, "DELETE FROM guilds WHERE id = ?");
    end.Bind(1, guild);
    RunChanging(db, end, "no such guild");
}

}  // namespace

TGuildStore::TGuildStore(TDatabase& db) : Db(db), Ledger(db) {}

TGuildStore::~TGuildStore() = default;

// Only TDatabaseError is caught; any other exception leaves Change. Ledger.Reset clears statements
// a thrown step may have left bound or mid-step, so the next change starts clean.
template <typename F>
bool TGuildStore::Change(const char* what, F&& change) {
    try {
        TDatabase::Transaction t(Db);
        change();
        t.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        Ledger.Reset();
        LogLine(std::string("error: guild ") + what + ": " + e.what());
        return false;
    }
}

std::optional<GuildRecord> TGuildStore::FindGuild(const std::string& tag) {
    // NOCASE makes "ABC" and "abc" the same tag, matching the uniqueness in any letter case.
    return ReadGuild(Db, "tag = ? COLLATE NOCASE", tag);
}

std::optional<GuildRecord> TGuildStore::Guild(int64_t id) { return ReadGuild(Db, "id = ?", id); }

bool TGuildStore::NameTaken(const std::string& name) {
    TStatement s(Db, "SELECT 1 FROM guilds WHERE name = ? COLLATE NOCASE");
    s.Bind(1, name);
    return s.Step();
}

std::optional<GuildMembership> LoadGuildMembership(TDatabase& db, int64_t character) {
    // The left join lets a member whose rank has no name row still load, with an empty rank name
    // from COALESCE.
    TStatement s(db,
                 "SELECT g.id, g.name, g.tag, m.rank, COALESCE(r.name, '') FROM guild_members m "
                 "JOIN guilds g ON g.id = m.guild_id LEFT JOIN guild_ranks r ON "
                 "r.guild_id = m.guild_id AND r.rank = m.rank WHERE m.character_id = ?");
    s.Bind(1, character);
    if (!s.Step()) return std::nullopt;
    return GuildMembership{s.Int(0), s.Text(1), s.Text(2), RankOf(s.Int(3)), s.Text(4)};
}

std::optional<GuildMembership> TGuildStore::MembershipOf(int64_t character) {
    return LoadGuildMembership(Db, character);
}

std::vector<GuildMemberRecord> TGuildStore::Members(int64_t guild) {
    // Ties in rank are broken by join time, then character id, so the order is the same on every
    // call.
    TStatement s(Db,
                 "SELECT m.character_id, c.name, m.rank FROM guild_members m JOIN characters c "
                 "ON c.id = m.character_id WHERE m.guild_id = ? "
                 "ORDER BY m.rank, m.joined_at, m.character_id");
    s.Bind(1, guild);
    std::vector<GuildMemberRecord> members;
    while (s.Step()) members.push_back({s.Int(0), s.Text(1), RankOf(s.Int(2))});
    return members;
}

std::optional<int64_t> TGuildStore::Register(const GuildRecord& guild,
                                             std::span<const int64_t> members,
                                             std::span<const ItemTransfer> fee) {
    // Set inside the lambda; returned only when the transaction committed.
    int64_t id = 0;
    const bool done = Change("registration", [&] {
        const int64_t now = WallNow();
        // The fee goes first: if it is not held, the ledger throws before any guild row exists.
        Ledger.Apply(fee, now);
        TStatement g(Db,
                     "INSERT INTO guilds (tag, name, description, bank, created_at) "
                     "VALUES (?, ?, ?, 0, ?)");
        g.Bind(1, guild.Tag).Bind(2, guild.Name).Bind(3, guild.Description).Bind(4, now);
        // A tag or name already taken fails here, and the fee's transfers are undone with the
        // rest.
        RunChanging(Db, g, "tag or name taken");
        id = Db.LastInsertId();
        TStatement rank(Db, "INSERT INTO guild_ranks (guild_id, rank, name) VALUES (?, ?, ?)");
        // All twelve rank rows are written, empty names included, so RenameRanks always finds a
        // row for each index.
        for (size_t r = 0; r < kGuildRanks; ++r) {
            rank.Bind(1, id).Bind(2, static_cast<int64_t>(r)).Bind(3, guild.Ranks[r]);
            RunChanging(Db, rank, "rank");
        }
        TStatement member(Db,
                          "INSERT INTO guild_members (character_id, guild_id, rank, joined_at) "
                          "VALUES (?, ?, ?, ?)");
        for (size_t i = 0; i < members.size(); ++i) {
            member.Bind(1, members[i]).Bind(2, id);
            // Example: members {7, 9, 4} give character 7 rank 0, and 9 and 4 rank 11.
            member.Bind(3, i == 0 ? kGuildOwnerRank : kGuildLowestRank).Bind(4, now);
            RunChanging(Db, member, "a member in a guild already");
        }
    });
    if (!done) return std::nullopt;
    return id;
}

bool TGuildStore::AddMember(int64_t guild, int64_t character, uint8_t rank,
                            std::span<const ItemTransfer> fee) {
    return Change("new member", [&] {
        const int64_t now = WallNow();
        Ledger.Apply(fee, now);
        TStatement s(Db,
                     "INSERT INTO guild_members (character_id, guild_id, rank, joined_at) "
                     "VALUES (?, ?, ?, ?)");
        s.Bind(1, character).Bind(2, guild).Bind(3, rank).Bind(4, now);
        // A character already in a guild fails the insert, and the fee's transfers are undone with
        // it.
        RunChanging(Db, s, "in a guild already");
    });
}

bool TGuildStore::RemoveMember(int64_t guild, int64_t character) {
    return Change("member leaving", [&] {
        TStatement s(Db, "DELETE FROM guild_members WHERE guild_id = ? AND character_id = ?");
        s.Bind(1, guild).Bind(2, character);
        // A character not in this guild changes no row and fails, so false means nobody left.
        RunChanging(Db, s, "not a member");
    });
}

bool TGuildStore::SetRanks(int64_t guild, std::span<const std::pair<int64_t, uint8_t>> ranks) {
    return Change("ranks", [&] {
        TStatement s(Db,
                     "UPDATE guild_members SET rank = ? WHERE guild_id = ? AND character_id = ?");
        // Each pair must change one member row; one miss undoes the earlier updates of the batch,
        // so an owner's handover and step-down happen together or not at all.
        for (const auto& [character, rank] : ranks) {
            s.Bind(1, rank).Bind(2, guild).Bind(3, character);
            RunChanging(Db, s, "not a member");
        }
    });
}

bool TGuildStore::SetDescription(int64_t guild, const std::string& description) {
    return Change("description", [&] {
        TStatement s(Db, "UPDATE guilds SET description = ? WHERE id = ?");
        s.Bind(1, description).Bind(2, guild);
        RunChanging(Db, s, "no such guild");
    });
}

bool TGuildStore::RenameRanks(int64_t guild,
                              std::span<const std::pair<uint8_t, std::string>> names) {
    return Change("rank names", [&] {
        TStatement s(Db, "UPDATE guild_ranks SET name = ? WHERE guild_id = ? AND rank = ?");
        for (const auto& [rank, name] : names) {
            s.Bind(1, name).Bind(2, guild).Bind(3, rank);
            // A rank index with no row in this guild matches nothing and fails the whole rename.
            RunChanging(Db, s, "no such rank");
        }
    });
}

bool TGuildStore::EndGuild(int64_t guild, const char* reason) {
    // WallNow timestamps the log row of the bank's gold.
    return Change("end", [&] { EndGuildIn(Db, Ledger, guild, reason, WallNow()); });
}

std::optional<int64_t> ReleaseGuildOf(TDatabase& db, TItemLedger& ledger, int64_t character,
                                      int64_t now) {
    // Only an owner's row (rank 0) is looked for; any other character returns none at once.
    TStatement own(db, "SELECT guild_id FROM guild_members WHERE character_id = ? AND rank = 0");
    own.Bind(1, character);
    if (!own.Step()) return std::nullopt;  // a member's row goes with his character
    const int64_t guild = own.Int(0);
    TStatement next(db,
                    "SELECT character_id FROM guild_members WHERE guild_id = ? AND "
                    "character_id <> ? ORDER BY rank, joined_at, character_id LIMIT 1");
    next.Bind(1, guild).Bind(2, character);
    // The owner was the only member: the guild ends here, and none is returned just as for a
    // non-owner.
    if (!next.Step()) {
        EndGuildIn(db, ledger, guild, "guild owner deleted", now);
        return std::nullopt;
    }
    const int64_t successor = next.Int(0);
    // Matches by character id alone; the row found above belongs to this guild. The old owner's
    // rank-0 row is left for the caller to delete.
    TStatement pass(db, "UPDATE guild_members SET rank = 0 WHERE character_id = ?");
    pass.Bind(1, successor);
    RunChanging(db, pass, "successor");
    return successor;
}

}  // namespace TarnelServer
