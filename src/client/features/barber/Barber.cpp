#include "client/features/barber/Barber.h"

#include "client/features/barber/Tarn_BarberWindow.h"
#include "client/hud/GameWindows.h"
#include "client/hud/NPCWindows.h"
#include "client/player/PlayerEvents.h"
#include "client/ui/Tarn_Control.h"

namespace barber {

namespace {

namespace S = Protocol::Server;

/// The barber's window open now, with a reference that tells when the toolkit deleted it.
struct TOpenBarber {
    Tarn_BarberWindow* Window = nullptr;
    Tarn_KillCheck* Check = nullptr;
};
TOpenBarber Open;

void Forget() {
    if (Open.Check) ReleaseKillCheck(Open.Check);
    Open = {};
}

void OpenBarber(const S::NPCWindowOpens& m) {
    Forget();
    auto* window = new Tarn_BarberWindow(m.NPCReference);
    Open = {window, window->Reference()};
    TGameWindowKind kind;
    kind.HoldsInput = kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind), [window] { delete window; });
}

/// A bought look (93) or a level changes the current values and the price.
void FollowCharacter() {
    if (Tarn_BarberWindow* window = BarberWindow()) window->Refresh();
}

void RegisterBarber() {
    RegisterNPCWindowKind(S::NPCWindowKind::Barber, OpenBarber);
    LookChanged.Subscribe(FollowCharacter);
    PointsChanged.Subscribe(FollowCharacter);
}

void ResetBarber() { Forget(); }

}  // namespace

Tarn_BarberWindow* BarberWindow() {
    if (Open.Check && Open.Check->Killed) Forget();
    return Open.Window;
}

const TClientModule BarberFeature{"barber", RegisterBarber, ResetBarber};

}  // namespace barber
