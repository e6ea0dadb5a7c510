/*
 * Keeps two lists of registered controls, each with a kill check taken from Reference(). An entry
 * whose control was deleted elsewhere is dropped lazily at the start of most queries, and its
 * check is released. GameWindows hold windows and waiting handlers with their kind and an optional
 * close function; they are counted, queried and closed. DropPlaces hold screen controls' drop
 * targets only and are never closed. A flag also records whether an item is on the pointer; with
 * ModalControl it decides whether the input is owned.
 */
#include "client/hud/GameWindows.h"

#include <utility>

#include "client/ui/Tarn_Control.h"

namespace {

struct TGameWindow {
    Tarn_Control* Window;
    Tarn_KillCheck* Check;
    TGameWindowKind Kind;
    std::function<void()> Close;
};
std::vector<TGameWindow> GameWindows;
std::vector<TGameWindow> DropPlaces;  ///< only Check and Kind.Drop in use
bool Carried = false;

// Each killed entry's check is released before the entry is erased, so no check is kept for a
// deleted control.
void ForgetKilled(std::vector<TGameWindow>& members) {
    std::erase_if(members, [](const TGameWindow& w) {
        if (!w.Check->Killed) return false;
        ReleaseKillCheck(w.Check);
        return true;
    });
}

void ForgetClosedWindows() { ForgetKilled(GameWindows); }

template <typename F>
bool AnyMember(F&& has) {
    // Pruning first keeps a deleted window's kind from counting.
    ForgetClosedWindows();
    for (const TGameWindow& w : GameWindows)
        if (has(w.Kind)) return true;
    return false;
}

/// The control or a shown part of it lies under the point.
bool ShownAt(const Tarn_Control& control, int x, int y) {
    // An invisible control hides its whole subtree. A visible child under the point counts even if
    // it lies outside its parent.
    if (!control.Visible) return false;
    if (control.Contains(x, y)) return true;
    for (auto* n = control.Children->FirstNode(); n; n = n->Next)
        if (ShownAt(*n->Item, x, y)) return true;
    return false;
}

void CloseMember(const TGameWindow& w) {
    // Already deleted: nothing to close. Otherwise the close function is preferred over a plain
    // delete.
    if (w.Check->Killed) return;
    if (w.Close)
        w.Close();
    else
        delete w.Window;
}

}  // namespace

void JoinGameWindows(Tarn_Control* window, TGameWindowKind kind, std::function<void()> close) {
    // A null window is ignored; dead entries are pruned before adding.
    if (!window) return;
    ForgetClosedWindows();
    GameWindows.push_back({window, window->Reference(), std::move(kind), std::move(close)});
}

void CloseGameWindows() {
    // Closing one member may close others (a window and the handler waiting for its request):
    // each is checked just before its turn.
    std::vector<TGameWindow> members = std::move(GameWindows);
    // The registry is empty before any close runs, so a closing member that queries or joins sees
    // a fresh list.
    GameWindows.clear();
    // Newest first; every check is released afterwards, including those of members already killed.
    for (auto w = members.rbegin(); w != members.rend(); ++w) CloseMember(*w);
    for (TGameWindow& w : members) ReleaseKillCheck(w.Check);
}

void CloseGameWindowsOnLostConnection() {
    ForgetClosedWindows();
    std::vector<TGameWindow> closing;
    // Members that stay open remain in the registry; only those flagged are moved out and closed,
    // newest first.
    std::erase_if(GameWindows, [&closing](const TGameWindow& w) {
        if (!w.Kind.ClosesOnLostConnection) return false;
        closing.push_back(w);
        return true;
    });
    for (auto w = closing.rbegin(); w != closing.rend(); ++w) CloseMember(*w);
    for (TGameWindow& w : closing) ReleaseKillCheck(w.Check);
}

int OpenGameWindowCount() {
    ForgetClosedWindows();
    return static_cast<int>(GameWindows.size());
}

bool GameWindowHoldsInput() {
    return AnyMember([](const TGameWindowKind& k) { return k.HoldsInput; });
}
bool GameWindowCovers(int x, int y) {
    ForgetClosedWindows();
    for (const TGameWindow& w : GameWindows)
        if (w.Window->IsShown() && ShownAt(*w.Window, x, y)) return true;
    return false;
}
bool GameWindowBlocksTab() {
    return AnyMember([](const TGameWindowKind& k) { return k.BlocksTab; });
}
bool GameWindowBlocksMapDrop() {
    return AnyMember([](const TGameWindowKind& k) { return k.BlocksMapDrop; });
}

void JoinGameDropPlaces(Tarn_Control* control, TDropTarget target) {
    if (!control) return;
    ForgetKilled(DropPlaces);
    TGameWindowKind kind;
    // Only Drop is set; the entry has no close function.
    kind.Drop = std::move(target);
    DropPlaces.push_back({control, control->Reference(), std::move(kind), nullptr});
}

std::vector<TDropTarget> OpenDropTargets() {
    ForgetClosedWindows();
    ForgetKilled(DropPlaces);
    std::vector<TDropTarget> targets;
    // Windows first, then screen places, each in the order they joined.
    for (const auto* members : {&GameWindows, &DropPlaces})
        for (const TGameWindow& w : *members)
            if (w.Kind.Drop) targets.push_back(*w.Kind.Drop);
    return targets;
}

void SetItemOnPointer(bool carried) { Carried = carried; }
bool ItemOnPointer() { return Carried; }

bool InputOwned() { return ModalControl || Carried; }
bool InputIsFree() { return !InputOwned() && !GameWindowHoldsInput(); }

void ResetGameWindows() {
    for (auto* members : {&GameWindows, &DropPlaces}) {
        // Checks are released without closing anything, and the pointer flag is cleared.
        for (TGameWindow& w : *members) ReleaseKillCheck(w.Check);
        members->clear();
    }
    Carried = false;
}
