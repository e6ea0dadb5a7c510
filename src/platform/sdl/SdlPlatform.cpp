#include "platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/Adapters.h"
#include "platform/Keys.h"
#include "platform/UserStore.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlMedia.h"

namespace Platform {
namespace {

constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;

TMouseButton ButtonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return TMouseButton::Left;
        case SDL_BUTTON_MIDDLE: return TMouseButton::Middle;
        default: return TMouseButton::Right;
    }
}

/// Maps a UTF-8 text event of one character to the single-byte code page (Latin-1 range); 0 for
/// anything else.
char SingleByteFromUtf8(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (s[0] != 0 && s[0] < 0x80 && s[1] == 0) return static_cast<char>(s[0]);
    if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80 && s[2] == 0) {
        unsigned code = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
        if (code >= 0xA0 && code <= 0xFF) return static_cast<char>(code);
    }
    return 0;
}

class TSdlPlatform : public TPlatform {
public:
    TSdlPlatform() : Media(MediaUserEvent()) {}

    ~TSdlPlatform() override {
        Media.CloseAll();
        if (Texture != nullptr) SDL_DestroyTexture(Texture);
        if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
        if (Window != nullptr) SDL_DestroyWindow(Window);
        SDL_Quit();
    }

    static uint32_t MediaUserEvent() {
        static const uint32_t type = SDL_RegisterEvents(1);
        return type;
    }

    void SetTitle(const std::string& title) override { TitleText = title; }
    const std::string& Title() const override { return TitleText; }

    bool CreateForm(TFormEvents& events, const std::string& caption) override {
        Events = &events;
        Window =
            SDL_CreateWindow(caption.c_str(), 0, 0, kLogicalWidth, kLogicalHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI);
        if (Window == nullptr) return false;
        ChooseRenderer();
        SDL_StartTextInput();
        return true;
    }

    void Run() override {
        if (Window != nullptr && !Terminated()) SDL_ShowWindow(Window);
        uint32_t lastTimer = GetTickCount();
        while (!TerminatedFlag) {
            ProcessMessages();
            if (TerminatedFlag) break;
            // The timer's interval is one millisecond: deliver it once that has passed, otherwise
            // wait for the next event or the next millisecond.
            const uint32_t now = GetTickCount();
            if (TimerOn && Events != nullptr && now - lastTimer >= 1) {
                lastTimer = now;
                Events->Timer1Timer();
            } else {
                SDL_WaitEventTimeout(nullptr, TimerOn ? 1 : 100);
            }
        }
    }

