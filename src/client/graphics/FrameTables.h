#pragma once
// The world's frame tables: the pictures of characters, creatures, items, spell effects, emotes
// and the world's small interface pieces, cut from the registry's sheets and mirrored for the two
// facing directions drawn mirrored. Every entry is made on first use (a generated crop or mirror
// that keeps its pixels once built), so the tables cost nothing for pictures never shown. A
// missing picture, or a sheet too small for its cells, gives no entry and one line on stderr.
//
// The tables point into the registry: when the registry is rebuilt (a new pair of files), they
// forget every entry and start again.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/AssetAddresses.h"
#include "library/TSpriteBitmap.h"

class FrameTables {
public:
    /// Forgets every entry and indexes the registry's groups anew (the main loop's preparation).
    void Build();

    /// Body view v (0..43: 2 × frame kind + 0, 1, 22, 23 for directions 1..4) of a gender (0, 1)
    /// and skin (0..6).
    TSpriteBitmap* Body(int gender, int skin, int view);
    /// The face (0..10) of a gender and skin, as seen facing direction 1, or mirrored (3).
    TSpriteBitmap* Face(int gender, int skin, int face, bool mirrored);
    /// Hair picture `index` of a gender's hair group (back hair at index + kBackHairOffset).
    TSpriteBitmap* Hair(int gender, int index);
    /// A worn picture in frame kind `frame`, facing direction 1..4.
    TSpriteBitmap* Worn(assets::WornKind kind, int gender, int picture, int frame, int direction);
    /// Frame 0..7 of NPC set 0..178 facing direction 1..4.
    TSpriteBitmap* NpcFrame(int set, int frame, int direction);
    /// Whether the set's second standing frame has any pixel that is not black; false for a
    /// missing set. Computed on the set's first use.
    bool NpcHasIdleFrame(int set);
    /// Picture `number` of the item group (an item's IconGraphic or InventoryGraphic).
    TSpriteBitmap* ItemPicture(int number);
    /// Frame `frame` of spell effect 1..58, and the effect's frame count (0 when missing).
    TSpriteBitmap* SpellEffectFrame(int effect, int frame);
    int SpellEffectFrames(int effect);
    /// Emote cell 0..59 (4 × emote + frame).
    TSpriteBitmap* EmoteCell(int cell);
    TSpriteBitmap* SelectionMarker();
    /// The health bar of level 0..15.
    TSpriteBitmap* HealthBar(int level);
    /// Damage digit 0..9 in row 0 (damage) or 1 (healing).
    TSpriteBitmap* DamageDigit(int row, int digit);
    /// The speech bubble's nine-slice source.
    TSpriteBitmap* BubbleSource();

private:
    /// The entries the renderer asks for on every frame, kept by number so a lookup is one
    /// index (the keyed table behind them is for everything else).
    template <size_t N>
    struct TMemo {
        std::array<TSpriteBitmap*, N> Pictures{};
        std::array<bool, N> Known{};
        template <typename Make>
        TSpriteBitmap* Get(size_t i, Make make) {
            if (!Known[i]) {
                Pictures[i] = make();
                Known[i] = true;
            }
            return Pictures[i];
        }
        void Clear() { Known.fill(false); }
    };

    /// Rebuilds when the registry changed since the last build.
    void Check();
    TSpriteBitmap* Registry(int group, int index);
    /// A cached crop of the registry picture, mirrored when asked; none (reported once) when the
    /// picture is missing or smaller than the rectangle.
    TSpriteBitmap* Cut(int group, int index, int x, int y, int w, int h, bool mirrored);
    TSpriteBitmap* MirrorOf(int group, int index);
    void ReportMissing(int group, int index, const char* what);

    uint32_t BuiltFor = 0;
    bool Built = false;
    /// Per group, the first registry picture of each index (registry order, so gfx2 wins).
    std::vector<TSpriteBitmap*> ByIndex[27];
    std::unordered_map<uint64_t, std::unique_ptr<TSpriteBitmap>> Derived;
    std::unordered_map<int, bool> IdleFrames;
    TMemo<2 * assets::kSkinRows * 44> Bodies;
    TMemo<assets::kNpcSetCount * assets::kNpcFrames * 4> NpcFrames;
    TMemo<assets::kSpellEffectCount * 16> EffectFrames;
    TMemo<4 * assets::kEmoteCount> EmoteCells;
    TMemo<assets::kHealthLevels> HealthBars;
    TMemo<20> Digits;
    std::unordered_set<uint64_t> Reported;
};

/// The tables the client draws its world from.
extern FrameTables WorldSprites;
