#include "client/input/Input.h"

#include <algorithm>
#include <utility>

#include "library/TAssert.h"

namespace Input {

TEventQueue<TKeyEvent> KeyQueue;
TEventQueue<TMouseEvent> MouseQueue;
std::array<uint8_t, 256> KeyState{};
std::array<uint8_t, 3> MouseButtonState{};
int32_t MouseX = 0;
int32_t MouseY = 0;

namespace {
/// While DispatchKeys runs: the key state as of the event being handled.
std::array<uint8_t, 256> HeldThen{};
bool Dispatching = false;
}  // namespace

void Key(int Key, bool down) {
    TARN_ASSERT(Key >= 0 && Key <= 255, "Key>=0 && Key<=255", "input");
    const uint8_t kind = !down ? kKeyReleased : KeyState[Key] != 0 ? kKeyHeld : kKeyPressed;
    KeyQueue.Append({static_cast<uint16_t>(Key), kind});
    KeyState[Key] = down ? 1 : 0;
}

void HeldRepeat(int code) {
    if (IsHeld(code)) KeyQueue.Append({static_cast<uint16_t>(code), kKeyHeld});
}

bool IsHeld(int code) { return code >= 0 && code <= 255 && (Dispatching ? HeldThen : KeyState)[code] != 0; }

bool IsButtonHeld(int button) {
    return button >= 0 && button < static_cast<int>(MouseButtonState.size()) && MouseButtonState[button] != 0;
}

void Mouse(uint8_t kind, int x, int y, uint16_t button) {
    MouseX = x;
    MouseY = y;
    if (button < MouseButtonState.size()) {
        if (kind == kMouseDown) MouseButtonState[button] = 1;
        if (kind == kMouseUp) MouseButtonState[button] = 0;
    }
    // Positions outside the window (a drag that left it) clamp to the 16-bit fields.
    MouseQueue.Append(
        {static_cast<uint16_t>(std::clamp(x, 0, 65535)), static_cast<uint16_t>(std::clamp(y, 0, 65535)), kind, button});
}

void DispatchKeys(const std::function<void(const TKeyEvent&)>& handle) {
    // The state before the queue's first event: a key's first event tells whether it was held
    // then (only a press starts from up); keys without events are as they are now.
    HeldThen = KeyState;
    std::array<bool, 256> seen{};
    for (int i = 0; i < KeyQueue.Count(); ++i) {
        const TKeyEvent& event = KeyQueue[i];
        if (std::exchange(seen[event.Key], true)) continue;
        HeldThen[event.Key] = event.Kind == kKeyPressed ? 0 : 1;
    }
    Dispatching = true;
    for (int i = 0; i < KeyQueue.Count(); ++i) {
        const TKeyEvent event = KeyQueue[i];
        HeldThen[event.Key] = event.Kind == kKeyReleased ? 0 : 1;
        handle(event);
    }
    Dispatching = false;
    KeyQueue.Clear();
}

void ResetInput() {
    KeyQueue.Clear();
    MouseQueue.Clear();
    KeyState.fill(0);
    MouseButtonState.fill(0);
    MouseX = MouseY = 0;
}

}  // namespace Input

const TClientModule InputModule{"input", [] {}, Input::ResetInput};
