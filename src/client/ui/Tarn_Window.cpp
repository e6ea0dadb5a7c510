/*
 * Implements the dialog frame and a password pad built on it. Tarn_Window shows a picture and,
 * when Draggable, follows left-button drags that start on its own area rather than on a child.
 * Each drag step is limited so the window stays inside the view or the screen. The pad adds a 6 ×
 * 6 grid of disabled child buttons whose pictures it swaps itself to show a cursor. Arrow keys
 * move the cursor, Enter appends the cell's character, and Backspace removes the last character.
 * Update blinks the cursor and repeats held arrows, and Draw shows the caption and one asterisk
 * per password character.
 */
#include "client/ui/Tarn_Window.h"

#include <algorithm>
#include <cstdlib>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "platform/platform.h"

// ---- Window -------------------------------------------------------------------------------------

Tarn_Window::Tarn_Window(TSpriteBitmap* bitmap, double x, double y) {
    Type = TARN_WINDOW;
    Sprite->SetBitmap(bitmap, false);
    Sprite->X = x;
    Sprite->Y = y;
}

Tarn_Window::~Tarn_Window() {
    // The picture may be one the window owns; the sprite lets go of it before the base frees it.
    Sprite->SetBitmap(nullptr, false);
}

bool Tarn_Window::HandleMouse(const Input::TMouseEvent& event) {
    Drag(event);
    return false;
}

void Tarn_Window::Drag(const Input::TMouseEvent& event) {
    if (!Enabled || !Visible || !Draggable) return;
    if (event.Kind == Input::kMouseDown) {
        // A press on a child is left to the child, so only the bare frame starts a drag.
        if (event.Button == Input::kLeftButton && Contains(event.X, event.Y) && !IsOverChild(event.X, event.Y)) {
            Dragging = true;
            DragX = event.X;
            DragY = event.Y;
        }
    } else if (event.Kind == Input::kMouseMove) {
        if (Dragging) {
            const int right = Confined ? kViewWidth : kScreenWidth;
            const int bottom = Confined ? kViewHeight : kScreenHeight;
            const double x = Sprite->X, y = Sprite->Y;
            double dx = event.X - DragX, dy = event.Y - DragY;
            // The right and bottom limits first: a window larger than its area keeps its left
            // and top edges inside.
            dx = std::max(std::min(dx, right - (x + Sprite->Width)), -x);
            dy = std::max(std::min(dy, bottom - (y + Sprite->Height)), -y);
            MoveBy(dx, dy);
            // The anchor follows the mouse even when the move was cut short, so the grab point
            // slides along the window instead of the window catching up later.
            DragX = event.X;
            DragY = event.Y;
        }
    } else if (event.Kind == Input::kMouseUp) {
        Dragging = false;
    }
    RequestRedraw();
}

void Tarn_Window::Center() {
    if (Confined) {
        // Example: a confined 300 × 200 window goes to x 320 - 150 = 170 and y 154 - 100 = 54.
        Sprite->X = kViewWidth / 2 - Sprite->Width / 2;
        Sprite->Y = kViewCentreY - Sprite->Height / 2;
    } else {
        Sprite->X = kScreenWidth / 2 - Sprite->Width / 2;
        Sprite->Y = kScreenHeight / 2 - Sprite->Height / 2;
    }
}

void CenterInView(Tarn_Control* frame) {
    frame->MoveTo(Tarn_Window::kViewWidth / 2 - frame->Width() / 2, Tarn_Window::kViewCentreY - frame->Height() / 2);
}

// ---- Password pad -------------------------------------------------------------------------------

char Tarn_Password_Window::CellCharacter(int column, int row) {
    const int n = row * kColumns + column;
    // Cells are numbered row by row. Numbers 0..25 give 'a'..'z' and 26..35 give '0'..'9', so
    // column 2, row 4 is n = 26, which gives '0'.
    return static_cast<char>(n < 26 ? 'a' + n : '0' + n - 26);
}

Tarn_Password_Window::Tarn_Password_Window(TSpriteBitmap* bitmap, double x, double y) : Tarn_Window(bitmap, x, y) {
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            // The normal look is the pad's own picture under the cell.
            TSpriteBitmap* normal =
                ui::CutPicture(assets::kPasswordPad, 28 + 22 * i, 66 + 20 * j, 49 + 22 * i, 85 + 20 * j);
            TSpriteBitmap* hover = ui::CutPicture(assets::kPadHighlight, 22 * i, 20 * j, 22 * i + 21, 20 * j + 19);
            // Each button goes at the window's position plus the cell's offset, so it lines up
            // with the pad's picture.
            auto* cell = new Tarn_Button(hover, normal, x + 28 + 22 * i, y + 66 + 20 * j, nullptr);
            cell->AdoptBitmap(normal);
            cell->AdoptBitmap(hover);
            // The cells are disabled; the cursor code below sets their pictures directly.
            cell->Enabled = 0;
            cell->SetParent(this);
            Cells[static_cast<size_t>(j * kColumns + i)] = cell;
        }
    }
    // The cursor starts on a random cell.
    CursorColumn = std::rand() % kColumns;
    CursorRow = std::rand() % kRows;
    ShowCursorCell();
}

