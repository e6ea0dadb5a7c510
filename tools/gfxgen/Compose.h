#pragma once
// Stacks the pictures of a player character the way the game screen does (body, face, hair, worn
// items, the hat's hair window), for the contact sheet of composed figures and for the tests that
// check the generated layers line up.

#include <functional>

#include "Image.h"

namespace gfxgen {

/// A character's look: worn appearances are 255 when the slot is empty; Face -1 for none.
struct CharacterLook {
    int Gender = 0, Skin = 0, HairColour = 0, HairStyle = 0;
    int Armour = 255, Boots = 255, Hat = 255, Weapon = 255, Shield = 255;
    int Face = -1;
};

/// A picture of the resource files by address, or nullptr when there is none.
using PictureLookup = std::function<const Image*(int group, int index)>;

/// Draws the character with frame kind `frame` (0..10) facing `direction` (1..4) whose tile has
/// the screen point (a, b): the body's bottom centre lands on (a + 32, b + 21).
void ComposeCharacter(Image& target, const PictureLookup& pictures, const CharacterLook& look, int frame, int direction, int a, int b);

/// The body picture alone (cut from its sheet, mirrored for directions 3 and 4).
Image BodyPicture(const PictureLookup& pictures, int gender, int skin, int frame, int direction);

}  // namespace gfxgen
