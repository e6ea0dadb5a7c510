#pragma once
// The platform layer: everything the client needs from the operating system and the display, in
// one small interface. platform/sdl implements it on SDL2 (+ SDL2_mixer); platform/headless
// implements it without display or sound for tests. Nothing outside platform/sdl sees SDL.
//
// Model: one application with one form (the game window) and one timer. The host calls the form's
// events (TFormEvents) from Run() and from ProcessMessages(), always on the calling thread.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

/// Window-message numbers passed to the application message hook.
constexpr uint32_t kMM_MCINOTIFY = 953;  ///< a media device finished playing; LParam = device id

/// Virtual-key codes the client tests by number (Windows values).
enum TVirtualKey : uint16_t {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_PAUSE = 19,
    VK_CAPITAL = 20,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_SNAPSHOT = 44,
    VK_INSERT = 45,
    VK_DELETE = 46,
    // '0'..'9' are 48..57 and 'A'..'Z' 65..90.
    VK_NUMPAD0 = 96,
    VK_NUMPAD9 = 105,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F10 = 121,
    VK_F12 = 123,
    VK_NUMLOCK = 144,
    VK_SCROLL = 145,
};

enum class TMouseButton : uint8_t { Left, Right, Middle };

/// Window border, as the form's BorderStyle.
enum class TBorderStyle : uint8_t { None, Single, Sizeable };

enum class TMessageIcon : uint8_t { Error, Warning, Information };

/// Pixel layouts Present() accepts.
enum class TPixelFormat : uint8_t {
    BGR24BottomUp,  ///< 3 bytes per pixel blue, green, red; first row in memory is the bottom row
    XRGB32TopDown,  ///< one uint32_t per pixel 0x00RRGGBB (native endian); first row is the top
};

struct TRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TRect&) const = default;
};

/// The window's own pixels, to draw a frame into directly (LockFrame … UnlockFrame): one uint32_t
/// per pixel, 0x00RRGGBB, top row first.
struct TFrameBuffer {
    uint32_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Pitch = 0;  ///< pixels from one row to the next
    /// The buffer is new (first use, or the window changed size): its contents are undefined.
    bool Fresh = false;
};

/// A block of pixels to show; the memory is borrowed for the call only.
struct TPixelView {
    const void* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0;  ///< bytes from one row in memory to the next
    TPixelFormat Format = TPixelFormat::BGR24BottomUp;
};

/// The form's events, implemented by the client's form. Keys are Windows virtual-key codes;
/// mouse coordinates are the client area's pixels.
class TFormEvents {
public:
    virtual ~TFormEvents() = default;
    virtual void FormClose() = 0;
    /// Key may be set to 0 to swallow the key.
    virtual void FormKeyDown(uint16_t& Key) = 0;
    virtual void FormKeyUp(uint16_t& Key) = 0;
    virtual void FormMouseDown(TMouseButton Button, int X, int Y) = 0;
    virtual void FormMouseMove(int X, int Y) = 0;
    virtual void FormMouseUp(TMouseButton Button, int X, int Y) = 0;
    virtual void FormResize() = 0;
    /// The timer's event; delivered by Run() while the timer is enabled.
    virtual void Timer1Timer() = 0;
};

/// A message as the application message hook sees it.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
};
/// Returns true when the message was handled.
using TMessageHook = std::function<bool(const TMessage&)>;

/// Media device kinds (the "sequencer" plays MIDI music, "waveaudio" plays WAV effects).
enum class TMediaType : uint8_t { Sequencer, WaveAudio };
enum class TMediaStatus : uint8_t { NotOpen, Stopped, Playing };
using TMediaDevice = uint32_t;  ///< 0 = none

/// A network adapter's hardware address.
using THardwareAddress = std::array<uint8_t, 6>;

class TPlatform {
public:
    virtual ~TPlatform() = default;

    // Application and form.
    virtual void SetTitle(const std::string& title) = 0;
    virtual const std::string& Title() const = 0;
    /// Creates the (hidden) window with the caption; events go to `events`, which must outlive the
    /// platform's use of it. The window is shown when Run() starts.
    virtual bool CreateForm(TFormEvents& events, const std::string& caption) = 0;
    /// The application's message loop: processes messages and delivers Timer1Timer while the
    /// timer is enabled, until Terminate() has been called. Returns at once when terminated.
    virtual void Run() = 0;
    /// Delivers every pending window message (form events, message hook) and returns.
    virtual void ProcessMessages() = 0;
    virtual void Terminate() = 0;
    virtual bool Terminated() const = 0;
    /// Closes the form: calls FormClose, hides the window and terminates the application.
    virtual void CloseForm() = 0;
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual bool TimerEnabled() const = 0;
    virtual void SetMessageHook(TMessageHook hook) = 0;
    /// Ends the process at once with the status (no destructors run).
    [[noreturn]] virtual void ExitProcess(int status) = 0;

