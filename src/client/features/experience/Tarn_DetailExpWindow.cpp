/*
 * Builds the details window: a draggable, centred frame on layer 9, an OK button that deletes the
 * window, eight rows of caption and value, and a title. It then registers itself as
 * DetailExpWindow. The destructor clears that pointer only if it still names this window.
 */
#include "client/features/experience/Tarn_DetailExpWindow.h"

#include <string>

#include "assets/AssetAddresses.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"

namespace experience {

Tarn_DetailExpWindow* DetailExpWindow = nullptr;

namespace {
constexpr int kOkDx = 97, kOkDy = 213, kTitleDx = 23, kTitleDy = 17;
constexpr uint8_t kCaptionTransparency = 30, kValueTransparency = 40;
}  // namespace

Tarn_DetailExpWindow::Tarn_DetailExpWindow(const std::array<uint32_t, 8>& values) {
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kExperienceWindow), kFrameX, kFrameY);
    frame->Draggable = true;
    frame->Confined = true;
    frame->Center();
    Open(frame, false);
    Frame->SetLayer(kLayer);
    const double x = FrameX(), y = FrameY();
    OkButton = Part(MakeOkButton(x + kOkDx, y + kOkDy, [this](Tarn_Button*) { delete this; }));
    for (size_t i = 0; i < Captions.size(); ++i) {
        // Rows start at 50 and are 16 pixels apart, so the last row, index 7, sits at 50 + 16 × 7
        // = 162.
        const int dy = kRowDy + kRowPitch * static_cast<int>(i);
        Captions[i] = AddText(kCaptionDx, dy, 0, kCaptions[i], kColourWhite, kCaptionTransparency);
        // Each value is shown as a plain decimal number on the same row as its caption.
        Values[i] = AddText(kValueDx, dy, 0, std::to_string(values[i]), kColourWhite, kValueTransparency);
    }
    TitleLabel = AddText(kTitleDx, kTitleDy, 0, "Exp details", kColourWhite, 0);
    // Registration comes last, after the handler has already deleted any earlier window, so the
    // pointer never names a deleted window.
    DetailExpWindow = this;
    RequestRedraw();
}

Tarn_DetailExpWindow::~Tarn_DetailExpWindow() {
    if (DetailExpWindow == this) DetailExpWindow = nullptr;
}

}  // namespace experience
