/*
 * Runs the client through the optional hooks in LoopHooks, skipping any that are unset. Each pass
 * dispatches input, receives and handles server messages, updates, and does game-screen work; then
 * it paces itself against the platform's tick count. A pass that falls behind becomes a catch-up
 * pass that neither draws nor sleeps. A full pass processes window messages, checks QuitRequested,
 * draws every kDrawEvery passes or on request, and sleeps until NextFrameTime. PrepareMainLoop
 * must run before the first pass and EndMainLoop after the last.
 */
#include "client/shell/MainLoop.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "client/input/Input.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Events.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Settings.h"
#include "client/shell/WindowMode.h"
#include "platform/platform.h"

double NextFrameTime = 0;
bool LoopStarted = false;

namespace {

constexpr double kTickRange = 4294967296.0;
uint32_t LastReport = 0;
bool GameScreenWasShown = false;  ///< the report's period starts when the game screen appears

template <typename F, typename... Args>
void Call(const F& hook, Args&&... args) {
    // An empty std::function is skipped rather than called.
    if (hook) hook(std::forward<Args>(args)...);
}

// An unset query counts as false.
bool Ask(const std::function<bool()>& query) { return query && query(); }

// The unsigned casts keep the remainder non-negative after LoopTick wraps; Every(5) is true on
// ticks 5, 10, 15 and so on.
bool Every(int n) { return static_cast<uint32_t>(LoopTick) % static_cast<uint32_t>(n) == 0; }

/// Milliseconds from the tick `now` until `target`, negative when it is past. Both live on the
/// wrapping 32-bit tick scale, so the distance is taken modulo 2^32.
double TicksUntil(double target, uint32_t now) {
    // Example: target 10, now 4294967290 gives -4294967280, below -2^31, so 2^32 is added and the
    // result is 16 ms ahead.
    double d = std::fmod(target - static_cast<double>(now), kTickRange);
    if (d >= kTickRange / 2) d -= kTickRange;
    if (d < -kTickRange / 2) d += kTickRange;
    return d;
}

std::string ClockText() {
    const auto now = static_cast<std::time_t>(Platform::Host().WallTime());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    // Sixteen bytes leave room for the eight characters of HH:MM:SS and the terminator.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void DispatchKeyQueue() {
    Input::DispatchKeys([](const Input::TKeyEvent& event) {
        // The key goes to the hook first; Alt+Enter then toggles full screen as well.
        Call(LoopHooks.DispatchKeys, event);
        // Only a fresh press toggles: auto-repeat arrives as held events.
        if (event.Kind == Input::kKeyPressed && event.Key == Platform::VK_RETURN && Input::IsHeld(Platform::VK_MENU))
            SetFullScreen(!FullScreenActive);
    });
}

void HandleReceivedMessages() {
    if (!LoopHooks.ReceivedCount || !LoopHooks.HandleReceived) return;
    // A handler may append (closing the connection queues the lost-connection message), so the
    // length is read again after every handler.
    for (size_t i = 0; i < LoopHooks.ReceivedCount(); ++i) LoopHooks.HandleReceived(i);
}

void PresentBlackFrame() {
    // Built once; used only when no Present hook is set, so the window still gets a frame.
    static const std::vector<uint8_t> black(640 * 480 * 3, 0);
    Platform::Host().Present({black.data(), 640, 480, 640 * 3, Platform::TPixelFormat::BGR24BottomUp});
}

void DrawFrame(bool gameScreen) {
    // Cleared before drawing, so a redraw requested while this frame draws survives to the next
    // pass.
    RedrawRequested = false;
    Call(LoopHooks.ClearSurface);
    if (gameScreen) Call(LoopHooks.DrawGameWorld);
    Call(LoopHooks.DrawAll);
    if (LoopHooks.Present)
        LoopHooks.Present();
    else
        PresentBlackFrame();
}

}  // namespace

void ResetMainLoop() {
    ResetLoopState();
    NextFrameTime = 0;
    LastReport = 0;
    GameScreenWasShown = false;
    LoopStarted = false;
}

