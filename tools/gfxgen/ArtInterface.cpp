// Group 2: the game's windows, button sheets, icons, scroll bars and border pieces.

#include <array>
#include <cmath>

#include "Art.h"
#include "Icons.h"
#include "Noise.h"
#include "Scenes.h"
#include "Widgets.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

using namespace palette;
namespace A = assets;

namespace {

constexpr uint16_t G = 2;

Image MenuButtons() {
    // Actions: inventory, player options, spells, (none), chat, character, online, party,
    // guild/quests, (none), forum.
    static const Icon kIcons[11] = {Icon::Bag,   Icon::Hand,  Icon::Book, Icon::Dot, Icon::Bubble, Icon::Person,
                                    Icon::Globe, Icon::Group, Icon::Flag, Icon::Dot, Icon::Scroll};
    Image img(72, 209, kKeyGreen, kKeyGreen);
    for (int j = 0; j < 11; ++j)
        for (int hover = 0; hover < 2; ++hover) {
            int x = 36 * hover, y = 19 * j;
            Colour face = hover ? kLeatherHover : kLeather;
            img.VerticalGradient(x, y, 36, 18, Shade(face, 1.3), Shade(face, 0.7));
            img.Frame(x, y, 36, 18, kOutline);
            img.Bevel(x + 1, y + 1, 34, 16, hover ? kBronzeLight : kBronze, kBronzeDark);
            DrawIcon(img, x + 11, y + 2, 14, kIcons[j], hover ? Rgb(255, 226, 140) : kCaption);
        }
    return img;
}

void SmallButton(Image& img, int x, int y, int w, int h, bool hover) {
    Colour face = hover ? kLeatherHover : kLeather;
    img.VerticalGradient(x, y, w, h, Shade(face, 1.3), Shade(face, 0.7));
    img.Frame(x, y, w, h, kOutline);
    if (w > 4 && h > 4) img.Bevel(x + 1, y + 1, w - 2, h - 2, hover ? kBronzeLight : kBronze, kBronzeDark);
}

Image SharedSheet(FontRenderer& fonts) {
    Image img(303, 403, kKeyGreen, kKeyGreen);
    // Drop window frame [38,0,303,170].
    Image frame = MakeWindow(265, 170, 2028, fonts);
    DrawEditSlot(frame, 154, 94, 70, 20);
    frame.FillRect(24, 103, 126, 4, kOutline);
    frame.FillRect(25, 104, 124, 2, kBronzeDark);
    img.CopyRect(frame, 0, 0, 265, 170, 38, 0);
    // The junk picture example [39,172,130,194].
    SmallButton(img, 39, 172, 91, 22, false);
    DrawIcon(img, 42, 174, 18, Icon::Trash, kCaption);
    fonts.DrawCentred(img, 95, 183, "Junk", 12, kCaption, kShadow);
    // Drop and junk buttons, normal and hover, 38 × 37.
    for (int k = 0; k < 4; ++k) {
        int y = 15 + 37 * k;
        bool hover = k % 2 == 1;
        SmallButton(img, 0, y, 38, 37, hover);
        DrawIcon(img, 7, y + 4, 24, k < 2 ? Icon::Hand : Icon::Trash, hover ? kCaptionHover : kCaption);
    }
    // Online list views 0..3 (12 × 13).
    const std::array<std::pair<int, int>, 4> kViews = {{{0, 233}, {12, 233}, {12, 246}, {0, 246}}};
    const Icon kViewIcons[4] = {Icon::Globe, Icon::Person, Icon::Group, Icon::Star};
    for (int v = 0; v < 4; ++v) {
        SmallButton(img, kViews[v].first, kViews[v].second, 12, 13, false);
        DrawIcon(img, kViews[v].first + 1, kViews[v].second + 1, 10, kViewIcons[v], kCaption);
    }
    // Friend and ignore list buttons (14 × 14), normal and hover.
    for (int k = 0; k < 2; ++k)
        for (int hover = 0; hover < 2; ++hover) {
            int x = 4 + 16 * k, y = 260 + 16 * hover;
            SmallButton(img, x, y, 14, 14, hover == 1);
            DrawIcon(img, x + 1, y + 1, 12, k == 0 ? Icon::Heart : Icon::Cross, hover ? kCaptionHover : kCaption);
        }
    // Paperdoll button (88 × 18) and stat raise button (19 × 15).
    for (int hover = 0; hover < 2; ++hover) {
        DrawButton(img, 38 + 88 * hover, 385, 88, 18, "Paperdoll", hover == 1, fonts, 11);
        SmallButton(img, 215 + 19 * hover, 386, 19, 15, hover == 1);
        DrawIcon(img, 219 + 19 * hover, 388, 11, Icon::Plus, hover ? kCaptionHover : kCaption);
    }
    return img;
}

Image ScrollArrows(bool vertical) {
    // Vertical (16 × 75): rows 15.. down normal, down hover, up normal, up hover.
    // Horizontal (60 × 15): more hover, more normal, less hover, less normal.
    Image img(vertical ? 16 : 60, vertical ? 75 : 15, kKeyGreen, kKeyGreen);
    for (int k = 0; k < 4; ++k) {
        int x = vertical ? 0 : 15 * k, y = vertical ? 15 + 15 * k : 0;
        bool hover = vertical ? k % 2 == 1 : k % 2 == 0;
        Icon icon = vertical ? (k < 2 ? Icon::ArrowDown : Icon::ArrowUp) : (k < 2 ? Icon::ArrowRight : Icon::ArrowLeft);
        SmallButton(img, x, y, vertical ? 16 : 15, 15, hover);
        DrawIcon(img, x + 2, y + 2, 11, icon, hover ? kCaptionHover : kCaption);
    }
    return img;
}

Image ChatModes(FontRenderer& fonts) {
    static const char* kModes[8] = {"Chat", "Say", "Whisper", "Global", "Think", "Command", "Local", "Group"};
    static const Icon kIcons[8] = {Icon::Bubble, Icon::Bubble, Icon::Exclamation, Icon::Globe, Icon::Question, Icon::Gear, Icon::Person, Icon::Group};
    Image img(83, 168, kKeyGreen, kKeyGreen);
    for (int m = 0; m < 8; ++m) {
        int y = 21 * m;
        img.VerticalGradient(0, y, 83, 21, Rgb(86, 64, 42), Rgb(50, 38, 28));
        img.Frame(0, y, 83, 21, kOutline);
        img.Bevel(1, y + 1, 81, 19, kBronze, kBronzeDark);
        DrawIcon(img, 4, y + 3, 15, kIcons[m], m == 0 ? Shade(kCaption, 0.6) : kCaption);
        fonts.DrawCaption(img, 23, y + 3, kModes[m], 12, m == 0 ? Shade(kCaption, 0.6) : kCaption);
    }
    return img;
}

Image ChatIcons() {
    struct Def {
        Icon I;
        Colour C;
    };
    static const Def kIcons[27] = {
        {Icon::Bubble, Rgb(230, 230, 230)},   {Icon::Envelope, Rgb(230, 150, 230)}, {Icon::Exclamation, Rgb(240, 90, 80)}, {Icon::Flag, Rgb(120, 200, 240)},
        {Icon::Globe, Rgb(110, 180, 250)},    {Icon::Gear, Rgb(240, 220, 110)},     {Icon::Star, Rgb(250, 200, 80)},       {Icon::Crown, Rgb(250, 210, 90)},
        {Icon::Dot, Rgb(200, 200, 200)},      {Icon::Person, Rgb(120, 220, 120)},   {Icon::Person, Rgb(240, 200, 100)},    {Icon::Group, Rgb(120, 230, 160)},
        {Icon::Person, Rgb(230, 120, 120)},   {Icon::Person, Rgb(160, 160, 250)},   {Icon::Heart, Rgb(240, 100, 130)},     {Icon::Skull, Rgb(220, 220, 220)},
        {Icon::Coin, Rgb(250, 210, 90)},      {Icon::Sword, Rgb(220, 220, 240)},    {Icon::Shield, Rgb(160, 190, 240)},    {Icon::Shield, Rgb(240, 180, 80)},
        {Icon::Note, Rgb(200, 240, 200)},     {Icon::Moon, Rgb(200, 210, 250)},     {Icon::Sun, Rgb(250, 220, 100)},       {Icon::Eye, Rgb(200, 240, 250)},
        {Icon::Question, Rgb(240, 240, 160)}, {Icon::Leaf, Rgb(140, 220, 110)},     {Icon::Drop, Rgb(110, 170, 250)}};
    Image img(13, 351, kKeyGreen, kKeyGreen);
    for (int i = 0; i < 27; ++i) DrawIcon(img, 0, 13 * i, 13, kIcons[i].I, kIcons[i].C);
    return img;
}

Image ChatTabs() {
    Image img(478, 47, kKeyGreen, kKeyGreen);
    auto tab = [&](int x, int y, int w, int h, Colour face) {
        img.VerticalGradient(x, y, w, h, Shade(face, 1.3), Shade(face, 0.75));
        img.Frame(x, y, w, h, kOutline);
        img.FillRect(x + 1, y + 1, w - 2, 1, kBronzeLight);
        img.Set(x, y, kKeyGreen);
        img.Set(x + w - 1, y, kKeyGreen);
    };
    tab(0, 16, 132, 15, kLeather);   // wide private tab
    tab(264, 16, 43, 15, kLeather);  // channel tab
    tab(0, 32, 86, 15, kLeather);    // narrow private tab
    for (int hover = 0; hover < 2; ++hover) {
        SmallButton(img, 172 + 11 * hover, 32, 11, 11, hover == 1);
        DrawIcon(img, 173 + 11 * hover, 33, 9, Icon::Cross, hover ? Rgb(255, 140, 120) : kCaption);
        SmallButton(img, 441 + 19 * hover, 16, 18, 16, hover == 1);
        DrawIcon(img, 443 + 19 * hover, 17, 14, Icon::Hand, hover ? Rgb(255, 200, 100) : kCaption);
    }
    return img;
}

Image PartySymbols(FontRenderer& fonts) {
    static const char* kNames[3] = {"Leader", "Member", "Remove"};
    static const Icon kIcons[3] = {Icon::Crown, Icon::Person, Icon::Cross};
    Image img(56, 30, kKeyGreen, kKeyGreen);
    for (int i = 0; i < 3; ++i) {
        img.VerticalGradient(0, 10 * i, 56, 10, Rgb(80, 60, 40), Rgb(50, 36, 26));
        img.Frame(0, 10 * i, 56, 10, kOutline);
        DrawIcon(img, 1, 10 * i + 1, 8, kIcons[i], kCaption);
        fonts.DrawCaption(img, 11, 10 * i - 1, kNames[i], 9, kCaption);
    }
    return img;
}

/// A window with list rows, a scroll bar groove and buttons, the common shape of the feature windows.
Image ListWindow(int w, int h, uint32_t seed, FontRenderer& fonts, int listX, int listY, int listW, int listH) {
    Image img = MakeWindow(w, h, seed, fonts);
    img.FillRect(10, 34, w - 20, 1, kBronze);
    img.FillRect(10, 35, w - 20, 1, kOutline);
    DrawInset(img, listX, listY, listW, listH);
    return img;
}

Image TradeWindow(FontRenderer& fonts) {
    Image img = MakeWindow(548, 288, 2051, fonts);
    for (int side = 0; side < 2; ++side) {
        int x = 12 + 266 * side;
        DrawInset(img, x, 10, 256, 24);
        DrawInset(img, x, 40, 256, 200);
    }
    img.FillRect(271, 10, 2, 232, kBronze);
    return img;
}

Image MultiInputPiece(FontRenderer& fonts) {
    // Rows 0..239 are a whole window 240 tall (used for 5 and more rows); rows 120+60N..180+60N
    // are the bottom 60 rows of the window for N rows, which is 125+23N tall. The box always has
    // at least two rows, so N = 0 is never cut: its place (rows 120..179) stays the middle of the
    // whole window, and N = 1 (rows 180..239) is that window's own bottom. Every window shares the
    // seed, so a top cut and a bottom cut join without a seam in the grain.
    constexpr uint32_t kSeed = 2058;
    constexpr int kWidth = 330, kTall = 240, kScrollRoom = 55;
    // The box's edits have no box of their own: each row's slot (+122, +69 + 23 i, 150 x 20) is
    // in the picture, dark under the white text and without bronze so no line crosses the rows.
    const auto slots = [](Image& window, int rows) {
        for (int i = 0; i < rows; ++i) {
            const int y = 69 + 23 * i;
            for (int yy = 0; yy < 20; ++yy)
                for (int xx = 0; xx < 150; ++xx) window.Set(122 + xx, y + yy, Mix(kSlotFill, kInset, Hash01(xx, yy, 91) * 0.5));
            window.Frame(122, y, 150, 20, kOutline);
        }
    };
    Image img(kWidth + kScrollRoom, 420, kKeyMagenta, kKeyMagenta);
    Image whole = MakeWindow(kWidth, kTall, kSeed, fonts);
    slots(whole, 5);
    img.CopyRect(whole, 0, 0, kWidth, kTall, 0, 0);
    for (int n = 2; n < 5; ++n) {
        const int height = 125 + 23 * n;
        Image window = MakeWindow(kWidth, height, kSeed, fonts);
        slots(window, n);
        img.CopyRect(window, 0, height - 60, kWidth, 60, 0, 120 + 60 * n);
    }
    // The right edge for more than five rows, with a groove under the scroll bar the box puts at
    // (+284, +69), 94 long: its arrows span x 284..299 and y 71..178.
    Image side = whole.Crop(kWidth - kScrollRoom, 0, kScrollRoom, kTall);
    constexpr int kBarX = 284 - (kWidth - kScrollRoom), kBarY = 69, kBarLength = 94;
    DrawInset(side, kBarX - 3, kBarY - 1, 22, kBarLength + 18);
    img.CopyRect(side, 0, 0, kScrollRoom, kTall, kWidth, 0);
    return img;
}

Image PointBars(FontRenderer& fonts) {
    Image img(439, 61, kKeyGreen, kKeyGreen);
    static const Colour kFill[4] = {Rgb(210, 50, 40), Rgb(60, 110, 220), Rgb(220, 180, 50), Rgb(80, 190, 80)};
    static const char* kLabels[4] = {"HP", "TP", "SP", "XP"};
    static const int kLeft[4] = {0, 109, 220, 329};
    for (int b = 0; b < 4; ++b)
        for (int filled = 0; filled < 2; ++filled) {
            int x = kLeft[b], y = 14 * filled;
            img.VerticalGradient(x, y, 110, 14, Rgb(70, 54, 40), Rgb(36, 28, 22));
            img.Frame(x, y, 110, 14, kOutline);
            img.FillRect(x + 23, y + 4, 82, 6, Rgb(20, 16, 14));
            fonts.DrawCaption(img, x + 3, y, kLabels[b], 10, kCaption);
            for (int s = 0; s < 20; ++s) {
                Colour c = filled ? Mix(kFill[b], kWhite, 0.15) : Rgb(44, 36, 30);
                img.FillRect(x + 24 + 4 * s, y + 5, 3, 4, c);
                if (filled) img.FillRect(x + 24 + 4 * s, y + 5, 3, 1, Mix(kFill[b], kWhite, 0.5));
            }
        }
    // Popup background [220,29,330,50].
    img.VerticalGradient(220, 29, 110, 21, Rgb(60, 46, 34), Rgb(34, 26, 20));
    img.Frame(220, 29, 110, 21, kBronze);
    // Experience details and pet list buttons.
    SmallButton(img, 331, 29, 22, 14, false);
    DrawIcon(img, 336, 30, 12, Icon::Star, kCaption);
    SmallButton(img, 353, 29, 22, 14, false);
    DrawIcon(img, 358, 30, 12, Icon::Leaf, kCaption);
    // Key names of the spell slots.
    for (int i = 0; i < 16; ++i) {
        int x = i < 8 ? 148 + 18 * i : 292 + 18 * (i - 8);
        img.FillRect(x, 51, 15, 10, Rgb(30, 24, 20));
        img.Frame(x, 51, 15, 10, kBronze);
        std::string name = i < 8 ? "F" + std::to_string(i + 1) : std::to_string(i - 7);
        fonts.DrawCentred(img, x + 7, 55, name, 8, kCaption, kShadow);
    }
    return img;
}

Image BoardSheet(FontRenderer& fonts) {
    Image img(484, 580, kKeyGreen, kKeyGreen);
    Image board = MakeWindow(484, 290, 2060, fonts);
    DrawInset(board, 12, 40, 432, 200);
    DrawInset(board, 447, 40, 22, 200);
    img.CopyRect(board, 0, 0, 484, 290, 0, 0);
    Image post = MakeWindow(484, 290, 2061, fonts);
    DrawLabel(post, 18, 15, "To", fonts, 12);
    DrawLabel(post, 18, 45, "Subject", fonts, 12);
    DrawEditSlot(post, 143, 13, 200, 19);
    DrawEditSlot(post, 143, 43, 300, 19);
    DrawInset(post, 12, 70, 432, 172);
    img.CopyRect(post, 0, 0, 484, 290, 0, 290);
    return img;
}

Image MailRowButtons() {
    Image img(26, 26, kKeyGreen, kKeyGreen);
    for (int row = 0; row < 2; ++row)
        for (int hover = 0; hover < 2; ++hover) {
            SmallButton(img, 13 * hover, 13 * row, 13, 13, hover == 1);
            DrawIcon(img, 13 * hover + 2, 13 * row + 2, 9, row == 0 ? Icon::ArrowLeft : Icon::Cross, hover ? kCaptionHover : kCaption);
        }
    return img;
}

Image MailboxButton() {
    Image img(17, 32, kKeyGreen, kKeyGreen);
    for (int hover = 0; hover < 2; ++hover) {
        SmallButton(img, 0, 16 * hover, 17, 16, hover == 1);
        DrawIcon(img, 2, 16 * hover + 1, 13, Icon::Envelope, hover ? kCaptionHover : kCaption);
    }
    return img;
}

Image MarketFrame(FontRenderer& fonts) {
    Image img = MakeWindow(A::kMarketFrameWidth, A::kMarketFrameHeight, 2071, fonts);
    // Wells under the window's three borders: the kinds, the own sales, the offers.
    DrawInset(img, 54, 70, 99, 305);
    DrawInset(img, 158, 70, 442, 98);
    DrawInset(img, 158, 222, 442, 104);
    return img;
}

/// The title plate over the category tabs: the window's title is written on its left part, a
/// market stall closes its right end. It must end above the tab row, 32 pixels below its corner.
Image MarketSidePicture() {
    constexpr int w = 152, h = 28;
    Image img(w, h, kPanel, kKeyGreen);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, Mix(Mix(Rgb(96, 70, 44), Rgb(52, 38, 28), double(y) / h), kPanel, Hash01(x, y, 2072) * 0.15));
    img.Frame(0, 0, w, h, kOutline);
    img.Bevel(1, 1, w - 2, h - 2, kBronzeLight, kBronzeDark);
    // A market stall: striped awning over a counter with its wares.
    constexpr int sx = 114;
    for (int k = 0; k < 6; ++k) img.FillRect(sx + 5 * k, 5, 5, 6, k % 2 ? Rgb(230, 220, 200) : Rgb(180, 40, 40));
    img.FillRect(sx, 11, 30, 1, kOutline);
    img.FillRect(sx + 2, 12, 1, 10, Rgb(120, 80, 40));
    img.FillRect(sx + 27, 12, 1, 10, Rgb(120, 80, 40));
    img.FillRect(sx, 18, 30, 5, Rgb(120, 80, 40));
    img.FillRect(sx, 18, 30, 1, Rgb(160, 110, 60));
    img.FillCircle(sx + 8, 16, 2, Rgb(230, 180, 40));
    img.FillCircle(sx + 15, 16, 2, Rgb(200, 60, 40));
    img.FillCircle(sx + 22, 16, 2, Rgb(100, 180, 60));
    return img;
}

