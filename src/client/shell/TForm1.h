#pragma once
// The game's one window and the application around it: start-up in guarded stages (FormCreate),
// the form's events, and the timer event that runs the main loop until the player quits.

#include <string>

#include "platform/platform.h"

/// The game's display name: the application title and the start of fatal-error captions.
inline constexpr const char* kApplicationTitle = "Tarnel";

class TForm1 : public Platform::TFormEvents {
public:
    static constexpr const char* kCaption = "Tarnel v36";

    /// Runs the start-up stages; a failed stage shows its fatal-error box and the program ends
    /// once FormCreate has returned.
    void FormCreate();

    void FormClose() override;
    void FormKeyDown(uint16_t& Key) override;
    void FormKeyUp(uint16_t& Key) override;
    void FormMouseDown(Platform::TMouseButton Button, int X, int Y) override;
    void FormMouseMove(int X, int Y) override;
    void FormMouseUp(Platform::TMouseButton Button, int X, int Y) override;
    void FormResize() override;
    /// Enters the main loop on the timer's first event and returns when the player quits.
    void Timer1Timer() override;
};

extern TForm1* Form1;

/// Stops the timer, shows the text in a box captioned "<title> - Fatal error", closes the form
/// and asks the application to terminate; then returns to the caller.
void FatalError(const std::string& text);

/// The program: sets the title, creates the form (running FormCreate) and runs the application's
/// message loop. Returns the process status.
int RunApplication();
