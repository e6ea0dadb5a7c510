#pragma once
// The draggable window (the frame of every dialog) and the arrow-key password pad.

#include <array>
#include <cstdint>
#include <string>

#include "client/ui/Tarn_Control.h"

class Tarn_Button;

/// Type TARN_WINDOW.
class Tarn_Window : public Tarn_Control {
public:
    /// The area above the game screen's panels: confined windows stay inside it.
    static constexpr int kViewWidth = 640, kViewHeight = 309;
    /// Dialogs centred in the view put their middle on this row.
    static constexpr int kViewCentreY = 154;
    static constexpr int kScreenWidth = 640, kScreenHeight = 480;

    /// Shows bitmap, which it does not own (AdoptBitmap hands over a cut picture).
    Tarn_Window(TSpriteBitmap* bitmap, double x, double y);
    ~Tarn_Window() override;

    bool HandleMouse(const Input::TMouseEvent& event) override;
    /// Puts the window's own sprite (not its children) at the centre of the screen, or of the
    /// view when Confined.
    virtual void Center();
    virtual void Drag(const Input::TMouseEvent& event);

    bool Draggable = false;
    bool Confined = false;
    bool Dragging = false;
    int DragX = 0;
    int DragY = 0;
};

/// Moves a frame (with anything attached to it) so that it is centred in the view.
void CenterInView(Tarn_Control* frame);

/// Type TARN_WINDOW. A 6 x 6 pad of letters and digits typed with the arrow keys and Enter.
class Tarn_Password_Window : public Tarn_Window {
public:
    static constexpr int kColumns = 6, kRows = 6;
    static constexpr size_t kMaxPassword = 15;
    static constexpr int kBlinkTicks = 30;
    static constexpr uint32_t kRepeatMs = 100;
    static constexpr int kMoveSound = 20;

    /// The pad's picture (1, 46) and its highlight cells (1, 47) come from the registry.
    Tarn_Password_Window(TSpriteBitmap* bitmap, double x, double y);
    ~Tarn_Password_Window() override;

    void HandleKey(const Input::TKeyEvent& event) override;
    void Draw() override;
    void Update() override;

    /// The character of cell (column, row): a-z, then 0-9.
    static char CellCharacter(int column, int row);

    std::string Caption;
    std::string Password;
    uint32_t LastMoveTime = 0;
    std::array<Tarn_Button*, kColumns * kRows> Cells{};
    int CursorColumn = 0;
    int CursorRow = 0;
    int BlinkCounter = 0;
    bool HighlightOn = true;
    bool JumpNext = true;

private:
    Tarn_Button* Cell(int column, int row) { return Cells[static_cast<size_t>(row * kColumns + column)]; }
    /// Moves the cursor to (column, row); with the sound and the highlights when the cell changed.
    void MoveCursor(int column, int row);
    /// One step for a held arrow key; false when no arrow is held.
    bool StepHeldArrow();
    void ShowCursorCell();
};
