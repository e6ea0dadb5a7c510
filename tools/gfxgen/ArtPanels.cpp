// Group 2: the game screen's frame around the world view, the bottom interface area and the seven
// switchable panels drawn at (102, 330).

#include "Art.h"
#include "Icons.h"
#include "Noise.h"
#include "Widgets.h"

namespace gfxgen {

using namespace palette;

namespace {

constexpr uint16_t G = 2;
constexpr int kPanelX = 102, kPanelY = 330, kPanelW = 483, kPanelH = 120;
constexpr int kSideHeight = 296;  // frame sides from y 10; the interface area starts at y 306
constexpr int kHudTop = 10 + kSideHeight;

/// A light strip on which the client writes black text (chat entry, information bar, clock).
void TextStrip(Image& img, int x, int y, int w, int h) {
    img.VerticalGradient(x, y, w, h, Rgb(226, 210, 170), Rgb(196, 176, 132));
    img.Bevel(x - 1, y - 1, w + 2, h + 2, kOutline, kBronzeLight);
}

Image FrameTop() {
    Image img(640, 10, kPanel, kKeyGreen);
    DrawPanel(img, -4, 0, 648, 14, 2089, 2);
    return img;
}

Image FrameSide(uint32_t seed) {
    Image img(8, kSideHeight, kPanel, kKeyGreen);
    DrawPanel(img, 0, -4, 8, kSideHeight + 8, seed, 2);
    return img;
}

Image Hud(FontRenderer& fonts) {
    Image img(640, 480 - kHudTop, kPanel, kKeyGreen);
    DrawPanel(img, 0, 0, 640, img.Height, 2092, 3);
    auto rel = [](int screenY) { return screenY - kHudTop; };
    TextStrip(img, 118, rel(307), 384, 22);  // chat entry (120, 308)
    DrawInset(img, 14, rel(308), 85, 23);    // mode indicator (16, 309)
    DrawInset(img, 572, rel(308), 60, 21);   // mailbox, friend and ignore buttons
    DrawInset(img, kPanelX - 2, rel(kPanelY - 2), kPanelW + 4, kPanelH + 4);
    DrawInset(img, 60, rel(328), 40, 122);   // menu buttons 0..5
    DrawInset(img, 588, rel(348), 40, 102);  // menu buttons 6..10
    for (int k = 0; k < 3; ++k) {            // hotkey slots (14, 331 + 47k)
        DrawInset(img, 13, rel(330 + 47 * k), 46, 46);
        fonts.DrawCaption(img, 16, rel(331 + 47 * k), std::to_string(k + 1), 9, Shade(kCaption, 0.6));
    }
    TextStrip(img, 98, rel(453), 460, 17);  // information bar (100, 455)
    TextStrip(img, 566, rel(453), 64, 17);  // clock (568, 456)
    img.Grain(2092, 2);
    return img;
}

/// A sunken parchment area for the rows the client writes in black (lists, chat lines).
void PaperInset(Image& img, int x, int y, int w, int h, uint32_t seed, Colour light = Rgb(206, 190, 150), Colour dark = Rgb(186, 168, 126)) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) img.Set(x + xx, y + yy, Mix(light, dark, Fractal(xx * 0.2, yy * 0.8, 12, seed) * 0.8));
    img.Bevel(x, y, w, h, kOutline, kBronzeDark);
}

/// The common panel body: dark backdrop with a title and, optionally, a list with a scroll groove.
Image PanelBase(uint32_t seed, FontRenderer& fonts, const char* title, bool list) {
    Image img(kPanelW, kPanelH, kPanel, kKeyGreen);
    for (int y = 0; y < kPanelH; ++y)
        for (int x = 0; x < kPanelW; ++x) img.Set(x, y, Mix(Rgb(34, 28, 24), Rgb(50, 41, 34), Fractal(x * 0.3, y * 1.5, 12, seed) * 0.9));
    img.Frame(0, 0, kPanelW, kPanelH, kOutline);
    if (title) DrawLabel(img, list ? 22 : 8, 2, title, fonts, 11, kBronzeLight);
    if (list) {
        PaperInset(img, 6, 18, 458, 98, seed);
        DrawInset(img, 466, 17, 18, 100);
    }
    return img;
}

