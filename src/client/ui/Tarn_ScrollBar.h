#pragma once
// The scroll bar: a draggable thumb on a track between two arrow buttons. The thumb's position is
// kept fractional, so a bar with far more positions than track pixels still moves one position per
// arrow step.

#include <functional>

#include "client/ui/Tarn_Control.h"

class Tarn_Button;
class Tarn_Label;

/// The thumb. Type TARN_NONE. Its offsets are relative to its parent's position along the axis
/// (the scroll bar, or the window of a slider).
class Tarn_ScrollBarButton : public Tarn_Control {
public:
    static constexpr int kWidth = 16, kHeight = 15;

    Tarn_ScrollBarButton(double x, double y, int width, int height, bool horizontal, int minOffset, int maxOffset);

    bool HandleMouse(const Input::TMouseEvent& event) override;

    /// The thumb's length along the axis.
    int Length() const;
    /// Distance the thumb can travel: MaxOffset - MinOffset - Length().
    int Travel() const;
    /// Where the track starts on the axis (the parent's position + MinOffset).
    double TrackStart() const;
    /// Thumb position along the axis.
    double Position() const;
    /// Moves the thumb along the axis to p, kept on the track.
    void MoveAlong(double p);

    bool Dragging = false;
    int MinOffset;
    int MaxOffset;
    int PressX = 0, PressY = 0;
    double StartX = 0, StartY = 0;
    bool Horizontal;
};

class Tarn_ScrollBar;
using TScrollBarEvent = std::function<void(Tarn_ScrollBar* Caller)>;

/// Type TARN_NONE.
class Tarn_ScrollBar : public Tarn_Control {
public:
    static constexpr int kArrowSize = 15;
    static constexpr int kThumbOffset = 18;
    static constexpr uint32_t kRepeatMs = 149;

    Tarn_ScrollBar(int x, int y, int length, bool vertical, int min, int max, bool drawTrack, TScrollBarEvent onChange);
    ~Tarn_ScrollBar() override;

    void Update() override;

    /// Clamps value to [Min, Max], places the thumb, reports a change.
    void SetPosition(int value);
    /// The arrow steps: one position back or forward.
    void StepLess();
    void StepMore();

    Tarn_ScrollBarButton* Thumb;
    Tarn_Label* Track = nullptr;
    Tarn_Button* LessButton;
    Tarn_Button* MoreButton;
    int Min;
    int Max;
    int Position;
    int LastPosition;
    int X, Y, Length;
    bool Vertical;
    TScrollBarEvent OnChange;
    uint32_t LastRepeat = 0;

private:
    /// Calls OnChange when Position differs from LastPosition.
    void Report();
    void Step(int direction);
};

/// x rounded to the nearest integer, halves up.
int RoundHalfUp(double x);
