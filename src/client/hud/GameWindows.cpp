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
bool Carried = false;

void ForgetClosedWindows() {
    std::erase_if(GameWindows, [](const TGameWindow& w) {
        if (!w.Check->Killed) return false;
        ReleaseKillCheck(w.Check);
        return true;
    });
}

template <typename F>
bool AnyMember(F&& has) {
    ForgetClosedWindows();
    for (const TGameWindow& w : GameWindows)
        if (has(w.Kind)) return true;
    return false;
}

void CloseMember(const TGameWindow& w) {
    if (w.Check->Killed) return;
    if (w.Close)
        w.Close();
    else
        delete w.Window;
}

}  // namespace

void JoinGameWindows(Tarn_Control* window, TGameWindowKind kind, std::function<void()> close) {
    if (!window) return;
    ForgetClosedWindows();
    GameWindows.push_back({window, window->Reference(), std::move(kind), std::move(close)});
}

void CloseGameWindows() {
    // Closing one member may close others (a window and the handler waiting for its request):
    // each is checked just before its turn.
    std::vector<TGameWindow> members = std::move(GameWindows);
    GameWindows.clear();
    for (auto w = members.rbegin(); w != members.rend(); ++w) CloseMember(*w);
    for (TGameWindow& w : members) ReleaseKillCheck(w.Check);
}

void CloseGameWindowsOnLostConnection() {
    ForgetClosedWindows();
    std::vector<TGameWindow> closing;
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
bool GameWindowBlocksTab() {
    return AnyMember([](const TGameWindowKind& k) { return k.BlocksTab; });
}
bool GameWindowBlocksMapDrop() {
    return AnyMember([](const TGameWindowKind& k) { return k.BlocksMapDrop; });
}

std::vector<TDropTarget> OpenDropTargets() {
    ForgetClosedWindows();
    std::vector<TDropTarget> targets;
    for (const TGameWindow& w : GameWindows)
        if (w.Kind.Drop) targets.push_back(*w.Kind.Drop);
    return targets;
}

void SetItemOnPointer(bool carried) { Carried = carried; }
bool ItemOnPointer() { return Carried; }

bool InputOwned() { return ModalControl || Carried; }
bool InputIsFree() { return !InputOwned() && !GameWindowHoldsInput(); }

void ResetGameWindows() {
    for (TGameWindow& w : GameWindows) ReleaseKillCheck(w.Check);
    GameWindows.clear();
    Carried = false;
}