/// One band of the decorative border, across its width from the outside: a dark line, a lit
/// line, the bronze body and a dark line. The top edge is one row taller than the others; its
/// extra inner row is a shadow.
Colour BorderBand(int across, int along, uint16_t index) {
    switch (across) {
    case 0: return kOutline;
    case 1: return Mix(kBronzeLight, kBronze, Hash01(along, 1, index) * 0.35);
    case 2: return Mix(kBronze, kBronzeDark, Hash01(along, 2, index) * 0.3);
    case 3: return kOutline;
    default: return kBronzeDark;
    }
}

void BorderPieces(ResourceWriter& out) {
    // The straight pieces are open at both ends so they repeat or stretch without seams; the
    // corners close the band on their outer end and turn it into the side, which runs down their
    // outer four columns.
    enum class Kind { Horizontal, Vertical, TopLeft, TopRight, BottomLeft, BottomRight };
    auto piece = [&](A::PictureAddress at, int w, int h, Kind kind, int collarRow = -1) {
        const uint16_t index = at.Index;
        Image img(w, h, kBronze, kKeyGreen);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool right = kind == Kind::TopRight || kind == Kind::BottomRight;
                const bool bottom = kind == Kind::BottomLeft || kind == Kind::BottomRight;
                const int fromEnd = right ? w - 1 - x : x;  // columns counted from the closed end
                Colour c;
                if (kind == Kind::Vertical) {
                    c = BorderBand(x, y, index);
                    if (collarRow >= 0 && (y == collarRow || y == collarRow + 1)) c = x == 0 || x == 3 ? kOutline : kBronzeLight;
                } else if (kind == Kind::Horizontal) {
                    c = BorderBand(y, x, index);
                } else {
                    // Where the side meets the band (the band's inner rows over the side's
                    // columns) the side's colours carry on, so the corner has no inner seam.
                    const bool joint = fromEnd <= 3 && (bottom ? y == 0 : y >= 3);
                    const int sideColumn = right ? x - (w - 4) : x;
                    c = joint ? BorderBand(sideColumn, y, index) : BorderBand(y, x, index);
                    if (fromEnd == 0) c = kOutline;
                }
                img.Set(x, y, c);
            }
        out.Add(at, img);
    };
    piece(A::kBorderTopRight, 24, 5, Kind::TopRight);
    piece(A::kBorderTopLeft, 24, 5, Kind::TopLeft);
    piece(A::kBorderBottomLeft, 23, 4, Kind::BottomLeft);
    piece(A::kBorderBottomRight, 23, 4, Kind::BottomRight);
    piece(A::kBorderHorizontal, 32, 5, Kind::Horizontal);
    piece(A::kBorderSide, 4, 32, Kind::Vertical);
    piece(A::kBorderSideEnd, 4, 19, Kind::Vertical, 3);     // the side's last rows: a collar near the bottom corner
    piece(A::kBorderSideStart, 4, 18, Kind::Vertical, 13);  // the side's first rows: a collar near the top corner
}