    void ProcessMessages() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Dispatch(event);
    }

    void Terminate() override { TerminatedFlag = true; }
    bool Terminated() const override { return TerminatedFlag; }

    void CloseForm() override {
        if (Events != nullptr) Events->FormClose();
        if (Window != nullptr) SDL_HideWindow(Window);
        TerminatedFlag = true;
    }

    void SetTimerEnabled(bool enabled) override { TimerOn = enabled; }
    bool TimerEnabled() const override { return TimerOn; }
    void SetMessageHook(TMessageHook hook) override { Hook = std::move(hook); }

    void ExitProcess(int status) override {
        std::fflush(nullptr);
        ::_exit(status);
    }

    void SetBorderStyle(TBorderStyle style) override {
        if (Window == nullptr) return;
        SDL_SetWindowBordered(Window, style == TBorderStyle::None ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowResizable(Window, style == TBorderStyle::Sizeable ? SDL_TRUE : SDL_FALSE);
    }

    void SetPosition(int x, int y) override {
        if (Window != nullptr) SDL_SetWindowPosition(Window, x, y);
    }

    void GetPosition(int& x, int& y) const override {
        x = y = 0;
        if (Window != nullptr) SDL_GetWindowPosition(Window, &x, &y);
    }

    void CentreWindow() override {
        if (Window == nullptr) return;
        SDL_Rect area;
        if (SDL_GetDisplayUsableBounds(DisplayIndex(), &area) != 0) return;
        int w, h, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowSize(Window, &w, &h);
        // The frame is known only once a window manager has framed the window; until then 0.
        SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right);
        SDL_SetWindowPosition(Window, area.x + left + (area.w - w - left - right) / 2,
                              area.y + top + (area.h - h - top - bottom) / 2);
    }

    void SetClientSize(int width, int height) override {
        if (Window == nullptr) return;
        const TScale scale = PixelScale();
        SDL_SetWindowSize(Window, scale.ToPoints(width, scale.X), scale.ToPoints(height, scale.Y));
    }

    int ClientWidth() const override { return ClientSize().first; }
    int ClientHeight() const override { return ClientSize().second; }

    TRect UsableDesktop() const override {
        SDL_Rect area;
        if (SDL_GetDisplayUsableBounds(DisplayIndex(), &area) != 0)
            return {0, 0, kLogicalWidth, kLogicalHeight};
        const TScale scale = PixelScale();
        return {area.x, area.y, scale.ToPixels(area.w, scale.X), scale.ToPixels(area.h, scale.Y)};
    }

    void SetStayOnTop(bool on) override {
        if (Window != nullptr) SDL_SetWindowAlwaysOnTop(Window, on ? SDL_TRUE : SDL_FALSE);
    }

    bool IsActive() const override {
        if (Window == nullptr) return false;
        const uint32_t flags = SDL_GetWindowFlags(Window);
        return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
    }

    bool SetDisplayFullScreen(bool on) override {
        if (Window == nullptr) return false;
        if (!on) return SDL_SetWindowFullscreen(Window, 0) == 0;
        SDL_Rect display;
        if (SDL_GetDisplayBounds(DisplayIndex(), &display) != 0) return false;
        // Full screen is a request to the window manager. Without one nobody answers it: SDL then
        // reports the display's size while the window keeps its own, and every click lands in
        // the wrong place. Covering the display ourselves first makes both agree either way.
        SDL_SetWindowBordered(Window, SDL_FALSE);
        SDL_SetWindowPosition(Window, display.x, display.y);
        SDL_SetWindowSize(Window, display.w, display.h);
        return SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }

    bool Present(const TPixelView& view) override {
        if (Window == nullptr || view.Pixels == nullptr) return false;
        if (Renderer != nullptr) return PresentScaled(view, {0, 0, view.Width, view.Height}, false);
        SDL_Surface* surface = SDL_GetWindowSurface(Window);
        if (surface == nullptr) return false;
        const int width = std::min(view.Width, surface->w);
        const int height = std::min(view.Height, surface->h);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        CopyPixels(view,
                   IsXrgb(surface) ? uint32_t{SDL_PIXELFORMAT_RGB888} : surface->format->format,
                   static_cast<uint8_t*>(surface->pixels), surface->pitch, width, height);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        // Only part of the window was drawn: a frame locked later has to draw all of it.
        FreshSurface = true;
        return SDL_UpdateWindowSurface(Window) == 0;
    }

    bool ScalesFrames() const override { return Renderer != nullptr; }

    bool PresentScaled(const TPixelView& view, const TRect& picture, bool smooth) override {
        if (Renderer == nullptr || view.Pixels == nullptr) return false;
        if (Texture == nullptr || TextureWidth != view.Width || TextureHeight != view.Height) {
            if (Texture != nullptr) SDL_DestroyTexture(Texture);
            Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, view.Width, view.Height);
            TextureWidth = view.Width;
            TextureHeight = view.Height;
            if (Texture == nullptr) return false;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) != 0) return false;
        CopyPixels(view, SDL_PIXELFORMAT_RGB888, static_cast<uint8_t*>(pixels), pitch, view.Width,
                   view.Height);
        SDL_UnlockTexture(Texture);
        SDL_SetTextureScaleMode(Texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        Shown = {picture.X, picture.Y, picture.Width, picture.Height};
        return DrawTexture();
    }

    bool LockFrame(TFrameBuffer& frame) override {
        if (Window == nullptr || Renderer != nullptr) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(Window);
        if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        frame.Fresh = FreshSurface || surface != Last.Surface || surface->w != Last.Width ||
                      surface->h != Last.Height;
        Last = {surface, surface->w, surface->h};
        LockedSurface = surface;
        FreshSurface = false;
        frame.Width = surface->w;
        frame.Height = surface->h;
        if (IsXrgb(surface) && surface->pitch % 4 == 0) {
            frame.Pixels = static_cast<uint32_t*>(surface->pixels);
            frame.Pitch = surface->pitch / 4;
            Converted.clear();
        } else {
            // A window surface of another layout: draw into our own buffer, convert when shown.
            frame.Fresh |= Converted.size() != static_cast<size_t>(surface->w) * surface->h;
            Converted.resize(static_cast<size_t>(surface->w) * surface->h);
            frame.Pixels = Converted.data();
            frame.Pitch = surface->w;
        }
        return true;
    }

    void UnlockFrame(const TRect& changed) override {
        SDL_Surface* surface = LockedSurface;
        LockedSurface = nullptr;
        if (Window == nullptr || surface == nullptr) return;
        SDL_Rect rect{std::max(changed.X, 0), std::max(changed.Y, 0), 0, 0};
        rect.w = std::min(changed.X + changed.Width, surface->w) - rect.x;
        rect.h = std::min(changed.Y + changed.Height, surface->h) - rect.y;
        if (!Converted.empty() && rect.w > 0 && rect.h > 0) {
            const uint32_t* from =
                Converted.data() + static_cast<size_t>(rect.y) * surface->w + rect.x;
            auto* to = static_cast<uint8_t*>(surface->pixels) +
                       static_cast<ptrdiff_t>(rect.y) * surface->pitch +
                       rect.x * surface->format->BytesPerPixel;
            SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888, from, surface->w * 4,
                              surface->format->format, to, surface->pitch);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (rect.w > 0 && rect.h > 0) SDL_UpdateWindowSurfaceRects(Window, &rect, 1);
    }

    uint32_t GetTickCount() override { return static_cast<uint32_t>(SDL_GetTicks64()); }
    uint64_t PerformanceCounter() override { return SDL_GetPerformanceCounter(); }
    uint64_t PerformanceFrequency() override { return SDL_GetPerformanceFrequency(); }
    void Sleep(uint32_t milliseconds) override { SDL_Delay(milliseconds); }

    void MessageBox(const std::string& caption, const std::string& text,
                    TMessageIcon icon) override {
        uint32_t flags = icon == TMessageIcon::Error     ? SDL_MESSAGEBOX_ERROR
                         : icon == TMessageIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), Window) != 0)
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }

    bool OpenURL(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }

    char KeyToChar(uint16_t virtualKey, bool shift) override {
        if (virtualKey < 256 && LearnedChar[shift ? 1 : 0][virtualKey] != 0)
            return LearnedChar[shift ? 1 : 0][virtualKey];
        return LayoutFreeKeyChar(virtualKey, shift);
    }

    bool OpenAudio(std::string& note) override { return Media.OpenAudio(note); }
    void ThreadEnding() override { SDL_TLSCleanup(); }
    TMediaDevice MediaOpen(TMediaType type, const std::string& file) override {
        return Media.Open(type, file);
    }
    bool MediaPlay(TMediaDevice device, bool notify) override { return Media.Play(device, notify); }
    void MediaStop(TMediaDevice device) override { Media.Stop(device); }
    TMediaStatus MediaStatus(TMediaDevice device) override { return Media.Status(device); }
    void MediaClose(TMediaDevice device) override { Media.Close(device); }

    std::optional<std::vector<uint8_t>> ReadUserValue(const std::string& key,
                                                      const std::string& name) override {
        return ReadUserStoreFile(DefaultUserStoreRoot(), key, name);
    }
    bool WriteUserValue(const std::string& key, const std::string& name,
                        const std::vector<uint8_t>& data) override {
        return WriteUserStoreFile(DefaultUserStoreRoot(), key, name, data);
    }
    std::vector<THardwareAddress> NetworkAdapterAddresses() override {
        return QueryNetworkAdapterAddresses();
    }

