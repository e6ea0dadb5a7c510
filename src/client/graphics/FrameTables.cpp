/*
 * Turns registry pictures into game cells. Build indexes each registry group by picture index.
 * Check reruns Build, emptying every cache, whenever the registry's Generation has moved on,
 * because the cached pointers refer to the old pictures. Cut makes each crop or mirrored crop once
 * and keeps it in Derived under a packed key, failures included. The per-purpose lookups check
 * their ranges, work out a cell position from the asset layout and fill their own small table
 * through a builder lambda. A missing or undersized picture is logged once per group and index and
 * is drawn as nothing.
 */
#include "client/graphics/FrameTables.h"

#include "client/graphics/DerivedPictures.h"
#include "client/graphics/Graphics.h"
#include "client/runtime/Log.h"
#include "library/TSprite.h"

namespace A = assets;

FrameTables WorldSprites;

namespace {

constexpr int kIndexLimit = 1 << 12;

/// One key per derived picture: group 5 bits, index 12, x and y 12 each, width and height 10
/// each, mirrored 1 (a whole picture has width and height 0).
uint64_t Key(int group, int index, int x, int y, int w, int h, bool mirrored) {
    // Group starts at bit 57, index at 45, x at 33, y at 21, width at 11, height at 1, and
    // mirrored is bit 0. Cut keeps index, x and y below 4096 and the sizes below 1024, so the
    // fields do not overlap.
    return static_cast<uint64_t>(group) << 57 | static_cast<uint64_t>(index) << 45 | static_cast<uint64_t>(x) << 33 |
           static_cast<uint64_t>(y) << 21 | static_cast<uint64_t>(w) << 11 | static_cast<uint64_t>(h) << 1 |
           (mirrored ? 1u : 0u);
}

// Directions 3 and 4 are mirror images of 1 and 2. View picks the same sheet column for 1 and 3,
// and for 2 and 4; Mirrored flips the second of each pair.
bool Mirrored(int direction) { return direction >= 3; }
int View(int direction) { return (direction == 2 || direction == 4) ? 1 : 0; }

}  // namespace

void FrameTables::Build() {
    // Every cache is emptied first, because its pointers belong to the previous registry load.
    Derived.clear();
    IdleFrames.clear();
    Bodies.Clear();
    NpcFrames.Clear();
    EffectFrames.Clear();
    EmoteCells.Clear();
    HealthBars.Clear();
    Digits.Clear();
    Reported.clear();
    for (auto& list : ByIndex) list.clear();
    for (int g = 1; g <= SpriteRegistry::kGroupCount; ++g) {
        std::vector<TSpriteBitmap*>& list = ByIndex[g];
        for (auto* n = Sprites.Group(g).FirstNode(); n; n = n->Next) {
            const int index = n->Item->Index;
            // Gaps in the indices stay nullptr. When two pictures share an index, the first one in
            // the group's list wins.
            if (index >= static_cast<int>(list.size())) list.resize(static_cast<size_t>(index) + 1, nullptr);
            if (!list[static_cast<size_t>(index)]) list[static_cast<size_t>(index)] = n->Item;
        }
    }
    BuiltFor = Sprites.Generation;
    Built = true;
}

void FrameTables::Check() {
    if (!Built || BuiltFor != Sprites.Generation) Build();
}

void FrameTables::ReportMissing(int group, int index, const char* what) {
    // Only group and index form the key, so a picture is logged once per Build however many of its
    // cells fail.
    if (!Reported.insert(Key(group & 31, index & (kIndexLimit - 1), 0, 0, 0, 0, false)).second) return;
    Log("picture (%d, %d) %s; drawn as nothing", group, index, what);
}

