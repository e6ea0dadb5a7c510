// Group 23: two pictures per item, the small one for the ground and lists (fits a 64 × 32 tile)
// and the large one for the inventory (26 pixels per cell of the item's size). Each item is drawn
// once at its natural size from its category and name (a sword as a sword, a potion as a bottle),
// trimmed, then fitted into both pictures by whole-number enlargement.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "Art.h"
#include "ArtFigure.h"
#include "ArtLooks.h"
#include "content/Content.h"

namespace gfxgen {

namespace {

// Builds the item pictures. ItemArt picks a drawing routine by item category, and inside each
// routine by words in the item name. It paints onto a 64 × 64 canvas that starts as key colour,
// then adds grain, light and an outline, and trims to the drawn pixels. BuildItems walks the
// content's items and draws each item's art once. It passes that art to Fit for the icon and for
// the inventory picture, which is kCell pixels per inventory cell. A set shared by both roles
// means each graphic number is written only by the first item that names it.
constexpr int kCell = 26;

// Every canvas starts as all key colour, so pixels no shape touches count as background in Trim
// and are never copied by Fit.
Image Blank(int w, int h) { return Image(w, h, kKeyGreen, kKeyGreen); }

/// The smallest rectangle around the non-key pixels (the whole picture when it is empty).
Image Trim(const Image& img) {
    // The box starts inverted, with the minimum at the far edge and the maximum at -1, so the
    // first non-key pixel sets all four bounds; if x1 is still -1 afterwards, nothing was found.
    int x0 = img.Width, y0 = img.Height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            if (!img.IsKey(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // An all-key picture is returned as it is rather than cropped to zero size.
    if (x1 < 0) return img;
    // Example: art pixels at x 3..5 and y 2..7 leave the box at (3, 2)-(5, 7), which becomes
    // Crop(3, 2, 3, 6).
    return img.Crop(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Centres art in a w × h picture. It enlarges by the largest whole factor that keeps margin pixels
// free on each side. When even factor 1 does not fit inside w - 2 by h - 2, it reduces by sampling
// instead.
Image Fit(const Image& art, int w, int h, int margin) {
    Image out = Blank(w, h);
    // Integer division gives the enlargement, and the max(1, ...) guards keep the factor at least
    // 1 and avoid dividing by a zero-width picture. Example: 20 × 30 art in a 52 × 78 box with
    // margin 2 gives min(48/20, 74/30) = 2, so 40 × 60.
    int scale = std::max(1, std::min((w - 2 * margin) / std::max(1, art.Width), (h - 2 * margin) / std::max(1, art.Height)));
    int aw = art.Width * scale, ah = art.Height * scale;
    // Too big even at 1: shrink by sampling.
    double shrink = std::min({1.0, double(w - 2) / aw, double(h - 2) / ah});
    // The drawn size after shrinking is centred by halving the spare room. Example: 40 × 20 art in
    // a 32 × 22 box gives shrink = min(1, 30/40, 20/20) = 0.75, a 30 × 15 drawing at offset (1,
    // 3). The 20 × 30 case above keeps shrink 1 and sits at (6, 9).
    int ox = (w - static_cast<int>(aw * shrink)) / 2, oy = (h - static_cast<int>(ah * shrink)) / 2;
    for (int y = 0; y < static_cast<int>(ah * shrink); ++y)
        for (int x = 0; x < static_cast<int>(aw * shrink); ++x) {
            // Each output pixel maps back through the shrink and then the enlargement to one
            // source pixel, rounding down. The min clamps stop that rounding from reading past the
            // last row or column.
            Colour c = art.Get(std::min(art.Width - 1, static_cast<int>(x / shrink) / scale), std::min(art.Height - 1, static_cast<int>(y / shrink) / scale));
            // Key pixels are skipped so the Blank background shows through; the test uses the
            // art's own Key.
            if (c != art.Key) out.Set(ox + x, oy + y, c);
        }
    return out;
}

// Picks the liquid colour from words in the name, testing in this order so the first match wins. A
// name with both "mana" and "heal" is blue, and "heal" applies only when none of the earlier words
// appear. Dyes take the main colour that MaterialOf reads from the name, and anything unmatched
// gets the pale default.
Colour PotionColour(const std::string& n) {
    if (Has(n, "mana")) return Rgb(60, 100, 230);
    if (Has(n, "rejuvenation")) return Rgb(170, 70, 200);
    if (Has(n, "cure") || Has(n, "antidote")) return Rgb(70, 190, 80);
    if (Has(n, "elixir")) return Rgb(240, 200, 60);
    if (Has(n, "gender")) return Rgb(240, 130, 190);
    if (Has(n, "water")) return Rgb(170, 220, 250);
    if (Has(n, "dye")) return MaterialOf(n).Main;
    if (Has(n, "heal")) return Rgb(220, 40, 50);
    return Rgb(140, 200, 220);
}

// ---- Shapes -----------------------------------------------------------------------------------

void Bottle(Pen& p, Colour liquid, bool wine) {
    // Shapes are laid down back to front: neck, round body, then a smaller liquid disc set 1.5
    // lower so a rim of glass stays visible above it, then the cork and a highlight.
    Colour glass = Rgb(210, 230, 236);
    // Wine is a dark bottle with a pale label and ignores liquid, which is why Usable passes 0 for
    // it.
    if (wine) {
        p.Polygon({{8, 6}, {12, 6}, {12, 10}, {14, 13}, {14, 26}, {6, 26}, {6, 13}, {8, 10}}, Rgb(50, 90, 50));
        p.Polygon({{7, 16}, {13, 16}, {13, 22}, {7, 22}}, Rgb(236, 226, 200));
        return;
    }
    p.Capsule({10, 5}, {10, 10}, 2, glass);
    p.Ellipse({10, 17}, 7, 7, glass);
    p.Ellipse({10, 18.5}, 5.5, 5, liquid);
    p.Polygon({{8, 2}, {12, 2}, {12, 5}, {8, 5}}, Rgb(150, 100, 60));
    p.Ellipse({7.5, 14.5}, 1.2, 1.8, Rgb(250, 250, 250));
}

// Draws an unrolled sheet between two rollers at y 5 and 23, three text lines at y 10, 14 and 18,
// and the seal disc in the lower right in the given colour.
void Scroll(Pen& p, Colour seal) {
    p.Polygon({{5, 6}, {21, 6}, {21, 22}, {5, 22}}, Rgb(236, 220, 170));
    p.Capsule({4, 5}, {22, 5}, 2, Rgb(210, 190, 140));
    p.Capsule({4, 23}, {22, 23}, 2, Rgb(210, 190, 140));
    for (int k = 0; k < 3; ++k) p.Line({8, 10 + 4.0 * k}, {18, 10 + 4.0 * k}, Rgb(150, 130, 100));
    p.Ellipse({17, 19}, 2.2, 2.2, seal);
}

// Used for documents by Material4, Misc and Usable. The sheet colour comes first: grey for
// "tablet", tan for "map", off-white otherwise. Every mark is a Shade of it, so a tablet's lines
// come out darker grey.
void Paper(Pen& p, const std::string& n) {
    bool stone = Has(n, "tablet");
    Colour c = stone ? Rgb(150, 146, 140) : Has(n, "map") ? Rgb(230, 210, 160) : Rgb(240, 236, 224);
    p.Polygon({{4, 4}, {22, 3}, {23, 19}, {5, 21}}, c);
    // Letters and invitations get two flap lines meeting under a wax seal at (13, 12), pinker when
    // the name mentions love or wedding. Maps get a route and a cross centred at (18.5, 16.5).
    // Everything else gets three text lines at y 8, 12 and 16.
    if (Has(n, "letter") || Has(n, "invitation")) {
        p.Line({4, 4}, {13, 12}, Shade(c, 0.7));
        p.Line({13, 12}, {22, 3}, Shade(c, 0.7));
        p.Ellipse({13, 12}, 2, 2, Has(n, "love") || Has(n, "wedding") ? Rgb(230, 60, 90) : Rgb(180, 40, 40));
    } else if (Has(n, "map")) {
        p.Line({7, 8}, {12, 14}, Rgb(160, 60, 50));
        p.Line({12, 14}, {18, 10}, Rgb(160, 60, 50));
        p.Line({17, 15}, {20, 18}, Rgb(200, 40, 40));
        p.Line({20, 15}, {17, 18}, Rgb(200, 40, 40));
    } else {
        for (int k = 0; k < 3; ++k) p.Line({7, 8 + 4.0 * k}, {19, 8 + 4.0 * k}, Shade(c, 0.6));
    }
}

// Draws a cut stone centred on x = 12: a crown from y 12 - h/2 down to the girdle at y 12, a point
// h below it, and a lighter table mixed 45% toward white. A tall gem (h 11) spans y 6.5 to 23, a
// short one (h 7) y 8.5 to 19.
void Gem(Pen& p, Colour c, bool tall) {
    double h = tall ? 11 : 7;
    p.Polygon({{12 - 6, 12}, {12 - 3, 12 - h * 0.5}, {12 + 3, 12 - h * 0.5}, {12 + 6, 12}, {12, 12 + h}}, c);
    p.Polygon({{12 - 3, 12 - h * 0.5}, {12 + 3, 12 - h * 0.5}, {12 + 1.5, 12}, {12 - 1.5, 12}}, Mix(c, Rgb(255, 255, 255), 0.45));
}

// Piles count coins. The x step of 7 wraps modulo 16 to scatter them, and every third coin starts
// a new layer 2 right and 3 higher. Example: k = 0..3 sit at (8, 20), (15, 19), (22, 20) and (15,
// 16). Each coin is a darker rim with a lighter face 0.7 above it.
void Coins(Pen& p, int count) {
    for (int k = 0; k < count; ++k) {
        double x = 8 + (k * 7) % 16 + (k / 3) * 2, y = 20 - (k / 3) * 3 - (k % 2);
        p.Ellipse({x, y}, 4, 2.4, Rgb(200, 150, 30));
        p.Ellipse({x, y - 0.7}, 3.3, 1.7, Rgb(250, 210, 70));
    }
}

// Chooses the food by the first name word matched, top to bottom, so the order of tests decides
// names that hold two of them; "leg" counts as meat. Names matching nothing become a plain blob in
// the material's main colour.
void Food(Pen& p, const std::string& n) {
    if (Has(n, "apple")) {
        p.Ellipse({12, 14}, 6, 6, Rgb(210, 40, 40));
        p.Capsule({12, 8}, {13, 5}, 0.6, Rgb(100, 70, 40));
        p.Ellipse({15, 6}, 2, 1, Rgb(70, 160, 60));
    } else if (Has(n, "bread") || Has(n, "pie") || Has(n, "cookie") || Has(n, "cake")) {
        bool cake = Has(n, "cake");
        p.Ellipse({12, 14}, 9, cake ? 6 : 5, cake ? Rgb(250, 230, 220) : Rgb(200, 140, 70));
        if (cake)
            p.Ellipse({12, 10}, 9, 2.5, Rgb(240, 130, 170));
        else
            p.Line({7, 12}, {17, 12}, Rgb(160, 100, 50));
    } else if (Has(n, "cheese")) {
        p.Polygon({{4, 18}, {20, 18}, {20, 10}}, Rgb(250, 210, 80));
        p.Ellipse({15, 15}, 1.2, 1.2, Rgb(220, 170, 50));
    } else if (Has(n, "meat") || Has(n, "leg")) {
        p.Ellipse({10, 12}, 6, 5, Rgb(170, 80, 50));
        p.Capsule({14, 15}, {20, 20}, 1.2, Rgb(240, 236, 220));
    } else if (Has(n, "fish")) {
        p.Ellipse({11, 13}, 8, 4, Has(n, "grilled") ? Rgb(190, 130, 70) : Rgb(140, 170, 200));
        p.Polygon({{18, 13}, {23, 9}, {23, 17}}, Rgb(120, 150, 180));
        p.Dot({6, 12}, Rgb(20, 20, 20));
    } else if (Has(n, "carrot")) {
        p.Polygon({{9, 6}, {15, 6}, {12, 22}}, Rgb(240, 130, 40));
        p.Capsule({12, 6}, {10, 2}, 0.7, Rgb(80, 160, 60));
    } else if (Has(n, "banana")) {
        p.Capsule({6, 8}, {12, 16}, 2, Rgb(240, 220, 70));
        p.Capsule({12, 16}, {19, 14}, 2, Rgb(240, 220, 70));
    } else if (Has(n, "grape")) {
        for (int k = 0; k < 6; ++k) p.Ellipse({9 + (k % 3) * 3.0 + (k / 3) * 1.5, 10 + (k / 3) * 3.0}, 1.8, 1.8, Rgb(120, 50, 150));
    } else if (Has(n, "watermelon")) {
        p.Ellipse({12, 13}, 9, 6, Rgb(50, 140, 50));
        p.Ellipse({12, 13}, 7, 4, Rgb(230, 60, 70));
    } else if (Has(n, "chocolate")) {
        p.Polygon({{5, 7}, {19, 7}, {19, 19}, {5, 19}}, Rgb(100, 60, 36));
        p.Line({12, 7}, {12, 19}, Rgb(70, 40, 24));
    } else if (Has(n, "candy")) {
        p.Capsule({10, 20}, {10, 8}, 1.6, Rgb(240, 240, 240));
        p.Capsule({10, 8}, {15, 6}, 1.6, Rgb(220, 40, 40));
    } else if (Has(n, "egg")) {
        p.Ellipse({12, 13}, 5, 7,
                  Has(n, "easter")   ? Rgb(170, 200, 250)
                  : Has(n, "golden") ? Rgb(240, 200, 60)
                  : Has(n, "dragon") ? Rgb(90, 150, 80)
                                     : Rgb(246, 240, 226));
    } else if (Has(n, "beer") || Has(n, "tea") || Has(n, "coffee") || Has(n, "milk") || Has(n, "soup") || Has(n, "honey")) {
        // Drinks share one mug. The colour tests run beer or honey, milk, coffee, soup, and tea
        // takes the last brown, so "honey milk" comes out amber.
        Colour drink = Has(n, "beer") || Has(n, "honey") ? Rgb(230, 170, 40)
                       : Has(n, "milk")                  ? Rgb(250, 250, 250)
                       : Has(n, "coffee")                ? Rgb(90, 56, 30)
                       : Has(n, "soup")                  ? Rgb(200, 150, 90)
                                                         : Rgb(170, 120, 50);
        p.Polygon({{6, 8}, {18, 8}, {17, 21}, {7, 21}}, Rgb(220, 220, 226));
        // The drink shows only as a band at the top of the mug, between y 9 and 12.
        p.Polygon({{7, 9}, {17, 9}, {17, 12}, {7, 12}}, drink);
        p.Capsule({18, 11}, {20, 17}, 1.2, Rgb(200, 200, 210));
    } else {
        p.Ellipse({12, 13}, 7, 6, MaterialOf(n).Main);
    }
}

// Draws crafting materials. Branches are tried top to bottom and the first keyword group that
// matches wins, so a name fitting two groups takes the earlier shape. m is read once and supplies
// the fallback colour in most branches.
void Material4(Pen& p, const std::string& n) {
    Material m = MaterialOf(n);
    if (Has(n, "ore") || Has(n, "stone") || Has(n, "coal") || Has(n, "clay") || Has(n, "sulfur") || Has(n, "saltpeter")) {
        // Coal, clay and sulfur have their own rock colour; other stones and ores are a neutral
        // grey.
        Colour rock = Has(n, "coal") ? Rgb(50, 50, 56) : Has(n, "clay") ? Rgb(170, 110, 80) : Has(n, "sulfur") ? Rgb(230, 220, 80) : Rgb(120, 116, 110);
        p.Polygon({{4, 18}, {7, 9}, {14, 6}, {20, 10}, {21, 18}, {13, 21}}, rock);
        // Ores add four flecks at x 8, 11.5, 15 and 18.5, alternating between y 12 and 15. The
        // flecks are warm for copper or tin and the material colour otherwise.
        if (Has(n, "ore"))
            for (int k = 0; k < 4; ++k) p.Ellipse({8 + k * 3.5, 12 + (k % 2) * 3.0}, 1.2, 1.2, Has(n, "copper") || Has(n, "tin") ? Rgb(210, 120, 70) : m.Main);
    } else if (Has(n, "bar")) {
        Colour c = Has(n, "copper") ? Rgb(200, 110, 60) : m.Main;
        p.Polygon({{3, 16}, {7, 10}, {21, 10}, {21, 16}, {17, 21}, {3, 21}}, c);
        // This polygon repeats the bar's top and left edges to paint a lighter top face, 30%
        // toward white, over it.
        p.Polygon({{3, 16}, {7, 10}, {21, 10}, {17, 16}}, Mix(c, Rgb(255, 255, 255), 0.3));
    } else if (Has(n, "log") || Has(n, "plank") || Has(n, "branch") || Has(n, "bamboo") || Has(n, "bark") || Has(n, "charcoal")) {
        Colour wood = Has(n, "ebony") ? Rgb(60, 40, 30) : Has(n, "bamboo") ? Rgb(150, 180, 80) : Has(n, "charcoal") ? Rgb(40, 40, 40) : Rgb(140, 96, 56);
        // The thick capsule is the log, and the ellipse on its upper end is the cut face, half way
        // between the wood colour and pale tan.
        p.Capsule({4, 16}, {20, 9}, 4, wood);
        p.Ellipse({20, 9}, 3, 4, Mix(wood, Rgb(230, 200, 150), 0.5));
    } else if (Has(n, "feather") || Has(n, "quill")) {
        p.Polygon({{5, 21}, {16, 4}, {20, 6}, {8, 20}}, Has(n, "phoenix") ? Rgb(240, 120, 40) : Has(n, "crow") ? Rgb(50, 50, 60) : Rgb(236, 232, 220));
        p.Line({5, 21}, {18, 5}, Rgb(120, 110, 100));
    } else if (Has(n, "bone") || Has(n, "skull") || Has(n, "fang") || Has(n, "tooth") || Has(n, "tusk") || Has(n, "horn") || Has(n, "claw") || Has(n, "nail") ||
               Has(n, "talon") || Has(n, "antler") || Has(n, "stinger") || Has(n, "mandible") || Has(n, "beak")) {
        // Skulls get two dark sockets and bones a shaft with two knobs at each end. The other hard
        // parts are one pointed triangle, tinted for horn and antler.
        Colour bone = Rgb(232, 226, 204);
        if (Has(n, "skull")) {
            p.Ellipse({12, 11}, 7, 6, bone);
            p.Ellipse({9, 11}, 1.6, 1.6, Rgb(40, 30, 30));
            p.Ellipse({15, 11}, 1.6, 1.6, Rgb(40, 30, 30));
        } else if (Has(n, "bone")) {
            p.Capsule({6, 18}, {18, 6}, 1.8, bone);
            for (Point q : {Point{5, 17}, Point{7, 19}, Point{17, 5}, Point{19, 7}}) p.Ellipse(q, 2, 2, bone);
        } else {
            p.Polygon({{8, 4}, {14, 5}, {18, 20}}, Has(n, "horn") || Has(n, "antler") ? Rgb(200, 180, 140) : bone);
        }
    } else if (Has(n, "pelt") || Has(n, "hide") || Has(n, "fur") || Has(n, "skin") || Has(n, "leather") || Has(n, "wool") || Has(n, "cloth") ||
               Has(n, "silk") || Has(n, "cotton") || Has(n, "linen") || Has(n, "veil") || Has(n, "wrapping") || Has(n, "scrap") || Has(n, "shred") ||
               Has(n, "web")) {
        // Hides and cloth are one ragged sheet with a darker fold line; web, silk and cotton are
        // near white whatever MaterialOf says.
        Colour c = Has(n, "web") || Has(n, "silk") || Has(n, "cotton") ? Rgb(236, 236, 240) : m.Main;
        p.Polygon({{3, 8}, {9, 5}, {21, 6}, {22, 17}, {15, 21}, {4, 19}}, c);
        p.Line({6, 13}, {19, 12}, Shade(c, 0.75));
    } else if (Has(n, "scale") || Has(n, "shell") || Has(n, "fin")) {
        p.Ellipse({12, 12}, 7, 6, m.Main);
        p.Line({7, 12}, {17, 12}, Shade(m.Main, 0.7));
        p.Line({12, 7}, {12, 17}, Shade(m.Main, 0.7));
    } else if (Has(n, "eye") || Has(n, "core") || Has(n, "heart") || Has(n, "essence") || Has(n, "ember") || Has(n, "spark") || Has(n, "jelly") ||
               Has(n, "ectoplasm") || Has(n, "slime") || Has(n, "blood") || Has(n, "venom") || Has(n, "ink") || Has(n, "glue") || Has(n, "resin")) {
        // Blood, heart, ink and venom override the material colour.
        Colour c = Has(n, "blood") || Has(n, "heart") ? Rgb(180, 30, 40) : Has(n, "ink") ? Rgb(30, 30, 60) : Has(n, "venom") ? Rgb(120, 200, 60) : m.Main;
        if (Has(n, "eye")) {
            p.Ellipse({12, 12}, 7, 7, Rgb(240, 236, 230));
            // When c still equals m.Main, no override matched (or one happened to equal it), and
            // the iris falls back to red.
            p.Ellipse({11, 12}, 3.5, 3.5, c == m.Main ? Rgb(200, 60, 40) : c);
            p.Ellipse({11, 12}, 1.5, 1.5, Rgb(20, 20, 20));
        } else {
            p.Ellipse({12, 13}, 7, 6, c);
            p.Ellipse({9.5, 10.5}, 2, 1.5, Mix(c, Rgb(255, 255, 255), 0.6));
        }
    } else if (Has(n, "wing")) {
        p.Polygon({{4, 18}, {12, 4}, {21, 8}, {17, 13}, {20, 17}, {13, 17}}, m.Main);
    } else if (Has(n, "herb") || Has(n, "flower") || Has(n, "seed") || Has(n, "root") || Has(n, "nightshade") || Has(n, "wheat") || Has(n, "corn") ||
               Has(n, "mushroom")) {
        // Bloom colour goes by the first matching word. "red" and "blue" are tested before the
        // plant words, so "red mushroom" and "blue mushroom" differ from a plain mushroom.
        Colour c = Has(n, "red")                                                            ? Rgb(220, 50, 50)
                   : Has(n, "blue")                                                         ? Rgb(70, 110, 230)
                   : Has(n, "golden") || Has(n, "sun") || Has(n, "wheat") || Has(n, "corn") ? Rgb(240, 200, 60)
                   : Has(n, "moon")                                                         ? Rgb(220, 220, 250)
                   : Has(n, "mushroom")                                                     ? Rgb(200, 50, 40)
                                                                                            : Rgb(80, 170, 60);
        // The stem runs from y 22 up to 10, with one leaf on the left and the bloom at (12, 8).
        p.Capsule({12, 22}, {12, 10}, 0.8, Rgb(70, 130, 50));
        p.Ellipse({8, 14}, 3, 1.6, Rgb(80, 160, 60));
        p.Ellipse({12, 8}, 4, 4, c);
    } else if (Has(n, "bottle") || Has(n, "glass")) {
        Bottle(p, Rgb(200, 230, 240), false);
    } else if (Has(n, "rope") || Has(n, "thread") || Has(n, "yarn")) {
        p.Ellipse({12, 13}, 8, 7, Has(n, "yarn") ? Rgb(200, 80, 90) : Rgb(190, 160, 110));
        // Painting the key colour over the centre leaves a hole, so the skein reads as a ring and
        // the hole stays background for Trim and Fit.
        p.Ellipse({12, 13}, 4, 3.5, p.Img.Key);
    } else if (Has(n, "parchment")) {
        Paper(p, n);
    } else if (Has(n, "crystal") || Has(n, "rough") || Has(n, "shard")) {
        // Crystals, roughs and shards are tall gems; the named stones get fixed colours and the
        // rest take the material colour.
        Gem(p,
            Has(n, "ruby")       ? Rgb(220, 40, 60)
            : Has(n, "sapphire") ? Rgb(50, 80, 220)
            : Has(n, "emerald")  ? Rgb(40, 170, 80)
            : Has(n, "topaz")    ? Rgb(240, 180, 50)
            : Has(n, "diamond")  ? Rgb(230, 240, 250)
                                 : m.Main,
            true);
    } else {
        // Powders, dusts and everything else: a tied pouch.
        Colour c = Has(n, "dust") || Has(n, "powder") ? Mix(m.Main, Rgb(200, 180, 150), 0.4) : Rgb(180, 140, 90);
        // The pouch is a body, a neck and a tie line. Dusts and powders lean 40% toward a sandy
        // colour; other pouches are plain leather brown.
        p.Ellipse({12, 15}, 8, 7, c);
        p.Polygon({{9, 8}, {15, 8}, {13, 4}, {11, 4}}, c);
        p.Line({9, 8}, {15, 8}, Rgb(110, 70, 40));
    }
}

// Draws items outside the named categories, again by the first matching word in the name, and a
// small chest when nothing matches.
void Misc(Pen& p, const Tarn_ItemData& item, const std::string& n) {
    Material m = MaterialOf(n);
    if (Has(n, "key")) {
        Colour c = Has(n, "silver") ? Rgb(200, 204, 214) : Has(n, "golden") ? Rgb(240, 200, 60) : Rgb(150, 110, 70);
        p.Ellipse({7, 12}, 4, 4, c);
        // The key colour punches the hole in the bow, as in the ring and bracelet.
        p.Ellipse({7, 12}, 1.5, 1.5, p.Img.Key);
        p.Capsule({11, 12}, {22, 12}, 1.2, c);
        p.Polygon({{18, 12}, {20, 12}, {20, 16}, {18, 16}}, c);
    } else if (Has(n, "letter") || Has(n, "page") || Has(n, "map") || Has(n, "tablet") || Has(n, "charter") || Has(n, "certificate") || Has(n, "invitation") ||
               Has(n, "ticket") || Has(n, "pass") || Has(n, "fragment")) {
        Paper(p, n);
    } else if (Has(n, "barricade")) {
        bool stone = Has(n, "stone");
        // Stone rows r = 0, 1, 2 hold 3, 3 and 2 blocks of 7 × 6 on an 8 pixel pitch. Each row
        // moves 4 right and 6 up, and block k brightens slightly. Example: row 2, block 1 spans x
        // 18..25 and y 2..8.
        if (stone)
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3 - (r == 2); ++k)
                    p.Polygon({{2 + k * 8.0 + r * 4, 20 - r * 6.0},
                               {9 + k * 8.0 + r * 4, 20 - r * 6.0},
                               {9 + k * 8.0 + r * 4, 14 - r * 6.0},
                               {2 + k * 8.0 + r * 4, 14 - r * 6.0}},
                              Rgb(140 + k * 8, 136 + k * 6, 130));
        else {
            // The wooden barricade is two crossed poles and a rail across the middle.
            p.Capsule({3, 20}, {23, 6}, 1.8, Rgb(140, 96, 56));
            p.Capsule({3, 6}, {23, 20}, 1.8, Rgb(120, 84, 50));
            p.Capsule({2, 13}, {24, 13}, 1.6, Rgb(160, 110, 64));
        }
    } else if (Has(n, "egg")) {
        Food(p, n);
    } else if (Has(n, "present")) {
        p.Polygon({{5, 9}, {19, 9}, {19, 21}, {5, 21}}, Rgb(200, 50, 60));
        p.Line({12, 9}, {12, 21}, Rgb(250, 220, 80));
        p.Line({5, 14}, {19, 14}, Rgb(250, 220, 80));
        p.Ellipse({10, 7}, 2.5, 1.5, Rgb(250, 220, 80));
        p.Ellipse({14, 7}, 2.5, 1.5, Rgb(250, 220, 80));
    } else if (Has(n, "pumpkin")) {
        p.Ellipse({12, 14}, 8, 6, Rgb(230, 130, 30));
        p.Capsule({12, 8}, {13, 5}, 1, Rgb(70, 110, 40));
    } else if (Has(n, "trophy") || Has(n, "medal")) {
        if (Has(n, "medal")) {
            p.Polygon({{8, 2}, {16, 2}, {14, 10}, {10, 10}}, Rgb(50, 80, 200));
            p.Ellipse({12, 15}, 5, 5, Rgb(240, 200, 60));
        } else {
            p.Polygon({{6, 4}, {18, 4}, {15, 12}, {9, 12}}, Rgb(240, 200, 60));
            p.Polygon({{11, 12}, {13, 12}, {13, 17}, {11, 17}}, Rgb(220, 180, 50));
            p.Polygon({{7, 17}, {17, 17}, {17, 21}, {7, 21}}, Rgb(120, 84, 50));
        }
    } else if (Has(n, "sword") || Has(n, "pickaxe") || Has(n, "axe") || Has(n, "rod")) {
        // Tools reuse the weapon painter on a diagonal from (6, 24). Rods are drawn as a Spear and
        // pickaxes as a War Hammer, while swords and axes pass the name itself. A rod then gets a
        // light line from (22, 8) down to (23, 20).
        DrawWeaponAt(p, {6, 24}, -M_PI / 4, Has(n, "rod") ? "Spear" : Has(n, "pickaxe") ? "War Hammer" : n, 1.0);
        if (Has(n, "rod")) p.Line({22, 8}, {23, 20}, Rgb(230, 230, 230));
    } else if (Has(n, "lantern")) {
        p.Polygon({{7, 8}, {17, 8}, {17, 21}, {7, 21}}, Rgb(60, 60, 66));
        p.Polygon({{9, 10}, {15, 10}, {15, 19}, {9, 19}}, Rgb(255, 220, 110));
        p.Capsule({9, 8}, {12, 4}, 0.6, Rgb(60, 60, 66));
        p.Capsule({12, 4}, {15, 8}, 0.6, Rgb(60, 60, 66));
    } else if (Has(n, "flag")) {
        p.Capsule({6, 22}, {6, 3}, 0.8, Rgb(120, 84, 50));
        p.Polygon({{7, 3}, {21, 6}, {7, 11}}, Rgb(200, 50, 50));
    } else if (Has(n, "bottle")) {
        Bottle(p, Rgb(220, 230, 200), false);
    } else if (Has(n, "doll") || Has(n, "idol")) {
        p.Ellipse({12, 7}, 4, 4, Has(n, "idol") ? Rgb(200, 170, 60) : Rgb(220, 200, 170));
        p.Polygon({{8, 11}, {16, 11}, {17, 22}, {7, 22}}, Has(n, "idol") ? Rgb(180, 150, 50) : Rgb(130, 60, 80));
        p.Dot({10, 7}, Rgb(20, 20, 20));
        p.Dot({14, 7}, Rgb(20, 20, 20));
    } else if (Has(n, "necklace")) {
        p.Capsule({5, 5}, {12, 15}, 0.6, Rgb(220, 190, 80));
        p.Capsule({19, 5}, {12, 15}, 0.6, Rgb(220, 190, 80));
        Gem(p, Rgb(200, 60, 100), false);
    } else if (Has(n, "clover")) {
        // Four leaves sit at 0, 90, 180 and 270 degrees, 3.5 from (12, 11), plus a stem.
        for (int k = 0; k < 4; ++k) p.Ellipse({12 + 3.5 * std::cos(k * M_PI / 2), 11 + 3.5 * std::sin(k * M_PI / 2)}, 3, 3, Rgb(70, 170, 60));
        p.Capsule({12, 12}, {15, 22}, 0.6, Rgb(60, 130, 50));
    } else if (Has(n, "snowflake")) {
        // Three strokes through (12, 12) at 0, 60 and 120 degrees, each 16 long, make six arms.
        for (int k = 0; k < 3; ++k)
            p.Line({12 + 8 * std::cos(k * M_PI / 3), 12 + 8 * std::sin(k * M_PI / 3)}, {12 - 8 * std::cos(k * M_PI / 3), 12 - 8 * std::sin(k * M_PI / 3)},
                   Rgb(200, 230, 255));
    } else if (Has(n, "orb") || Has(n, "heart") || Has(n, "shard") || Has(n, "jewel")) {
        // Colour words come first, with "dark" before "light"; otherwise the material colour is
        // used. Shards and jewels then become tall gems, and orbs and hearts a disc with a
        // highlight 70% toward white.
        Colour c = Has(n, "dark")                     ? Rgb(70, 40, 110)
                   : Has(n, "light") || Has(n, "sun") ? Rgb(250, 230, 120)
                   : Has(n, "moon")                   ? Rgb(200, 210, 240)
                   : Has(n, "forest")                 ? Rgb(60, 170, 70)
                                                      : m.Main;
        if (Has(n, "shard") || Has(n, "jewel"))
            Gem(p, c, true);
        else {
            p.Ellipse({12, 12}, 7, 7, c);
            p.Ellipse({9.5, 9.5}, 2, 2, Mix(c, Rgb(255, 255, 255), 0.7));
        }
    } else {
        // Event items and markers: a small chest.
        p.Polygon({{4, 10}, {20, 10}, {20, 21}, {4, 21}}, Rgb(150, 100, 50));
        // A lid above the body, with a gold lock where they meet.
        p.Polygon({{4, 6}, {20, 6}, {20, 10}, {4, 10}}, Rgb(170, 116, 60));
        p.Ellipse({12, 11}, 1.5, 1.5, Rgb(240, 200, 60));
    }
    (void)item;
}

// Draws consumables by the first matching name word; anything unmatched falls through to Food.
void Usable(Pen& p, const std::string& n) {
    // Bottled liquids take PotionColour, where "holy water" lands on the "water" case.
    if (Has(n, "potion") || Has(n, "elixir") || Has(n, "antidote") || Has(n, "dye") || Has(n, "tonic") || Has(n, "holy water"))
        Bottle(p, PotionColour(n), false);
    else if (Has(n, "wine"))
        Bottle(p, 0, true);
    else if (Has(n, "scroll"))
        Scroll(p, Has(n, "fire") || Has(n, "red")   ? Rgb(220, 60, 40)
                  : Has(n, "ice") || Has(n, "blue") ? Rgb(60, 120, 230)
                  : Has(n, "green")                 ? Rgb(60, 170, 60)
                                                    : Rgb(170, 40, 60));
    else if (Has(n, "firework")) {
        // A tube, a yellow cone on top and a fuse below; blue when the name says so, red
        // otherwise.
        Colour c = Has(n, "blue") ? Rgb(60, 100, 230) : Rgb(220, 50, 50);
        p.Polygon({{9, 8}, {15, 8}, {15, 20}, {9, 20}}, c);
        p.Polygon({{9, 8}, {15, 8}, {12, 3}}, Rgb(240, 220, 80));
        p.Line({12, 20}, {12, 24}, Rgb(120, 100, 80));
    } else if (Has(n, "snowball"))
        p.Ellipse({12, 12}, 6, 6, Rgb(240, 246, 255));
    else if (Has(n, "letter"))
        Paper(p, n);
    else if (Has(n, "dice")) {
        p.Polygon({{5, 7}, {17, 7}, {17, 19}, {5, 19}}, Rgb(246, 246, 240));
        // Three pips on the diagonal.
        for (Point q : {Point{8, 10}, Point{14, 16}, Point{11, 13}}) p.Ellipse(q, 1, 1, Rgb(30, 30, 30));
    } else if (Has(n, "stone"))
        Gem(p, Has(n, "home") ? Rgb(90, 170, 240) : Rgb(170, 90, 220), false);
    else if (Has(n, "tome") || Has(n, "book")) {
        // Draws the back cover, then pages shifted 2 right, then a front cover 2 narrower, so a
        // strip of page edge shows on the right. Skill books are blue, others dark red.
        p.Polygon({{5, 5}, {19, 5}, {19, 21}, {5, 21}}, Has(n, "skill") ? Rgb(60, 90, 170) : Rgb(130, 40, 50));
        p.Polygon({{7, 6}, {19, 6}, {19, 20}, {7, 20}}, Rgb(240, 230, 200));
        p.Polygon({{5, 5}, {17, 5}, {17, 20}, {5, 20}}, Has(n, "skill") ? Rgb(60, 90, 170) : Rgb(130, 40, 50));
        p.Ellipse({11, 12}, 2, 2, Rgb(240, 200, 60));
    } else if (Has(n, "emblem") || Has(n, "whistle") || Has(n, "bandage") || Has(n, "pet food")) {
        // These four share one disc, coloured by name; only the emblem gets a gold diamond on top.
        Colour c = Has(n, "bandage") ? Rgb(240, 236, 226) : Has(n, "whistle") ? Rgb(200, 204, 214) : Has(n, "pet food") ? Rgb(180, 120, 60) : Rgb(60, 80, 170);
        p.Ellipse({12, 12}, 7, 6, c);
        if (Has(n, "emblem")) p.Polygon({{12, 7}, {16, 12}, {12, 17}, {8, 12}}, Rgb(240, 200, 60));
    } else
        Food(p, n);
}

// Chooses the piece by item category, not by name; category 15 and any category not listed use the
// default. Names with silver get silver metal, all others gold.
void Jewellery(Pen& p, int category, const std::string& n) {
    Material m = MaterialOf(n);
    Colour metal = Has(n, "silver") ? Rgb(200, 204, 214) : Rgb(230, 190, 70);
    switch (category) {
    case 10:  // ring
        p.Ellipse({12, 14}, 6, 5, metal);
        // The key-colour centre makes the band a ring; the short gem is then drawn across it,
        // spanning y 8.5 to 19.
        p.Ellipse({12, 14}, 4, 3, p.Img.Key);
        Gem(p, m.Main, false);
        break;
    case 16:  // necklace
        p.Capsule({5, 4}, {12, 14}, 0.6, metal);
        p.Capsule({19, 4}, {12, 14}, 0.6, metal);
        p.Ellipse({12, 17}, 3, 3.5, m.Main);
        break;
    case 9:  // bracelet
        p.Ellipse({12, 13}, 8, 5, metal);
        p.Ellipse({12, 13}, 6, 3, p.Img.Key);
        break;
    case 12:  // gloves
        p.Polygon({{6, 22}, {6, 10}, {8, 5}, {16, 5}, {18, 10}, {18, 22}}, m.Main);
        // Three finger seams at x 9, 12 and 15 across the top of the glove.
        for (int k = 0; k < 3; ++k) p.Line({9 + 3.0 * k, 5}, {9 + 3.0 * k, 10}, Shade(m.Main, 0.7));
        break;
    case 13:  // bracer
        p.Polygon({{6, 6}, {18, 4}, {18, 20}, {6, 22}}, m.Main);
        p.Line({6, 10}, {18, 8}, m.Trim);
        p.Line({6, 17}, {18, 15}, m.Trim);
        break;
    case 14:  // belt
        p.Capsule({2, 12}, {22, 12}, 2.5, Rgb(110, 74, 44));
        p.Polygon({{9, 8}, {15, 8}, {15, 16}, {9, 16}}, metal);
        p.Polygon({{11, 10}, {13, 10}, {13, 14}, {11, 14}}, Rgb(110, 74, 44));
        break;
    default:  // charms, gems and crystals
        // Charms and feet hang from a short chain. Other pieces are gems, tall only when the name
        // says crystal.
        if (Has(n, "charm") || Has(n, "foot")) {
            p.Capsule({12, 3}, {12, 8}, 0.6, metal);
            p.Ellipse({12, 13}, 5, 6, Has(n, "foot") ? Rgb(230, 226, 220) : m.Main);
            p.Ellipse({12, 13}, 2, 2, metal);
        } else {
            Gem(p,
                Has(n, "ruby")       ? Rgb(220, 40, 60)
                : Has(n, "sapphire") ? Rgb(50, 80, 220)
                : Has(n, "emerald")  ? Rgb(40, 170, 80)
                : Has(n, "topaz")    ? Rgb(240, 180, 50)
                : Has(n, "amethyst") ? Rgb(150, 70, 200)
                : Has(n, "pearl")    ? Rgb(244, 240, 236)
                : Has(n, "diamond")  ? Rgb(230, 240, 250)
                                     : m.Main,
                Has(n, "crystal"));
        }
        break;
    }
}

// Draws a body garment: two sleeves shaded 15% darker, the torso, a neck notch cut out in the key
// colour, and a trim line at the waist.
void ArmourIcon(Pen& p, const std::string& n) {
    Material m = MaterialOf(n);
    bool robe = Has(n, "robe") || Has(n, "gown") || Has(n, "dress") || Has(n, "cloak") || Has(n, "coat");
    // Long garments run the hem to y 30 and widen it to x 3..21; others stop at y 22 and x 6..18.
    double bottom = robe ? 30 : 22;
    p.Capsule({6, 7}, {3, 17}, 2.4, Shade(m.Main, 0.85));
    p.Capsule({18, 7}, {21, 17}, 2.4, Shade(m.Main, 0.85));
    p.Polygon({{6, 5}, {18, 5}, {17, 14}, {robe ? 21.0 : 18.0, bottom}, {robe ? 3.0 : 6.0, bottom}, {7, 14}}, m.Main);
    p.Polygon({{10, 5}, {14, 5}, {12, 8}}, p.Img.Key);
    p.Line({7, 14}, {17, 14}, m.Trim);
    // Metal materials add highlights on both shoulders, 25% toward white.
    if (m.Metal) {
        p.Ellipse({6, 6}, 3, 2.2, Mix(m.Main, Rgb(255, 255, 255), 0.25));
        p.Ellipse({18, 6}, 3, 2.2, Mix(m.Main, Rgb(255, 255, 255), 0.25));
    }
}

// Makes the trimmed art for one item. The category picks the painter, names refine the shape
// inside each painter, and the finish is applied before Trim.
Image ItemArt(const Tarn_ItemData& item) {
    std::string n(item.Name);
    Image img = Blank(64, 64);
    Pen pen(img, -20, -20);  // design space 0..24, with room around for long weapons
    switch (item.Category) {
    // The coin count comes from the item id: ids 6, 3, 7, 8 and 9 give 2, 4, 6, 8 and 10 coins,
    // and any other id gives 3.
    case 1: Coins(pen, item.Id == 6 ? 2 : item.Id == 3 ? 4 : item.Id == 7 ? 6 : item.Id == 8 ? 8 : item.Id == 9 ? 10 : 3); break;
    case 2:
    case 3: ArmourIcon(pen, n); break;
    // Taller-than-wide items are drawn at -90 degrees from (12, 30). Items whose width equals or
    // exceeds their height are drawn at -45 degrees from (4, 22).
    case 5:
    case 8:
    case 18:
        // Long inventory shapes hold the weapon upright, square ones across the diagonal.
        if (item.Height > item.Width)
            DrawWeaponAt(pen, {12, 30}, -M_PI / 2, n, 1.0);
        else
            DrawWeaponAt(pen, {4, 22}, -M_PI / 4, n, 1.0);
        break;
    case 6: {
        Pose head;
        // Only the head fields of the Pose are set: the hat sits on a head centred at x 12, with
        // its top at y 10 and radii 4 × 5.
        head.HeadX = 12, head.HeadTop = 10, head.HeadRx = 4, head.HeadRy = 5;
        DrawHat(pen, head, n);
        img.Replace(8, img.Key);
        break;
    }
    case 7: {
        Pose legs;
        // Boots are drawn on two legs, the far one at x 9 and the near one at x 16, two pixels
        // lower.
        legs.KneeFar = {9, 4}, legs.AnkleFar = {9, 16}, legs.KneeNear = {16, 6}, legs.AnkleNear = {16, 18};
        DrawBoots(pen, legs, n);
        break;
    }
    case 17: {
        Pose arms;
        // Shields and wings use only the near hand and the two shoulders of the Pose.
        arms.HandNear = {10, 15};
        arms.ShoulderNear = {10, 12}, arms.ShoulderFar = {14, 12};
        if (Has(n, "wings")) {
            arms.View = 1;
            DrawWings(pen, arms, n);
        } else {
            DrawShield(pen, arms, n);
        }
        break;
    }
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    // Categories 9, 10 and 12 to 16 go to Jewellery, which switches on the category again.
    case 16: Jewellery(pen, item.Category, n); break;
    case 4: Material4(pen, n); break;
    case 11: Usable(pen, n); break;
    // Any category not listed here goes to Misc.
    default: Misc(pen, item, n); break;
    }
    // Hats and worn pictures draw on black; here the key is green, so black is art.
    img.Grain(NameSeed(n), 5);
    img.LightFromTopLeft(0.3);
    // The outline is added before Trim, so the trimmed box keeps it.
    img.Outline(kFigureLine);
    return Trim(img);
}

}  // namespace

// Writes every item picture into group 23 of ctx.Out.
void BuildItems(ArtContext& ctx) {
    // Holds the graphic numbers already written, shared by icons and inventory pictures. The first
    // item that names a number supplies its picture, and later claims are skipped. This includes
    // an item whose inventory number equals its own icon number.
    std::set<int> done;
    for (const Tarn_ItemData& item : Content::Items()) {
        // Items with neither graphic are skipped before any drawing.
        if (item.IconGraphic <= 0 && item.InventoryGraphic <= 0) continue;
        // Drawn once and reused for both pictures.
        Image art = ItemArt(item);
        // Icons fit the art with a 1 pixel border, up to 32 × 32. Because the box is the art size
        // plus 2, the enlargement is always 1, and larger art is shrunk instead. Example: 40 × 20
        // art gets a 32 × 22 icon drawn at 0.75.
        if (item.IconGraphic > 0 && done.insert(item.IconGraphic).second)
            ctx.Out.Add(23, static_cast<uint16_t>(item.IconGraphic), Fit(art, std::min(32, art.Width + 2), std::min(32, art.Height + 2), 1));
        if (item.InventoryGraphic > 0 && done.insert(item.InventoryGraphic).second) {
            // The inventory size is kCell per cell, with at least one cell each way. A 2 × 3 item
            // gets 52 × 78 with a 2 pixel margin, so 20 × 30 art is doubled to 40 × 60.
            int w = std::max(1, item.Width) * kCell, h = std::max(1, item.Height) * kCell;
            ctx.Out.Add(23, static_cast<uint16_t>(item.InventoryGraphic), Fit(art, w, h, 2));
        }
    }
}

}  // namespace gfxgen
