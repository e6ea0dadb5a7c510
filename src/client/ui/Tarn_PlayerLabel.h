#pragma once
// A standing character figure: the character screen's slots and the creation window's preview.

#include "client/graphics/CharacterPicture.h"
#include "client/ui/Tarn_Control.h"

/// Type TARN_LABEL. Draws the appearance it points to (standing, facing the viewer) with its tile
/// point at the label's position; draws nothing while the pointer is null. The picture is composed
/// again whenever the appearance differs from the one last drawn.
class Tarn_PlayerLabel : public Tarn_Control {
public:
    /// The figure's frame kind and facing.
    static constexpr int kFrame = 0, kDirection = 3;
    /// The composed picture's size and where the tile point lies in it.
    static constexpr int kPictureWidth = 128, kPictureHeight = 128, kPointX = 32, kPointY = 90;

    Tarn_PlayerLabel(double x, double y, const TCharacterAppearance* appearance);
    ~Tarn_PlayerLabel() override;

    void Draw() override;

    const TCharacterAppearance* Appearance;

private:
    void Compose();

    TCharacterAppearance Drawn;
    TSpriteBitmap* Picture = nullptr;
};
