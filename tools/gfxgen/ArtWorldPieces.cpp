// Group 25: pieces the game draws without an address of its own; their places are fixed in
// assets/AssetAddresses.h.

#include <cmath>

#include "Art.h"
#include "Icons.h"
#include "Noise.h"
#include "Widgets.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

using namespace palette;
namespace A = assets;

namespace {

// Unpacks a fixed address into group and index for the writer.
void Put(ResourceWriter& out, A::PictureAddress a, const Image& img) { out.Add(a.Group, a.Index, img); }

Image SelectionMarker() {
    Image img(64, 32, kKeyGreen, kKeyGreen);
    // A bright diamond outline two pixels wide, just inside the tile's edge.
    for (int y = 0; y < 32; ++y) {
        // The half width grows from 1 at y = 0 to 31 at y = 15, then shrinks back to 1 at y = 31,
        // which traces a diamond across the 64×32 tile.
        double half = y < 16 ? (y + 0.5) * 2 : (31.5 - y) * 2;
        for (int t = 0; t < 3; ++t) {
            Colour c = t == 1 ? Rgb(255, 240, 140) : Rgb(200, 150, 40);
            // Three pixels are set per side; the middle one (t = 1) is bright and the two beside
            // it darker.
            img.Set(static_cast<int>(32 - half) + t, y, c);
            img.Set(static_cast<int>(31 + half) - t, y, c);
        }
    }
    return img;
}

Image HealthBars() {
    Image img(A::kHealthBarWidth, A::kHealthBarHeight * A::kHealthLevels, kKeyGreen, kKeyGreen);
    for (int k = 0; k < A::kHealthLevels; ++k) {
        int y = k * A::kHealthBarHeight, inner = A::kHealthBarWidth - 2;
        img.FillRect(0, y, A::kHealthBarWidth, A::kHealthBarHeight, Rgb(10, 10, 10));
        img.FillRect(1, y + 1, inner, A::kHealthBarHeight - 2, Rgb(60, 20, 20));
        // Level k fills inner·k/(levels − 1), so level 0 is empty and the last level is full.
        int fill = inner * k / (A::kHealthLevels - 1);
        // Levels above 10 are green, levels 5..10 yellow, and levels 4 and below red.
        Colour c = k > 10 ? Rgb(60, 200, 60) : k > 4 ? Rgb(230, 200, 40) : Rgb(220, 50, 40);
        img.FillRect(1, y + 1, fill, A::kHealthBarHeight - 2, c);
        // A one-row highlight, half mixed with white, runs along the top of the fill.
        img.FillRect(1, y + 1, fill, 1, Mix(c, kWhite, 0.5));
    }
    return img;
}

Image DamageDigits(FontRenderer& fonts) {
    // Row 0 holds the digits 0..9 in red and row 1 in green, each centred in its cell.
    Image img(A::kDigitWidth * 10, A::kDigitHeight * 2, kOutline, kKeyGreen);
    for (int row = 0; row < 2; ++row)
        for (int d = 0; d < 10; ++d) {
            Colour c = row == 0 ? Rgb(255, 70, 50) : Rgb(90, 240, 90);
            fonts.DrawCentred(img, A::kDigitWidth * d + A::kDigitWidth / 2, A::kDigitHeight * row + A::kDigitHeight / 2, std::to_string(d), 12, c, kOutline);
        }
    // Letters stand on a dark outline; everything else is transparent.
    Image outlined(img.Width, img.Height, kKeyGreen, kKeyGreen);
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            if (Red(img.Get(x, y)) + Green(img.Get(x, y)) > 200) outlined.Set(x, y, img.Get(x, y));
    outlined.Outline(kOutline);
    return outlined;
}

Image SpeechBubble() {
    int s = A::kBubbleSource;
    Image img(s, s, kKeyGreen, kKeyGreen);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // dx and dy measure the distance beyond an inner rectangle inset 6 px from each edge,
            // which gives rounded corners of radius 5. The edge column gets dx = 5.5 and stays
            // unset; the next gets 4.5 and becomes border; the one after gets 3.5 and becomes
            // fill.
            double dx = std::max(0.0, std::abs(x - (s - 1) / 2.0) - (s / 2.0 - 6));
            double dy = std::max(0.0, std::abs(y - (s - 1) / 2.0) - (s / 2.0 - 6));
            double d = std::hypot(dx, dy);
            if (d <= 5.0) img.Set(x, y, d > 4.0 ? Rgb(40, 36, 34) : Rgb(250, 248, 240));
        }
    return img;
}