private:
    /// Window pixels per desktop point in each direction: 1 unless the desktop has a scale factor.
    struct TScale {
        double X = 1, Y = 1;
        static int ToPixels(int points, double scale) { return static_cast<int>(points * scale); }
        static int ToPoints(int pixels, double scale) {
            return static_cast<int>(std::lround(pixels / scale));
        }
    };

    TScale PixelScale() const {
        TScale scale;
        if (Window == nullptr) return scale;
        int w, h, pw, ph;
        SDL_GetWindowSize(Window, &w, &h);
        SDL_GetWindowSizeInPixels(Window, &pw, &ph);
        if (w > 0 && h > 0 && pw > 0 && ph > 0) scale = {double(pw) / w, double(ph) / h};
        return scale;
    }

    std::pair<int, int> ClientSize() const {
        int w = kLogicalWidth, h = kLogicalHeight;
        if (Window != nullptr) SDL_GetWindowSizeInPixels(Window, &w, &h);
        return {w, h};
    }

    int DisplayIndex() const {
        const int index = Window != nullptr ? SDL_GetWindowDisplayIndex(Window) : -1;
        return index >= 0 ? index : 0;
    }

    /// Picks once how frames reach the screen, and says which: a renderer that scales on the
    /// graphics card when SDL has one, otherwise our own scalers into the window surface. A
    /// graphics driver that itself renders in software would only cost more than our scalers (and
    /// run threads of its own); TARNEL_RENDERER=accelerated takes it anyway, =software never any.
    void ChooseRenderer() {
        const char* setting = std::getenv("TARNEL_RENDERER");
        const std::string wanted = setting != nullptr ? setting : "";
        std::string why;
        if (wanted == "software") {
            why = "TARNEL_RENDERER=software";
        } else if ((Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED)) ==
                   nullptr) {
            why = std::string("no accelerated renderer: ") + SDL_GetError();
        } else if (const std::string driver = SoftwareGl();
                   !driver.empty() && wanted != "accelerated") {
            why = "the graphics driver renders in software: " + driver;
            SDL_DestroyRenderer(Renderer);
            Renderer = nullptr;
        }
        SDL_RendererInfo info;
        if (Renderer != nullptr && SDL_GetRendererInfo(Renderer, &info) == 0)
            std::fprintf(stderr, "tarnel: frames scaled by the graphics card (%s renderer)\n",
                         info.name);
        else
            std::fprintf(stderr, "tarnel: frames scaled in software (%s)\n", why.c_str());
    }

    /// The GL driver's name when the renderer is GL on a software rasteriser; empty otherwise.
    std::string SoftwareGl() const {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(Renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
            return {};
        using TGetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
        if (name == nullptr) return {};
        const std::string driver(reinterpret_cast<const char*>(name));
        for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
            if (driver.find(soft) != std::string::npos) return driver;
        return {};
    }

    /// Black, the texture at the picture's place, shown.
    bool DrawTexture() {
        SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
        SDL_RenderClear(Renderer);
        if (Shown.w > 0 && Shown.h > 0 && SDL_RenderCopy(Renderer, Texture, nullptr, &Shown) != 0)
            return false;
        SDL_RenderPresent(Renderer);
        return true;
    }

    /// The view's pixels, top row first, into `width` x `height` pixels of an SDL format.
    static void CopyPixels(const TPixelView& view, uint32_t format, uint8_t* to, int pitch,
                           int width, int height) {
        const auto* source = static_cast<const uint8_t*>(view.Pixels);
        const bool bottomUp = view.Format == TPixelFormat::BGR24BottomUp;
        const bool xrgb = format == SDL_PIXELFORMAT_RGB888;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row =
                source + static_cast<ptrdiff_t>(bottomUp ? view.Height - 1 - y : y) * view.Stride;
            auto* out = to + static_cast<ptrdiff_t>(y) * pitch;
            if (xrgb && !bottomUp) {
                std::memcpy(out, row, static_cast<size_t>(width) * 4);
            } else if (xrgb) {
                auto* pixel = reinterpret_cast<uint32_t*>(out);
                for (int x = 0; x < width; ++x, row += 3)
                    pixel[x] = uint32_t{row[2]} << 16 | uint32_t{row[1]} << 8 | row[0];
            } else {
                SDL_ConvertPixels(width, 1,
                                  bottomUp ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_RGB888, row,
                                  view.Stride, format, out, pitch);
            }
        }
    }

    static bool IsXrgb(const SDL_Surface* surface) {
        return surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
               surface->format->Gmask == 0x00FF00 && surface->format->Bmask == 0x0000FF;
    }

    void Dispatch(const SDL_Event& event) {
        if (event.type == MediaUserEvent()) {
            const TMediaDevice device = Media.Finished(static_cast<TMediaDevice>(event.user.code));
            if (device != 0 && Hook) Hook({kMM_MCINOTIFY, 1, static_cast<intptr_t>(device)});
            return;
        }
        if (Events == nullptr) return;
        switch (event.type) {
            case SDL_QUIT: CloseForm(); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseForm();
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    FreshSurface = true;
                    Events->FormResize();
                }
                // What was covered shows the last frame again at once, even while the game does
                // not draw (an inactive window with RedrawWhenInactive off).
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED && Renderer != nullptr &&
                    Texture != nullptr)
                    DrawTexture();
                else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && Renderer == nullptr &&
                         !FreshSurface)
                    SDL_UpdateWindowSurface(Window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                uint16_t key = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
                if (key == 0) break;
                if (event.type == SDL_KEYDOWN) {
                    // Only plain and shifted presses teach the layout; Ctrl, Alt and AltGr
                    // combinations give other characters that KeyToChar does not ask about.
                    const uint16_t mod = event.key.keysym.mod;
                    LastKeyDown = (mod & (KMOD_CTRL | KMOD_ALT | KMOD_MODE)) == 0 ? key : 0;
                    LastKeyShift = (mod & KMOD_SHIFT) != 0;
                    Events->FormKeyDown(key);
                } else {
                    Events->FormKeyUp(key);
                }
                break;
            }
            case SDL_TEXTINPUT:
                // The text event follows its key's press: remember what the layout made of that
                // key, so KeyToChar answers with the real layout later.
                if (LastKeyDown != 0) {
                    if (char c = SingleByteFromUtf8(event.text.text); c != 0)
                        LearnedChar[LastKeyShift ? 1 : 0][LastKeyDown] = c;
                    LastKeyDown = 0;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL gives points; the form works in the client area's pixels.
                const TScale scale = PixelScale();
                const int x = TScale::ToPixels(event.button.x, scale.X);
                const int y = TScale::ToPixels(event.button.y, scale.Y);
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    Events->FormMouseDown(ButtonFromSdl(event.button.button), x, y);
                else
                    Events->FormMouseUp(ButtonFromSdl(event.button.button), x, y);
                break;
            }
            case SDL_MOUSEMOTION: {
                const TScale scale = PixelScale();
                Events->FormMouseMove(TScale::ToPixels(event.motion.x, scale.X),
                                      TScale::ToPixels(event.motion.y, scale.Y));
                break;
            }
            default: break;
        }
    }

    std::string TitleText;
    TFormEvents* Events = nullptr;
    SDL_Window* Window = nullptr;
    /// The accelerated path: the renderer, the frame's texture and where the picture goes.
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int TextureWidth = 0, TextureHeight = 0;
    SDL_Rect Shown{0, 0, 0, 0};
    TMessageHook Hook;
    bool TerminatedFlag = false;
    bool TimerOn = false;
    uint16_t LastKeyDown = 0;
    bool LastKeyShift = false;
    char LearnedChar[2][256] = {};
    TSdlMedia Media;
    /// The window surface of the last frame locked, to tell a new one; and whether what it holds
    /// is no longer a whole frame of ours.
    struct {
        SDL_Surface* Surface = nullptr;
        int Width = 0, Height = 0;
    } Last;
    bool FreshSurface = true;
    SDL_Surface* LockedSurface = nullptr;
    std::vector<uint32_t> Converted;
};

}  // namespace

std::unique_ptr<TPlatform> CreateSdlPlatform(std::string& error) {
    // We copy finished frames ourselves: the system's plain window framebuffer is all we need.
    // SDL would otherwise put a GL renderer behind the window surface, which without a GPU means a
    // software GL with its own threads (measured: more than half of the idle CPU time).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Full screen is the desktop's own resolution, so losing focus (Alt+Tab) has no reason to
    // minimise the window; and a click that activates the window is a click like any other.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<TSdlPlatform>();
}

}  // namespace Platform
