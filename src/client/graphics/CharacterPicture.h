#pragma once
// The character renderer: a player character composed from its body, face, hair and worn
// pictures (the frame tables), layer by layer, exactly as the asset generator composes its
// reference figures. The login screens' figures and the game screen draw through these functions.

#include <cstdint>
#include <functional>
#include <vector>

/// What a character looks like, in picture terms: worn items as appearance numbers (an item's
/// WornGraphic), 255 for an empty slot.
struct TCharacterAppearance {
    static constexpr int kNothing = 255;

    int Gender = 0;  ///< 1 = female
    int Skin = 0;
    int HairColour = 0;
    int HairStyle = 0;
    int Armour = kNothing, Boots = kNothing, Hat = kNothing, Weapon = kNothing, Shield = kNothing;
    int Face = -1;  ///< -1 draws no face
    bool operator==(const TCharacterAppearance&) const = default;
};

/// A rectangle on the screen; empty when its width is 0.
struct TFigureRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Empty() const { return Width <= 0; }
    bool operator==(const TFigureRect&) const = default;
};

/// Receives one opaque pixel of the composed figure.
using TPixelSink = std::function<void(int x, int y, uint32_t colour)>;

/// Composes the character in frame kind `frame` (0..10) facing `direction` (1..4) for the tile
/// whose screen point is (a, b): the body's bottom centre lands on (a + 32, b + 21). Returns the
/// body picture's rectangle. A missing picture leaves its layer out; without a body nothing is
/// drawn and the rectangle is empty. Values outside the pictures' ranges draw nothing for that
/// layer.
TFigureRect ComposeCharacter(const TPixelSink& put, const TCharacterAppearance& look, int frame, int direction, int a,
                             int b);

/// A composed character as one picture: pixels bottom-up BGR, key colour where no layer drew.
/// Left and Top place it relative to the tile's screen point; Body is the body's rectangle
/// relative to the same point.
struct TComposedFigure {
    static constexpr uint32_t kKeyColour = 0xFF00FF;  ///< magenta; a layer pixel of this value is
                                                      ///< kept one step off it
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TFigureRect Body;
    std::vector<uint8_t> Pixels;
};
TComposedFigure ComposeFigure(const TCharacterAppearance& look, int frame, int direction);
