#pragma once
// The objects on a map in square cells, so that "everything within n tiles" looks at a few cells
// instead of the whole map.

#include "server/game/WorldObjects.h"

#include <vector>

namespace TarnelServer {

class TSpatialGrid {
public:
    static constexpr int kCellSize = 8;

    TSpatialGrid(int width, int height);

    /// The object's X and Y must be inside the map.
    void Insert(TWorldObject* object);
    void Remove(TWorldObject* object);
    /// After the object's X and Y changed from (oldX, oldY).
    void Moved(TWorldObject* object, int oldX, int oldY);

    /// Calls f for every object within range tiles (Chebyshev) of (x, y), in no set order. f must
    /// not insert, remove or move objects of the grid.
    template <typename F>
    void ForEachNear(int x, int y, int range, F&& f) const {
        int cx0 = Cell(x - range), cx1 = Cell(x + range), cy0 = Cell(y - range),
            cy1 = Cell(y + range);
        if (cx0 < 0) cx0 = 0;
        if (cy0 < 0) cy0 = 0;
        if (cx1 >= Columns) cx1 = Columns - 1;
        if (cy1 >= Rows) cy1 = Rows - 1;
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                for (TWorldObject* o : Cells[static_cast<size_t>(cy) * Columns + cx])
                    if (Distance(o->X, o->Y, x, y) <= range) f(*o);
    }

private:
    static int Cell(int coordinate) { return coordinate < 0 ? -1 : coordinate / kCellSize; }
    std::vector<TWorldObject*>& At(int x, int y) {
        return Cells[static_cast<size_t>(Cell(y)) * Columns + Cell(x)];
    }

    int Columns, Rows;
    std::vector<std::vector<TWorldObject*>> Cells;
};

}  // namespace TarnelServer
