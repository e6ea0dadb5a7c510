/*
 * Implements the amount chooser. The constructor builds a centred, draggable frame with OK and
 * Cancel buttons, a digits-only edit, an optional picture, two text lines and a slider thumb, then
 * focuses the edit. Update runs each pass and compares the edit's text and the thumb's position
 * with the values it saw last time. It then moves whichever of the two did not change so that it
 * matches the other. The amount maps linearly onto the thumb's travel, with 1 at the start of the
 * track.
 */
#include "client/ui/Tarn_DropWindow.h"

#include <algorithm>
#include <cstdint>

#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"

namespace {
constexpr int kFrameX = 188, kFrameY = 155;
constexpr int kThumbY = 96;
/// Gold and the two other item kinds that count in single pieces start at 1.
bool StartsAtOne(int32_t itemType) { return itemType == 0 || itemType == 614 || itemType == 615; }
}  // namespace

int64_t ParseAmount(const std::string& text) {
    // Example: "12x" gives 12, while "" and "x1" give -1.
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Clamping at each step means a long run of digits stays at INT32_MAX instead of
        // overflowing.
        value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return value;
}

Tarn_DropWindow::Tarn_DropWindow(const std::string& text1, const std::string& text2, int maxAmount,
                                 TSpriteBitmap* picture, int32_t user1, int32_t user2, int32_t itemType,
                                 TButtonEvent onOK, int initialAmount)
    : MaxAmount(std::max(maxAmount, 1)), User1(user1), User2(user2), ItemType(itemType), OnOK(std::move(onOK)) {
    // When nothing had been remembered, this makes the dialog destructor check that no modal
    // control remains.
    ExpectsTopmost = true;
    TSpriteBitmap* frameBitmap = ui::CutPicture(assets::kSharedSheet, 38, 0, 303, 170);
    auto* frame = new Tarn_Window(frameBitmap, kFrameX, kFrameY);
    frame->AdoptBitmap(frameBitmap);
    frame->Draggable = true;
    frame->Confined = true;
    frame->Center();
    Open(frame);

    OkButton = Part(MakeOkButton(FrameX() + 60, FrameY() + 125, [this](Tarn_Button* caller) {
        AnswerAndClose([&] {
            TButtonEvent onOK = OnOK;  // the callback may delete this window
            if (onOK) onOK(caller);
        });
    }));
    CancelButton = Part(MakeCancelButton(FrameX() + 153, FrameY() + 125, [this](Tarn_Button*) { delete this; }));
    Edit = Part(new Tarn_Edit(FrameX() + 154, FrameY() + 94, 70, 20));
    Edit->NoBox = true;
    Edit->TextColour = kColourWhite;
    Edit->Filter = kFilterDigits;
    // Example: maxAmount 50 with initialAmount 80 starts at 50. With initialAmount 0 it starts at
    // 1 for the single-piece kinds and at 50 for every other kind.
    const int initial = initialAmount >= 1 ? std::min(initialAmount, MaxAmount) : StartsAtOne(itemType) ? 1 : MaxAmount;
    Edit->Text = std::to_string(initial);
    if (picture) {
        PictureLabel = Part(new Tarn_Label(picture, FrameX() + 11, FrameY() + 10));
        PictureLabel->AdoptBitmap(picture);
    }
    Text1Label = AddText(22, 42, 1, text1, kColourWhite, 50);
    Text2Label = AddText(22, 59, 1, text2, kColourWhite, 50);
    // The maximum puts the thumb exactly at the end of its travel. A maximum of 1 gives a step of
    // 0, which keeps the thumb at the start.
    const double thumbX = initial == MaxAmount && MaxAmount > 1 ? FrameX() + kTrackStart + kTravel : ThumbXFor(initial);
    Thumb = Part(new Tarn_ScrollBarButton(thumbX, FrameY() + kThumbY, Tarn_ScrollBarButton::kWidth,
                                          Tarn_ScrollBarButton::kHeight, true, kTrackStart, kTrackEnd));
    // Recording the starting values keeps the first Update from treating them as a change.
    LastText = Edit->Text;
    LastThumbX = Thumb->X();
    Edit->SetFocus();
}

// Example: over the 108-pixel travel, MaxAmount 109 gives 1 per pixel and MaxAmount 1 gives 0.
double Tarn_DropWindow::Step() const { return static_cast<double>(MaxAmount - 1) / kTravel; }

double Tarn_DropWindow::ThumbXFor(int amount) const {
    const double s = Step();
    return FrameX() + kTrackStart + (s == 0 ? 0 : (amount - 1) / s);
}

int Tarn_DropWindow::Amount() const {
    const int64_t typed = ParseAmount(Edit->Text);
    // A text with no number (-1) clamps to 1.
    return static_cast<int>(std::clamp<int64_t>(typed, 1, MaxAmount));
}

void Tarn_DropWindow::ShowAmount(int amount) {
    Edit->Text = std::to_string(amount);
    RequestRedraw();
}

void Tarn_DropWindow::Update() {
    if (Edit->Text != LastText) {
        // An emptied edit leaves the slider where it is.
        if (!Edit->Text.empty()) {
            // Writing the amount back normalises the edit: "0" becomes "1", leading zeros go, and
            // a value above the maximum becomes the maximum. This keeps the edit and the thumb in
            // agreement.
            const int amount = Amount();
            ShowAmount(amount);
            Thumb->MoveAlong(ThumbXFor(amount));
        }
    } else if (Thumb->X() != LastThumbX) {
        // Example: MaxAmount 217 gives a step of 2, so a thumb 10 pixels along shows 10 × 2 + 1 =
        // 21.
        ShowAmount(std::min(RoundHalfUp((Thumb->X() - (FrameX() + kTrackStart)) * Step()) + 1, MaxAmount));
    } else {
        return;
    }
    // The text that ShowAmount just wrote is recorded as well, so the next pass sees no change.
    LastText = Edit->Text;
    LastThumbX = Thumb->X();
}
