#pragma once
// Keyboard and mouse input. The form's events only record what happened: an event in one of two
// small queues and the held state of keys and buttons. The main loop empties both queues once per
// pass, offering each event to the interface toolkit and then to the game screen.

#include <array>
#include <cstdint>
#include <functional>

#include "client/runtime/Module.h"

namespace Input {

enum TKeyKind : uint8_t { kKeyPressed = 0, kKeyReleased = 1, kKeyHeld = 2 };
enum TMouseKind : uint8_t { kMouseDown = 0, kMouseMove = 1, kMouseUp = 2 };
enum TMouseButtonCode : uint16_t { kNoButton = 0, kLeftButton = 1, kOtherButton = 2 };

struct TKeyEvent {
    uint16_t Key = 0;  ///< virtual-key code 0..255
    uint8_t Kind = kKeyPressed;
};

struct TMouseEvent {
    uint16_t X = 0;  ///< surface pixels
    uint16_t Y = 0;
    uint8_t Kind = kMouseMove;
    uint16_t Button = kNoButton;
};

/// A queue of at most kCapacity events per pass; events beyond that are dropped.
template <typename T>
class TEventQueue {
public:
    static constexpr int kCapacity = 100;
    void Append(const T& event) {
        if (CountValue < kCapacity) Items[CountValue++] = event;
    }
    int Count() const { return CountValue; }
    const T& operator[](int i) const { return Items[i]; }
    void Clear() { CountValue = 0; }

private:
    std::array<T, kCapacity> Items{};
    int CountValue = 0;
};

extern TEventQueue<TKeyEvent> KeyQueue;
extern TEventQueue<TMouseEvent> MouseQueue;
/// 1 while the key is held, by virtual-key code.
extern std::array<uint8_t, 256> KeyState;
/// 1 while the button is held, by button code (1 left, 2 other).
extern std::array<uint8_t, 3> MouseButtonState;
extern int32_t MouseX;
extern int32_t MouseY;

/// Records a key press or release (an already held key pressed again is a held repeat).
void Key(int code, bool down);
/// Appends a held repeat when the key is held.
void HeldRepeat(int code);
bool IsHeld(int code);
bool IsButtonHeld(int button);
void Mouse(uint8_t kind, int x, int y, uint16_t button);
/// Hands every queued key event to `handle` in order, then empties the queue. While an event is
/// handled, IsHeld answers as of that event: a quick Alt+Enter or Shift+letter can arrive whole
/// between two passes, its modifier already released when the queue is read.
void DispatchKeys(const std::function<void(const TKeyEvent&)>& handle);
/// Clears queues, key and button state (start-up, and between tests).
void ResetInput();

}  // namespace Input

/// Registers nothing (the app clears the input at a fixed start-up step); Reset is ResetInput.
extern const TClientModule InputModule;
