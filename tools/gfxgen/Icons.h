#pragma once
// Small pictograms for buttons and icon sheets, drawn into a square at any size.

#include "Image.h"

namespace gfxgen {

enum class Icon {
    Bag,
    Book,
    Star,
    Bubble,
    Person,
    Globe,
    Group,
    Scroll,
    Heart,
    Gear,
    Cross,
    Plus,
    Minus,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Envelope,
    Trash,
    Hand,
    Sword,
    Shield,
    Coin,
    Eye,
    Flag,
    Crown,
    Skull,
    Note,
    Exclamation,
    Question,
    Dot,
    Diamond,
    Moon,
    Sun,
    Drop,
    Leaf,
    Flame,
    Bolt,
    Anvil,
    Cup
};

/// Draws the pictogram in colour c with a dark outline, filling the square (x, y, size).
void DrawIcon(Image& img, int x, int y, int size, Icon icon, Colour c);

}  // namespace gfxgen
