/*
 * Draws a standing character figure for the appearance it points to. Draw compares that appearance
 * with Drawn, its copy of the one last drawn, and on a difference, or before any picture exists,
 * Compose builds a new generated picture for the sprite.
 */
#include "client/ui/Tarn_PlayerLabel.h"

#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

Tarn_PlayerLabel::Tarn_PlayerLabel(double x, double y, const TCharacterAppearance* appearance)
    : Appearance(appearance) {
    Type = TARN_LABEL;
    Sprite->X = x - kPointX;
    Sprite->Y = y - kPointY;
}

Tarn_PlayerLabel::~Tarn_PlayerLabel() {
    Sprite->SetBitmap(nullptr, false);
    delete Picture;
}

void Tarn_PlayerLabel::Compose() {
    Sprite->SetBitmap(nullptr, false);
    delete Picture;
    // The painter captures a copy of the appearance rather than a reference into the label.
    const TCharacterAppearance look = Drawn;
    Picture = ui::MakePicture(kPictureWidth, kPictureHeight, [look](ui::TPictureCanvas& canvas) {
        ComposeCharacter([&canvas](int x, int y, uint32_t c) { canvas.Set(x, y, c); }, look, kFrame, kDirection,
                         kPointX, kPointY);
    });
    Sprite->SetBitmap(Picture, false);
}

void Tarn_PlayerLabel::Draw() {
    if (!Visible || !IsShown() || !Appearance) return;
    if (!Picture || !(Drawn == *Appearance)) {
        Drawn = *Appearance;
        Compose();
    }
    Sprite->Draw(Sprite->X, Sprite->Y);
}
