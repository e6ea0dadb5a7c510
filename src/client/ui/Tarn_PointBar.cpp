/*
 * Draws a bar of kSegments segments filled in proportion to Current / Maximum, plus a text popup
 * that clicks toggle. SetValues stores the values and the text. Draw takes the count from
 * FilledSegments and the matching picture from Composed, which builds one picture per count on
 * first use and caches it in ComposedPictures. Draw hands the sprite a new picture only when the
 * count has changed. Update ages an open popup on each pass and closes it after kPopupTicks.
 */
#include "client/ui/Tarn_PointBar.h"

#include <algorithm>
#include <cmath>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/LoopState.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

Tarn_PointBar::Tarn_PointBar(TSpriteBitmap* filled, TSpriteBitmap* empty, TSpriteBitmap* popup, double x, double y)
    : FilledPicture(filled),
      EmptyPicture(empty),
      PopupPicture(popup),
      PopupSprite(std::make_unique<TSprite>(ScreenView)) {
    Sprite->SetBitmap(filled, false);
    Sprite->X = x;
    Sprite->Y = y;
    PopupSprite->SetBitmap(popup, false);
}

Tarn_PointBar::~Tarn_PointBar() {
    // The sprites let go of the composed pictures before they are deleted.
    Sprite->SetBitmap(nullptr, false);
}

int Tarn_PointBar::FilledSegments() const {
    if (Maximum == 0) return 0;
    // Example: Current 37 and Maximum 50 give 37 / 50 × 20 = 14.8, truncated to 14 segments. A
    // negative current clamps to 0 and a current above the maximum clamps to 20.
    const double n = std::trunc(static_cast<double>(Current) / Maximum * kSegments);
    return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(kSegments)));
}

void Tarn_PointBar::SetValues(int32_t current, int32_t maximum) {
    Current = current;
    Maximum = maximum;
    Text = std::to_string(current) + " / " + std::to_string(maximum);
    RequestRedraw();
}

TSpriteBitmap* Tarn_PointBar::Composed(int n) {
    // A full bar is the filled picture itself. Without both source pictures there is nothing to
    // compose, so the borrowed filled picture is returned and nothing is cached.
    if (n == kSegments || !FilledPicture || !EmptyPicture) return FilledPicture;
    // n comes from FilledSegments, which keeps it in 0..20, inside the 21-entry cache.
    auto& picture = ComposedPictures[static_cast<size_t>(n)];
    if (!picture) {
        TSpriteBitmap* filled = FilledPicture;
        TSpriteBitmap* empty = EmptyPicture;
        picture.reset(ui::MakePicture(
            filled->Width, filled->Height,
            [filled, empty, n](ui::TPictureCanvas& canvas) {
                canvas.Copy(filled, 0, 0, filled->Width, filled->Height, 0, 0);
                // Segments from n to the end take the empty look, so n = 14 leaves blocks 0..13
                // filled.
                for (int s = n; s < kSegments; ++s) {
                    const int x = kSegmentX + kSegmentSize * s;
                    canvas.Copy(empty, x, kSegmentY, x + kSegmentSize, kSegmentY + kSegmentSize, x, kSegmentY);
                }
            },
            filled->KeyColour));
    }
    return picture.get();
}

bool Tarn_PointBar::HandleMouse(const Input::TMouseEvent& event) {
    if (event.Kind != Input::kMouseDown || !IsActive() || !Contains(event.X, event.Y)) return false;
    PopupShown = !PopupShown;
    if (PopupShown) PlayInterfaceSound(kPopupSound);
    // Opening or closing restarts the age count, so a reopened popup gets the full kPopupTicks.
    PopupAge = 0;
    RequestRedraw();
    return false;
}

void Tarn_PointBar::Update() {
    if (!PopupShown) return;
    if (++PopupAge >= kPopupTicks) {
        PopupShown = false;
        RequestRedraw();
    }
}

void Tarn_PointBar::Draw() {
    if (!Visible || !IsShown()) return;
    TSpriteBitmap* picture = Composed(FilledSegments());
    // The bitmap is swapped only when the segment count chose a different picture.
    if (Sprite->SBitmap != picture) Sprite->SetBitmap(picture, false);
    Sprite->Draw(Sprite->X, Sprite->Y);
    if (!PopupShown) return;
    PopupSprite->Draw(Sprite->X, Sprite->Y + kPopupDy);
    Fonts.DrawText(ScreenView, static_cast<int>(Sprite->X) + kTextDx, static_cast<int>(Sprite->Y) + kTextDy, 0, Text,
                   kColourWhite);
}