    // Window. Sizes are pixels: on a desktop with a scale factor the window's pixels, not its
    // points. Positions are desktop coordinates, used only as GetPosition gave them.
    virtual void SetBorderStyle(TBorderStyle style) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(int& x, int& y) const = 0;
    /// Places the window in the middle of the usable area of its display.
    virtual void CentreWindow() = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    /// The size of the usable area (without panels and docks) of the window's display.
    virtual TRect UsableDesktop() const = 0;
    virtual void SetStayOnTop(bool on) = 0;
    /// Whether the form is the active window (has input focus and is not minimised).
    virtual bool IsActive() const = 0;
    /// Full screen on: the window covers its whole display, without a border, at the desktop's
    /// own resolution (the display mode is never changed). Off: it is an ordinary window again;
    /// size, place and border are then the caller's to set. Returns false when refused.
    virtual bool SetDisplayFullScreen(bool on) = 0;

    /// Shows pixels in the window's client area at their own size, top-left aligned. Returns
    /// false when nothing could be shown.
    virtual bool Present(const TPixelView& view) = 0;
    /// The client area's pixels to draw the next frame into; false when there are none now.
    virtual bool LockFrame(TFrameBuffer& frame) = 0;
    /// Shows the frame locked last; only `changed` needs to reach the screen.
    virtual void UnlockFrame(const TRect& changed) = 0;
    /// Whether frames go up through PresentScaled: the window has a renderer that scales on the
    /// graphics card, and LockFrame has no pixels to give.
    virtual bool ScalesFrames() const { return false; }
    /// Shows `frame` scaled into `picture` of the client area (nearest neighbour, or linear when
    /// `smooth`), black around it. False when nothing could be shown.
    virtual bool PresentScaled(const TPixelView& /*frame*/, const TRect& /*picture*/,
                               bool /*smooth*/) {
        return false;
    }

    // Time.
    /// Milliseconds since an arbitrary start; wraps at 2^32 (compare with unsigned differences).
    virtual uint32_t GetTickCount() = 0;
    virtual uint64_t PerformanceCounter() = 0;
    virtual uint64_t PerformanceFrequency() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    /// Seconds since 1970 of the wall clock (the game's clock, the hour's side picture, the
    /// random seed): the system's unless a platform keeps its own.
    virtual int64_t WallTime() { return static_cast<int64_t>(std::time(nullptr)); }

    // Dialogs and shell.
    /// A modal box with an OK button; without a display the text goes to stderr.
    virtual void MessageBox(const std::string& caption, const std::string& text,
                            TMessageIcon icon) = 0;
    virtual bool OpenURL(const std::string& url) = 0;

    // Keyboard.
    /// The character (single-byte code page) the keyboard layout gives for the virtual key with
    /// the given shift state, or 0 when the key gives none.
    virtual char KeyToChar(uint16_t virtualKey, bool shift) = 0;

    // Media devices. OpenAudio opens the sound output once, on the window thread, before any
    // device; false when there is none, and every MediaOpen then gives 0. note says, for the
    // caller's log, why there is no sound or what part of it is missing; empty when all is there.
    // The Media… calls may come from any thread: opening loads the file without holding up the
    // other calls, so an effect never waits behind a music load. Device ids are never reused while
    // the program runs. A device that ends playing with notify set posts kMM_MCINOTIFY (LParam =
    // device) to the message hook on the window thread; stopping or closing a device is not an end
    // of play.
    virtual bool OpenAudio(std::string& note) = 0;
    /// A thread of the program's own (not the window thread) that made media calls ends: frees
    /// what the platform keeps for each thread (SDL's per-thread error text).
    virtual void ThreadEnding() = 0;
    virtual TMediaDevice MediaOpen(TMediaType type, const std::string& file) = 0;
    virtual bool MediaPlay(TMediaDevice device, bool notify) = 0;
    virtual void MediaStop(TMediaDevice device) = 0;
    virtual TMediaStatus MediaStatus(TMediaDevice device) = 0;
    virtual void MediaClose(TMediaDevice device) = 0;

    // Per-user store (what the registry was): raw byte values under a key path such as
    // "Software/TarnelR". Key and value names are the program's own, never outside input.
    virtual std::optional<std::vector<uint8_t>> ReadUserValue(const std::string& key,
                                                              const std::string& name) = 0;
    virtual bool WriteUserValue(const std::string& key, const std::string& name,
                                const std::vector<uint8_t>& data) = 0;

    /// Hardware addresses of the machine's network adapters, loopback excluded.
    virtual std::vector<THardwareAddress> NetworkAdapterAddresses() = 0;
};

/// The platform the program runs on; installed once by main() or by a test.
TPlatform& Host();
void InstallHost(TPlatform* platform);
bool HostInstalled();

}  // namespace Platform