TSpriteBitmap* FrameTables::Registry(int group, int index) {
    if (group < 1 || group > SpriteRegistry::kGroupCount || index < 0) return nullptr;
    const std::vector<TSpriteBitmap*>& list = ByIndex[group];
    return index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

TSpriteBitmap* FrameTables::Cut(int group, int index, int x, int y, int w, int h, bool mirrored) {
    Check();
    if (index < 0 || index >= kIndexLimit || x < 0 || y < 0 || x >= 4096 || y >= 4096 || w >= 1024 || h >= 1024)
        return nullptr;
    const uint64_t key = Key(group, index, x, y, w, h, mirrored);
    if (auto found = Derived.find(key); found != Derived.end()) return found->second.get();
    std::unique_ptr<TSpriteBitmap> made;
    if (mirrored) {
        // The mirror builds its pixels from the plain crop, which therefore stays in the table.
        if (TSpriteBitmap* plain = Cut(group, index, x, y, w, h, false)) made.reset(Mirror(plain));
    } else if (TSpriteBitmap* source = Registry(group, index); !source) {
        ReportMissing(group, index, "is missing");
    } else if (w <= 0 || h <= 0 || x + w > source->Width || y + h > source->Height) {
        ReportMissing(group, index, "is smaller than its cells");
    } else {
        made.reset(Crop(source, x, y, x + w, y + h));
    }
    // A failure is stored as nullptr too, so later requests return at once without logging again.
    TSpriteBitmap* result = made.get();
    Derived.emplace(key, std::move(made));
    return result;
}

TSpriteBitmap* FrameTables::MirrorOf(int group, int index) {
    Check();
    TSpriteBitmap* source = Registry(group, index);
    if (!source) return nullptr;
    // The whole picture goes through Cut, so its mirror and the full-size plain crop it is built
    // from are cached together.
    return Cut(group, index, 0, 0, source->Width, source->Height, true);
}

TSpriteBitmap* FrameTables::Body(int gender, int skin, int view) {
    if (gender < 0 || gender > 1 || skin < 0 || skin >= A::kSkinRows || view < 0 || view >= 44) return nullptr;
    Check();
    // The slot is (gender * kSkinRows + skin) * 44 + view. For example, view 27 gives frame (27 %
    // 22) / 2 = 2 and direction 3 + 1 = 4. It is read from column (gender * 2 + 1) * Kinds + 2 -
    // FirstKind of the skin's row, and mirrored.
    return Bodies.Get(static_cast<size_t>((gender * A::kSkinRows + skin) * 44 + view), [&] {
        const int frame = (view % 22) / 2, direction = view >= 22 ? 3 + view % 2 : 1 + view % 2;
        const A::BodySheet& sheet = A::BodySheetFor(frame);
        const int column = (gender * 2 + View(direction)) * sheet.Kinds + (frame - sheet.FirstKind);
        return Cut(A::kGroupBodies, sheet.Index, column * sheet.CellWidth, skin * sheet.CellHeight, sheet.CellWidth,
                   sheet.CellHeight, Mirrored(direction));
    });
}

TSpriteBitmap* FrameTables::Face(int gender, int skin, int face, bool mirrored) {
    if (gender < 0 || gender > 1 || skin < 0 || skin >= A::kSkinRows || face < 0 || face >= A::kFacesPerGender)
        return nullptr;
    // Faces lie side by side, all of gender 0 before gender 1, with one row per skin. Check is
    // reached through Cut.
    return Cut(A::kFaces.Group, A::kFaces.Index, (gender * A::kFacesPerGender + face) * A::kFaceWidth,
               skin * A::kFaceHeight, A::kFaceWidth, A::kFaceHeight, mirrored);
}

TSpriteBitmap* FrameTables::Hair(int gender, int index) {
    Check();
    TSpriteBitmap* hair = Registry(A::HairGroup(gender), index);
    if (!hair) ReportMissing(A::HairGroup(gender), index, "is missing");
    return hair;
}

TSpriteBitmap* FrameTables::Worn(A::WornKind kind, int gender, int picture, int frame, int direction) {
    if (picture < 0 || frame < 0 || frame > 10 || direction < 1 || direction > 4) return nullptr;
    Check();
    const int group = A::WornGroup(kind, gender), index = A::WornIndex(picture, frame, direction);
    // The picture's presence is checked first, so a missing worn picture is reported under its own
    // index, including for mirrored directions.
    if (!Registry(group, index)) {
        ReportMissing(group, index, "is missing");
        return nullptr;
    }
    return Mirrored(direction) ? MirrorOf(group, index) : Registry(group, index);
}

TSpriteBitmap* FrameTables::NpcFrame(int set, int frame, int direction) {
    if (set < 0 || set >= A::kNpcSetCount || frame < 0 || frame >= A::kNpcFrames || direction < 1 || direction > 4)
        return nullptr;
    Check();
    // The slot is (set * kNpcFrames + frame) * 4 + direction - 1. The strip for the direction's
    // view is split into kNpcFrames cells of equal width; columns left over from the integer
    // division are never cut.
    return NpcFrames.Get(static_cast<size_t>((set * A::kNpcFrames + frame) * 4 + direction - 1),
                         [&]() -> TSpriteBitmap* {
                             const A::PictureAddress strip = A::NpcStrip(set, View(direction));
                             TSpriteBitmap* source = Registry(strip.Group, strip.Index);
                             if (!source) {
                                 ReportMissing(strip.Group, strip.Index, "is missing");
                                 return nullptr;
                             }
                             const int w = source->Width / A::kNpcFrames;
                             return Cut(strip.Group, strip.Index, frame * w, 0, w, source->Height, Mirrored(direction));
                         });
}

bool FrameTables::NpcHasIdleFrame(int set) {
    Check();
    if (auto found = IdleFrames.find(set); found != IdleFrames.end()) return found->second;
    bool idle = false;
    // Frame 1 facing 1 counts as idle when any pixel reads non-zero. The answer is kept per set
    // until the next Build, including false when the frame is missing or cannot be read.
    if (TSpriteBitmap* frame = NpcFrame(set, 1, 1)) {
        TSprite reader;
        reader.SetBitmap(frame, false);
        if (reader.Register()) {
            for (int y = 0; y < frame->Height && !idle; ++y)
                for (int x = 0; x < frame->Width && !idle; ++x) idle = reader.GetPixel(x, y) != 0;
            reader.Unregister();
        }
    }
    IdleFrames.emplace(set, idle);
    return idle;
}

TSpriteBitmap* FrameTables::ItemPicture(int number) {
    Check();
    // Numbers of 0 or below return nullptr without a log entry.
    if (number <= 0) return nullptr;
    TSpriteBitmap* picture = Registry(A::kGroupItems, number);
    if (!picture) ReportMissing(A::kGroupItems, number, "is missing");
    return picture;
}

int FrameTables::SpellEffectFrames(int effect) {
    if (effect < 1 || effect > A::kSpellEffectCount) return 0;
    Check();
    // Effect n is stored at index n + 1. The count is 0 when the strip is missing, when there is
    // no frame count, or when the strip is narrower than its frame count.
    TSpriteBitmap* strip = Registry(A::kGroupSpellEffects, effect + 1);
    const int frames = A::SpellEffect(effect).Frames;
    return strip && frames > 0 && strip->Width / frames > 0 ? frames : 0;
}

TSpriteBitmap* FrameTables::SpellEffectFrame(int effect, int frame) {
    const int frames = SpellEffectFrames(effect);
    if (frames == 0) {
        if (effect >= 1 && effect <= A::kSpellEffectCount)
            ReportMissing(A::kGroupSpellEffects, effect + 1, "is missing");
        return nullptr;
    }
    // Each effect has 16 slots in EffectFrames, so frames from 16 on are refused. A non-zero count
    // means the strip the builder looks up exists.
    if (frame < 0 || frame >= frames || frame >= 16) return nullptr;
    return EffectFrames.Get(static_cast<size_t>((effect - 1) * 16 + frame), [&] {
        TSpriteBitmap* strip = Registry(A::kGroupSpellEffects, effect + 1);
        const int w = strip->Width / frames;
        return Cut(A::kGroupSpellEffects, effect + 1, frame * w, 0, w, strip->Height, false);
    });
}

TSpriteBitmap* FrameTables::EmoteCell(int cell) {
    if (cell < 0 || cell >= 4 * A::kEmoteCount) return nullptr;
    Check();
    return EmoteCells.Get(static_cast<size_t>(cell), [&] {
        const int s = A::kEmoteCell;
        // Emote cells run four to a row: cell 6 is column 2 of row 1, cut at (2s, s).
        return Cut(A::kEmotes.Group, A::kEmotes.Index, (cell % 4) * s, (cell / 4) * s, s, s, false);
    });
}

TSpriteBitmap* FrameTables::SelectionMarker() {
    Check();
    TSpriteBitmap* marker = Registry(A::kSelectionMarker.Group, A::kSelectionMarker.Index);
    if (!marker) ReportMissing(A::kSelectionMarker.Group, A::kSelectionMarker.Index, "is missing");
    return marker;
}

TSpriteBitmap* FrameTables::HealthBar(int level) {
    if (level < 0 || level >= A::kHealthLevels) return nullptr;
    Check();
    return HealthBars.Get(static_cast<size_t>(level), [&] {
        // Health levels are stacked vertically, one bar height apart.
        return Cut(A::kHealthBars.Group, A::kHealthBars.Index, 0, level * A::kHealthBarHeight, A::kHealthBarWidth,
                   A::kHealthBarHeight, false);
    });
}

TSpriteBitmap* FrameTables::DamageDigit(int row, int digit) {
    if (row < 0 || row > 1 || digit < 0 || digit > 9) return nullptr;
    Check();
    return Digits.Get(static_cast<size_t>(row * 10 + digit), [&] {
        // Digits run in two rows of ten, so the slot is row * 10 + digit.
        return Cut(A::kDamageDigits.Group, A::kDamageDigits.Index, digit * A::kDigitWidth, row * A::kDigitHeight,
                   A::kDigitWidth, A::kDigitHeight, false);
    });
}

TSpriteBitmap* FrameTables::BubbleSource() {
    Check();
    TSpriteBitmap* source = Registry(A::kSpeechBubble.Group, A::kSpeechBubble.Index);
    if (!source) ReportMissing(A::kSpeechBubble.Group, A::kSpeechBubble.Index, "is missing");
    return source;
}
