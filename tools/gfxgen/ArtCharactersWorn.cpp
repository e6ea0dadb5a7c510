// Groups 11 to 20: what characters wear, for every appearance number the content tables use.
// Each appearance has 22 pictures per gender (11 frame kinds × the two stored views), each drawn
// over the pose of its frame and cut at the layer's offset, so it lines up with the body.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Art.h"
#include "ArtFigure.h"
#include "ArtLooks.h"
#include "assets/AssetAddresses.h"
#include "content/Content.h"

namespace gfxgen {

namespace A = assets;

namespace {

/// The appearance numbers of one worn kind, each with the name of the first item that uses it.
std::map<int, std::string> Appearances(A::WornKind kind) {
    // Walks every item with a WornGraphic of 0 or more and maps its category to a worn kind.
    // Categories 2 and 3 give armour, 7 boots, 6 hats, 5, 8 and 18 weapons, and 17 shields. Others
    // are skipped. emplace keeps the first name for a repeated appearance, so later items sharing
    // the number do not change its drawing. The map yields appearances in ascending order.
    std::map<int, std::string> out;
    for (const Tarn_ItemData& item : Content::Items()) {
        if (item.WornGraphic < 0) continue;
        A::WornKind k;
        switch (item.Category) {
        case 2:
        case 3: k = A::WornKind::Armour; break;
        case 7: k = A::WornKind::Boots; break;
        case 6: k = A::WornKind::Hat; break;
        case 5:
        case 8:
        case 18: k = A::WornKind::Weapon; break;
        case 17: k = A::WornKind::Shield; break;
        default: continue;
        }
        if (k == kind) out.emplace(item.WornGraphic, std::string(item.Name));
    }
    return out;
}

// Blends c toward white by the highlight amount, giving the bright shine used on metal.
Colour Metalise(Colour c, double highlight) { return Mix(c, Rgb(255, 255, 255), highlight); }

}  // namespace

// ---- Armour ---------------------------------------------------------------------------------

void DrawArmour(Pen& pen, const Pose& p, const std::string& name) {
    // Keywords in the name pick the cut, sleeves and plates. Shapes are painted back to front: far
    // arm and leg, torso, skirt or robe, near leg, belt and collar, chest plate, near arm, then
    // shoulder plates. Each later shape covers the earlier ones where they overlap.
    Material m = MaterialOf(name);
    bool robe = Has(name, "robe") || Has(name, "gown") || Has(name, "dress") || Has(name, "cloak") || Has(name, "coat");
    bool sleeveless = Has(name, "swim") || Has(name, "harness") || Has(name, "vest");
    bool plates = m.Metal && (Has(name, "plate") || Has(name, "armor") || Has(name, "mail"));
    Colour main = m.Main, far = Shade(main, 0.8), trim = m.Trim;
    // s mirrors the horizontal offsets between the two views. For example, the torso widens by s *
    // 1 at the near shoulder, to the right in view 0 and to the left in view 1.
    double s = p.View == 0 ? 1 : -1;
    // The waist is placed 70% of the way from shoulder to hip on each side.
    Point waistNear = Lerp(p.ShoulderNear, p.HipNear, 0.7), waistFar = Lerp(p.ShoulderFar, p.HipFar, 0.7);
    // A radius of 0 skips both arm capsules below.
    double armR = sleeveless ? 0 : 1.9;
    // Frame kinds 8 and 9 are treated as seated: a robe then loses its long skirt and gets
    // lower-leg capsules instead.
    bool seated = p.Kind == 8 || p.Kind == 9;
    // Far limbs.
    if (armR > 0) {
        pen.Capsule(p.ShoulderFar, p.ElbowFar, armR, far);
        pen.Capsule(p.ElbowFar, Lerp(p.ElbowFar, p.HandFar, 0.75), armR - 0.2, far);
    }
    double legR = robe ? 2.8 : 2.5;
    // Robe thighs reach the knee (1.0). Other legs stop at 90% of the way to the knee.
    pen.Capsule(p.HipFar, Lerp(p.HipFar, p.KneeFar, robe ? 1.0 : 0.9), legR, far);
    // The far lower leg is covered for every robe, seated or standing. The near one only for
    // seated robes.
    if (robe) pen.Capsule(p.KneeFar, Lerp(p.KneeFar, p.AnkleFar, 0.75), 2.3, far);
    // Torso and skirt.
    pen.Polygon({Offset(p.ShoulderFar, -s * 1, -1.5), Offset(p.ShoulderNear, s * 1, -1.5), Offset(waistNear, s * 0.6, 0), Offset(p.HipNear, s * 1.2, 2),
                 Offset(p.HipFar, -s * 1.2, 2), Offset(waistFar, -s * 0.6, 0)},
                main);
    // A standing robe falls to 2.5 rows above the lower ankle and flares 3 past the outer ankles.
    // It is finished with a trim line along the hem.
    if (robe && !seated) {
        double lo = std::min(p.AnkleNear.X, p.AnkleFar.X) - 3, hi = std::max(p.AnkleNear.X, p.AnkleFar.X) + 3;
        double hem = std::max(p.AnkleNear.Y, p.AnkleFar.Y) - 2.5;
        pen.Polygon({Offset(waistFar, -s * 0.8, 0), Offset(waistNear, s * 0.8, 0), {hi, hem}, {lo, hem}}, main);
        pen.Line({lo + 1, hem}, {hi - 1, hem}, trim);
    } else if (!robe) {
        // Tunic skirt over the hips.
        pen.Polygon({Offset(waistFar, -s * 0.8, 0), Offset(waistNear, s * 0.8, 0), Offset(p.HipNear, s * 2, 4), Offset(p.HipFar, -s * 2, 4)},
                    Shade(main, 0.92));
    }
    // Near leg, near arm.
    pen.Capsule(p.HipNear, Lerp(p.HipNear, p.KneeNear, robe ? 1.0 : 0.9), legR, main);
    if (robe && seated) pen.Capsule(p.KneeNear, Lerp(p.KneeNear, p.AnkleNear, 0.75), 2.3, main);
    // Belt and collar.
    pen.Line(Offset(waistFar, -s * 0.5, 1), Offset(waistNear, s * 0.5, 1), trim);
    pen.Line(Offset(Lerp(p.ShoulderFar, p.ShoulderNear, 0.3), 0, -1), Offset(Lerp(p.ShoulderFar, p.ShoulderNear, 0.7), 0, -1), trim);
    // Plates are drawn only for a metal material whose name says plate, armor or mail.
    if (plates) {
        Point chest = Lerp(Lerp(p.ShoulderFar, p.ShoulderNear, 0.5), Lerp(waistFar, waistNear, 0.5), 0.4);
        pen.Ellipse(Offset(chest, -s * 0.5, -1), 1.5, 2.5, Metalise(main, 0.35));
    }
    if (armR > 0) {
        pen.Capsule(p.ShoulderNear, p.ElbowNear, armR, main);
        pen.Capsule(p.ElbowNear, Lerp(p.ElbowNear, p.HandNear, 0.75), armR - 0.2, main);
    }
    if (plates) {
        pen.Ellipse(Offset(p.ShoulderNear, 0, -0.5), 2.6, 2.0, Metalise(main, 0.2));
        pen.Ellipse(Offset(p.ShoulderFar, 0, -0.5), 2.2, 1.8, Shade(main, 0.85));
    }
}

// ---- Boots ----------------------------------------------------------------------------------

void DrawBoots(Pen& pen, const Pose& p, const std::string& name) {
    // The far foot is drawn first in a darker shade, so the near boot covers it. Low shoes get no
    // shaft. Paws start their shaft at 60% of the way from knee to ankle, lower than the 35% used
    // for boots.
    Material m = MaterialOf(name);
    bool low = Has(name, "sandal") || Has(name, "slipper") || Has(name, "shoe") || Has(name, "heel") || Has(name, "clog") || Has(name, "tabi");
    bool paws = Has(name, "paw") || Has(name, "feet");
    for (int side = 0; side < 2; ++side) {
        bool nearSide = side == 1;
        Point knee = nearSide ? p.KneeNear : p.KneeFar, ankle = nearSide ? p.AnkleNear : p.AnkleFar;
        Colour c = nearSide ? m.Main : Shade(m.Main, 0.8);
        if (!low) pen.Capsule(Lerp(knee, ankle, paws ? 0.6 : 0.35), ankle, 1.9, c);
        // The foot ellipse is pushed 1.6 along the pose's forward direction and one row down from
        // the ankle.
        pen.Ellipse(Offset(ankle, p.Forward * 1.6, 1), paws ? 3.0 : 2.6, 1.5, c);
        if (!low && !paws) pen.Line(Offset(Lerp(knee, ankle, 0.35), -1.5, 0), Offset(Lerp(knee, ankle, 0.35), 1.5, 0), m.Trim);
        if (Has(name, "winged")) pen.Polygon({Offset(ankle, 1, -2), Offset(ankle, 5, -5), Offset(ankle, 3, 0)}, Rgb(250, 250, 250));
        if (m.Metal) pen.Dot(Offset(ankle, p.Forward * 2.5, 0.5), Metalise(m.Main, 0.5));
    }
}

// ---- Hats -----------------------------------------------------------------------------------

/// Returns the row from which non-hat pixels are the hair window.
double DrawHat(Pen& pen, const Pose& p, const std::string& name) {
    Material m = MaterialOf(name);
    Point hc = p.HeadCentre();
    double top = p.HeadTop, rx = p.HeadRx;
    Colour c = m.Main, dark = Shade(c, 0.78);
    double f = p.View == 0 ? -1 : 0;  // brims and peaks stick out forward in view 0
    // Draws a six-point cap over the head that peaks 1.2 above the top. depth sets how far down
    // the sides it reaches: 6.5 for helms and 3.5 for caps.
    auto dome = [&](double depth, Colour col) {
        pen.Polygon({{hc.X - rx - 1.2, top + depth},
                     {hc.X - rx, top + 1},
                     {hc.X - 2, top - 1.2},
                     {hc.X + 2, top - 1.2},
                     {hc.X + rx, top + 1},
                     {hc.X + rx + 1.2, top + depth}},
                    col);
    };
    // The keyword branches are tried in this order and the first match returns, so a name matching
    // several keywords takes the earlier branch. For example, a name with both "mask" and "helm"
    // is drawn as a full head. Circlets, ears and horns return -100. Full heads, helms and hoods
    // return 100. Hats with a brim or point return a row near the brim.
    if (Has(name, "circlet") || Has(name, "tiara") || Has(name, "crown") || Has(name, "band") || Has(name, "halo")) {
        if (Has(name, "halo")) {
            pen.Ellipse({hc.X, top - 4}, 4.5, 1.6, Rgb(250, 230, 120));
            // Painting the inner ellipse in the key colour cuts the hole out of the ring.
            pen.Ellipse({hc.X, top - 4}, 2.5, 0.6, pen.Img.Key);
            return -100;
        }
        // A flower crown gets the band and flowers but none of the crown's points.
        bool crown = Has(name, "crown") && !Has(name, "flower");
        pen.Capsule({hc.X - rx, top + 3}, {hc.X + rx, top + 3}, 0.9, c);
        if (crown)
            for (int k = -2; k <= 2; ++k) pen.Polygon({{hc.X + k * 2.0 - 1, top + 3}, {hc.X + k * 2.0 + 1, top + 3}, {hc.X + k * 2.0, top - 2}}, c);
        if (Has(name, "flower"))
            for (int k = -2; k <= 2; ++k) pen.Ellipse({hc.X + k * 2.0, top + 2}, 1, 1, k % 2 ? Rgb(250, 120, 170) : Rgb(250, 240, 120));
        if (Has(name, "tiara") || Has(name, "circlet")) pen.Dot({hc.X + f * 2, top + 3}, m.Trim);
        return -100;
    }
    if (Has(name, "ears") || Has(name, "horns")) {
        bool horns = Has(name, "horns");
        for (int side = -1; side <= 1; side += 2) {
            Point base{hc.X + side * 2.5, top + 1};
            if (horns)
                pen.Polygon({Offset(base, -1.2, 0), Offset(base, 1.2, 0), Offset(base, side * 3, -5)}, Rgb(90, 30, 30));
            else
                pen.Polygon({Offset(base, -1.5, 0), Offset(base, 1.5, 0), Offset(base, side * 0.5, Has(name, "bunny") ? -9 : -4)}, c);
        }
        pen.Capsule({hc.X - rx, top + 2}, {hc.X + rx, top + 2}, 0.7, horns ? Rgb(90, 30, 30) : dark);
        return -100;
    }
    if (Has(name, "head") || Has(name, "mask")) {
        // Covers the whole head; eyes show through.
        pen.Ellipse({hc.X, hc.Y - 0.5}, rx + 1.5, p.HeadRy + 1.2, c);
        if (p.View == 0) {
            Colour eye = Has(name, "pumpkin") ? Rgb(250, 210, 80) : Rgb(20, 16, 18);
            if (Has(name, "cyclops"))
                pen.Ellipse({hc.X - 1, hc.Y - 1}, 1.3, 1.3, eye);
            else {
                pen.Dot({hc.X - 2.5, hc.Y - 0.5}, eye);
                pen.Dot({hc.X + 0.5, hc.Y - 0.5}, eye);
            }
            if (Has(name, "frog") || Has(name, "wolf") || Has(name, "bear")) pen.Ellipse({hc.X - rx - 0.5, hc.Y + 1.5}, 2, 1.5, dark);
        }
        if (Has(name, "bear") || Has(name, "wolf"))
            for (int side = -1; side <= 1; side += 2) pen.Ellipse({hc.X + side * 3.0, top - 0.5}, 1.5, 1.5, dark);
        if (Has(name, "pumpkin")) pen.Capsule({hc.X, top - 1}, {hc.X + 1, top - 3}, 0.7, m.Trim);
        return 100;
    }
    if (Has(name, "helm")) {
        dome(6.5, c);
        pen.Line({hc.X - rx, top + 5}, {hc.X + rx, top + 5}, Metalise(c, 0.3));
        if (p.View == 0 && (Has(name, "knight") || Has(name, "storm"))) pen.Capsule({hc.X - rx - 0.5, top + 4}, {hc.X - rx - 0.5, top + 9}, 1, c);
        if (Has(name, "horned") || Has(name, "viking") || Has(name, "orc") || Has(name, "chaos") || Has(name, "dragon"))
            for (int side = -1; side <= 1; side += 2)
                pen.Polygon({{hc.X + side * (rx - 0.5), top + 1}, {hc.X + side * (rx + 0.5), top + 3}, {hc.X + side * (rx + 3), top - 4}}, Rgb(236, 226, 196));
        if (Has(name, "samurai") || Has(name, "mithril")) pen.Polygon({{hc.X - 1, top - 1}, {hc.X + 1, top - 1}, {hc.X, top - 5}}, m.Trim);
        return 100;
    }
    if (Has(name, "hood") || Has(name, "turban")) {
        bool turban = Has(name, "turban");
        pen.Ellipse({hc.X, hc.Y - (turban ? 2.5 : 0.5)}, rx + 1.5, p.HeadRy + (turban ? 0 : 1.5), c);
        // In view 0 a key-coloured ellipse opens the hood so the face shows. A turban keeps no
        // opening.
        if (!turban && p.View == 0) pen.Ellipse({hc.X - 1.5, hc.Y + 1}, rx - 1.2, p.HeadRy - 1.6, pen.Img.Key);
        if (turban) pen.Line({hc.X - rx, top + 2}, {hc.X + rx, top}, dark);
        return 100;
    }
    // Hats with a crown and maybe a brim or point; the hair shows below the brim.
    double brim = top + 3;
    if (Has(name, "wizard") || Has(name, "witch") || Has(name, "mage") || Has(name, "santa") || Has(name, "party") || Has(name, "mitre")) {
        // The tip rises 8 above the head top for party hats, 9 for mitres and 12 for the rest.
        // Santa and witch tips lean 3 to the right.
        double tall = Has(name, "party") ? 8 : Has(name, "mitre") ? 9 : 12;
        double tipX = hc.X + (Has(name, "santa") || Has(name, "witch") ? 3 : 0);
        pen.Polygon({{hc.X - rx - 0.5, brim}, {hc.X + rx + 0.5, brim}, {tipX, top - tall}}, c);
        if (Has(name, "witch") || Has(name, "wizard") || Has(name, "mage"))
            pen.Ellipse({hc.X + f, brim}, rx + 3.5, 1.3, dark);
        else
            pen.Capsule({hc.X - rx, brim}, {hc.X + rx, brim}, 1, m.Trim);
        if (Has(name, "santa")) pen.Ellipse({tipX, top - tall}, 1.4, 1.4, Rgb(250, 250, 250));
        if (Has(name, "party")) pen.Line({hc.X - 2, brim - 2}, {tipX + 1, top - tall + 3}, m.Trim);
        return brim;
    }
    bool brimmed = Has(name, "straw") || Has(name, "cowboy") || Has(name, "sombrero") || Has(name, "pirate") || Has(name, "feather") || Has(name, "top hat");
    if (brimmed) {
        // The sombrero has brim 7 and crown 5, the top hat brim 2.5 and crown 7, and the others
        // brim 4.5 and crown 4.
        double wide = Has(name, "sombrero") ? 7 : Has(name, "top") ? 2.5 : 4.5;
        double crown = Has(name, "top") ? 7 : Has(name, "sombrero") ? 5 : 4;
        pen.Polygon({{hc.X - rx + 0.5, brim}, {hc.X + rx - 0.5, brim}, {hc.X + rx - 1, brim - crown}, {hc.X - rx + 1, brim - crown}}, c);
        pen.Ellipse({hc.X + f, brim}, rx + wide, 1.4, dark);
        pen.Line({hc.X - rx + 0.5, brim - 1}, {hc.X + rx - 0.5, brim - 1}, m.Trim);
        if (Has(name, "feather")) pen.Capsule({hc.X + 2, brim - 2}, {hc.X + 6, brim - 8}, 0.8, Rgb(230, 60, 60));
        if (Has(name, "pirate")) pen.Dot({hc.X + f * 1, brim - 2}, Rgb(240, 240, 240));
        return brim + 0.5;
    }
    if (Has(name, "chef")) {
        pen.Polygon({{hc.X - rx + 0.5, brim}, {hc.X + rx - 0.5, brim}, {hc.X + rx - 0.5, brim - 4}, {hc.X - rx + 0.5, brim - 4}}, c);
        pen.Ellipse({hc.X, brim - 7}, rx + 1, 3.5, c);
        return brim;
    }
    // Caps, bandanas and anything else: a dome down to the brow with a short peak.
    dome(3.5, c);
    if (Has(name, "cap") && !Has(name, "wool")) pen.Ellipse({hc.X + f * 3, top + 3.5}, 3, 1, dark);
    if (Has(name, "graduation")) pen.Polygon({{hc.X - 6, top - 1}, {hc.X, top - 3}, {hc.X + 6, top - 1}, {hc.X, top + 1}}, dark);
    if (Has(name, "wool")) pen.Ellipse({hc.X, top - 2}, 1.5, 1.5, Rgb(250, 250, 250));
    if (Has(name, "bandana")) pen.Capsule({hc.X + 3, top + 3}, {hc.X + 6, top + 7}, 0.8, c);
    // The hair window starts level with the bottom of the dome.
    return top + 3.5;
}

// ---- Weapons --------------------------------------------------------------------------------

namespace {
enum class WeaponShape { Sword, Dagger, Axe, Blunt, Staff, Polearm, Scythe, Bow, Crossbow, Sling, Gun, Harp, Lute, Flute, Drum };

// The first matching keyword decides, so the order matters. For example, "crossbow" must be tested
// before "bow", which it contains. A name matching nothing, such as "Dark Blade", is drawn as a
// sword.
WeaponShape ShapeOf(const std::string& n) {
    if (Has(n, "crossbow")) return WeaponShape::Crossbow;
    if (Has(n, "bow")) return WeaponShape::Bow;
    if (Has(n, "sling")) return WeaponShape::Sling;
    if (Has(n, "gun")) return WeaponShape::Gun;
    if (Has(n, "harp")) return WeaponShape::Harp;
    if (Has(n, "guitar") || Has(n, "lute") || Has(n, "violin")) return WeaponShape::Lute;
    if (Has(n, "flute")) return WeaponShape::Flute;
    if (Has(n, "drum")) return WeaponShape::Drum;
    if (Has(n, "scythe") || Has(n, "sickle")) return WeaponShape::Scythe;
    if (Has(n, "axe") || Has(n, "cleaver") || Has(n, "butcher")) return WeaponShape::Axe;
    if (Has(n, "club") || Has(n, "mace") || Has(n, "hammer") || Has(n, "star")) return WeaponShape::Blunt;
    if (Has(n, "staff")) return WeaponShape::Staff;
    if (Has(n, "spear") || Has(n, "trident") || Has(n, "halberd") || Has(n, "lance") || Has(n, "pitchfork")) return WeaponShape::Polearm;
    if (Has(n, "knife") || Has(n, "dagger")) return WeaponShape::Dagger;
    return WeaponShape::Sword;
}
}  // namespace

// along(t, side) maps t units along the weapon's angle, scaled, and side units across it, not
// scaled. For example, angle 0 and scale 1 give along(5, 2) = grip + (5, 2). Negative t reaches
// behind the hand, to the pommel or butt.
void DrawWeaponAt(Pen& pen, Point grip, double angle, const std::string& name, double scale) {
    WeaponShape shape = ShapeOf(name);
    Material m = MaterialOf(name);
    double cx = std::cos(angle), sy = std::sin(angle);
    auto along = [&](double t, double side = 0) { return Point{grip.X + cx * t * scale - sy * side, grip.Y + sy * t * scale + cx * side}; };
    Colour wood = Rgb(120, 84, 50), steel = m.Metal ? Metalise(m.Main, 0.25) : Rgb(196, 200, 210);
    switch (shape) {
    case WeaponShape::Sword:
    case WeaponShape::Dagger: {
        // Blade length is 9 for daggers, 24 for claymore, broad or great swords, and 19 for other
        // swords.
        double len = shape == WeaponShape::Dagger ? 9 : Has(name, "claymore") || Has(name, "broad") || Has(name, "great") ? 24 : 19;
        Colour blade = Has(name, "wooden") ? Rgb(170, 124, 76) : m.Metal || Has(name, "blade") ? Metalise(m.Main, 0.3) : steel;
        pen.Capsule(along(-3), along(1), 0.8, Rgb(90, 60, 40));
        pen.Polygon({along(1.5, -1.4), along(len - 2, -1.2), along(len + 1), along(len - 2, 1.2), along(1.5, 1.4)}, blade);
        pen.Line(along(2, 0), along(len - 2, 0), Metalise(blade, 0.45));
        // The crossguard sits 1.2 along the weapon and spans 3 to each side.
        pen.Capsule(along(1.2, -3), along(1.2, 3), 0.7, m.Metal ? m.Trim : Rgb(180, 150, 60));
        // Twin blades get a second blade pointing backward from the pommel.
        if (Has(name, "twin")) pen.Polygon({along(-3, -1), along(-12, -0.5), along(-14), along(-12, 0.5), along(-3, 1)}, blade);
        break;
    }
    case WeaponShape::Axe: {
        // Great, battle and demon axes get a longer 20-unit haft. Battle, great and dwarven axes
        // also get a second head on the opposite side.
        double len = Has(name, "great") || Has(name, "battle") || Has(name, "demon") ? 20 : 15;
        pen.Capsule(along(-3), along(len), 0.9, wood);
        pen.Polygon({along(len - 6, 0.5), along(len - 8, 6), along(len + 1, 6.5), along(len - 1, 0.5)}, steel);
        if (Has(name, "battle") || Has(name, "great") || Has(name, "dwarven"))
            pen.Polygon({along(len - 6, -0.5), along(len - 8, -5), along(len + 1, -5.5), along(len - 1, -0.5)}, steel);
        break;
    }
    case WeaponShape::Blunt: {
        double len = Has(name, "giant") || Has(name, "cyclops") ? 20 : 15;
        bool hammer = Has(name, "hammer");
        pen.Capsule(along(-3), along(len), 0.9, Has(name, "club") ? Rgb(140, 100, 60) : wood);
        if (hammer)
            pen.Polygon({along(len - 3, -4), along(len - 3, 4), along(len + 2, 4), along(len + 2, -4)}, steel);
        else {
            Point head = along(len);
            pen.Ellipse(head, Has(name, "club") ? 2.8 : 2.5, Has(name, "club") ? 2.8 : 2.5, Has(name, "club") ? Rgb(150, 108, 64) : steel);
            if (Has(name, "spiked") || Has(name, "star") || Has(name, "holy"))
                for (int k = 0; k < 4; ++k) pen.Dot(Offset(head, 3.5 * std::cos(k * M_PI / 2 + 0.7), 3.5 * std::sin(k * M_PI / 2 + 0.7)), m.Trim);
        }
        break;
    }
    case WeaponShape::Staff: {
        pen.Capsule(along(-8), along(22), 0.9, m.Metal ? Shade(m.Main, 0.7) : Rgb(130, 92, 52));
        Colour orb = Has(name, "wooden") || Has(name, "oak") ? Rgb(110, 160, 70) : Metalise(m.Main, 0.35);
        pen.Ellipse(along(23), 2.4, 2.4, orb);
        pen.Dot(Offset(along(23), -0.8, -0.8), Rgb(250, 250, 250));
        break;
    }
    case WeaponShape::Polearm:
    case WeaponShape::Scythe: {
        double len = Has(name, "sickle") ? 5 : 26;
        pen.Capsule(along(Has(name, "sickle") ? -3 : -10), along(len), 0.8, wood);
        if (shape == WeaponShape::Scythe)
            pen.Polygon({along(len, 0), along(len - 1, Has(name, "sickle") ? 6 : 10), along(len - 4, Has(name, "sickle") ? 7 : 12), along(len + 1.5, 1)},
                        steel);
        else if (Has(name, "trident") || Has(name, "pitchfork")) {
            for (int k = -1; k <= 1; ++k) pen.Capsule(along(len, k * 2.2), along(len + 5, k * 2.2), 0.6, steel);
            pen.Capsule(along(len, -2.2), along(len, 2.2), 0.6, steel);
        } else {
            pen.Polygon({along(len - 1, -1.6), along(len + 7), along(len - 1, 1.6)}, steel);
            if (Has(name, "halberd")) pen.Polygon({along(len - 2, 0.5), along(len - 3, 5), along(len + 2, 5), along(len + 1, 0.5)}, steel);
        }
        break;
    }
    case WeaponShape::Bow: {
        // The bow stands across the aiming direction with the string at the hand.
        double half = Has(name, "long") || Has(name, "composite") || Has(name, "storm") || Has(name, "dragon") ? 13 : 10;
        Point a = along(0, -half), b = along(0, half), mid = along(4);
        for (int k = 0; k <= 10; ++k) {
            double t = k / 10.0;
            Point q = Lerp(Lerp(a, mid, t), Lerp(mid, b, t), t);
            Point q2 = Lerp(Lerp(a, mid, std::min(1.0, t + 0.1)), Lerp(mid, b, std::min(1.0, t + 0.1)), std::min(1.0, t + 0.1));
            pen.Capsule(q, q2, 0.8, m.Main);
        }
        pen.Line(a, b, Rgb(230, 230, 220));
        break;
    }
    case WeaponShape::Crossbow:
        pen.Capsule(along(-4), along(10), 1.1, wood);
        pen.Capsule(along(8, -6), along(8, 6), 0.8, steel);
        pen.Line(along(8, -6), along(3), Rgb(230, 230, 220));
        pen.Line(along(8, 6), along(3), Rgb(230, 230, 220));
        break;
    case WeaponShape::Sling:
        pen.Line(along(0), along(6, -2), Rgb(150, 110, 70));
        pen.Line(along(0), along(6, 2), Rgb(150, 110, 70));
        pen.Ellipse(along(7), 1.2, 1.2, Rgb(120, 120, 120));
        break;
    case WeaponShape::Gun:
        pen.Capsule(along(-3, 1.5), along(1, 0), 1.3, wood);
        pen.Capsule(along(0), along(11), 1.0, Rgb(80, 80, 90));
        break;
    case WeaponShape::Harp:
        pen.Polygon({along(-4, -4), along(10, -5), along(-4, 5)}, Rgb(200, 160, 60));
        pen.Polygon({along(-2, -2.5), along(6, -3.5), along(-2, 3)}, pen.Img.Key);
        for (int k = 0; k < 3; ++k) pen.Line(along(-2, -2 + 2 * k), along(4 - 2 * k, -3), Rgb(240, 240, 220));
        break;
    case WeaponShape::Lute:
        pen.Ellipse(along(-2), 4, 4, Has(name, "violin") ? Rgb(150, 60, 30) : Rgb(190, 130, 60));
        pen.Dot(along(-2), Rgb(40, 30, 20));
        pen.Capsule(along(2), along(12), 0.9, Rgb(90, 60, 40));
        break;
    case WeaponShape::Flute: pen.Capsule(along(-4), along(10), 0.8, Rgb(200, 170, 110)); break;
    case WeaponShape::Drum:
        pen.Ellipse(along(0, 4), 4.5, 3.5, Rgb(170, 50, 50));
        pen.Ellipse(Offset(along(0, 4), 0, -2), 4, 1.3, Rgb(236, 226, 200));
        break;
    }
}

// Bows, crossbows and guns in frame kind 10 are held in the near hand pointing at angle π. Any
// other bow hangs from the far hand turned 90° from the pose's weapon angle. Everything else
// follows the weapon angle from the far hand.
void DrawWeapon(Pen& pen, const Pose& p, const std::string& name) {
    WeaponShape shape = ShapeOf(name);
    bool ranged = shape == WeaponShape::Bow || shape == WeaponShape::Crossbow || shape == WeaponShape::Gun;
    if (ranged && p.Kind == 10)
        DrawWeaponAt(pen, p.HandNear, M_PI, name, 1.0);  // aimed forward
    else if (shape == WeaponShape::Bow)
        DrawWeaponAt(pen, p.HandFar, p.WeaponAngle - M_PI / 2, name, 1.0);  // carried upright
    else
        DrawWeaponAt(pen, p.HandFar, p.WeaponAngle, name, 1.0);
}

// ---- Shields and wings ----------------------------------------------------------------------

void DrawShield(Pen& pen, const Pose& p, const std::string& name) {
    // The shield is centred 1.5 toward s and 3 rows above the near hand. View 1 shows its darker
    // inside with a handle line. Otherwise a boss is drawn, with a cross for holy shields. The
    // outline is tower, kite or round, by keyword.
    Material m = MaterialOf(name);
    double s = p.View == 0 ? 1 : -1;
    Point c = Offset(p.HandNear, s * 1.5, -3);
    bool back = p.View == 1;  // the inside of the shield faces the viewer
    Colour face = back ? Shade(m.Main, 0.65) : m.Main;
    if (Has(name, "tower"))
        pen.Polygon({Offset(c, -4, -8), Offset(c, 4, -8), Offset(c, 4, 7), Offset(c, 0, 9), Offset(c, -4, 7)}, face);
    else if (Has(name, "kite") || Has(name, "knight") || Has(name, "holy") || Has(name, "dragon") || Has(name, "demon") || Has(name, "elven"))
        pen.Polygon({Offset(c, -4.5, -6), Offset(c, 4.5, -6), Offset(c, 4, 1), Offset(c, 0, 8), Offset(c, -4, 1)}, face);
    else {
        // Round shields are 0.8 as wide as tall. A buckler has radius 3.5 and others 5.5, and the
        // front gets an inner ring 1.5 smaller.
        double r = Has(name, "buckler") ? 3.5 : 5.5;
        pen.Ellipse(c, r * 0.8, r, face);
        if (!back) pen.Ellipse(c, r * 0.8 - 1.5, r - 1.5, Shade(face, 1.08));
    }
    if (back)
        pen.Line(Offset(c, -2, 0), Offset(c, 2, 0), Rgb(90, 60, 40));
    else {
        pen.Ellipse(c, 1.2, 1.2, m.Trim);
        if (Has(name, "holy")) {
            pen.Line(Offset(c, 0, -4), Offset(c, 0, 4), Rgb(230, 190, 70));
            pen.Line(Offset(c, -3, -1), Offset(c, 3, -1), Rgb(230, 190, 70));
        }
    }
}

// Wings grow from 3 rows below the midpoint between the shoulders. Bat, chaos and dragon wings get
// membrane ribs from the root. Other wings get feather lines from 30% up the wing.
void DrawWings(Pen& pen, const Pose& p, const std::string& name) {
    Material m = MaterialOf(name);
    bool membrane = Has(name, "bat") || Has(name, "chaos") || Has(name, "dragon");
    Colour c = Has(name, "angel") ? Rgb(246, 246, 250) : Has(name, "fairy") ? Rgb(200, 236, 250) : m.Main;
    Point root = Lerp(p.ShoulderNear, p.ShoulderFar, 0.5);
    root.Y += 3;
    auto wing = [&](double dir, double size, Colour col) {
        // Each wing spans from the root to a tip up and outward and a low point down and outward.
        // size scales both, and dir picks the side.
        Point tip = Offset(root, dir * size * 1.3, -size * 1.1), low = Offset(root, dir * size * 0.9, size * 0.6);
        pen.Polygon({root, tip, Offset(tip, dir * 1.5, 4), low}, col);
        if (membrane)
            for (int k = 1; k <= 2; ++k) pen.Line(root, Lerp(tip, low, k / 3.0), Shade(col, 0.6));
        else
            for (int k = 1; k <= 3; ++k) pen.Line(Lerp(root, tip, 0.3), Lerp(Offset(tip, dir * 1.5, 4), low, k / 4.0), Shade(col, 0.85));
    };
    if (p.View == 0) {
        // Seen from the front-left: both wings behind, the far one smaller.
        root.X += 2;
        wing(-1, 7, Shade(c, 0.85));
        wing(1, 11, c);
    } else {
        wing(-1, 12, c);
        wing(1, 12, c);
    }
}

namespace {

// ---- Pictures -------------------------------------------------------------------------------

Image WornPicture(A::WornKind kind, int appearance, const std::string& name, int gender, int frame, int view) {
    // View 0 is direction 1 and view 1 is direction 2, matching the index chosen in
    // BuildWornItems. The layer and picture size follow the kind. The default case takes the
    // shield kind, whose back items such as wings use a behind layer in view 0 and a front layer
    // in view 1.
    int direction = view == 0 ? 1 : 2;
    A::CharLayer layer;
    int w, h;
    switch (kind) {
    case A::WornKind::Armour: layer = A::CharLayer::Armour, w = A::kArmourWidth, h = A::kArmourHeight; break;
    case A::WornKind::Boots: layer = A::CharLayer::Boots, w = A::kBootsWidth, h = A::kBootsHeight; break;
    case A::WornKind::Hat: layer = A::CharLayer::Hat, w = A::kHatWidth, h = A::kHatHeight; break;
    case A::WornKind::Weapon: layer = A::CharLayer::Weapon, w = A::kWeaponWidth, h = A::kWeaponHeight; break;
    default:
        if (A::IsBackItem(appearance)) {
            layer = view == 0 ? A::CharLayer::BackItemBehind : A::CharLayer::BackItemFront;
            w = view == 0 ? A::kBackItemBehindWidth : A::kBackItemFrontWidth, h = A::kBackItemHeight;
        } else {
            layer = A::CharLayer::Shield, w = A::kShieldWidth, h = A::kShieldHeight;
        }
        break;
    }
    A::LayerOffset o = A::CharLayerOffset(layer, frame, direction, gender);
    Image img(w, h, kBlack, kBlack);
    Pen pen(img, o.Dx, o.Dy);
    Pose pose = MakePose(gender, frame, view);
    // Only DrawHat changes window. The value is read only for hats below.
    double window = -1000;
    switch (kind) {
    case A::WornKind::Armour: DrawArmour(pen, pose, name); break;
    case A::WornKind::Boots: DrawBoots(pen, pose, name); break;
    case A::WornKind::Hat: window = DrawHat(pen, pose, name); break;
    case A::WornKind::Weapon: DrawWeapon(pen, pose, name); break;
    default:
        if (A::IsBackItem(appearance))
            DrawWings(pen, pose, name);
        else
            DrawShield(pen, pose, name);
        break;
    }
    // Value 8 is the hat's hair window and black the key: art keeps clear of both.
    for (Colour& c : img.Pixels)
        if (c == A::kHatHairWindow) c = A::kHatHairWindow + 1;
    // The remap runs before FinishFigure and the window fill runs after it. The fill's value 8 is
    // therefore neither outlined nor moved off 8 again.
    FinishFigure(img, kFigureLine);
    // For hats that show hair, each black pixel in a row at or below the hat's window becomes the
    // window value. The row is compared after subtracting the layer's o.Dy. For example, with o.Dy
    // 5 and window 13, rows 18 and below qualify.
    if (kind == A::WornKind::Hat && A::HatShowsHair(appearance))
        for (int y = 0; y < h; ++y)
            if (y - o.Dy >= window)
                for (int x = 0; x < w; ++x)
                    if (img.Get(x, y) == kBlack) img.Set(x, y, A::kHatHairWindow);
    (void)appearance;
    return img;
}

}  // namespace

void BuildWornItems(ArtContext& ctx) {
    // k covers the first five WornKind values. Armour, boots, hats and weapons have their own
    // cases, and the remaining kind goes through WornPicture's default branch.
    for (int k = 0; k < 5; ++k) {
        auto kind = static_cast<A::WornKind>(k);
        for (const auto& [appearance, name] : Appearances(kind))
            for (int gender = 0; gender < 2; ++gender)
                for (int frame = 0; frame < 11; ++frame)
                    for (int view = 0; view < 2; ++view) {
                        // Each appearance gets 2 genders × 11 frames × 2 views = 44 pictures. The
                        // index comes from appearance, frame and direction, and the group from
                        // kind and gender.
                        int index = A::WornIndex(appearance, frame, view == 0 ? 1 : 2);
                        ctx.Out.Add(A::WornGroup(kind, gender), static_cast<uint16_t>(index), WornPicture(kind, appearance, name, gender, frame, view));
                    }
    }
}

}  // namespace gfxgen
