#pragma once
// Where the client's modules plug into start-up and into the main loop, from their Register.
//
// Start-up runs fixed steps in a fixed order (TStartupStep); a module adds its work to a step with
// RegisterStartupHook. Hooks of one step run in registration order, so two modules' hooks of one
// step must not depend on each other. A hook reports failure by throwing: the guard of its stage
// then shows the stage's fatal-error text (see app/Startup.cpp for the stages and their texts).
//
// LoopHooks are the phases of a main-loop pass, each filled by the one module that owns it (noted
// on each member); an empty member is skipped (queries answer false or 0). The order of a pass is
// documented in app/MainLoop.cpp. Features do not add members here: they own server messages
// (net/MessageRegistry.h), subscribe to events (runtime/Events.h, player/Player.h) or are controls
// the toolkit updates and draws.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Input {
struct TKeyEvent;
}
namespace Graphics {
enum class TFit : uint8_t;  // graphics/Viewport.h
}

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
    std::function<void()> BuildWorldSprites;       ///< world
    std::function<void()> CreateServerConnection;  ///< net
    std::function<void()> StartTitleMusic;         ///< sound; called only with music on
    /// A media device finished playing (the end-of-play notification). Sound.
    std::function<void(intptr_t device)> MediaFinished;

    // Each pass: keys, mouse, receive, dispatch, update, send.
    std::function<void(const Input::TKeyEvent&)> DispatchKeys;  ///< ui
    /// Offers the whole mouse queue; the loop empties it afterwards. Ui.
    std::function<void()> DispatchMouse;
    std::function<void()> Receive;           ///< net
    std::function<void()> DispatchMessages;  ///< ui: every received message to every control
    /// The received-message list (net): its current length, the owner's handler run for entry i
    /// (installed by app), and the end of the message step, which deletes every entry. The length
    /// is asked again after each handler.
    std::function<size_t()> ReceivedCount;
    std::function<void(size_t index)> HandleReceived;
    std::function<void()> ClearReceived;
    std::function<void()> UpdateAll;           ///< ui
    std::function<bool()> GameScreenShown;     ///< ui
    std::function<void()> UpdateWorldObjects;  ///< world; every fifth pass with the game screen shown
    std::function<void()> Flush;               ///< net
    /// The tile under the mouse, from the mouse and the view; each pass with the game screen
    /// shown, once the platform's events are in, so that the next pass's clicks and this pass's
    /// frame see the pointer where it is. World.
    std::function<void()> UpdateMouseTile;

    // Drawing passes.
    std::function<void()> ClearSurface;  ///< graphics
    /// The game world, the mini-map and the screen tints; only with the game screen shown. World.
    std::function<void()> DrawGameWorld;
    std::function<void()> DrawAll;  ///< ui
    /// Shows the frame; without it the loop presents a black 640 × 480 frame. Graphics.
    std::function<void()> Present;

    std::function<void()> UnloadSweep;  ///< graphics; every 512th pass

    /// Once after the loop, before the chat log closes: the workers stop and every media device
    /// closes while the platform still exists. Sound.
    std::function<void()> AfterLoop;
};
extern TLoopHooks LoopHooks;

/// The form's events for the presentation (graphics).
struct TFormHooks {
    /// How the picture fills the window: told once the screen surface exists, after a resize once
    /// the loop has started, and whenever full screen was switched (displayModeChanged).
    std::function<void(Graphics::TFit fit, bool highQuality, bool displayModeChanged)> PresentationChanged;
};
extern TFormHooks FormHooks;
