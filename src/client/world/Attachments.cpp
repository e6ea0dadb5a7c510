/*
 * Builds and draws the short-lived pictures that world objects carry. A speech bubble breaks its
 * text into lines by glyph widths, then sizes a background that is generated by nine-slice
 * stretching of one source picture. Damage numbers are drawn digit by digit from a two-row digit
 * table. Spell effects and emotes turn their Age, which the caller advances, into a frame or cell
 * and place it against the object's sprite rectangle.
 */
#include "client/world/Attachments.h"

#include <algorithm>
#include <cstring>

#include "assets/AssetAddresses.h"
#include "client/graphics/FrameTables.h"
#include "client/graphics/Graphics.h"
#include "client/world/WorldCanvas.h"
#include "library/TSprite.h"

namespace A = assets;

// ---- Speech bubble -------------------------------------------------------------------------

namespace {

// Advance of one character in the bubble font. A character with no glyph counts as 0 pixels, so it
// can never force a line break.
int CharWidth(unsigned char c) {
    TSpriteBitmap* glyph = Fonts.Glyph(Tarn_SpeechBubble::kFont, c);
    return glyph ? glyph->Width : 0;
}

struct TBubbleSize {
    int Width, Height;
};

/// Fills a w × h picture from the nine-slice source: corners as they are, edges and middle
/// stretched (nearest pixel). Pixels outside the source's shape stay its key colour.
void MakeBubbleBackground(TSpriteBitmap* b, void*) {
    // The whole picture is filled with the key colour first, so if there is no source or it cannot
    // be read, the background stays fully transparent.
    TSpriteBitmap* source = WorldSprites.BubbleSource();
    b->AllocatePixels();
    for (uint32_t i = 0; i < b->UnpackedSize; i += 3) StoreColour(b->Pixels + i, b->KeyColour);
    if (!source) return;
    TSprite reader;
    reader.SetBitmap(source, false);
    // GetPixel reads through a registered sprite, which is unregistered again once the copy is
    // done.
    if (!reader.Register()) return;
    const int s = source->Width, t = source->Height;
    constexpr int c = A::kBubbleCorner;
    // Which source column (row) a target column (row) takes: corners keep their pixels, the
    // middle band spreads evenly.
    auto map = [](int v, int size, int sourceSize) {
        // Say c is 4, the target is 20 wide and the source 12: v = 2 gives 2, v = 18 gives 12 - 2
        // = 10, and v = 10 gives 4 + 6 * 4 / 12 = 6.
        if (v < c) return v;
        if (v >= size - c) return sourceSize - (size - v);
        // The max(1, ...) keeps the division defined when the target or source is no wider than
        // its two corners.
        const int middle = std::max(1, sourceSize - 2 * c), span = std::max(1, size - 2 * c);
        return c + (v - c) * middle / span;
    };
    // Rows are stored bottom-up at 3 bytes a pixel, so target row y lands at row Height - 1 - y of
    // the buffer.
    for (int y = 0; y < b->Height; ++y)
        for (int x = 0; x < b->Width; ++x)
            StoreColour(b->Pixels + static_cast<size_t>(b->Height - 1 - y) * b->Width * 3 + x * 3,
                        reader.GetPixel(map(x, b->Width, s), map(y, b->Height, t)));
    reader.Unregister();
}

}  // namespace

// Greedy breaking that keeps each line's first character even if it overflows, so each pass takes
// at least one character and empty text gives no lines. With 10-pixel characters, "aaaaaaaaaa
// bbbbbb" overflows at the 15th character (150 > 145), breaks at the space seen at index 10, and
// gives "aaaaaaaaaa" and "bbbbbb". The space itself is dropped.
std::vector<std::string> Tarn_SpeechBubble::BreakLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        int width = 0;
        size_t end = start, next = text.size();
        size_t lastSpace = std::string::npos;
        bool broke = false;
        for (size_t j = start; j < text.size(); ++j) {
            // The character that overflows counts as seen: a space there ends the line at it.
            if (text[j] == ' ' && j > start) lastSpace = j;
            const int w = width + CharWidth(static_cast<unsigned char>(text[j]));
            if (w > kMaxLineWidth && j > start) {
                if (lastSpace != std::string::npos) {
                    end = lastSpace;
                    next = lastSpace + 1;
                } else {
                    // With no space to break at, the line ends just before the overflowing
                    // character, which then starts the next line.
                    end = next = j;
                }
                broke = true;
                break;
            }
            width = w;
        }
        // Nothing overflowed, so the rest of the text is the last line.
        if (!broke) end = next = text.size();
        lines.push_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

Tarn_SpeechBubble::Tarn_SpeechBubble(const std::string& text, uint32_t colour) : Lines(BreakLines(text)) {
    int widest = 0;
    for (const std::string& line : Lines) widest = std::max(widest, Fonts.TextWidth(kFont, line));
    const int lineHeight = Fonts.TextHeight(kFont, "A");
    const int extra = Lines.size() > 1 ? 2 : 0;
    Width = widest + 13 + extra;
    Height = lineHeight * static_cast<int>(Lines.size()) + 8 + extra;
    // The key colour is taken from the source, so the generated picture's untouched pixels use the
    // same transparent colour as the copied ones.
    const uint32_t key = WorldSprites.BubbleSource() ? WorldSprites.BubbleSource()->KeyColour : kColourPureGreen;
    Background.reset(TSpriteBitmap::MakeGenerated(static_cast<int16_t>(Width), static_cast<int16_t>(Height), key,
                                                  MakeBubbleBackground, nullptr));
    Text = WorldCanvas::TextPicture(kFont, Lines, colour);
}

Tarn_SpeechBubble::~Tarn_SpeechBubble() = default;

