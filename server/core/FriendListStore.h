#pragma once
// The friend and ignore lists as stored: each a character's ordered list of other characters, by
// id, so a rename or a deleted character follows.

#include "server/core/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnelServer {

struct ListedCharacter {
    int64_t Id = 0;
    std::string Name;
    bool operator==(const ListedCharacter&) const = default;
};

class IFriendListStore {
public:
    virtual ~IFriendListStore() = default;
    /// The list (kind 0 friends, 1 ignored) of a character, in order.
    virtual std::vector<ListedCharacter> LoadList(int64_t owner, uint8_t kind) = 0;
    /// Appends listed to the end; false when the commit failed.
    virtual bool AppendToList(int64_t owner, uint8_t kind, int64_t listed) = 0;
    /// Removes the entry at index of the list in order; false when there is none or it failed.
    virtual bool RemoveFromList(int64_t owner, uint8_t kind, size_t index) = 0;
    /// The character of that name (compared case-insensitively), or none.
    virtual std::optional<ListedCharacter> FindCharacter(const std::string& name) = 0;
};

class TFriendListStore : public IFriendListStore {
public:
    explicit TFriendListStore(TDatabase& db) : Db(db) {}
    std::vector<ListedCharacter> LoadList(int64_t owner, uint8_t kind) override;
    bool AppendToList(int64_t owner, uint8_t kind, int64_t listed) override;
    bool RemoveFromList(int64_t owner, uint8_t kind, size_t index) override;
    std::optional<ListedCharacter> FindCharacter(const std::string& name) override;

private:
    TDatabase& Db;
};

}  // namespace TarnelServer
