#pragma once
// The one item on the pointer: a stack dragged out of the inventory grid, or an item taken off
// the own paperdoll. Its picture follows the mouse on layer 7 and the left release decides what
// happens: a move in the grid, then the first destination that takes it (drop, junk, the map,
// a trade, locker or chest window, a hotkey slot, the paperdoll). Windows that do not exist yet
// are seams here: unset means the window is absent.

#include <cstdint>
#include <functional>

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

// ---- Seams the windows fill ---------------------------------------------------------------------
/// The own paperdoll window is open and covers (x, y): a stack released there is equipped.
extern std::function<bool(int x, int y)> PaperdollDropAt;
/// Any paperdoll window is open (a release over the map then drops nothing).
extern std::function<bool()> PaperdollWindowOpen;
/// An NPC interaction window is open.
extern std::function<bool()> NPCWindowOpen;
/// A window a released stack can be handed to over the map view: Open tells whether it is open,
/// Take sends its request for the amount (trade offer 28 sub 1, locker 46 store, chest 49 store).
struct TItemTakingWindow {
    std::function<bool()> Open;
    std::function<void(int item, int amount)> Take;
};
extern TItemTakingWindow TradeWindowSeam, LockerWindowSeam, ChestWindowSeam;
/// The first visible hotkey slot (0..5) under (x, y), -1 for none; and the slot's SetItem.
extern std::function<int(int x, int y)> HotkeySlotAt;
extern std::function<void(int slot, int item, bool send)> SetHotkeyItem;

// ---- The release decision -----------------------------------------------------------------------
enum class TReleaseTarget : uint8_t { None, DropAtFeet, Junk, DropOnMap, Trade, Locker, Chest, Hotkey, Equip };

/// Everything a grid stack's release depends on besides the grid move.
struct TReleaseState {
    int X = 0, Y = 0;
    int Amount = 0;
    int Category = 0;
    bool OverDropButton = false, OverJunkButton = false;
    bool PaperdollOpen = false, TradeOpen = false, NPCOpen = false, LockerOpen = false, ChestOpen = false;
    /// HotkeySlotAt at the point, -1 for none.
    int HotkeySlot = -1;
    /// PaperdollDropAt at the point.
    bool OverOwnPaperdoll = false;
};

struct TRelease {
    TReleaseTarget Target = TReleaseTarget::None;
    /// A stack of 2 or more asks how many first (drop, junk, trade and store).
    bool AsksAmount = false;
    int HotkeySlot = -1;
    bool operator==(const TRelease&) const = default;
};

/// The first destination that takes the stack, in order: the drop button, the junk button, the
/// map view with no paperdoll, trade, NPC or chest window, the trade window (no NPC window), the
/// locker, the chest, a hotkey slot (categories 2, 3, 5..16), the own paperdoll. Only one: a
/// trade and a chest window open together must not take one stack twice. An empty stack (gold
/// at 0) hands nothing over.
TRelease DecideRelease(const TReleaseState& state);

/// The grid cell a release at (x, y) aims a width × height stack at: the picture's top left
/// corner taken to the nearest cell (half up). May lie outside the grid.
struct TGridCell {
    int Column, Row;
};
TGridCell GridCellAt(int x, int y, int width, int height);

/// Registers the drag's builder, seams and the game's entry and exit.
void RegisterItemDrag();
void ResetItemDrag();
