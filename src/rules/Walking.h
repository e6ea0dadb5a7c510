#pragma once
// What stops a step besides the map itself, as the content tables say: items that stand like a
// wall where they lie (the barricades) and creatures of every kind but the passable ones. The
// client predicts its steps by it and the server refuses steps by it.

#include "content/Content.h"

namespace Rules {

/// Whether an item lying on a tile stops walking onto it; an unknown id does not.
inline bool ItemBlocksWalking(int item) {
    const Tarn_ItemData* data = Content::Item(item);
    return data && data->Blocks != 0;
}

/// Whether a living creature of the kind stops walking onto its tile; an unknown kind does.
inline bool KindBlocksWalking(int kind) {
    const Tarn_NPCData* data = Content::NPC(kind);
    return !data || data->Passable == 0;
}

}  // namespace Rules
