#pragma once
// The platform without display or sound, for tests. Time is a settable clock that Sleep()
// advances; key, mouse, close and resize events are injected and delivered by the next
// ProcessMessages(); the window's pixels (the last presented or locked frame) can be read back.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace Platform {

class THeadlessPlatform : public TPlatform {
public:
    struct TBox {
        std::string Caption;
        std::string Text;
        TMessageIcon Icon;
    };

    THeadlessPlatform();

    // ---- Test controls ----
    void SetTick(uint32_t tick) { Tick = tick; }
    /// The wall clock from now on: start, running with the settable clock (a replay's recorded
    /// start, so that the clock it shows is the same on every run).
    void SetWallClock(int64_t start) {
        WallStart = start;
        WallTick = Tick;
    }
    int64_t WallTime() override {
        return WallStart ? *WallStart + static_cast<int64_t>((Tick - WallTick) / 1000)
                         : TPlatform::WallTime();
    }
    void AdvanceClock(uint32_t milliseconds);
    /// Total milliseconds Sleep() was asked for, and the number of calls.
    uint64_t SleptMilliseconds = 0;
    uint32_t SleepCalls = 0;

    void PostKeyDown(uint16_t key);
    void PostKeyUp(uint16_t key);
    void PostMouseDown(TMouseButton button, int x, int y);
    void PostMouseMove(int x, int y);
    void PostMouseUp(TMouseButton button, int x, int y);
    /// The user closes the window.
    void PostClose();
    /// The user resizes the window's client area.
    void PostResize(int width, int height);
    void PostMessage(const TMessage& message);
    size_t PendingEvents() const;
    /// Runs at the start of every ProcessMessages(), before pending events are delivered.
    std::function<void()> OnProcessMessages;
    uint32_t ProcessMessagesCalls = 0;

    void SetActive(bool active) { Active = active; }
    /// Whether SetDisplayFullScreen succeeds; full screen then covers Desktop.
    bool DisplayModeWorks = true;
    bool DisplayFullScreen = false;
    int DisplayModeChanges = 0;
    TBorderStyle Border = TBorderStyle::None;
    int Left = 100, Top = 100;
    /// The usable area of the display: a small screen by default, where the game's window is
    /// 640 × 480 and picture and window pixels are the same.
    TRect Desktop{0, 0, 1024, 768};
    bool StayOnTop = false;
    bool Visible = false;

    /// The window's pixels as 0x00RRGGBB, top row first: the last frame presented, or the client
    /// area's frame buffer once a frame was locked. Empty before the first frame. A fresh frame
    /// buffer is filled with kUndefinedPixel, so pixels nobody drew show.
    std::vector<uint32_t> Frame;
    int FrameWidth = 0, FrameHeight = 0;
    static constexpr uint32_t kUndefinedPixel = 0xFF00FF;
    uint32_t Presents = 0;
    /// Whether Present and LockFrame succeed.
    bool FrameWorks = true;
    /// What the last UnlockFrame said had changed.
    TRect LastChanged;
    uint32_t FramePixel(int x, int y) const {
        return Frame[static_cast<size_t>(y) * FrameWidth + x];
    }

    std::vector<TBox> Boxes;
    std::vector<std::string> OpenedURLs;

    /// Whether WriteUserValue succeeds.
    bool UserStoreWritable = true;
    std::map<std::string, std::vector<uint8_t>> UserValues;  ///< "key|name" → bytes

    std::vector<THardwareAddress> Adapters;

    /// Whether OpenAudio finds a sound output, and how often it was asked.
    bool AudioWorks = true;
    int AudioOpens = 0;
    /// Runs inside MediaOpen, on the opening thread, before the file is looked at (a test can
    /// hold a worker in the middle of a load).
    std::function<void(const std::string& file)> OnMediaOpen;
    /// Whether MediaPlay succeeds for an open device.
    bool MediaPlayWorks = true;
    /// Ends a playing media device as if it reached its end; any thread.
    void FinishMedia(TMediaDevice device);
    /// The devices open now, the files of those playing, and every file opened so far.
    size_t OpenMediaCount();
    std::vector<std::string> PlayingMedia();
    std::vector<std::string> OpenedMedia();

