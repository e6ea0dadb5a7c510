#pragma once
// Composed player characters, kept: one picture per look, frame kind, facing and face, so a frame
// in which nobody changes composes nothing. The cache holds a bounded number of figures and
// drops the least recently used one when full.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "client/graphics/CharacterPicture.h"
#include "library/TSpriteBitmap.h"

struct TFigure {
    std::unique_ptr<TSpriteBitmap> Picture;  ///< none when the character has no body picture
    /// Where the picture and the body lie relative to the tile's screen point.
    int Left = 0, Top = 0;
    TFigureRect Body;
};

class FigureCache {
public:
    /// About 60 dressed characters in view, each in its standing, walking and attacking frames.
    static constexpr size_t kCapacity = 512;

    /// The figure of a look in frame kind 0..10 facing 1..4, composed when not kept yet.
    const TFigure& Get(const TCharacterAppearance& look, int frame, int direction);
    void Clear();
    size_t Size() const { return Entries.size(); }
    /// How many figures were composed so far.
    uint64_t Composed = 0;

private:
    struct TEntry {
        TFigure Figure;
        uint64_t LastUse = 0;  ///< the use count at its last hit
    };
    /// A hit only stamps its entry (no reordering): the frame asks for every character's figure,
    /// and the oldest stamp is searched for only when a new figure must make room.
    std::unordered_map<uint64_t, TEntry> Entries;
    uint64_t Uses = 0;
    uint32_t Generation = 0;
};

extern FigureCache Figures;