Image SpellIcons() {
    static const Icon kIcons[A::kSpellIconRows] = {Icon::Heart, Icon::Bolt, Icon::Heart, Icon::Flame, Icon::Bolt,  Icon::Drop,   Icon::Shield,
                                                   Icon::Leaf,  Icon::Moon, Icon::Skull, Icon::Sun,   Icon::Star,  Icon::Eye,    Icon::Flame,
                                                   Icon::Drop,  Icon::Leaf, Icon::Gear,  Icon::Crown, Icon::Sword, Icon::Shield, Icon::Diamond,
                                                   Icon::Moon,  Icon::Sun,  Icon::Bolt,  Icon::Skull};
    // Tints cycle every six rows, so rows n and n + 6 share a colour.
    static const Colour kTint[6] = {Rgb(240, 90, 90), Rgb(250, 220, 90), Rgb(110, 200, 250), Rgb(140, 230, 120), Rgb(200, 140, 250), Rgb(250, 160, 80)};
    int s = A::kSpellIconSize;
    Image img(2 * s, s * A::kSpellIconRows, kKeyGreen, kKeyGreen);
    for (int n = 0; n < A::kSpellIconRows; ++n)
        for (int lit = 0; lit < 2; ++lit) {
            // The left column holds the dim cell and the right the lit one; row n holds spell n.
            int x = lit * s, y = n * s;
            Colour tint = kTint[n % 6];
            for (int yy = 0; yy < s; ++yy)
                for (int xx = 0; xx < s; ++xx) {
                    // Mix factor d is the distance from the cell centre over 0.7·s, so colour
                    // fades from the tint towards near-black at the edges.
                    double d = std::hypot(xx - s / 2.0, yy - s / 2.0) / (s * 0.7);
                    img.Set(x + xx, y + yy, Mix(Shade(tint, lit ? 0.75 : 0.45), Rgb(16, 12, 20), d));
                }
            img.Frame(x, y, s, s, lit ? Rgb(255, 236, 150) : kBronze);
            img.Frame(x + 1, y + 1, s - 2, s - 2, kOutline);
            DrawIcon(img, x + 6, y + 6, s - 12, kIcons[n], lit ? Mix(tint, kWhite, 0.6) : Mix(tint, kWhite, 0.25));
        }
    return img;
}

Image Paperdoll(FontRenderer& fonts, bool female) {
    // The caption differs for the female and male windows.
    Image img = MakeWindow(A::kPaperdollWidth, A::kPaperdollHeight, female ? 2508 : 2507, fonts);
    // Slot rectangles as the game places them (left, top, right, bottom).
    static const int kSlots[15][4] = {{155, 191, 174, 210}, {188, 191, 207, 210}, {155, 222, 174, 241}, {188, 222, 207, 241}, {155, 253, 174, 272},
                                      {188, 253, 207, 272}, {88, 218, 142, 272},  {92, 19, 142, 73},    {25, 81, 77, 179},    {153, 81, 207, 179},
                                      {58, 253, 77, 272},   {157, 54, 207, 73},   {90, 191, 142, 210},  {90, 81, 142, 179},   {21, 187, 77, 241}};
    // A faint figure behind the slots.
    Colour ghost = Rgb(70, 58, 48);
    img.FillEllipse(117, 48, 18, 20, ghost);
    // The female figure's polygon is wider at the hips (160 rather than 150).
    img.FillPolygon({{82.0, 74.0}, {152.0, 74.0}, {female ? 160.0 : 150.0, 190.0}, {74.0, 190.0}}, ghost);
    img.FillRect(88, 190, 22, 80, ghost);
    img.FillRect(124, 190, 22, 80, ghost);
    // Each inset is one pixel larger than its slot on every side.
    for (auto& r : kSlots) DrawInset(img, r[0] - 1, r[1] - 1, r[2] - r[0] + 2, r[3] - r[1] + 2);
    // Captions of the name and the seven texts the window writes below each.
    static const char* kLabels[8] = {"Name", "Class", "Title", "Partner", "Standing", "Faction", "Guild", "Rank"};
    for (int i = 0; i < 8; ++i) {
        int y = A::kPaperdollLabelY + A::kPaperdollLabelSpacing * i;
        DrawLabel(img, A::kPaperdollLabelX - 2, y - 12, kLabels[i], fonts, 10);
        // A dim underline is drawn 13 px below each label's row.
        img.FillRect(A::kPaperdollLabelX - 2, y + 13, 80, 1, Shade(kBronze, 0.7));
    }
    return img;
}

Image PlayerMenu(FontRenderer& fonts) {
    // The second button has an empty caption.
    static const char* kNames[A::kPlayerMenuButtons] = {"Paperdoll", "", "Ask to join", "Invite", "Trade", "Whisper", "Add friend", "Ignore"};
    int w = A::kPlayerMenuButtonWidth, h = A::kPlayerMenuButtonHeight;
    Image img(2 * w, h * A::kPlayerMenuButtons, kKeyGreen, kKeyGreen);
    for (int k = 0; k < A::kPlayerMenuButtons; ++k)
        for (int hover = 0; hover < 2; ++hover) DrawButton(img, hover * w, k * h, w, h, kNames[k], hover == 1, fonts, 11);
    return img;
}

