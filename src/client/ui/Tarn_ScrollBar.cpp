/*
 * Builds a scroll bar from child controls: an optional track picture, a thumb dragged along one
 * axis, and two arrow buttons. While the thumb is dragged, its pixel position is what counts: each
 * Update maps the thumb's offset on the track to an integer Position between Min and Max. Arrow
 * steps and SetPosition work the other way, moving the thumb by the share of its travel that the
 * new position needs. Every change goes through Report, which calls OnChange only when Position
 * differs from the last value it reported. Holding the mouse on an arrow repeats its step every
 * kRepeatMs.
 */
#include "client/ui/Tarn_ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "platform/platform.h"

// floor(x + 0.5): 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

namespace {

// Without an installed host the clock reads 0, so with LastRepeat also 0 the difference stays
// under kRepeatMs.
uint32_t Now() { return Platform::HostInstalled() ? Platform::Host().GetTickCount() : 0; }

/// Whether the mouse may reach the control now: it is active and not shut out by a modal control.
bool Reachable(Tarn_Control* control) {
    if (!control->IsActive()) return false;
    return !ModalControl || control == ModalControl || control->IsDescendantOf(ModalControl);
}

}  // namespace

// ---- Thumb --------------------------------------------------------------------------------------

Tarn_ScrollBarButton::Tarn_ScrollBarButton(double x, double y, int width, int height, bool horizontal, int minOffset,
                                           int maxOffset)
    : MinOffset(minOffset), MaxOffset(maxOffset), Horizontal(horizontal) {
    TSpriteBitmap* picture = ui::MakePicture(width, height, ui::PaintThumb);
    AdoptBitmap(picture);
    Sprite->SetBitmap(picture, false);
    Sprite->X = x;
    Sprite->Y = y;
}

int Tarn_ScrollBarButton::Length() const { return Horizontal ? Sprite->Width : Sprite->Height; }
// Example: a track from offset 18 to 200 with a 15-pixel thumb gives 200 - 18 - 15 = 167 pixels of
// travel.
int Tarn_ScrollBarButton::Travel() const { return MaxOffset - MinOffset - Length(); }

double Tarn_ScrollBarButton::TrackStart() const {
    // Offsets are relative to the parent, so the track start follows the bar when it moves.
    // Without a parent, the offsets are taken from 0.
    const double origin = Parent ? (Horizontal ? Parent->X() : Parent->Y()) : 0;
    return origin + MinOffset;
}

double Tarn_ScrollBarButton::Position() const { return Horizontal ? Sprite->X : Sprite->Y; }

void Tarn_ScrollBarButton::MoveAlong(double p) {
    const double start = TrackStart();
    // min comes before max, so when Travel() is negative the thumb is pinned to the track start.
    p = std::max(std::min(p, start + Travel()), start);
    if (Horizontal)
        MoveBy(p - Sprite->X, 0);
    else
        MoveBy(0, p - Sprite->Y);
}

bool Tarn_ScrollBarButton::HandleMouse(const Input::TMouseEvent& event) {
    if (!Enabled || !Visible) return false;
    if (event.Kind == Input::kMouseDown && Contains(event.X, event.Y)) {
        Dragging = true;
        PressX = event.X;
        PressY = event.Y;
        StartX = Sprite->X;
        StartY = Sprite->Y;
    } else if (event.Kind == Input::kMouseMove && Dragging) {
        // The cross axis keeps this truncation. Along the axis, MoveAlong sets the position
        // outright: the thumb's position at the press plus the distance the mouse has moved, kept
        // on the track.
        MoveBy(std::trunc(Sprite->X) - Sprite->X, std::trunc(Sprite->Y) - Sprite->Y);
        MoveAlong(Horizontal ? StartX + (event.X - PressX) : StartY + (event.Y - PressY));
        RequestRedraw();
    } else if (event.Kind == Input::kMouseUp) {
        Dragging = false;
    }
    return false;
}

// ---- Scroll bar ---------------------------------------------------------------------------------

namespace {

TSpriteBitmap* MakeTrack(int length, bool vertical) {
    // The track is 16 pixels longer than the bar's length. A vertical track is 20 wide and a
    // horizontal one is 19 high.
    const int w = vertical ? 20 : length + 16, h = vertical ? length + 16 : 19;
    const assets::PictureAddress piece = vertical ? assets::kScrollTrackVertical : assets::kScrollTrackHorizontal;
    return ui::MakePicture(w, h, [piece](ui::TPictureCanvas& c) {
        // The registry piece is copied at most at the canvas size, then a one-pixel border is
        // drawn round the whole picture.
        c.Copy(ui::RegistryPicture(piece), 0, 0, c.Width(), c.Height(), 0, 0);
        for (int x = 0; x < c.Width(); ++x) {
            c.Set(x, 0, ui::kTrackBorderColour);
            c.Set(x, c.Height() - 1, ui::kTrackBorderColour);
        }
        for (int y = 0; y < c.Height(); ++y) {
            c.Set(0, y, ui::kTrackBorderColour);
            c.Set(c.Width() - 1, y, ui::kTrackBorderColour);
        }
    });
}

}  // namespace

