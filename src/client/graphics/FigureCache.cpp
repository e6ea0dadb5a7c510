#include "client/graphics/FigureCache.h"

#include <cstring>

#include "client/graphics/Graphics.h"

FigureCache Figures;

namespace {

/// Every field of a look, the frame and the facing in one word: gender 1 bit, skin 3, hair
/// colour 4, hair style 5, the five worn pictures 8 each, face + 1 4, frame 4, facing 3.
uint64_t Key(const TCharacterAppearance& a, int frame, int direction) {
    uint64_t k = static_cast<uint64_t>(a.Gender & 1);
    auto add = [&k](int value, int bits) { k = k << bits | (static_cast<uint64_t>(value) & ((1u << bits) - 1)); };
    add(a.Skin, 3);
    add(a.HairColour, 4);
    add(a.HairStyle, 5);
    for (int worn : {a.Armour, a.Boots, a.Hat, a.Weapon, a.Shield}) add(worn, 8);
    add(a.Face + 1, 4);
    add(frame, 4);
    add(direction, 3);
    return k;
}

/// The composed pixels stay with the generator's data for the figure's lifetime; the picture lends
/// them rather than holding a second copy.
void LendFigurePixels(TSpriteBitmap* b, void* d) { b->LendPixels(static_cast<std::vector<uint8_t>*>(d)->data()); }

bool InRange(const TCharacterAppearance& a, int frame, int direction) {
    return a.Skin >= 0 && a.Skin < 8 && a.HairColour >= 0 && a.HairColour < 16 && a.HairStyle >= 0 &&
           a.HairStyle < 32 && a.Face >= -1 && a.Face < 15 && frame >= 0 && frame <= 10 && direction >= 1 &&
           direction <= 4;
}

}  // namespace

const TFigure& FigureCache::Get(const TCharacterAppearance& look, int frame, int direction) {
    static const TFigure kNone;
    if (!InRange(look, frame, direction)) return kNone;
    if (Generation != Sprites.Generation) {
        Clear();
        Generation = Sprites.Generation;
    }
    const uint64_t key = Key(look, frame, direction);
    if (auto found = Entries.find(key); found != Entries.end()) {
        found->second.LastUse = ++Uses;
        return found->second.Figure;
    }
    if (Entries.size() >= kCapacity) {
        auto oldest = Entries.begin();
        for (auto e = Entries.begin(); e != Entries.end(); ++e)
            if (e->second.LastUse < oldest->second.LastUse) oldest = e;
        Entries.erase(oldest);
    }
    TComposedFigure composed = ComposeFigure(look, frame, direction);
    ++Composed;
    TEntry& entry = Entries[key];
    entry.LastUse = ++Uses;
    TFigure& figure = entry.Figure;
    figure.Left = composed.Left;
    figure.Top = composed.Top;
    figure.Body = composed.Body;
    if (composed.Width > 0) {
        auto* pixels = new std::vector<uint8_t>(std::move(composed.Pixels));
        figure.Picture.reset(TSpriteBitmap::MakeGenerated(
            static_cast<int16_t>(composed.Width), static_cast<int16_t>(composed.Height), TComposedFigure::kKeyColour,
            LendFigurePixels, pixels, [](void* d) { delete static_cast<std::vector<uint8_t>*>(d); }));
        // Loaded now and kept: figures are not in the registry's unload sweep.
        figure.Picture->Lock();
        figure.Picture->Unlock();
    }
    return figure;
}

void FigureCache::Clear() { Entries.clear(); }
