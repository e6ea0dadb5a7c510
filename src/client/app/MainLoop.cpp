/*
 * Runs the client's main loop at a fixed pass rate on the tick-count clock, calling the LoopHooks
 * members in a set order each pass: input, network receive and message handling, updates, timed
 * jobs, then drawing and sleeping. PrepareMainLoop must run before the first MainLoopPass, because
 * it sets the clocks the pass compares against. A pass that falls behind schedule becomes a
 * catch-up pass, which skips the quit check, drawing and sleep. The counters are file-level
 * globals that ResetMainLoop zeroes.
 */
#include "client/app/MainLoop.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "client/app/ChatLog.h"
#include "client/app/Hooks.h"
#include "client/app/Settings.h"
#include "client/app/TForm1.h"
#include "client/app/WindowMode.h"
#include "client/input/Input.h"
#include "platform/platform.h"

int32_t LoopTick = 0;
bool RedrawRequested = false;
double NextFrameTime = 0;
uint32_t LastFullPass = 0;
uint32_t AnimationCounter = 0;
uint32_t AnimationPhase = 0;

TLoopHooks LoopHooks;
TFormHooks FormHooks;

namespace {

// 2^32, the span of the wrapping 32-bit tick count; NextFrameTime is kept inside it by fmod.
constexpr double kTickRange = 4294967296.0;
uint32_t LastReport = 0;

template <typename F, typename... Args>
void Call(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

bool Ask(const std::function<bool()>& query) { return query && query(); }

// True on every n-th pass, counted from LoopTick as unsigned, so it stays right after LoopTick
// wraps.
bool Every(int n) { return static_cast<uint32_t>(LoopTick) % static_cast<uint32_t>(n) == 0; }

/// Milliseconds from the tick `now` until `target`, negative when it is past. Both live on the
/// wrapping 32-bit tick scale, so the distance is taken modulo 2^32.
double TicksUntil(double target, uint32_t now) {
    double d = std::fmod(target - static_cast<double>(now), kTickRange);
    // Folds the distance into −2^31 to 2^31. Example: target 10 and now 4294967290 give fmod
    // −4294967280, which is below −2^31, so 2^32 is added and the result is 16 ms ahead.
    if (d >= kTickRange / 2) d -= kTickRange;
    if (d < -kTickRange / 2) d += kTickRange;
    return d;
}

std::string ClockText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void DispatchKeyQueue() {
    Input::DispatchKeys([](const Input::TKeyEvent& event) {
        Call(LoopHooks.DispatchKeys, event);
        const bool pressed = event.Kind == Input::kKeyPressed;
        // Key codes 97 to 99 become slots 1 to 3 (97 − 96 = 1), and only while the character
        // screen is shown.
        if (pressed && event.Key >= 97 && event.Key <= 99 && Ask(LoopHooks.CharacterScreenShown))
            Call(LoopHooks.CharacterSlotLogin, event.Key - 96);
        // Only a fresh press toggles: auto-repeat arrives as held events.
        if (pressed && event.Key == Platform::VK_RETURN && Input::IsHeld(Platform::VK_MENU))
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
    // Built once and reused; BGR24 has 3 bytes per pixel, so the stride is 640 × 3.
    static const std::vector<uint8_t> black(640 * 480 * 3, 0);
    Platform::Host().Present({black.data(), 640, 480, 640 * 3, Platform::TPixelFormat::BGR24BottomUp});
}

void DrawFrame(bool gameScreen) {
    // Cleared before the hooks run, so a redraw requested while drawing is honoured on the next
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

void RequestRedraw() { RedrawRequested = true; }

void ResetMainLoop() {
    LoopTick = 0;
    RedrawRequested = false;
    NextFrameTime = 0;
    LastFullPass = 0;
    AnimationCounter = 0;
    AnimationPhase = 0;
    LastReport = 0;
}

void PrepareMainLoop() {
    Platform::TPlatform& host = Platform::Host();
    host.SetTimerEnabled(false);
    host.SetMessageHook([](const Platform::TMessage& message) {
        // Only media-end notifications are claimed (true); any other message returns false.
        if (message.Msg != Platform::kMM_MCINOTIFY) return false;
        Call(LoopHooks.MediaFinished, message.LParam);
        return true;
    });
    Call(LoopHooks.BuildWorldSprites);
    Call(LoopHooks.CreateServerConnection);
    if (MusicEnabled != 0) Call(LoopHooks.StartTitleMusic);
    // All clocks start at the same tick, so the first report waits a full kReportPeriodMs and the
    // first pass is due at once.
    LastFullPass = LastReport = host.GetTickCount();
    NextFrameTime = LastFullPass;
    AnimationCounter = AnimationPhase = 0;
}

TPassResult MainLoopPass() {
    Platform::TPlatform& host = Platform::Host();
    // Incremented as unsigned to avoid signed overflow; the value wraps to negative instead.
    LoopTick = static_cast<int32_t>(static_cast<uint32_t>(LoopTick) + 1);
    const bool fifth = Every(kDrawEvery);
    if (fifth) {
        // Held arrow and Control keys produce repeat events only on drawing passes, before the key
        // queue is dispatched.
        for (int key : {Platform::VK_LEFT, Platform::VK_UP, Platform::VK_RIGHT, Platform::VK_DOWN,
                        Platform::VK_CONTROL})
            Input::HeldRepeat(key);
    }
    DispatchKeyQueue();
    Call(LoopHooks.DispatchMouse);
    // Cleared even when no DispatchMouse hook is set, so mouse events never carry over to the next
    // pass.
    Input::MouseQueue.Clear();

    Call(LoopHooks.Receive);
    Call(LoopHooks.DispatchMessages);
    HandleReceivedMessages();
    Call(LoopHooks.ClearReceived);
    Call(LoopHooks.UpdateAll);

    const bool gameScreen = Ask(LoopHooks.GameScreenShown);
    if (gameScreen && LoopHooks.SetClockLabel) LoopHooks.SetClockLabel(ClockText());
    if (gameScreen && fifth) Call(LoopHooks.UpdateWorldObjects);
    Call(LoopHooks.Flush);

    // The phase advances once every 20 passes and cycles 0, 1, 2, 3.
    if (++AnimationCounter > 19) {
        AnimationCounter = 0;
        AnimationPhase = (AnimationPhase + 1) % 4;
    }
    // Unsigned subtraction keeps the elapsed time correct across tick wraparound.
    if (gameScreen && host.GetTickCount() - LastReport >= kReportPeriodMs) {
        LastReport = host.GetTickCount();
        Call(LoopHooks.AntiCheatReport);
    }

    // A catch-up pass neither draws nor sleeps, but after a second without a full pass we take one
    // anyway, so the window keeps answering and the quit request is seen.
    NextFrameTime = std::fmod(NextFrameTime + kPassPeriodMs, kTickRange);
    const uint32_t now = host.GetTickCount();
    // Behind schedule and a full pass within kCatchUpLimitMs: messages are still pumped, but
    // quitting, drawing and sleeping wait for a full pass.
    if (TicksUntil(NextFrameTime, now) < 0 && now - LastFullPass < kCatchUpLimitMs) {
        host.ProcessMessages();
        return TPassResult::CatchUp;
    }
    // Quit is seen only on full passes, so it is delayed at most about kCatchUpLimitMs.
    if (QuitRequested) return TPassResult::Quit;
    host.ProcessMessages();
    LastFullPass = host.GetTickCount();

    const bool wanted = Every(kDrawEvery) || RedrawRequested;
    // When the window is inactive and RedrawWhenInactive is 0, a pending RedrawRequested stays set
    // until a later frame is drawn.
    if (wanted && (RedrawWhenInactive != 0 || host.IsActive())) DrawFrame(gameScreen);

    const double wait = TicksUntil(NextFrameTime, host.GetTickCount());
    // Waits shorter than 1 ms, or already past, skip the sleep; the cast truncates the fraction.
    if (wait >= 1) host.Sleep(static_cast<uint32_t>(wait));
    if (Every(kSweepEvery)) Call(LoopHooks.UnloadSweep);
    return TPassResult::Full;
}

void RunMainLoop() {
    PrepareMainLoop();
    while (MainLoopPass() != TPassResult::Quit) {
    }
    Call(LoopHooks.AfterLoop);
    CloseChatLog();
}
