/*
 * Draws a button from its normal or hover bitmap, switches between them as the mouse moves in and
 * out, and calls OnClick on a press inside it. Mouse moves never consume the event; a press
 * consumes it only when a click handler exists. Bitmaps made by MakeCutButton are owned by the
 * button through AdoptBitmap.
 */
#include "client/ui/Tarn_Button.h"

#include <cmath>

#include "client/runtime/LoopState.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"

Tarn_Button::Tarn_Button(TSpriteBitmap* hoverBitmap, TSpriteBitmap* normalBitmap, double x, double y,
                         TButtonEvent onClick)
    : HoverBitmap(hoverBitmap), NormalBitmap(normalBitmap), OnClick(std::move(onClick)) {
    Type = TARN_BUTTON;
    Sprite->SetBitmap(NormalBitmap, false);
    Sprite->X = x;
    Sprite->Y = y;
}

bool Tarn_Button::ShowsHover() const { return HoverBitmap && Sprite->SBitmap == HoverBitmap; }

void Tarn_Button::ShowBitmap(TSpriteBitmap* bitmap) {
    if (Sprite->SBitmap == bitmap) return;
    Sprite->SetBitmap(bitmap, false);
    RequestRedraw();
}

bool Tarn_Button::HandleMouse(const Input::TMouseEvent& event) {
    if (!IsActive()) return false;
    const bool inside = Contains(event.X, event.Y);
    if (event.Kind == Input::kMouseMove) {
        if (inside && Sprite->SBitmap != HoverBitmap) ShowBitmap(HoverBitmap);
        // With Tag4 non-zero, the hover look stays after the pointer leaves.
        if (!inside && Sprite->SBitmap != NormalBitmap && Tag4 == 0) ShowBitmap(NormalBitmap);
        return false;
    }
    if (event.Kind != Input::kMouseDown || !inside) return false;
    // The click position is taken relative to the button's corner and truncated: a press at 105.7
    // on a button at x=100 gives ClickX 5.
    ClickX = static_cast<int>(std::trunc(event.X - Sprite->X));
    ClickY = static_cast<int>(std::trunc(event.Y - Sprite->Y));
    if (!OnClick) return false;
    // The handler runs from a copy, so deleting the button and its OnClick inside the handler does
    // not destroy the running callable. Nothing after the call touches the button.
    TButtonEvent onClick = OnClick;  // the handler may delete this button
    onClick(this);
    return true;
}

void Tarn_Button::Draw() {
    if (!Visible || !IsShown()) {
        // A hidden button falls back to its normal look, so it does not come back highlighted when
        // shown.
        if (Sprite->SBitmap != NormalBitmap) Sprite->SetBitmap(NormalBitmap, false);
        return;
    }
    Sprite->Draw(Sprite->X, Sprite->Y);
}

void Tarn_Button::Update() {
    if (!OnUpdate) return;
    TButtonEvent onUpdate = OnUpdate;  // the handler may delete this button
    onUpdate(this);
}

Tarn_Button* MakeCutButton(assets::PictureAddress at, TCutRect normal, TCutRect hover, double x, double y,
                           TButtonEvent onClick) {
    TSpriteBitmap* n = ui::CutPicture(at, normal.Left, normal.Top, normal.Right, normal.Bottom);
    TSpriteBitmap* h = ui::CutPicture(at, hover.Left, hover.Top, hover.Right, hover.Bottom);
    auto* button = new Tarn_Button(h, n, x, y, std::move(onClick));
    // The button deletes both cuts in its destructor.
    button->AdoptBitmap(n);
    button->AdoptBitmap(h);
    return button;
}

Tarn_Button* MakeOkButton(double x, double y, TButtonEvent onClick) {
    return MakeCutButton(assets::kButtons, {0, 116, 91, 145}, {91, 116, 182, 145}, x, y, std::move(onClick));
}

Tarn_Button* MakeCancelButton(double x, double y, TButtonEvent onClick) {
    return MakeCutButton(assets::kButtons, {0, 29, 91, 58}, {91, 29, 182, 58}, x, y, std::move(onClick));
}