Image ChatPanel() {
    Image img(kPanelW, kPanelH, kPanel, kKeyGreen);
    for (int y = 0; y < kPanelH; ++y)
        for (int x = 0; x < kPanelW; ++x) img.Set(x, y, Mix(Rgb(26, 22, 20), Rgb(38, 32, 28), Hash01(x / 3, y, 2029) * 0.6));
    img.Frame(0, 0, kPanelW, kPanelH, kOutline);
    // Darker than the lists' parchment: chat lines come in white as well as in black and red.
    PaperInset(img, 1, 1, 465, 100, 2029, Rgb(166, 148, 110), Rgb(150, 132, 96));  // seven lines from (124, 332)
    DrawInset(img, 466, 0, 18, 100);                                               // scroll bar (569, 330) length 84
    img.FillRect(0, 101, kPanelW, 19, Rgb(44, 36, 30));                            // tab row (y 433)
    img.FillRect(0, 101, kPanelW, 1, kBronzeDark);
    return img;
}

Image CharacterPanel(FontRenderer& fonts) {
    Image img = PanelBase(2035, fonts, nullptr, false);
    static const char* kStats[6] = {"Strength", "Intellect", "Wisdom", "Agility", "Constitution", "Charisma"};
    // The values stand at x 54: a caption too long for the space before them is drawn smaller.
    for (int i = 0; i < 6; ++i) {
        int size = 11;
        while (size > 8 && fonts.CaptionWidth(kStats[i], size) > 45) --size;
        DrawLabel(img, 6, 7 + 18 * i + (11 - size) / 2, kStats[i], fonts, size);
    }
    static const char* kMiddle[4] = {"Name", "Guild", "Points", "Rank"};
    for (int i = 0; i < 4; ++i) DrawLabel(img, 130, 7 + 18 * i, kMiddle[i], fonts, 11);
    static const char* kRight[4] = {"Gold", "Level", "Exp", "Next"};
    for (int i = 0; i < 4; ++i) DrawLabel(img, 198, 43 + 18 * i, kRight[i], fonts, 11);
    static const char* kFar[4] = {"HP", "TP", "Align", "Weight"};
    for (int i = 0; i < 4; ++i) DrawLabel(img, 358, 7 + 18 * i, kFar[i], fonts, 11);
    img.FillRect(124, 6, 1, 108, kBronzeDark);
    img.FillRect(352, 6, 1, 74, kBronzeDark);
    return img;
}

Image InventoryPanel(FontRenderer& fonts) {
    Image img = PanelBase(2045, fonts, nullptr, false);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 14; ++c) {
            int x = 13 + 26 * c, y = 9 + 26 * r;
            img.FillRect(x, y, 26, 26, Rgb(30, 25, 22));
            img.Bevel(x, y, 26, 26, Rgb(16, 12, 10), Rgb(70, 58, 46));
        }
    // Between the paperdoll button (bottom at 27) and the value box.
    fonts.DrawCentred(img, 428, 31, "Weight", 9, kCaption, kShadow);
    DrawInset(img, 396, 36, 64, 18);
    return img;
}

Image SpellPanel(FontRenderer& fonts) {
    Image img = PanelBase(2063, fonts, "Spells", false);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c) DrawInset(img, 103 + 45 * c, 9 + 52 * r, 40, 40);
    DrawLabel(img, 8, 40, "Drag a spell", fonts, 10);
    DrawLabel(img, 8, 54, "onto a slot;", fonts, 10);
    DrawLabel(img, 8, 68, "F1-F8 cast.", fonts, 10);
    return img;
}

}  // namespace

void BuildPanelArt(ArtContext& ctx) {
    FontRenderer& f = ctx.Fonts;
    ResourceWriter& out = ctx.Out;
    out.Add(G, 29, ChatPanel());
    out.Add(G, 35, CharacterPanel(f));
    out.Add(G, 37, PanelBase(2037, f, "Online", true));
    out.Add(G, 43, PanelBase(2043, f, "Party", true));
    out.Add(G, 45, InventoryPanel(f));
    out.Add(G, 49, PanelBase(2049, f, "News", true));
    out.Add(G, 63, SpellPanel(f));
    out.Add(G, 89, FrameTop());
    out.Add(G, 90, FrameSide(2090));
    out.Add(G, 91, FrameSide(2091));
    out.Add(G, 92, Hud(f));
}

}  // namespace gfxgen