Tarn_Password_Window::~Tarn_Password_Window() {
    Hide();  // while still a pad: an OnBlur handler may read the password
    for (Tarn_Button*& cell : Cells) {
        delete cell;
        cell = nullptr;
    }
}

void Tarn_Password_Window::ShowCursorCell() {
    Tarn_Button* cell = Cell(CursorColumn, CursorRow);
    // While the highlight is blinked off, the cursor cell shows its normal look.
    cell->Sprite->SetBitmap(HighlightOn ? cell->HoverBitmap : cell->NormalBitmap, false);
}

void Tarn_Password_Window::MoveCursor(int column, int row) {
    column = std::clamp(column, 0, kColumns - 1);
    row = std::clamp(row, 0, kRows - 1);
    // Clamping makes a move past an edge land on the same cell, which returns here with no sound.
    if (column == CursorColumn && row == CursorRow) return;
    PlayInterfaceSound(kMoveSound);
    Tarn_Button* old = Cell(CursorColumn, CursorRow);
    old->Sprite->SetBitmap(old->NormalBitmap, false);
    CursorColumn = column;
    CursorRow = row;
    Tarn_Button* now = Cell(CursorColumn, CursorRow);
    now->Sprite->SetBitmap(now->HoverBitmap, false);
}

void Tarn_Password_Window::HandleKey(const Input::TKeyEvent& event) {
    if (!IsActive() || !IsFocused()) return;
    if (event.Kind != Input::kKeyPressed && event.Kind != Input::kKeyHeld) return;
    // Any press or hold shows the highlight and restarts the blink, so the cursor stays visible
    // while keys are in use.
    HighlightOn = true;
    BlinkCounter = 0;
    if (event.Kind == Input::kKeyPressed) {
        const uint32_t now = Platform::Host().GetTickCount();
        switch (event.Key) {
            // LastMoveTime is set on the press, so Update's held-key repeat waits more than
            // kRepeatMs before its first extra step.
            case Platform::VK_LEFT: MoveCursor(CursorColumn - 1, CursorRow), LastMoveTime = now; break;
            case Platform::VK_RIGHT: MoveCursor(CursorColumn + 1, CursorRow), LastMoveTime = now; break;
            case Platform::VK_UP: MoveCursor(CursorColumn, CursorRow - 1), LastMoveTime = now; break;
            case Platform::VK_DOWN: MoveCursor(CursorColumn, CursorRow + 1), LastMoveTime = now; break;
            case Platform::VK_RETURN:
                if (Password.size() < kMaxPassword) {
                    Password += CellCharacter(CursorColumn, CursorRow);
                    // JumpNext alternates: the first, third and fifth characters added send the
                    // cursor to a random cell, and the others leave it in place. When the password
                    // is full, no character is added and nothing toggles.
                    if (JumpNext) MoveCursor(std::rand() % kColumns, std::rand() % kRows);
                    JumpNext = !JumpNext;
                }
                break;
            case Platform::VK_BACK:
                if (!Password.empty()) Password.pop_back();
                break;
            default: break;
        }
    }
    ShowCursorCell();
    RequestRedraw();
}

bool Tarn_Password_Window::StepHeldArrow() {
    if (Input::IsHeld(Platform::VK_LEFT))
        MoveCursor(CursorColumn - 1, CursorRow);
    else if (Input::IsHeld(Platform::VK_RIGHT))
        MoveCursor(CursorColumn + 1, CursorRow);
    else if (Input::IsHeld(Platform::VK_UP))
        MoveCursor(CursorColumn, CursorRow - 1);
    else if (Input::IsHeld(Platform::VK_DOWN))
        MoveCursor(CursorColumn, CursorRow + 1);
    else
        return false;
    return true;
}

void Tarn_Password_Window::Update() {
    // An unfocused pad neither blinks nor repeats, and its cells keep their last looks.
    if (!IsFocused()) return;
    if (++BlinkCounter >= kBlinkTicks) {
        BlinkCounter = 0;
        HighlightOn = !HighlightOn;
        RequestRedraw();
    }
    const uint32_t now = Platform::Host().GetTickCount();
    // The unsigned difference keeps working across a tick-count wrap. A held arrow moves one cell
    // per repeat interval.
    if (now - LastMoveTime > kRepeatMs && StepHeldArrow()) {
        LastMoveTime = now;
        HighlightOn = true;
        RequestRedraw();
    }
    // The cursor cell's look is applied again on every focused pass, after any blink or move.
    ShowCursorCell();
}

void Tarn_Password_Window::Draw() {
    if (!Visible || !IsShown()) return;
    Sprite->Draw(Sprite->X, Sprite->Y);
    const int x = static_cast<int>(Sprite->X), y = static_cast<int>(Sprite->Y);
    Fonts.DrawText(ScreenView, x + 182, y + 77, 0, Caption, kColourWhite);
    Fonts.DrawText(ScreenView, x + 182, y + 121, 0, std::string(Password.size(), '*'), kColourWhite);
}
