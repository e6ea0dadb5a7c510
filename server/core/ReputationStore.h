#pragma once
// Reputation ratings and character names as stored. A rating is one row per rater and rated
// character, the newest replacing the older; a rename writes the name with its time in one
// transaction, so the once-a-week rule holds across restarts.

#include "server/core/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace TarnelServer {

/// A stored character found by name (any letter case).
struct NamedCharacter {
    int64_t Id = 0;
    int64_t AccountId = 0;
    std::string Name;
};

enum class RenameStatus { Renamed, Taken, Failed };

class IReputationStore {
public:
    virtual ~IReputationStore() = default;
    /// Throws TDatabaseError when the read failed.
    virtual std::optional<NamedCharacter> FindCharacter(const std::string& name) = 0;
    /// When the rater last rated anyone (seconds of the wall clock; 0 never).
    virtual int64_t LastRatedAt(int64_t rater) = 0;
    /// The rater's rating of the rated character, replacing an older one, committed before
    /// returning; false when the commit failed.
    virtual bool Rate(int64_t rater, int64_t rated, uint8_t rating, int64_t now) = 0;
    /// The sum of (rating - 1) over the ratings the character received.
    virtual int64_t Score(int64_t character) = 0;
    /// When the character last took a new name (seconds of the wall clock; 0 never).
    virtual int64_t RenamedAt(int64_t character) = 0;
    /// The character's new name with its time, in one transaction. Taken when any character
    /// (himself included) holds the name in any letter case.
    virtual RenameStatus Rename(int64_t character, const std::string& name, int64_t now) = 0;
};

class TReputationStore : public IReputationStore {
public:
    explicit TReputationStore(TDatabase& db) : Db(db) {}
    std::optional<NamedCharacter> FindCharacter(const std::string& name) override;
    int64_t LastRatedAt(int64_t rater) override;
    bool Rate(int64_t rater, int64_t rated, uint8_t rating, int64_t now) override;
    int64_t Score(int64_t character) override;
    int64_t RenamedAt(int64_t character) override;
    RenameStatus Rename(int64_t character, const std::string& name, int64_t now) override;

private:
    TDatabase& Db;
};

}  // namespace TarnelServer