Tarn_ScrollBar::Tarn_ScrollBar(int x, int y, int length, bool vertical, int min, int max, bool drawTrack,
                               TScrollBarEvent onChange)
    : Min(min),
      Max(max),
      Position(max),
      LastPosition(max),
      X(x),
      Y(y),
      Length(length),
      Vertical(vertical),
      OnChange(std::move(onChange)) {
    Sprite->X = x;
    Sprite->Y = y;
    if (drawTrack) {
        TSpriteBitmap* track = MakeTrack(length, vertical);
        Track = vertical ? new Tarn_Label(track, x - 2, y) : new Tarn_Label(track, x, y - 2);
        Track->AdoptBitmap(track);
        Track->SetParent(this);
    }
    const int tw = Tarn_ScrollBarButton::kWidth, th = Tarn_ScrollBarButton::kHeight;
    // A vertical bar's thumb is built with horizontal set to false, so it moves along y. In both
    // cases its offsets run from kThumbOffset to length.
    Thumb = vertical ? new Tarn_ScrollBarButton(x, y + kThumbOffset, tw, th, false, kThumbOffset, length)
                     : new Tarn_ScrollBarButton(x + kThumbOffset, y, tw, th, true, kThumbOffset, length);
    Thumb->SetParent(this);
    auto less = [this](Tarn_Button*) { StepLess(); };
    auto more = [this](Tarn_Button*) { StepMore(); };
    if (vertical) {
        // Each arrow is cut from two rectangles of its strip. The less arrow sits 2 pixels in from
        // the bar's start and the more arrow sits at length.
        LessButton = MakeCutButton(assets::kScrollArrowsVertical, {0, 45, 16, 60}, {0, 60, 16, 75}, x, y + 2, less);
        MoreButton =
            MakeCutButton(assets::kScrollArrowsVertical, {0, 15, 16, 30}, {0, 30, 16, 45}, x, y + length, more);
    } else {
        LessButton = MakeCutButton(assets::kScrollArrowsHorizontal, {45, 0, 60, 15}, {30, 0, 45, 15}, x + 2, y, less);
        MoreButton =
            MakeCutButton(assets::kScrollArrowsHorizontal, {15, 0, 30, 15}, {0, 0, 15, 15}, x + length, y, more);
    }
    LessButton->SetParent(this);
    MoreButton->SetParent(this);
}

Tarn_ScrollBar::~Tarn_ScrollBar() {
    delete Thumb;
    delete LessButton;
    delete MoreButton;
    delete Track;
}

void Tarn_ScrollBar::Report() {
    if (Position == LastPosition) return;
    LastPosition = Position;
    if (OnChange) OnChange(this);
}

void Tarn_ScrollBar::Update() {
    const int travel = Thumb->Travel();
    // A track too short for its thumb has no positions to read off it.
    if (travel > 0) {
        const double offset = Thumb->Position() - Thumb->TrackStart();
        // Example: Min 0, Max 100, travel 167 and the thumb 50 pixels along give 50 × 100 / 167 =
        // 29.94, rounded to 30.
        Position = Min + RoundHalfUp(offset * (Max - Min) / travel);
        Report();
    }
    // Repeats run only while the left button is held and more than kRepeatMs has passed since the
    // last step. The unsigned difference stays correct across a clock wrap.
    if (!Input::IsButtonHeld(Input::kLeftButton) || Now() - LastRepeat <= kRepeatMs) return;
    // Each step resets LastRepeat, so the next repeat waits another kRepeatMs.
    if (Reachable(LessButton) && LessButton->Contains(Input::MouseX, Input::MouseY)) {
        StepLess();
        RequestRedraw();
    } else if (Reachable(MoreButton) && MoreButton->Contains(Input::MouseX, Input::MouseY)) {
        StepMore();
        RequestRedraw();
    }
}

void Tarn_ScrollBar::Step(int direction) {
    if (Max - Min <= 0) return;
    // Stepping stops at the ends, so a held arrow does nothing more at Min or Max.
    if (direction < 0 ? Position <= Min : Position >= Max) return;
    // The thumb moves by travel / (Max - Min) pixels, often a fraction. For example, 167 pixels
    // over 1000 positions is 0.167 per step, and the next Update reads 1.67 × 1000 / 167 = 10
    // after ten steps.
    Thumb->MoveAlong(Thumb->Position() + direction * static_cast<double>(Thumb->Travel()) / (Max - Min));
    Position += direction;
    Report();
    LastRepeat = Now();
}

void Tarn_ScrollBar::StepLess() { Step(-1); }
void Tarn_ScrollBar::StepMore() { Step(1); }

void Tarn_ScrollBar::SetPosition(int value) {
    // The upper bound is never below Min, which keeps clamp's precondition when Max < Min.
    Position = std::clamp(value, Min, std::max(Min, Max));
    // With no range, the thumb goes to the track start.
    const double along = Max > Min ? static_cast<double>(Position - Min) * Thumb->Travel() / (Max - Min) : 0;
    Thumb->MoveAlong(Thumb->TrackStart() + along);
    Report();
}
