#pragma once
// The registry of the game's windows: every window and waiting handler that belongs to the game
// joins it with what it is (does it hold the input, block Tab, close on a lost connection, keep a
// released stack off the map, take a dropped item), so the game screen asks one place instead of
// one seam per window. Leaving the game closes every member before the world it points at goes.

#include <functional>
#include <optional>
#include <vector>

class Tarn_Control;

/// A window that takes an item released over it. Take sends the window's own request.
struct TDropTarget {
    /// The release point lies where the window takes a stack.
    std::function<bool(int x, int y)> Over;
    /// The window takes this item; unset: every item.
    std::function<bool(int item)> Takes;
    std::function<void(int item, int amount)> Take;
    /// A stack of two or more asks how many first, and an empty stack is not handed over.
    bool AsksAmount = false;
    /// The amount window's question: "would you like to <verb>?".
    const char* AmountVerb = "store";
};

/// What a game window is, for the game screen.
struct TGameWindowKind {
    /// Walking, attacking, emotes and the other actions wait while it is open.
    bool HoldsInput = false;
    /// A released Tab does not start a global chat message while it is open.
    bool BlocksTab = false;
    /// Server message 1 (the connection lost) closes it.
    bool ClosesOnLostConnection = false;
    /// A stack released over the map view is not dropped on the ground while it is open.
    bool BlocksMapDrop = false;
    /// Set for a window that takes dropped items.
    std::optional<TDropTarget> Drop;
};

/// A window joins the registry. close closes it (and clears the feature's pointer to it); without
/// one the window is deleted. A member that was deleted meanwhile is forgotten.
void JoinGameWindows(Tarn_Control* window, TGameWindowKind kind = {}, std::function<void()> close = nullptr);
/// Closes every member still alive, the newest first, and empties the registry.
void CloseGameWindows();
/// Closes the members that close on a lost connection (message 1).
void CloseGameWindowsOnLostConnection();
/// Members still alive.
int OpenGameWindowCount();

/// Any member holds the input / blocks Tab / keeps stacks off the map.
bool GameWindowHoldsInput();
/// A shown member or one of its shown parts lies under the point: a press there is the window's,
/// never the map tile's beneath (NPC rows and container rows do not consume their presses).
bool GameWindowCovers(int x, int y);
bool GameWindowBlocksTab();
bool GameWindowBlocksMapDrop();
/// A control of the game screen itself that takes dropped items (a hotkey slot): no window, so
/// it is neither counted nor closed, and it is forgotten once deleted.
void JoinGameDropPlaces(Tarn_Control* control, TDropTarget target);
/// The drop targets of the members still alive, in the order they joined, then those of the
/// game screen's places.
std::vector<TDropTarget> OpenDropTargets();

/// An item is on the pointer (the item drag says so while it carries one).
void SetItemOnPointer(bool carried);
bool ItemOnPointer();
/// A modal control or an item on the pointer owns the input: the game screen's handlers are idle.
bool InputOwned();
/// No window holds the input: nothing owns it and no game window holds it.
bool InputIsFree();

/// The registry and its places emptied (without closing anything).
void ResetGameWindows();
