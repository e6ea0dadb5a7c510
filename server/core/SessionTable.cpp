/*
 * Keeps the rows in a vector that each Add checks, and answers lookups by a linear scan. Add
 * refuses a row that serves a world state without a rate, and a row of a type whose states overlap
 * an earlier row's, so Find meets at most one match. Passes and Repeat build on Find and on the
 * rows' state sets.
 */
#include "server/core/SessionTable.h"

#include <stdexcept>

namespace TarnelServer {

void TSessionTable::Add(TSessionRow row) {
    if (row.States.Overlaps(kInWorld) && !row.Rate.IsSet())
        throw std::logic_error("client message " + std::to_string(Protocol::TypeByte(row.Type)) +
                               " is served in the world without a rate");
    // Overlap, not equality, is refused: a row for Lobby and CharacterScreen clashes with one for
    // CharacterScreen alone.
    for (const TSessionRow& other : Rows)
        if (other.Type == row.Type && other.States.Overlaps(row.States))
            throw std::logic_error("client message " +
                                   std::to_string(Protocol::TypeByte(row.Type)) +
                                   " has two rows for one session state");
    Rows.push_back(std::move(row));
}

void TSessionTable::Add(const std::vector<TSessionRow>& rows) {
    for (const TSessionRow& row : rows) Add(row);
}

const TSessionRow* TSessionTable::Find(uint8_t type, SessionState state) const {
    for (const TSessionRow& row : Rows)
        if (Protocol::TypeByte(row.Type) == type && row.States.Has(state)) return &row;
    return nullptr;
}

bool TSessionTable::Passes(uint8_t type, SessionState state) const {
    if (!kInWorld.Has(state) || !Protocol::FindClientMessage(type) || Find(type, state))
        return false;
    for (const TSessionRow& row : Rows)
        if (Protocol::TypeByte(row.Type) == type && row.States.Overlaps(kBeforeWorld)) return false;
    return true;
}

const TSessionRow* TSessionTable::Repeat(uint8_t type, SessionState state) const {
    if (Passes(type, state)) return nullptr;
    const TSessionRow* found = nullptr;
    for (const TSessionRow& row : Rows) {
        if (Protocol::TypeByte(row.Type) != type) continue;
        // Any row of the type that serves this state or a later one rules out a repeat. A
        // Lobby-only row passes AllBefore in CharacterScreen, but not in Lobby itself.
        if (!row.States.AllBefore(state)) return nullptr;
        if (!found && row.WellFormed) found = &row;
    }
    return found;
}

}  // namespace TarnelServer
