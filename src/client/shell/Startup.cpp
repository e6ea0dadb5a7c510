/*
 * Runs the client's start-up in a fixed order, placing its own steps between the hook steps that
 * modules registered, so each hook step finds what the earlier steps set up. A stage wrapped in
 * Guarded stops at its first failure, shows its fatal text when it has one, and the later stages
 * still run. Steps outside a guard, such as creating the screen folder, pass any exception on to
 * the caller.
 */
#include "client/shell/Startup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "client/input/Input.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "client/shell/TForm1.h"
#include "client/shell/WindowMode.h"
#include "platform/platform.h"

namespace {

/// A stage with its own guard: any failure inside shows `fatalText` (none: silent) and start-up
/// goes on with the next stage.
template <typename Body>
void Guarded(const char* fatalText, Body body) {
    try {
        body();
    } catch (...) {
        if (fatalText != nullptr) FatalError(fatalText);
    }
}

// An existing folder is accepted; any other failure throws, and no guard catches it here.
void CreateScreenFolder() {
    const std::string path = ProgramPath("screen");
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("cannot create " + path);
}

void SetUpWindow() {
    Platform::TPlatform& host = Platform::Host();
    if (ScreenMode == kScreenWindow)
        host.SetBorderStyle(Sizeable != 0 ? Platform::TBorderStyle::Sizeable : Platform::TBorderStyle::Single);
    // The sockets library needs no start on this system.
    std::srand(static_cast<unsigned>(Platform::Host().WallTime()));
    PlaceWindow();
    if (StayOnTop != 0) host.SetStayOnTop(true);
}

}  // namespace

void RunStartup() {
    Guarded(nullptr, [] {
        OpenChatLog();
        RunStartupHooks(TStartupStep::ChatLog);
    });
    CreateScreenFolder();
    RunStartupHooks(TStartupStep::ScreenFolder);
    Guarded(kSoundFailed, [] { RunStartupHooks(TStartupStep::Sound); });

    int keyLines = 0;
    // If reading throws, keyLines stays 0 and the file is rewritten; a config with 7 key lines is
    // rewritten as well.
    Guarded(nullptr, [&keyLines] { keyLines = ReadSettings(); });
    RunStartupHooks(TStartupStep::Settings);
    if (keyLines != kSettingLines) WriteSettings();

    Guarded(kScreenSettingsFailed, [] {
        // A refused display mode throws so the stage shows its box, and the ScreenMode hooks are
        // skipped.
        if (ScreenMode == kScreenFullScreen && !SetFullScreen(true)) throw std::runtime_error("display mode refused");
        RunStartupHooks(TStartupStep::ScreenMode);
    });

    SetUpWindow();
    RunStartupHooks(TStartupStep::ScreenSurface);
    PresentationChanged(false);
    RunStartupHooks(TStartupStep::ServerHost);

    Guarded(kGraphicsFailed, [] {
        RunStartupHooks(TStartupStep::GraphicsFiles);
        RunStartupHooks(TStartupStep::ControlLists);
        RunStartupHooks(TStartupStep::MainMenu);
    });

    Guarded(kInterfaceFailed, [] {
        RunStartupHooks(TStartupStep::Screens);
        Input::ResetInput();
        RunStartupHooks(TStartupStep::HuffmanTree);
        RunStartupHooks(TStartupStep::World);
        RunStartupHooks(TStartupStep::MapCache);
        RunStartupHooks(TStartupStep::FriendCache);
        RunStartupHooks(TStartupStep::NetworkAdapters);
    });
}
