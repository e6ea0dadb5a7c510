#pragma once
// The character renderer: a player character composed from its body, face, hair and worn
// pictures, layer by layer, exactly as the asset generator composes its reference figures. The
// login screens' figures and the game screen draw through this one function.

#include <cstdint>
#include <functional>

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

/// Receives one opaque pixel of the composed figure.
using TPixelSink = std::function<void(int x, int y, uint32_t colour)>;

/// Composes the character in frame kind `frame` (0..10) facing `direction` (1..4) for the tile
/// whose screen point is (a, b): the body's bottom centre lands on (a + 32, b + 21). Pictures
/// come from the registry; a missing picture leaves its layer out. Values outside the pictures'
/// ranges draw nothing for that layer.
void ComposeCharacter(const TPixelSink& put, const TCharacterAppearance& look, int frame, int direction, int a, int b);
