#pragma once
// The ids of a mail or board list as the session showed them: handles, not stored ids, so a
// client learns nothing of other mailboxes and cannot name a row it was not shown. The list's
// first id is its length and the ids count down to 1; the entry with id h is Rows[size - h].

#include <cstdint>
#include <vector>

namespace TarnelServer {

struct TListHandles {
    std::vector<int64_t> Rows;  ///< stored ids in the list's order; 0 for one deleted since

    /// The first id of the list: its length, so the ids count down to 1.
    uint16_t FirstId() const { return static_cast<uint16_t>(Rows.size()); }
    /// The stored id of a handle, or 0 when the list did not show it (or it was deleted).
    int64_t Find(uint16_t handle) const {
        if (handle == 0 || handle > Rows.size()) return 0;
        return Rows[Rows.size() - handle];
    }
    void Forget(uint16_t handle) {
        if (handle != 0 && handle <= Rows.size()) Rows[Rows.size() - handle] = 0;
    }
};

}  // namespace TarnelServer
