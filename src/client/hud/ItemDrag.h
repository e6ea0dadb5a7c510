#pragma once
// The one item on the pointer: a stack dragged out of the inventory grid, or an item taken off
// the own paperdoll. Its picture follows the mouse on layer 7 and the left release decides what
// happens: a move in the grid, then the first destination that takes it (drop, junk, the map,
// then the drop targets of the open game windows in the registry's order, hud/GameWindows.h).

#include <cstdint>
#include <vector>

class TSpriteBitmap;
class Tarn_Control;

/// The inventory grid on the inventory panel: a cell's size, and how far the picture of the stack
/// at (0, 0) stands from the panel's corner.
inline constexpr int kInventoryCellSize = 26;
inline constexpr int kInventoryGridDx = 13, kInventoryGridDy = 9;
/// An item's inventory picture (the stacks, the paperdoll's slots and the pointer show it); null
/// for an item without one.
TSpriteBitmap* InventoryPicture(int item);

enum class TItemDragSource { Grid, Paperdoll };

/// Puts an item on the pointer; a drag already in progress keeps it. For Paperdoll, slot is the
/// paperdoll slot 0..14 it is worn in (ignored for Grid). A grid stack keeps the point where the
/// mouse took it; a paperdoll item hangs centred on the mouse. Nothing without the game screen.
void BeginItemDrag(TItemDragSource source, int item, int slot);
/// BeginItemDrag for a press at (mouseX, mouseY) rather than the mouse's latest position.
void BeginItemDragAt(TItemDragSource source, int item, int slot, int mouseX, int mouseY);
bool ItemDragActive();
/// Ends a drag in progress without doing anything.
void CancelItemDrag();

/// What is on the pointer (only meaningful while ItemDragActive()).
struct TItemDrag {
    TItemDragSource Source = TItemDragSource::Grid;
    int Item = 0;
    int Slot = 0;
    /// The mouse relative to the picture's top left corner.
    int OffsetX = 0, OffsetY = 0;
};
const TItemDrag& CurrentItemDrag();

// ---- The release decision -----------------------------------------------------------------------
enum class TReleaseTarget : uint8_t { None, DropAtFeet, Junk, DropOnMap, Window };

/// An open window's drop target as a release sees it.
struct TTargetAnswer {
    /// The point lies over it and it takes the item.
    bool Takes = false;
    bool AsksAmount = false;
};

/// Everything a grid stack's release depends on besides the grid move.
struct TReleaseState {
    int X = 0, Y = 0;
    int Amount = 0;
    bool OverDropButton = false, OverJunkButton = false;
    /// An open window keeps released stacks off the map view (the paperdoll, a trade …).
    bool MapBlocked = false;
    /// The open windows' drop targets, in the registry's order.
    std::vector<TTargetAnswer> Targets;
};

struct TRelease {
    TReleaseTarget Target = TReleaseTarget::None;
    /// A stack of 2 or more asks how many first (drop, junk and the windows that ask).
    bool AsksAmount = false;
    /// The index into Targets for TReleaseTarget::Window.
    int Window = -1;
    bool operator==(const TRelease&) const = default;
};

/// The first destination that takes the stack, in order: the drop button, the junk button, the
/// map view while no window keeps stacks off it, then the open windows' drop targets in the
/// registry's order. Only one: two windows open together must not take one stack twice. An empty
/// stack (gold at 0) is handed to nothing that asks an amount.
TRelease DecideRelease(const TReleaseState& state);

/// The grid cell a release at (x, y) aims a width × height stack at: the picture's top left
/// corner taken to the nearest cell (half up). May lie outside the grid.
struct TGridCell {
    int Column, Row;
};
TGridCell GridCellAt(int x, int y, int width, int height);

/// The control that carries the item, a child of the game screen's root (built with the inventory
/// panel, so it sees the release of a drag begun in the same pass).
void BuildItemDragTracker(Tarn_Control* root);
/// The game's entry and exit end a drag.
void RegisterItemDrag();
void ResetItemDrag();
