/*
 * Implements the platform for tests, with no window or sound. Time is two counters that only Sleep
 * and AdvanceClock move. Injected events are queued as closures under PendingLock and run on the
 * caller's thread by ProcessMessages. Run shows the form and alternates ProcessMessages with
 * Timer1Timer until it is terminated, or until the timer is off and nothing is pending. Pixels
 * land in Frame. Media devices are map entries under MediaLock, so worker threads may use them,
 * and FinishMedia turns an end of play into a queued kMM_MCINOTIFY for the message hook. User
 * values live in a map keyed "key|name".
 */
#include "platform/headless/THeadlessPlatform.h"
#include "platform/Keys.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/UserStore.h"

namespace Platform {

THeadlessPlatform::THeadlessPlatform() = default;

// Tick counts milliseconds and wraps as a uint32_t. Counter counts microseconds, to match
// PerformanceFrequency: 5 ms adds 5 to Tick and 5000 to Counter. The widening to 64 bits comes
// before the multiply, so large steps do not wrap.
void THeadlessPlatform::AdvanceClock(uint32_t milliseconds) {
    Tick += milliseconds;
    Counter += uint64_t{milliseconds} * 1000;
}

void THeadlessPlatform::Post(std::function<void()> event) {
    std::lock_guard guard(PendingLock);
    Pending.push_back(std::move(event));
}

size_t THeadlessPlatform::PendingEvents() const {
    std::lock_guard guard(PendingLock);
    return Pending.size();
}

// Events is read when the closure runs, not when it is posted, so input posted before CreateForm
// is dropped at delivery. The closure captures this, so the platform must outlive the queue.
void THeadlessPlatform::Deliver(const std::function<void(TFormEvents&)>& event) {
    Post([this, event] {
        if (Events != nullptr) event(*Events);
    });
}

void THeadlessPlatform::PostKeyDown(uint16_t key) {
    // FormKeyDown takes the key by reference and may zero it to swallow it; a local copy takes
    // that write, and the result is discarded.
    Deliver([key](TFormEvents& e) {
        uint16_t k = key;
        e.FormKeyDown(k);
    });
}

void THeadlessPlatform::PostKeyUp(uint16_t key) {
    Deliver([key](TFormEvents& e) {
        uint16_t k = key;
        e.FormKeyUp(k);
    });
}

void THeadlessPlatform::PostMouseDown(TMouseButton button, int x, int y) {
    Deliver([=](TFormEvents& e) { e.FormMouseDown(button, x, y); });
}

void THeadlessPlatform::PostMouseMove(int x, int y) {
    Deliver([=](TFormEvents& e) { e.FormMouseMove(x, y); });
}

void THeadlessPlatform::PostMouseUp(TMouseButton button, int x, int y) {
    Deliver([=](TFormEvents& e) { e.FormMouseUp(button, x, y); });
}

void THeadlessPlatform::PostClose() {
    // Going through CloseForm calls FormClose and sets the terminated flag, so Run's loop ends
    // after this pass.
    Post([this] { CloseForm(); });
}

void THeadlessPlatform::PostResize(int width, int height) {
    // Unlike SetClientSize, this always calls FormResize, even when the size is unchanged.
    Post([this, width, height] {
        Width = width;
        Height = height;
        if (Events != nullptr) Events->FormResize();
    });
}

void THeadlessPlatform::PostMessage(const TMessage& message) {
    Post([this, message] {
        // The hook's handled result is ignored.
        if (Hook) Hook(message);
    });
}

bool THeadlessPlatform::CreateForm(TFormEvents& events, const std::string&) {
    Events = &events;
    return true;
}

// When the timer is off, the loop keeps running while events are pending, so events posted during
// a delivery are still delivered before Run returns.
void THeadlessPlatform::Run() {
    Visible = true;
    while (!TerminatedFlag) {
        ProcessMessages();
        // This re-check stops a close delivered just now from being followed by one more
        // Timer1Timer.
        if (TerminatedFlag) break;
        if (Timer && Events != nullptr) {
            Events->Timer1Timer();
        } else if (PendingEvents() == 0) {
            break;
        }
    }
}

void THeadlessPlatform::ProcessMessages() {
    ++ProcessMessagesCalls;
    if (OnProcessMessages) OnProcessMessages();
    // Events posted while delivering wait for the next call, as a real queue's would.
    size_t count = PendingEvents();
    while (count-- > 0) {
        std::function<void()> event;
        {
            std::lock_guard guard(PendingLock);
            if (Pending.empty()) break;
            event = std::move(Pending.front());
            Pending.pop_front();
        }
        // The event runs outside the lock, so it can post again without deadlocking on the
        // non-recursive mutex.
        event();
    }
}

void THeadlessPlatform::CloseForm() {
    if (Events != nullptr) Events->FormClose();
    Visible = false;
    TerminatedFlag = true;
}

void THeadlessPlatform::ExitProcess(int status) {
    // _exit skips stdio flushing and destructors, so buffered output is flushed first.
    std::fflush(nullptr);
    ::_exit(status);
}

void THeadlessPlatform::SetClientSize(int width, int height) {
    const bool changed = width != Width || height != Height;
    Width = width;
    Height = height;
    if (changed && Events != nullptr) Events->FormResize();
}

bool THeadlessPlatform::SetDisplayFullScreen(bool on) {
    if (!DisplayModeWorks) return false;
    // Only real switches are counted. Turning full screen off leaves the position and size as they
    // were.
    if (DisplayFullScreen != on) ++DisplayModeChanges;
    DisplayFullScreen = on;
    if (on) {
        Left = Desktop.X;
        Top = Desktop.Y;
        SetClientSize(Desktop.Width, Desktop.Height);
    }
    return true;
}

void THeadlessPlatform::CentreWindow() {
    // On the default 1024 × 768 desktop, a 640 × 480 window gets Left 192 and Top 144.
    Left = Desktop.X + (Desktop.Width - Width) / 2;
    Top = Desktop.Y + (Desktop.Height - Height) / 2;
}

bool THeadlessPlatform::LockFrame(TFrameBuffer& frame) {
    if (!FrameWorks || Width <= 0 || Height <= 0) return false;
    // The buffer is fresh after a size change or when Frame holds a presented picture (Locked is
    // false). It is then refilled with kUndefinedPixel. Pitch equals Width because Frame is packed
    // row after row.
    frame.Fresh = FrameWidth != Width || FrameHeight != Height || !Locked;
    if (frame.Fresh) {
        FrameWidth = Width;
        FrameHeight = Height;
        Frame.assign(static_cast<size_t>(Width) * Height, kUndefinedPixel);
    }
    Locked = true;
    frame.Pixels = Frame.data();
    frame.Width = Width;
    frame.Height = Height;
    frame.Pitch = Width;
    return true;
}

// Locked stays set, so the next LockFrame of the same size reuses these pixels with Fresh false.
void THeadlessPlatform::UnlockFrame(const TRect& changed) {
    ++Presents;
    LastChanged = changed;
}

// Converts the view to packed top-down 0x00RRGGBB and clears Locked, so the next LockFrame starts
// fresh. In a bottom-up view, memory row Height-1-y becomes output row y; bytes 0x10, 0x20, 0x30
// (blue, green, red) give 0x302010. The 32-bit path reads with memcpy, so unaligned rows are fine,
// and the mask drops the top byte.
bool THeadlessPlatform::Present(const TPixelView& view) {
    if (!FrameWorks) return false;
    ++Presents;
    Locked = false;
    FrameWidth = view.Width;
    FrameHeight = view.Height;
    Frame.assign(static_cast<size_t>(view.Width) * view.Height, 0);
    const auto* bytes = static_cast<const uint8_t*>(view.Pixels);
    for (int y = 0; y < view.Height; ++y) {
        const bool bottomUp = view.Format == TPixelFormat::BGR24BottomUp;
        const uint8_t* row =
            bytes + static_cast<size_t>(bottomUp ? view.Height - 1 - y : y) * view.Stride;
        uint32_t* out = &Frame[static_cast<size_t>(y) * view.Width];
        for (int x = 0; x < view.Width; ++x) {
            if (bottomUp) {
                const uint8_t* p = row + x * 3;
                out[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
            } else {
                uint32_t pixel;
                std::memcpy(&pixel, row + x * 4, 4);
                out[x] = pixel & 0xFFFFFFu;
            }
        }
    }
    return true;
}

// Nothing blocks here: the clock moves forward instantly.
void THeadlessPlatform::Sleep(uint32_t milliseconds) {
    SleptMilliseconds += milliseconds;
    ++SleepCalls;
    AdvanceClock(milliseconds);
}

void THeadlessPlatform::MessageBox(const std::string& caption, const std::string& text,
                                   TMessageIcon icon) {
    Boxes.push_back({caption, text, icon});
}

bool THeadlessPlatform::OpenURL(const std::string& url) {
    OpenedURLs.push_back(url);
    return true;
}

char THeadlessPlatform::KeyToChar(uint16_t key, bool shift) {
    // A US layout: the shifted digit row and the punctuation keys on top of what every layout has.
    if (key >= '0' && key <= '9' && shift) return ")!@#$%^&*("[key - '0'];
    switch (key) {
        case 186: return shift ? ':' : ';';
        case 187: return shift ? '+' : '=';
        case 188: return shift ? '<' : ',';
        case 189: return shift ? '_' : '-';
        case 190: return shift ? '>' : '.';
        case 191: return shift ? '?' : '/';
        case 192: return shift ? '~' : '`';
        case 219: return shift ? '{' : '[';
        case 220: return shift ? '|' : '\\';
        case 221: return shift ? '}' : ']';
        case 222: return shift ? '"' : '\'';
        default: return LayoutFreeKeyChar(key, shift);
    }
}

// Once opened, audio stays open even if AudioWorks is cleared later. note is always left empty.
bool THeadlessPlatform::OpenAudio(std::string& note) {
    note.clear();
    std::lock_guard guard(MediaLock);
    ++AudioOpens;
    AudioOpen = AudioOpen || AudioWorks;
    return AudioOpen;
}

// The lock is released around OnMediaOpen and the file check, so a hook holding a worker does not
// block other media calls. A file that cannot be read gives 0 and is not recorded. Ids count up
// from 1 and are not reused.
TMediaDevice THeadlessPlatform::MediaOpen(TMediaType type, const std::string& file) {
    {
        std::lock_guard guard(MediaLock);
        if (!AudioOpen) return 0;
    }
    if (OnMediaOpen) OnMediaOpen(file);
    if (::access(file.c_str(), R_OK) != 0) return 0;
    std::lock_guard guard(MediaLock);
    const TMediaDevice id = NextMedia++;
    Media[id] = TMedia{type, file};
    MediaOpened.push_back(file);
    return id;
}

bool THeadlessPlatform::MediaPlay(TMediaDevice device, bool notify) {
    std::lock_guard guard(MediaLock);
    auto it = Media.find(device);
    if (it == Media.end() || !MediaPlayWorks) return false;
    // One piece of music plays at a time, as on a real mixer.
    if (it->second.Type == TMediaType::Sequencer) {
        for (auto& [id, media] : Media) {
            if (media.Type == TMediaType::Sequencer) media.Playing = false;
        }
    }
    it->second.Playing = true;
    it->second.Notify = notify;
    return true;
}

void THeadlessPlatform::MediaStop(TMediaDevice device) {
    std::lock_guard guard(MediaLock);
    auto it = Media.find(device);
    // Stopping marks the device stopped without notifying, so a later FinishMedia does nothing.
    if (it != Media.end()) it->second.Playing = false;
}

TMediaStatus THeadlessPlatform::MediaStatus(TMediaDevice device) {
    std::lock_guard guard(MediaLock);
    auto it = Media.find(device);
    if (it == Media.end()) return TMediaStatus::NotOpen;
    return it->second.Playing ? TMediaStatus::Playing : TMediaStatus::Stopped;
}

void THeadlessPlatform::MediaClose(TMediaDevice device) {
    std::lock_guard guard(MediaLock);
    Media.erase(device);
}

void THeadlessPlatform::FinishMedia(TMediaDevice device) {
    bool notify = false;
    {
        std::lock_guard guard(MediaLock);
        auto it = Media.find(device);
        // Only a device that is playing ends, so a second call, or a call after stop or close,
        // does nothing.
        if (it == Media.end() || !it->second.Playing) return;
        it->second.Playing = false;
        notify = it->second.Notify;
    }
    // The message is posted after the lock is released, with WParam 1 and LParam the device id.
    // The hook receives it on whichever thread runs the next ProcessMessages.
    if (notify) PostMessage({kMM_MCINOTIFY, 1, static_cast<intptr_t>(device)});
}

size_t THeadlessPlatform::OpenMediaCount() {
    std::lock_guard guard(MediaLock);
    return Media.size();
}

std::vector<std::string> THeadlessPlatform::PlayingMedia() {
    std::lock_guard guard(MediaLock);
    std::vector<std::string> files;
    for (const auto& [id, media] : Media) {
        if (media.Playing) files.push_back(media.File);
    }
    return files;
}

std::vector<std::string> THeadlessPlatform::OpenedMedia() {
    std::lock_guard guard(MediaLock);
    return MediaOpened;
}

std::optional<std::vector<uint8_t>> THeadlessPlatform::ReadUserValue(const std::string& key,
                                                                     const std::string& name) {
    // Reads skip path checks; an invalid path is simply never found, because writes reject it.
    auto it = UserValues.find(key + "|" + name);
    if (it == UserValues.end()) return std::nullopt;
    return it->second;
}

bool THeadlessPlatform::WriteUserValue(const std::string& key, const std::string& name,
                                       const std::vector<uint8_t>& data) {
    // A write fails when UserStoreWritable is cleared or when the path is one the file store would
    // reject.
    if (!UserStoreWritable || !ValidUserStorePath(key, name)) return false;
    UserValues[key + "|" + name] = data;
    return true;
}

}  // namespace Platform