int32_t Tarn_SpeechBubble::Lifetime() const {
    const int lines = static_cast<int>(Lines.size());
    // One line lives 150 passes, and each line beyond adds 20: 3 lines give 210. Eight or more
    // lines are capped at 150 + 160 = 310.
    return lines <= 1 ? kOneLineLife : kOneLineLife + std::min(20 * lines, 160);
}

void Tarn_SpeechBubble::Draw(int x, int y) {
    WorldCanvas::Draw(Background.get(), x, y, kTranslucency);
    // The 1-pixel shift for several lines puts the text in the middle of the 2 extra pixels the
    // constructor added.
    const int extra = Lines.size() > 1 ? 1 : 0;
    WorldCanvas::Draw(Text.get(), x + 7 + extra, y + 4 + extra);
}

// ---- Damage numbers
// ------------------------------------------------------------------------------

int Tarn_DamageNumber::Width() const {
    // "12" paired with "5" takes 2 + 1 + 1 = 4 digit widths, counting the gap between them.
    const size_t digits = First.size() + (Second.empty() ? 0 : Second.size() + 1);
    return static_cast<int>(digits) * A::kDigitWidth;
}

void Tarn_DamageNumber::Draw(int centreX, int bottom) {
    int x = centreX - Width() / 2;
    const int y = bottom - A::kDigitHeight;
    const int row = Healing ? 1 : 0;
    for (const std::string* part : {&First, &Second}) {
        for (char c : *part) {
            // A character that is not a digit draws nothing but still takes its width. Row 1 of
            // the digit table is used for healing amounts.
            if (c >= '0' && c <= '9') WorldCanvas::Draw(WorldSprites.DamageDigit(row, c - '0'), x, y);
            x += A::kDigitWidth;
        }
        x += A::kDigitWidth;  // the gap between a pair
    }
}

// ---- Spell effect
// --------------------------------------------------------------------------------

Tarn_SpellAnimation::Tarn_SpellAnimation(int effect, bool reverse) : Effect(effect), Reverse(reverse) {
    // Frames and updates per frame are held at a minimum of 1, so CurrentFrame never divides by 0.
    // For example, 6 frames of 3 updates give a Duration of 18.
    const A::SpellEffectInfo info = A::SpellEffect(effect);
    Frames = std::max(1, info.Frames);
    UpdatesPerFrame = std::max(1, info.UpdatesPerFrame);
    Duration = Frames * UpdatesPerFrame;
}

int Tarn_SpellAnimation::CurrentFrame() const {
    // Age 7 with 3 updates per frame is frame 2, or frame 3 of 6 when reversed. Past Duration the
    // last frame stays.
    const int frame = std::min(Age / UpdatesPerFrame, Frames - 1);
    return Reverse ? Frames - 1 - frame : frame;
}

int Tarn_SpellAnimation::Sound(int effect) {
    switch (effect) {
        case 1:
        case 2:
        case 19:
        case 20:
        case 23: return 31;
        case 3: return 37;
        case 5: return 32;
        case 7: return 35;
        case 8:
        case 9: return 36;
        case 10:
        case 11: return 34;
        case 12: return 42;
        case 13: return 43;
        case 15: return 50;
        case 17:
        case 18:
        case 29:
        case 36:
        case 37: return 56;
        case 21:
        case 22:
        case 32: return 55;
        case 25: return 54;
        case 27: return 58;
        case 33: return 60;
        case 34: return 62;
        case 38:
        case 39: return 63;
        // Effects not listed here play no sound.
        default: return 0;
    }
}

void Tarn_SpellAnimation::Draw(const TFigureRect& sprite, bool playerCharacter) const {
    TSpriteBitmap* frame = WorldSprites.SpellEffectFrame(Effect, CurrentFrame());
    if (!frame || sprite.Empty()) return;
    const A::SpellEffectInfo info = A::SpellEffect(Effect);
    const bool bottomAnchored =
        info.Rising || Effect == 2 || Effect == 15 || Effect == 34 || Effect == 35 || Effect == 38 || Effect == 39;
    const int x = sprite.X + sprite.Width / 2 - frame->Width / 2;
    int y;
    if (bottomAnchored) {
        // For the player character the bottom is fixed 75 pixels below the rectangle's top, not at
        // the rectangle's bottom edge.
        const int bottom = playerCharacter ? sprite.Y + 75 : sprite.Y + sprite.Height;
        y = bottom - frame->Height;
        // The offset shrinks as Age nears Duration. With a RiseSpeed of 2, a Duration of 18 and an
        // Age of 10, the frame sits 16 pixels above its end place.
        if (info.Rising) y -= info.RiseSpeed * (Duration - Age);
    } else {
        y = sprite.Y + sprite.Height / 2 - frame->Height / 2;
    }
    if (Effect == 13) y += 10;
    WorldCanvas::Draw(frame, x, y, Effect == kFaintEffect ? kFaintTranslucency : 0);
}

// ---- Emote
// -------------------------------------------------------------------------------------------

Tarn_Emoticon::Tarn_Emoticon(int emote) : Emote(emote), UpdatesPerFrame(std::max(1, A::EmoteUpdatesPerFrame(emote))) {}

void Tarn_Emoticon::Draw(const TFigureRect& sprite) const {
    TSpriteBitmap* cell = WorldSprites.EmoteCell(Cell());
    if (!cell || sprite.Empty()) return;
    // The cell is centred horizontally, with its bottom edge 10 pixels below the sprite's top.
    WorldCanvas::Draw(cell, sprite.X + sprite.Width / 2 - cell->Width / 2, sprite.Y + 10 - cell->Height, kTranslucency);
}