Image ReputationButtons() {
    int s = A::kReputationButtonSize;
    // Three columns (up, dot, down) by two rows (normal, hover).
    Image img(3 * s, 2 * s, kKeyGreen, kKeyGreen);
    static const Icon kIcons[3] = {Icon::ArrowUp, Icon::Dot, Icon::ArrowDown};
    static const Colour kColours[3] = {Rgb(120, 230, 120), Rgb(220, 220, 220), Rgb(240, 110, 100)};
    for (int k = 0; k < 3; ++k)
        for (int hover = 0; hover < 2; ++hover) {
            Colour face = hover ? kLeatherHover : kLeather;
            img.VerticalGradient(k * s, hover * s, s, s, Shade(face, 1.3), Shade(face, 0.7));
            img.Frame(k * s, hover * s, s, s, kOutline);
            DrawIcon(img, k * s + 2, hover * s + 2, s - 4, kIcons[k], hover ? Mix(kColours[k], kWhite, 0.4) : kColours[k]);
        }
    return img;
}

Image NpcMenuSymbols() {
    static const Icon kIcons[A::kNpcMenuSymbolCount] = {Icon::Coin, Icon::Flag, Icon::Book, Icon::Cup, Icon::Bag, Icon::Exclamation, Icon::Anvil};
    int s = A::kNpcMenuSymbolSize;
    Image img(s * A::kNpcMenuSymbolCount, s, kKeyGreen, kKeyGreen);
    for (int k = 0; k < A::kNpcMenuSymbolCount; ++k) {
        // Two concentric circles draw a dark ring around a lighter disc, and the icon is inset 6
        // px.
        img.FillCircle(k * s + s / 2, s / 2, s / 2 - 1, Rgb(60, 46, 34));
        img.FillCircle(k * s + s / 2, s / 2, s / 2 - 3, Rgb(90, 70, 48));
        DrawIcon(img, k * s + 6, 6, s - 12, kIcons[k], kCaptionHover);
    }
    return img;
}

Image ScrollThumb() {
    Image img(16, 15, kKeyGreen, kKeyGreen);
    img.FillRect(0, 0, 16, 15, kBlack);
    img.FillRect(1, 1, 14, 13, kEditFill);
    img.FillRect(2, 2, 12, 1, Mix(kEditFill, kWhite, 0.4));
    // Clearing the four corners to key green rounds the thumb; three 1 px grip lines follow below.
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 14}, {15, 14}}) img.Set(x, y, kKeyGreen);
    for (int k = 0; k < 3; ++k) img.FillRect(5, 5 + 2 * k, 6, 1, kEditRing);
    return img;
}

Image EditBox() {
    Image img(16, 20, kEditFill, kKeyGreen);
    img.Frame(0, 0, 16, 20, kBlack);
    img.Frame(1, 1, 14, 18, kEditRing);
    // Corners are cleared to key green, as on the scroll thumb.
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 19}, {15, 19}}) img.Set(x, y, kKeyGreen);
    return img;
}

Image InventoryHighlight() {
    Image img(26, 26, Rgb(240, 210, 120), kKeyGreen);
    img.Frame(0, 0, 26, 26, Rgb(255, 246, 200));
    return img;
}

Image MiniMapBackdrop() {
    Image img(96, 52, kKeyGreen, kKeyGreen);
    img.FillPolygon({{48.0, 0.0}, {96.0, 26.0}, {48.0, 52.0}, {0.0, 26.0}}, Rgb(20, 18, 16));
    // The inner diamond is inset 3 px vertically and 5 px horizontally, leaving a dark border
    // before the bronze outline.
    img.FillPolygon({{48.0, 3.0}, {91.0, 26.0}, {48.0, 49.0}, {5.0, 26.0}}, Rgb(34, 30, 26));
    img.Outline(kBronze);
    return img;
}

}  // namespace

// Writes each fixed piece to its own address; the order of the calls does not matter.
void BuildWorldPieces(ArtContext& ctx) {
    ResourceWriter& out = ctx.Out;
    Put(out, A::kSelectionMarker, SelectionMarker());
    Put(out, A::kHealthBars, HealthBars());
    Put(out, A::kDamageDigits, DamageDigits(ctx.Fonts));
    Put(out, A::kSpeechBubble, SpeechBubble());
    Put(out, A::kSpellIcons, SpellIcons());
    Put(out, A::kItemRow, MakeItemRow(false));
    Put(out, A::kPaperdollMale, Paperdoll(ctx.Fonts, false));
    Put(out, A::kPaperdollFemale, Paperdoll(ctx.Fonts, true));
    Put(out, A::kPlayerMenu, PlayerMenu(ctx.Fonts));
    Put(out, A::kReputationButtons, ReputationButtons());
    Put(out, A::kNpcMenuSymbols, NpcMenuSymbols());
    Put(out, A::kScrollThumb, ScrollThumb());
    Put(out, A::kEditBox, EditBox());
    Put(out, A::kInventoryHighlight, InventoryHighlight());
    Put(out, A::kMiniMapBackdrop, MiniMapBackdrop());
}

}  // namespace gfxgen