Image ItemRow(bool selected) {
    Image img(64, 38, kPanel, kKeyGreen);
    img.VerticalGradient(0, 0, 64, 38, selected ? Rgb(120, 92, 50) : Rgb(62, 50, 40), selected ? Rgb(80, 60, 34) : Rgb(40, 32, 26));
    img.Frame(0, 0, 64, 38, selected ? kBronzeLight : kOutline);
    img.Bevel(1, 1, 62, 36, selected ? kBronzeLight : kBronzeDark, kOutline);
    return img;
}

Image ScrollTrack(bool vertical) {
    int w = vertical ? 20 : 400, h = vertical ? 400 : 19;
    Image img(w, h, kInset, kKeyGreen);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int across = vertical ? x : y, size = vertical ? w : h;
            double t = std::abs(across - (size - 1) / 2.0) / (size / 2.0);
            img.Set(x, y, Mix(Rgb(40, 32, 26), Rgb(20, 16, 14), t));
        }
    img.Frame(0, 0, w, h, Rgb(8, 8, 8));
    return img;
}

Image QuestIcons() {
    Image img(90, 30, kKeyGreen, kKeyGreen);
    DrawIcon(img, 30, 15, 15, Icon::Exclamation, Rgb(250, 210, 80));  // icon 0
    DrawIcon(img, 0, 15, 15, Icon::Question, Rgb(200, 220, 250));     // icon 1
    static const Icon kIcons[6] = {Icon::Scroll, Icon::Sword, Icon::Coin, Icon::Person, Icon::Flag, Icon::Star};
    static const Colour kColours[6] = {Rgb(230, 220, 180), Rgb(220, 220, 240), Rgb(250, 210, 90), Rgb(160, 220, 160), Rgb(240, 140, 120), Rgb(250, 230, 120)};
    for (int i = 2; i < 8; ++i) DrawIcon(img, 15 * (i - 2), 0, 15, kIcons[i - 2], kColours[i - 2]);
    return img;
}

}  // namespace