void PrepareMainLoop() {
    LoopStarted = true;
    Platform::TPlatform& host = Platform::Host();
    host.SetTimerEnabled(false);
    host.SetMessageHook([](const Platform::TMessage& message) {
        // Only media notifications are claimed, their LParam passed on; every other message
        // returns false.
        if (message.Msg != Platform::kMM_MCINOTIFY) return false;
        Call(LoopHooks.MediaFinished, message.LParam);
        return true;
    });
    Call(LoopHooks.BuildWorldSprites);
    Call(LoopHooks.CreateServerConnection);
    if (MusicEnabled != 0) Call(LoopHooks.StartTitleMusic);
    // Both clocks start at the same tick, so the first pass is due at once.
    LastFullPass = LastReport = host.GetTickCount();
    NextFrameTime = LastFullPass;
    AnimationCounter = AnimationPhase = 0;
}

TPassResult MainLoopPass() {
    Platform::TPlatform& host = Platform::Host();
    // Incremented as unsigned, so the wrap past the largest value is defined.
    LoopTick = static_cast<int32_t>(static_cast<uint32_t>(LoopTick) + 1);
    const bool fifth = Every(kDrawEvery);
    if (fifth) {
        for (int key :
             {Platform::VK_LEFT, Platform::VK_UP, Platform::VK_RIGHT, Platform::VK_DOWN, Platform::VK_CONTROL})
            Input::HeldRepeat(key);
    }
    DispatchKeyQueue();
    Call(LoopHooks.DispatchMouse);
    // Mouse events are dropped after one dispatch, whether the hook ran or not.
    Input::MouseQueue.Clear();

    Call(LoopHooks.Receive);
    Call(LoopHooks.DispatchMessages);
    HandleReceivedMessages();
    Call(LoopHooks.ClearReceived);
    Call(LoopHooks.UpdateAll);

    const bool gameScreen = Ask(LoopHooks.GameScreenShown);
    // The clock text is built only while something listens.
    if (gameScreen && ClockTicked.Count() > 0) ClockTicked.Emit(ClockText());
    if (gameScreen && fifth) Call(LoopHooks.UpdateWorldObjects);
    Call(LoopHooks.Flush);

    // The phase advances every 20 passes and cycles through 0 to 3.
    if (++AnimationCounter > 19) {
        AnimationCounter = 0;
        AnimationPhase = (AnimationPhase + 1) % 4;
    }
    // On the pass where the game screen appears, the report period restarts, so the first report
    // comes kReportPeriodMs later.
    if (gameScreen && !GameScreenWasShown) LastReport = host.GetTickCount();
    GameScreenWasShown = gameScreen;
    if (gameScreen && host.GetTickCount() - LastReport >= kReportPeriodMs) {
        LastReport = host.GetTickCount();
        ReportDue.Emit();
    }

    // A catch-up pass neither draws nor sleeps, but after a second without a full pass we take one
    // anyway, so the window keeps answering and the quit request is seen.
    NextFrameTime = std::fmod(NextFrameTime + kPassPeriodMs, kTickRange);
    const uint32_t now = host.GetTickCount();
    // Catching up is cut off once kCatchUpLimitMs has passed without a full pass.
    if (TicksUntil(NextFrameTime, now) < 0 && now - LastFullPass < kCatchUpLimitMs) {
        host.ProcessMessages();
        if (gameScreen) Call(LoopHooks.UpdateMouseTile);
        return TPassResult::CatchUp;
    }
    // The quit request is seen only on full passes.
    if (QuitRequested) return TPassResult::Quit;
    host.ProcessMessages();
    if (gameScreen) Call(LoopHooks.UpdateMouseTile);
    LastFullPass = host.GetTickCount();

    const bool wanted = Every(kDrawEvery) || RedrawRequested;
    // A frame is drawn only when the window is active unless RedrawWhenInactive is set.
    if (wanted && (RedrawWhenInactive != 0 || host.IsActive())) DrawFrame(gameScreen);

    const double wait = TicksUntil(NextFrameTime, host.GetTickCount());
    // Waits under 1 ms are skipped.
    if (wait >= 1) host.Sleep(static_cast<uint32_t>(wait));
    // The unload sweep runs once every kSweepEvery passes.
    if (Every(kSweepEvery)) Call(LoopHooks.UnloadSweep);
    return TPassResult::Full;
}

void RunMainLoop() {
    PrepareMainLoop();
    while (MainLoopPass() != TPassResult::Quit) {
    }
    EndMainLoop();
}

void EndMainLoop() {
    Call(LoopHooks.AfterLoop);
    CloseChatLog();
}
