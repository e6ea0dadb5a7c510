/*
 * Keeps each object pointer in the vector of the 8-tile cell its X and Y fall in. Remove and Moved
 * find it there by its current or old position.
 */
#include "server/game/SpatialGrid.h"

#include <algorithm>

namespace TarnelServer {

TSpatialGrid::TSpatialGrid(int width, int height)
    : Columns((width + kCellSize - 1) / kCellSize), Rows((height + kCellSize - 1) / kCellSize) {
    if (Columns < 1) Columns = 1;
    if (Rows < 1) Rows = 1;
    Cells.resize(static_cast<size_t>(Columns) * Rows);
}

void TSpatialGrid::Insert(TWorldObject* object) { At(object->X, object->Y).push_back(object); }

void TSpatialGrid::Remove(TWorldObject* object) {
    auto& cell = At(object->X, object->Y);
    auto it = std::find(cell.begin(), cell.end(), object);
    if (it == cell.end()) return;
    *it = cell.back();
    cell.pop_back();
}

void TSpatialGrid::Moved(TWorldObject* object, int oldX, int oldY) {
    // A move that stays inside the same cell needs no change.
    if (Cell(oldX) == Cell(object->X) && Cell(oldY) == Cell(object->Y)) return;
    auto& old = At(oldX, oldY);
    auto it = std::find(old.begin(), old.end(), object);
    if (it != old.end()) {
        *it = old.back();
        old.pop_back();
    }
    At(object->X, object->Y).push_back(object);
}

}  // namespace TarnelServer
