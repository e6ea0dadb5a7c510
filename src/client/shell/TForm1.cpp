#include "client/shell/TForm1.h"

#include <exception>
#include <utility>

#include "client/input/Input.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "client/runtime/Settings.h"
#include "client/shell/MainLoop.h"
#include "client/shell/Recording.h"
#include "client/shell/Startup.h"
#include "client/shell/WindowMode.h"
#include "library/TAssert.h"

TForm1* Form1 = nullptr;

void FatalError(const std::string& text) {
    Platform::TPlatform& host = Platform::Host();
    host.SetTimerEnabled(false);
    host.MessageBox(host.Title() + " - Fatal error", text, Platform::TMessageIcon::Error);
    host.CloseForm();
    host.Terminate();
}

void TForm1::FormCreate() {
    try {
        RunStartup();
    } catch (...) {
        FatalError(kUnknownStartupError);
    }
}

void TForm1::FormClose() { QuitRequested = true; }

void TForm1::FormKeyDown(uint16_t& Key) {
    if (Key > 255) return;
    Recording::RecordKey(Key, true);
    Input::Key(Key, true);
    // F10 and Alt would open the window's system menu.
    if (Key == Platform::VK_F10 || Key == Platform::VK_MENU) Key = 0;
}

void TForm1::FormKeyUp(uint16_t& Key) {
    if (Key > 255) return;
    Recording::RecordKey(Key, false);
    Input::Key(Key, false);
}

namespace {

uint16_t ButtonCode(Platform::TMouseButton button) {
    return button == Platform::TMouseButton::Left ? Input::kLeftButton : Input::kOtherButton;
}

/// Buttons pressed beside the picture: their presses were ignored, and so are their releases.
bool PressedInBars[3] = {};

Graphics::TPicturePoint ToPicture(int x, int y) { return Graphics::WindowToPicture(CurrentViewport(), x, y); }

}  // namespace

void TForm1::FormMouseDown(Platform::TMouseButton Button, int X, int Y) {
    const Graphics::TPicturePoint p = ToPicture(X, Y);
    PressedInBars[static_cast<int>(Button)] = !p.Inside;
    if (!p.Inside) return;
    Recording::RecordMouse(Input::kMouseDown, p.X, p.Y, ButtonCode(Button));
    Input::Mouse(Input::kMouseDown, p.X, p.Y, ButtonCode(Button));
}

void TForm1::FormMouseMove(int X, int Y) {
    const Graphics::TPicturePoint p = ToPicture(X, Y);
    Recording::RecordMouse(Input::kMouseMove, p.X, p.Y, Input::kNoButton);
    Input::Mouse(Input::kMouseMove, p.X, p.Y, Input::kNoButton);
}

void TForm1::FormMouseUp(Platform::TMouseButton Button, int X, int Y) {
    const Graphics::TPicturePoint p = ToPicture(X, Y);
    if (std::exchange(PressedInBars[static_cast<int>(Button)], false)) return;
    Recording::RecordMouse(Input::kMouseUp, p.X, p.Y, ButtonCode(Button));
    Input::Mouse(Input::kMouseUp, p.X, p.Y, ButtonCode(Button));
}

void TForm1::FormResize() {
    // Sizes set during start-up are not the player's; the loop has not started while the timer
    // still waits for its first event. The surface follows the window's size by itself.
    if (Platform::Host().TimerEnabled()) return;
    PresentationChanged(false);
}

void TForm1::Timer1Timer() {
    // Anything that escapes the loop ends the process at once, with no message.
    try {
        RunMainLoop();
    } catch (...) {
        Platform::Host().ExitProcess(1);
    }
}

namespace {

void ShowAssertion(const std::string& text) {
    Log("%s", text.c_str());
    if (Platform::HostInstalled())
        Platform::Host().MessageBox(Platform::Host().Title(), text, Platform::TMessageIcon::Error);
}

}  // namespace

int RunApplication() {
    Platform::TPlatform& host = Platform::Host();
    host.SetTitle(kApplicationTitle);
    SetAssertReporter(ShowAssertion);
    static TForm1 form;
    Form1 = &form;
    try {
        if (!host.CreateForm(form, TForm1::kCaption)) {
            host.MessageBox(kApplicationTitle, "Cannot create the game window.", Platform::TMessageIcon::Error);
            return 1;
        }
        host.SetTimerEnabled(true);
        form.FormCreate();
        host.Run();
        // After a failed start the loop never ran; what start-up began still has to end.
        if (!LoopStarted) EndMainLoop();
    } catch (const std::exception& error) {
        host.MessageBox(kApplicationTitle, error.what(), Platform::TMessageIcon::Error);
        return 1;
    }
    return 0;
}