void BuildInterfaceArt(ArtContext& ctx) {
    FontRenderer& f = ctx.Fonts;
    ResourceWriter& out = ctx.Out;
    out.Add(G, 26, MenuButtons());
    out.Add(A::kSharedSheet, SharedSheet(f));
    out.Add(A::kScrollArrowsVertical, ScrollArrows(true));
    out.Add(G, 32, ChatModes(f));
    out.Add(G, 33, ChatIcons());
    out.Add(G, 36, ChatTabs());
    out.Add(G, 44, PartySymbols(f));
    out.Add(G, 51, TradeWindow(f));
    out.Add(G, 52, ListWindow(270, 262, 2052, f, 12, 12, 222, 206));
    out.Add(A::kListBoxWindow, ListWindow(280, 290, 2053, f, 14, 40, 236, 204));
    out.Add(A::kInputBoxWindow, [&] {
        Image img = MakeWindow(262, 140, 2055, f);
        DrawEditSlot(img, 41, 73, 180, 20);
        return img;
    }());
    out.Add(A::kMultiInputPiece, MultiInputPiece(f));
    out.Add(G, 59, PointBars(f));
    out.Add(A::kBoardSheet, BoardSheet(f));
    out.Add(A::kExperienceWindow, ListWindow(200, 250, 2062, f, 14, 42, 172, 160));
    out.Add(A::kMailRowButtons, MailRowButtons());
    out.Add(G, 69, MailboxButton());
    out.Add(A::kMarketFrame, MarketFrame(f));
    out.Add(A::kMarketSide, MarketSidePicture());
    BorderPieces(out);
    out.Add(A::kItemRowSelected, ItemRow(true));
    out.Add(A::kScrollTrackVertical, ScrollTrack(true));
    out.Add(A::kScrollTrackHorizontal, ScrollTrack(false));
    out.Add(A::kScrollArrowsHorizontal, ScrollArrows(false));
    out.Add(A::kQuestDialogueFrame, ListWindow(285, 190, 2085, f, 14, 40, 236, 100));
    out.Add(A::kQuestIcons, QuestIcons());
}

Image MakeItemRow(bool selected) { return ItemRow(selected); }

}  // namespace gfxgen
