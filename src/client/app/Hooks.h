#pragma once
// Where the client's modules plug into start-up and into the main loop.
//
// Start-up runs fixed steps in a fixed order (TStartupStep); a module adds its work to a step with
// RegisterStartupHook, typically from its Register…() function called in src/client/main. Hooks of
// one step run in registration order. A hook reports failure by throwing: the guard of its stage
// then shows the stage's fatal-error text (see Startup.cpp for the stages and their texts).
//
// The main loop calls the members of LoopHooks at their places in each pass; an empty member is
// skipped (queries answer false or 0). The order of a pass is documented in MainLoop.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "client/graphics/Viewport.h"
#include "client/input/Input.h"

/// Start-up steps, in the order FormCreate runs them, with the stage each belongs to.
enum class TStartupStep : uint8_t {
    ChatLog,          ///< stage 1, silent on failure (after the chat log is opened)
    ScreenFolder,     ///< stage 2, outer guard only
    Sound,            ///< stage 3: music and sound-effect threads
    Settings,         ///< stage 4, after config.ini was applied (before it may be rewritten)
    ScreenMode,       ///< stage 6, after the display mode was set
    ScreenSurface,    ///< stage 7, outer guard only: the screen surface, after the window set-up
    ServerHost,       ///< stage 7, outer guard only
    GraphicsFiles,    ///< stage 8: resource files, fonts, sprite tables
    ControlLists,     ///< stage 8: the toolkit's control and layer lists
    MainMenu,         ///< stage 8: title pictures, main-menu buttons, version label
    Screens,          ///< stage 9: credits, login, account, character screens, game screen
    HuffmanTree,      ///< stage 9, after the key-state table was cleared
    World,            ///< stage 9: world object list and current map set to none
    MapCache,         ///< stage 9
    FriendCache,      ///< stage 9
    NetworkAdapters,  ///< stage 9
    Count
};

using TStartupHook = std::function<void()>;
void RegisterStartupHook(TStartupStep step, TStartupHook hook);
void RunStartupHooks(TStartupStep step);
void ClearStartupHooks();

struct TLoopHooks {
    // Preparation, once on entering the loop.
    std::function<void()> BuildWorldSprites;
    std::function<void()> CreateServerConnection;
    std::function<void()> StartTitleMusic;  ///< called only with music on
    /// A media device finished playing (the end-of-play notification).
    std::function<void(intptr_t device)> MediaFinished;

    // Each pass.
    std::function<void(const Input::TKeyEvent&)> DispatchKeys;
    std::function<bool()> CharacterScreenShown;
    std::function<void(int slot)> CharacterSlotLogin;  ///< slot 1..3
    /// Offers the whole mouse queue; the loop empties it afterwards.
    std::function<void()> DispatchMouse;
    std::function<void()> Receive;
    std::function<void()> DispatchMessages;
    /// The received-message list: its current length, the handler run for entry i, and deleting
    /// every entry. The length is asked again after each handler.
    std::function<size_t()> ReceivedCount;
    std::function<void(size_t index)> HandleReceived;
    std::function<void()> ClearReceived;
    std::function<void()> UpdateAll;
    std::function<bool()> GameScreenShown;
    /// The game screen's clock text, "hh:mm:ss" local time.
    std::function<void(const std::string& text)> SetClockLabel;
    std::function<void()> UpdateWorldObjects;  ///< every fifth pass with the game screen shown
    std::function<void()> Flush;
    std::function<void()> AntiCheatReport;  ///< every 30 s with the game screen shown

    // Drawing passes.
    std::function<void()> ClearSurface;
    /// The game world, the mini-map and the screen tints; only with the game screen shown.
    std::function<void()> DrawGameWorld;
    std::function<void()> DrawAll;
    /// Shows the frame; without it the loop presents a black 640 × 480 frame.
    std::function<void()> Present;

    std::function<void()> UnloadSweep;  ///< every 512th pass

    /// Once after the loop, before the chat log closes: the sound workers stop and every media
    /// device closes while the platform still exists.
    std::function<void()> AfterLoop;
};
extern TLoopHooks LoopHooks;

struct TFormHooks {
    /// How the picture fills the window: told once the screen surface exists, after a resize once
    /// the loop has started, and whenever full screen was switched (displayModeChanged).
    std::function<void(Graphics::TFit fit, bool highQuality, bool displayModeChanged)>
        PresentationChanged;
};
extern TFormHooks FormHooks;
