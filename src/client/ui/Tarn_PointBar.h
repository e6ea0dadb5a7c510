#pragma once
// A point bar along the top of the game screen: twenty segments filled in proportion to a current
// and a maximum value, and a popup with the values as text that a click opens and that closes by
// itself after 180 passes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/ui/Tarn_Control.h"

class Tarn_PointBar : public Tarn_Control {
public:
    static constexpr int kSegments = 20;
    static constexpr int kPopupTicks = 180;
    static constexpr int kPopupSound = 13;
    /// Segment s is the 4 x 4 block at columns 24 + 4 s .. 27 + 4 s, rows 5 .. 8.
    static constexpr int kSegmentX = 24, kSegmentY = 5, kSegmentSize = 4;
    static constexpr int kPopupDy = 10, kTextDx = 5, kTextDy = 14;

    /// The pictures are borrowed; hand cut ones over with AdoptBitmap.
    Tarn_PointBar(TSpriteBitmap* filled, TSpriteBitmap* empty, TSpriteBitmap* popup, double x, double y);
    ~Tarn_PointBar() override;

    /// A press on the bar toggles the popup (sound 13 when it opens); never consumed.
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override;
    void Update() override;

    /// Sets current and maximum, and the text "current / maximum".
    void SetValues(int32_t current, int32_t maximum);
    /// trunc(current / maximum × 20) kept to 0..20; 0 when the maximum is 0.
    int FilledSegments() const;

    TSpriteBitmap* FilledPicture;
    TSpriteBitmap* EmptyPicture;
    TSpriteBitmap* PopupPicture;
    std::string Text;
    int32_t Current = 0;
    int32_t Maximum = 1;
    bool PopupShown = false;
    int32_t PopupAge = 0;

private:
    /// The filled picture with the empty picture's blocks from segment n on, made on first use.
    TSpriteBitmap* Composed(int n);
    std::array<std::unique_ptr<TSpriteBitmap>, kSegments + 1> ComposedPictures;
    std::unique_ptr<TSprite> PopupSprite;
};
