#pragma once
// A push button: a normal and a hover picture, a click callback, and an optional per-pass
// callback (blinking buttons). A non-zero Tag4 latches the hover look.

#include <functional>

#include "assets/AssetAddresses.h"
#include "client/ui/Tarn_Control.h"

class Tarn_Button;
using TButtonEvent = std::function<void(Tarn_Button* Caller)>;

class Tarn_Button : public Tarn_Control {
public:
    /// The pictures are borrowed; hand cut ones over with AdoptBitmap.
    Tarn_Button(TSpriteBitmap* hoverBitmap, TSpriteBitmap* normalBitmap, double x, double y, TButtonEvent onClick);

    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override;
    void Update() override;

    bool ShowsHover() const;

    TSpriteBitmap* HoverBitmap;
    TSpriteBitmap* NormalBitmap;
    int ClickX = -1;
    int ClickY = -1;
    TButtonEvent OnClick;
    TButtonEvent OnUpdate;

private:
    void ShowBitmap(TSpriteBitmap* bitmap);
};

/// A rectangle of a picture: columns [Left, Right), rows [Top, Bottom).
struct TCutRect {
    int Left, Top, Right, Bottom;
};
/// A button whose normal and hover pictures are cut from a registry picture; the button deletes
/// the cuts.
Tarn_Button* MakeCutButton(assets::PictureAddress at, TCutRect normal, TCutRect hover, double x, double y,
                           TButtonEvent onClick);

/// The dialogs' shared button looks, cut from the button sheet.
Tarn_Button* MakeOkButton(double x, double y, TButtonEvent onClick);
Tarn_Button* MakeCancelButton(double x, double y, TButtonEvent onClick);