    // ---- TPlatform ----
    void SetTitle(const std::string& title) override { TitleText = title; }
    const std::string& Title() const override { return TitleText; }
    bool CreateForm(TFormEvents& events, const std::string& caption) override;
    /// Returns when terminated, or when the timer is off and no event is pending (a test has
    /// nobody to wait for).
    void Run() override;
    void ProcessMessages() override;
    void Terminate() override { TerminatedFlag = true; }
    bool Terminated() const override { return TerminatedFlag; }
    void CloseForm() override;
    void SetTimerEnabled(bool enabled) override { Timer = enabled; }
    bool TimerEnabled() const override { return Timer; }
    void SetMessageHook(TMessageHook hook) override { Hook = std::move(hook); }
    [[noreturn]] void ExitProcess(int status) override;

    void SetBorderStyle(TBorderStyle style) override { Border = style; }
    void SetPosition(int x, int y) override { Left = x, Top = y; }
    void GetPosition(int& x, int& y) const override { x = Left, y = Top; }
    void CentreWindow() override;
    void SetClientSize(int width, int height) override;
    int ClientWidth() const override { return Width; }
    int ClientHeight() const override { return Height; }
    TRect UsableDesktop() const override { return Desktop; }
    void SetStayOnTop(bool on) override { StayOnTop = on; }
    bool IsActive() const override { return Active; }
    bool SetDisplayFullScreen(bool on) override;
    bool Present(const TPixelView& view) override;
    bool LockFrame(TFrameBuffer& frame) override;
    void UnlockFrame(const TRect& changed) override;

    uint32_t GetTickCount() override { return Tick; }
    uint64_t PerformanceCounter() override { return Counter; }
    uint64_t PerformanceFrequency() override { return 1000000; }
    void Sleep(uint32_t milliseconds) override;

    void MessageBox(const std::string& caption, const std::string& text,
                    TMessageIcon icon) override;
    bool OpenURL(const std::string& url) override;
    /// A United States layout.
    char KeyToChar(uint16_t virtualKey, bool shift) override;

    bool OpenAudio(std::string& note) override;
    void ThreadEnding() override {}
    TMediaDevice MediaOpen(TMediaType type, const std::string& file) override;
    bool MediaPlay(TMediaDevice device, bool notify) override;
    void MediaStop(TMediaDevice device) override;
    TMediaStatus MediaStatus(TMediaDevice device) override;
    void MediaClose(TMediaDevice device) override;

    std::optional<std::vector<uint8_t>> ReadUserValue(const std::string& key,
                                                      const std::string& name) override;
    bool WriteUserValue(const std::string& key, const std::string& name,
                        const std::vector<uint8_t>& data) override;
    std::vector<THardwareAddress> NetworkAdapterAddresses() override { return Adapters; }

private:
    struct TMedia {
        TMediaType Type;
        std::string File;
        bool Playing = false;
        bool Notify = false;
    };

    void Deliver(const std::function<void(TFormEvents&)>& event);
    void Post(std::function<void()> event);

    std::string TitleText;
    TFormEvents* Events = nullptr;
    // Workers post notifications and use the media devices: both are guarded.
    mutable std::mutex PendingLock;
    std::deque<std::function<void()>> Pending;
    TMessageHook Hook;
    bool TerminatedFlag = false;
    bool Timer = false;
    bool Active = true;
    int Width = 640, Height = 480;
    bool Locked = false;  ///< Frame is the frame buffer (not a presented picture)
    uint32_t Tick = 1000;
    std::optional<int64_t> WallStart;
    uint32_t WallTick = 0;
    uint64_t Counter = 1000000;
    std::mutex MediaLock;
    bool AudioOpen = false;
    std::map<TMediaDevice, TMedia> Media;
    std::vector<std::string> MediaOpened;
    TMediaDevice NextMedia = 1;
};

}  // namespace Platform
