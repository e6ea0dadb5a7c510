// Group 21: the NPC picture sets. A set is drawn after the name of the first NPC kind that uses
// it, by family (people, four-legged animals, birds and bats, crawling and flying insects,
// slimes, serpents, ghosts, sea creatures, things), in two views of eight frames: standing, idle,
// four walking frames, wind-up and attack. Sets of the still families have no idle frame; theirs
// is painted black, which is how the game recognises it.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Art.h"
#include "ArtFigure.h"
#include "ArtLooks.h"
#include "assets/AssetAddresses.h"
#include "content/Content.h"

namespace gfxgen {

namespace A = assets;

namespace {

// Natural hair for the people of the world: brown, blond, red, black, white.
constexpr int kNpcHair[5] = {0, 4, 3, 9, 8};

// NpcStrip chooses the frame size, the canvas scale and the draw function from this value.
// HasIdleFrame treats Crawler, Serpent, Sea and Thing as the still families.
enum class Family { Person, Beast, Bird, Crawler, Flier, Slime, Serpent, Ghost, Sea, Thing };

// Holds everything one picture set needs. BuildNpcSets fills it once per set from the name, and
// the draw functions only read it. Set also feeds the hashes for skin, hair, the fallback colour
// and the grain, so two sets with the same name can still differ.
struct Creature {
    std::string Name;
    int Set = 0;
    Family Kind = Family::Person;
    double Scale = 1;  ///< body size relative to the family's usual one
    Colour Main = 0, Second = 0;
};

// The first family tested wins when a name matches several lists. "Swamp Thing" is a Slime, not a
// Thing, and "Vampire Bat" is a Bird. Matching is by substring, so a word counts anywhere in the
// name.
Family FamilyOf(const std::string& n) {
    auto any = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (Has(n, w)) return true;
        return false;
    };
    if (any({"blobsie", "swamp thing"})) return Family::Slime;
    if (any({"ghost", "wraith", "phantom", "banshee", "poltergeist", "lost soul", "shadow stalker", "wisp"})) return Family::Ghost;
    if (any({"bat", "chicken", "crow", "owl", "duck", "parrot", "vulture", "phoenix", "penguin", "harpy", "griffin"})) return Family::Bird;
    if (any({"bee", "wasp", "mosquito", "butterfly", "fairy", "pixie"})) return Family::Flier;
    if (any({"spider", "beetle", "ant", "scorpion", "crab", "scarab"})) return Family::Crawler;
    if (any({"snake", "worm", "eel", "serpent", "slug", "naga"})) return Family::Serpent;
    if (any({"shark", "octopus", "jellyfish", "kraken"})) return Family::Sea;
    if (any({"mushroom", "snowman", "dummy", "mimic", "pumpkin", "treant"})) return Family::Thing;
    // Beast needs a beast word and none of the exclusions. "Werewolf" contains wolf, but it is
    // excluded and falls through to Person.
    if (any({"rat",     "fox",     "frog",     "toad",   "cow",    "sheep",  "pig",   "wolf",     "boar",      "deer",      "bear",   "lizard",  "salamander",
             "mammoth", "unicorn", "horse",    "cat",    "dog",    "tiger",  "lion",  "elephant", "crocodile", "hyena",     "mole",   "raccoon", "squirrel",
             "rabbit",  "walrus",  "cerberus", "turtle", "dragon", "wyvern", "hydra", "basilisk", "chimera",   "manticore", "sphinx", "monkey"}) &&
        !any({"werewolf", "king", "pirate", "bunny"}))
        return Family::Beast;
    // Rescues the one excluded name meant to be an animal: "Rat King" fails the beast test because
    // of king and lands here as a Beast.
    if (Has(n, "rat king")) return Family::Beast;
    return Family::Person;
}

// Size tiers are checked in order. The largest kinds get 2.0. Other big kinds get 2.0 as people or
// 1.5 in any other family. Small kinds get 0.75, and everything else 1.0. Trace: "Giant Rat" is a
// Beast, misses the first list, matches giant and gets 1.5. "Rat Lord" matches rat at the small
// tier, but lord excludes it, so it stays 1.0.
double ScaleOf(const std::string& n, Family f) {
    auto any = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (Has(n, w)) return true;
        return false;
    };
    if (any({"dragon", "hydra", "kraken", "mammoth", "elephant"})) return 2.0;
    if (any({"giant",    "golem",  "troll",   "ogre",    "cyclops",   "minotaur", "treant",   "yeti",      "chaos lord",  "doom",        "elemental",
             "gargoyle", "wyvern", "griffin", "chimera", "manticore", "sphinx",   "cerberus", "sand worm", "sea serpent", "king blobsie"}))
        return f == Family::Person ? 2.0 : 1.5;
    if (any({"rat",   "chicken", "frog", "toad", "squirrel", "mole",   "rabbit", "duck",     "butterfly", "mosquito", "bee",    "fairy",  "pixie",
             "child", "gnome",   "slug", "worm", "ant",      "scarab", "crab",   "mushroom", "wisp",      "imp",      "kobold", "penguin"}) &&
        !any({"giant", "lord", "king"}))
        return 0.75;
    return 1.0;
}

// The first matching word wins, so colour words listed early beat the creature word: "Red Dragon"
// matches red before dragon and comes out Rgb(190, 40, 40).
Colour ColourFor(const std::string& n, int set) {
    struct Rule {
        const char* Word;
        Colour C;
    };
    static constexpr Rule kRules[] = {
        {"fire", Rgb(230, 90, 30)},        {"salamander", Rgb(220, 80, 40)}, {"red", Rgb(190, 40, 40)},        {"phoenix", Rgb(240, 120, 30)},
        {"ice", Rgb(170, 220, 240)},       {"frost", Rgb(170, 220, 240)},    {"polar", Rgb(236, 236, 240)},    {"snow", Rgb(236, 240, 244)},
        {"yeti", Rgb(230, 234, 240)},      {"water", Rgb(70, 130, 220)},     {"air", Rgb(200, 220, 240)},      {"earth", Rgb(130, 100, 60)},
        {"stone", Rgb(130, 130, 130)},     {"iron", Rgb(110, 114, 124)},     {"green", Rgb(60, 150, 60)},      {"black", Rgb(46, 44, 52)},
        {"shadow", Rgb(40, 36, 50)},       {"dark", Rgb(70, 50, 90)},        {"skeleton", Rgb(226, 220, 196)}, {"lich", Rgb(200, 196, 170)},
        {"mummy", Rgb(210, 196, 150)},     {"zombie", Rgb(120, 150, 100)},   {"ghoul", Rgb(110, 130, 100)},    {"goblin", Rgb(110, 160, 60)},
        {"orc", Rgb(80, 120, 60)},         {"troll", Rgb(100, 130, 110)},    {"ogre", Rgb(170, 150, 90)},      {"kobold", Rgb(170, 100, 60)},
        {"gnoll", Rgb(170, 130, 80)},      {"imp", Rgb(190, 60, 50)},        {"demon", Rgb(150, 30, 40)},      {"succubus", Rgb(180, 70, 110)},
        {"golem", Rgb(130, 126, 120)},     {"gargoyle", Rgb(110, 110, 120)}, {"rat", Rgb(120, 110, 100)},      {"fox", Rgb(210, 110, 40)},
        {"frog", Rgb(80, 160, 60)},        {"toad", Rgb(120, 130, 60)},      {"cow", Rgb(236, 232, 226)},      {"sheep", Rgb(240, 238, 230)},
        {"pig", Rgb(240, 170, 170)},       {"wolf", Rgb(130, 130, 136)},     {"boar", Rgb(110, 80, 60)},       {"deer", Rgb(170, 120, 70)},
        {"bear", Rgb(110, 76, 46)},        {"lizard", Rgb(100, 150, 70)},    {"crocodile", Rgb(70, 110, 60)},  {"tiger", Rgb(230, 140, 40)},
        {"lion", Rgb(210, 160, 80)},       {"sphinx", Rgb(210, 170, 90)},    {"elephant", Rgb(150, 150, 156)}, {"mammoth", Rgb(120, 80, 50)},
        {"horse", Rgb(140, 96, 60)},       {"unicorn", Rgb(244, 244, 250)},  {"cat", Rgb(200, 150, 90)},       {"dog", Rgb(180, 130, 80)},
        {"hyena", Rgb(180, 150, 100)},     {"bat", Rgb(70, 56, 64)},         {"crow", Rgb(40, 40, 50)},        {"owl", Rgb(150, 110, 70)},
        {"chicken", Rgb(244, 240, 230)},   {"duck", Rgb(240, 220, 80)},      {"parrot", Rgb(40, 170, 60)},     {"vulture", Rgb(90, 70, 60)},
        {"penguin", Rgb(40, 40, 50)},      {"bee", Rgb(240, 200, 40)},       {"wasp", Rgb(230, 180, 30)},      {"butterfly", Rgb(240, 140, 200)},
        {"spider", Rgb(60, 50, 56)},       {"scorpion", Rgb(180, 110, 50)},  {"crab", Rgb(210, 70, 50)},       {"beetle", Rgb(60, 90, 120)},
        {"ant", Rgb(130, 50, 40)},         {"scarab", Rgb(60, 120, 140)},    {"snake", Rgb(90, 150, 60)},      {"worm", Rgb(220, 140, 150)},
        {"eel", Rgb(90, 110, 70)},         {"slug", Rgb(170, 160, 90)},      {"shark", Rgb(120, 140, 160)},    {"octopus", Rgb(200, 90, 120)},
        {"jellyfish", Rgb(200, 170, 240)}, {"kraken", Rgb(130, 60, 90)},     {"ghost", Rgb(230, 236, 250)},    {"phantom", Rgb(200, 210, 240)},
        {"wraith", Rgb(100, 100, 130)},    {"banshee", Rgb(200, 230, 230)},  {"wisp", Rgb(170, 240, 255)},     {"mushroom", Rgb(200, 50, 40)},
        {"pumpkin", Rgb(230, 130, 30)},    {"treant", Rgb(110, 80, 50)},     {"mimic", Rgb(150, 100, 50)},     {"turtle", Rgb(90, 130, 70)},
        {"walrus", Rgb(150, 110, 90)},     {"monkey", Rgb(140, 96, 60)},     {"raccoon", Rgb(120, 116, 110)},  {"squirrel", Rgb(190, 100, 50)},
        {"rabbit", Rgb(230, 226, 220)},    {"mole", Rgb(70, 60, 56)},        {"dragon", Rgb(60, 140, 70)},     {"wyvern", Rgb(110, 90, 70)},
        {"hydra", Rgb(60, 110, 100)},      {"basilisk", Rgb(110, 140, 60)},  {"griffin", Rgb(200, 160, 90)},   {"harpy", Rgb(150, 110, 80)},
        {"cerberus", Rgb(60, 50, 50)},     {"chimera", Rgb(190, 140, 70)},   {"manticore", Rgb(180, 90, 60)},
    };
    for (const Rule& r : kRules)
        if (Has(n, r.Word)) return r.C;
    static constexpr Colour kBlobs[] = {Rgb(90, 190, 90), Rgb(80, 140, 230), Rgb(230, 100, 90), Rgb(200, 120, 220), Rgb(240, 200, 80)};
    // Slimes with no colour word cycle through five colours by set number; set 7 takes kBlobs[2].
    if (Has(n, "blobsie")) return kBlobs[set % 5];
    // Any other name gets a colour from the set number alone, each channel 60 plus a hash modulo
    // 140. The result depends on the set, not the name.
    return Rgb(60 + Hash(set) % 140, 60 + Hash(set, 1) % 140, 60 + Hash(set, 2) % 140);
}

// False for the families whose frame 1 NpcStrip paints solid black instead of drawing.
bool HasIdleFrame(Family f) { return !(f == Family::Crawler || f == Family::Serpent || f == Family::Sea || f == Family::Thing); }

/// Walking phase of a frame: -1..1 swing; frames 6 and 7 lean back and forward.
double Swing(int frame) {
    // frame must be 0..7, since nothing checks the range. Frames 2 and 4 swing fully to either
    // side, 3 and 5 pass through the middle, and the rest stand straight. The lean of frames 6 and
    // 7 comes from each draw function's own lunge value.
    static constexpr double kSwing[8] = {0, 0, 1, 0, -1, 0, 0, 0};
    return kSwing[frame];
}

// ---- People ---------------------------------------------------------------------------------

struct Outfit {
    // Armour, Hat and Weapon are item names handed to DrawArmour, DrawHat and DrawWeapon; an empty
    // string means that piece is not drawn.
    const char* Word;
    const char* Armour;
    const char* Hat;
    const char* Weapon;
    Colour Skin;  ///< 0: a human skin tone
};

// Returns a reference into the static table, so it stays valid after the call. The first entry
// whose word appears in the name wins, which is why compound names sit above their parts. "Goblin
// King" passes goblin archer and goblin shaman, then matches goblin king and gets the crown and
// cleaver before plain goblin or king is reached.
const Outfit& OutfitFor(const std::string& n) {
    static const Outfit kOutfits[] = {
        {"skeleton knight", "Knight Armor", "Knight Helm", "Long Sword", Rgb(226, 220, 196)},
        {"skeleton archer", "", "", "Short Bow", Rgb(226, 220, 196)},
        {"skeleton", "", "", "Rusty Sword", Rgb(226, 220, 196)},
        {"death knight", "Chaos Armor", "Chaos Helm", "Doom Scythe", Rgb(200, 196, 180)},
        {"dark knight", "Shadow Leather", "Steel Helm", "Dark Blade", 0},
        {"lich", "Necromancer Robe", "Golden Crown", "Bone Staff", Rgb(200, 196, 170)},
        {"necromancer", "Necromancer Robe", "Hood", "Bone Staff", 0},
        {"zombie", "Cloth Shirt", "", "", Rgb(120, 150, 100)},
        {"ghoul", "", "", "", Rgb(110, 130, 100)},
        {"mummy", "Priest Robe", "Turban", "", Rgb(210, 196, 150)},
        {"goblin archer", "Leather Armor", "", "Short Bow", Rgb(110, 160, 60)},
        {"goblin shaman", "Apprentice Robe", "Feather Hat", "Bone Staff", Rgb(110, 160, 60)},
        {"goblin king", "Bandit Outfit", "Golden Crown", "Goblin Cleaver", Rgb(110, 160, 60)},
        {"goblin", "Hide Armor", "Gob Helm", "Club", Rgb(110, 160, 60)},
        {"orc shaman", "Druid Robe", "Bear Head", "Bone Staff", Rgb(80, 120, 60)},
        {"orc", "Hide Armor", "Orc Helm", "Battle Axe", Rgb(80, 120, 60)},
        {"kobold", "Leather Armor", "", "Spear", Rgb(170, 100, 60)},
        {"gnoll", "Hide Armor", "", "Spiked Club", Rgb(170, 130, 80)},
        {"imp", "", "Demon Horns", "Pitchfork", Rgb(190, 60, 50)},
        {"demon", "Demon Armor", "Demon Horns", "Demon Axe", Rgb(150, 30, 40)},
        {"succubus", "Witch Dress", "Demon Horns", "", Rgb(180, 70, 110)},
        {"werewolf", "", "Wolf Head", "", Rgb(130, 120, 110)},
        {"minotaur", "Barbarian Harness", "Horned Helm", "Great Axe", Rgb(120, 80, 50)},
        {"cyclops", "Hide Armor", "Cyclops Mask", "Cyclops Club", Rgb(170, 150, 120)},
        {"troll", "Hide Armor", "", "Giant Club", Rgb(100, 130, 110)},
        {"ogre", "Hide Armor", "", "Giant Club", Rgb(170, 150, 90)},
        {"giant", "Fur Coat", "", "Giant Club", 0},
        {"golem", "", "", "", Rgb(130, 126, 120)},
        {"gargoyle", "", "Demon Horns", "", Rgb(110, 110, 120)},
        {"elemental", "", "", "", 0},
        {"yeti", "", "", "", Rgb(230, 234, 240)},
        {"vampire", "Tuxedo", "", "", Rgb(220, 210, 220)},
        {"bandit leader", "Bandit Outfit", "Cowboy Hat", "Scimitar", 0},
        {"bandit", "Bandit Outfit", "Bandana", "Dagger", 0},
        {"pirate captain", "Pirate Coat", "Pirate Hat", "Sabre", 0},
        {"pirate", "Sailor Shirt", "Bandana", "Sabre", 0},
        {"captain", "Pirate Coat", "Pirate Hat", "Sabre", 0},
        {"royal guard", "Knight Armor", "Knight Helm", "Halberd", 0},
        {"archer guard", "Ranger Armor", "Steel Helm", "Long Bow", 0},
        {"guard", "Iron Armor", "Steel Helm", "Spear", 0},
        {"knight", "Knight Armor", "Knight Helm", "Knight Sword", 0},
        {"samurai", "Samurai Armor", "Samurai Helm", "Katana", 0},
        {"ninja", "Assassin Garb", "Ninja Mask", "Katana", 0},
        {"assassin", "Assassin Garb", "Hood", "Assassin Dagger", 0},
        {"cult", "Necromancer Robe", "Hood", "Bone Knife", 0},
        {"dark wizard", "Sorcerer Robe", "Witch Hat", "Mage Staff", 0},
        {"dark elf", "Shadow Leather", "", "Shadow Blade", Rgb(140, 120, 160)},
        {"elf", "Ranger Armor", "Ranger Hood", "Elven Bow", 0},
        {"dwarf", "Dwarven Plate", "Dwarven Helm", "Dwarven Axe", 0},
        {"gnome", "Farmer Overalls", "Party Hat", "", 0},
        {"wizard", "Mage Robe", "Wizard Hat", "Oak Staff", 0},
        {"sage", "Elder Robes", "", "Druid Staff", 0},
        {"priest", "Priest Robe", "Priest Mitre", "", 0},
        {"nun", "Monk Robe", "Hood", "", 0},
        {"king", "Royal Suit", "Golden Crown", "Royal Sword", 0},
        {"queen", "Royal Dress", "Crystal Crown", "", 0},
        {"princess", "Silk Dress", "Tiara", "", 0},
        {"merchant", "Cloth Shirt", "Leather Cap", "", 0},
        {"banker", "Tuxedo", "Top Hat", "", 0},
        {"blacksmith", "Leather Armor", "", "War Hammer", 0},
        {"skill master", "Monk Robe", "", "Wooden Staff", 0},
        {"innkeeper", "Farmer Overalls", "", "", 0},
        {"fisherman", "Sailor Shirt", "Straw Hat", "", 0},
        {"child", "Cloth Shirt", "", "", 0},
        {"mermaid", "Swimsuit", "Flower Crown", "Trident", 0},
        {"centaur", "Hunter Vest", "", "Hunting Bow", 0},
        {"satyr", "", "Demon Horns", "Flute", 0},
        {"medusa", "Silk Dress", "", "", Rgb(140, 180, 120)},
        {"easter bunny", "Cloth Shirt", "Bunny Ears", "", Rgb(240, 238, 234)},
        {"evil santa", "Santa Suit", "Santa Hat", "Club", 0},
        {"scarecrow", "Farmer Overalls", "Straw Hat", "Pitchfork", Rgb(220, 190, 110)},
        {"chaos lord", "Chaos Armor", "Chaos Helm", "Chaos Blade", 0},
        {"doom bringer", "Demon Armor", "Demon Horns", "Doom Scythe", Rgb(90, 40, 50)},
        {"villager", "Cloth Shirt", "", "", 0},
        {"", "Padded Vest", "", "", 0},
    };
    for (const Outfit& o : kOutfits)
        if (Has(n, o.Word)) return o;
    // Falls back to the table's last entry, the padded vest with no hat or weapon.
    return kOutfits[std::size(kOutfits) - 1];
}

void DrawPerson(Image& img, const Creature& c, int frame, int view, int baseX, int baseY) {
    // Frames map onto the character poses: standing, idle (standing, slightly sunk), walking 1..4,
    // wind-up, strike.
    static constexpr int kPoseOf[8] = {0, 0, 1, 2, 3, 4, 6, 7};
    // Frames 0 and 1 both take pose kind 0, and frames 6 and 7 take kinds 6 and 7, so kind 5 is
    // never requested.
    int kind = kPoseOf[frame];
    // Gender is 1 only for names containing one of these seven words; every other person uses 0.
    int gender = Has(c.Name, "queen") || Has(c.Name, "princess") || Has(c.Name, "nun") || Has(c.Name, "succubus") || Has(c.Name, "mermaid") ||
                         Has(c.Name, "medusa") || Has(c.Name, "banshee")
                     ? 1
                     : 0;
    Pose pose = MakePose(gender, kind, view);
    const Outfit& o = OutfitFor(c.Name);
    Image cell(40, 72, kKeyGreen, kKeyGreen);
    // The pose's cell bottom centre goes to the frame's bottom centre.
    int dx = -(20 - pose.CellWidth / 2), dy = -(70 - pose.CellHeight);
    // Frames 0 and 1 get the same pose, so this one extra row is all that sets the idle frame
    // apart.
    if (frame == 1) dy -= 1;
    Pen pen(cell, dx, dy);
    // Outfits with Skin 0 take a skin tone picked by the set's hash, so a set of plain people
    // keeps one tone across all frames and both views.
    Colour skin = o.Skin ? o.Skin : SkinTone(static_cast<int>(Hash(c.Set) % 5));
    // Elementals take the creature colour instead, so "Fire Elemental" has skin Rgb(230, 90, 30)
    // from ColourFor.
    if (Has(c.Name, "elemental")) skin = c.Main;
    bool bones = Has(c.Name, "skeleton") || Has(c.Name, "lich") || Has(c.Name, "death knight");
    DrawBody(pen, pose, skin, bones ? skin : Shade(c.Main, 0.6), kKeyGreen, true);
    if (bones)
        for (int k = 0; k < 3; ++k) pen.Line(Offset(pose.ShoulderFar, 0, 4 + 3 * k), Offset(pose.ShoulderNear, 0, 4 + 3 * k), Rgb(90, 80, 70));
    // Bulky people get an extra torso ellipse, placed 40% of the way from the shoulder midpoint
    // down to the hip midpoint. Fire ones also get a flame triangle reaching 11 rows above the
    // head centre.
    if (Has(c.Name, "golem") || Has(c.Name, "gargoyle") || Has(c.Name, "elemental") || Has(c.Name, "yeti")) {
        pen.Ellipse(Lerp(Lerp(pose.ShoulderFar, pose.ShoulderNear, 0.5), Lerp(pose.HipFar, pose.HipNear, 0.5), 0.4), 6, 9, skin);
        if (Has(c.Name, "fire"))
            pen.Polygon({Offset(pose.HeadCentre(), -4, -3), Offset(pose.HeadCentre(), 0, -11), Offset(pose.HeadCentre(), 4, -3)}, Rgb(250, 200, 60));
    }
    if (*o.Armour) DrawArmour(pen, pose, o.Armour);
    // A hat replaces the hair. Without a hat, hair is drawn for everyone except skeletons, liches,
    // death knights, golems and elementals.
    if (*o.Hat)
        DrawHat(pen, pose, o.Hat);
    else if (!bones && !Has(c.Name, "golem") && !Has(c.Name, "elemental")) {
        // Plain hair in a colour of the set.
        Point hc = pose.HeadCentre();
        // A flat hair ellipse at the head top, nudged one pixel right in view 0. Its colour comes
        // from kNpcHair through the set's hash, so it stays fixed per set.
        pen.Ellipse({hc.X + (view == 0 ? 1 : 0), pose.HeadTop + 2}, pose.HeadRx + 0.5, 2.5, HairColour(kNpcHair[Hash(c.Set, 7) % 5]));
    }
    if (*o.Weapon) DrawWeapon(pen, pose, o.Weapon);
    if (Has(c.Name, "harpy") || Has(c.Name, "gargoyle") || Has(c.Name, "succubus") || Has(c.Name, "fairy")) DrawWings(pen, pose, "Bat Wings");
    // Runs on the unscaled 40 × 72 cell, so whatever it adds is enlarged along with the figure.
    FinishFigure(cell, kFigureLine);
    // People scale only by whole factors: Scale 1.5 or 2 doubles them, while 0.75 and 1 leave them
    // at their normal size.
    int s = static_cast<int>(c.Scale >= 1.5 ? 2 : 1);
    // Nearest-neighbour copy: each cell pixel becomes an s × s block, and key-colour pixels are
    // skipped so img keeps what lies beneath. The last scaled row lands on baseY. With s = 2 the
    // block is 80 × 144, with its first row at baseY − 143 and its left edge at baseX − 40.
    for (int y = 0; y < cell.Height * s; ++y)
        for (int x = 0; x < cell.Width * s; ++x) {
            Colour px = cell.Get(x / s, y / s);
            if (px != cell.Key) img.Set(baseX - cell.Width * s / 2 + x, baseY + 1 - cell.Height * s + y, px);
        }
}

// ---- Animals and the rest: drawn directly, facing left -------------------------------------

struct Canvas {
    // Coordinates are in creature units, with the feet at the origin and negative x toward the
    // front. P scales by S and adds the origin; with S = 1.3 and origin (24, 38), the point (−11,
    // −15) becomes (9.7, 18.5). Each helper builds a Pen with no offset, so pixels land exactly
    // where P puts them, and radii are scaled by S as well.
    Image& Img;
    double Ox, Oy, S;  ///< origin (the creature's feet, mid-body) and scale
    Point P(double x, double y) const { return {Ox + x * S, Oy + y * S}; }
    void Ell(double x, double y, double rx, double ry, Colour c) {
        Pen pen(Img, 0, 0);
        pen.Ellipse(P(x, y), rx * S, ry * S, c);
    }
    void Cap(double x0, double y0, double x1, double y1, double r, Colour c) {
        Pen pen(Img, 0, 0);
        pen.Capsule(P(x0, y0), P(x1, y1), r * S, c);
    }
    void Poly(std::initializer_list<Point> pts, Colour c) {
        std::vector<Point> v;
        for (Point q : pts) v.push_back(P(q.X, q.Y));
        Pen pen(Img, 0, 0);
        pen.Polygon(v, c);
    }
    // Callers pass view == 0 as show, so only that view gets eyes. The radius never drops below
    // 0.6 pixels at small scales, and the pupil sits 0.3 units toward the front.
    void Eye(double x, double y, bool show) {
        if (!show) return;
        Pen pen(Img, 0, 0);
        pen.Ellipse(P(x, y), std::max(0.6, 0.9 * S), std::max(0.6, 0.9 * S), Rgb(250, 250, 240));
        pen.Dot(P(x - 0.3, y), Rgb(20, 16, 20));
    }
};

// Painter's order: dragon wings, far legs, body, near legs, tail, shell, head, then markings, each
// layer covering the one before. Frame 7 moves the head 3 units forward, frame 6 pulls it 2 back,
// and frame 1 lowers the body one unit.
void DrawBeast(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    double sw = Swing(frame), lunge = frame == 7 ? -3 : frame == 6 ? 2 : 0, bob = frame == 1 ? 1 : 0;
    bool dragon = Has(n, "dragon") || Has(n, "wyvern") || Has(n, "hydra") || Has(n, "basilisk") || Has(n, "chimera") || Has(n, "manticore");
    bool tall = Has(n, "horse") || Has(n, "unicorn") || Has(n, "deer") || Has(n, "cow") || Has(n, "elephant") || Has(n, "mammoth") || Has(n, "lion") ||
                Has(n, "tiger") || Has(n, "sphinx") || dragon;
    bool low = Has(n, "lizard") || Has(n, "crocodile") || Has(n, "salamander") || Has(n, "turtle") || Has(n, "frog") || Has(n, "toad") || Has(n, "mole") ||
               Has(n, "walrus");
    // Proportions by build: tall beasts have legs 9, a body half-length of 11 and a half-height of
    // 6; low ones have 3, 9 and 4; all others 6, 9 and 5.
    double legH = tall ? 9 : low ? 3 : 6, bodyL = tall ? 11 : 9, bodyH = tall ? 6 : low ? 4 : 5;
    Colour main = c.Main, dark = Shade(main, 0.75), belly = Mix(main, Rgb(240, 230, 210), 0.35);
    // For a tall beast by = −9 − 6 = −15, so the body centre is 15 units above the feet, or −14 on
    // the idle frame.
    double by = -legH - bodyH + bob;  // body centre row
    if (dragon) {                     // wings behind
        k.Poly({{2, by - 2}, {14, by - 18 - sw * 2}, {8, by - 4}}, dark);
        k.Poly({{-1, by - 3}, {6, by - 20 + sw * 2}, {4, by - 4}}, Shade(dark, 0.85));
    }
    // Far legs, body, near legs.
    for (int near = 0; near < 2; ++near) {
        Colour leg = near ? main : dark;
        double ph = near ? sw : -sw;
        if (!near) {
            k.Cap(-bodyL + 3, by, -bodyL + 3 + ph * 3, -1, 1.4, leg);
            k.Cap(bodyL - 3, by, bodyL - 3 - ph * 3, -1, 1.4, leg);
        } else {
            k.Ell(0, by, bodyL, bodyH, main);
            k.Ell(0, by + bodyH * 0.45, bodyL * 0.7, bodyH * 0.4, belly);
            k.Cap(-bodyL + 4, by, -bodyL + 4 - ph * 3, -1, 1.6, leg);
            k.Cap(bodyL - 4, by, bodyL - 4 + ph * 3, -1, 1.6, leg);
        }
    }
    // Tail.
    if (Has(n, "rat") || Has(n, "mole"))
        k.Cap(bodyL, by, bodyL + 8, by + 3 - sw, 0.7, Rgb(220, 160, 160));
    else if (dragon || Has(n, "crocodile") || Has(n, "lizard") || Has(n, "salamander"))
        k.Poly({{bodyL - 2, by - 2}, {bodyL + 12, by + 2 + sw}, {bodyL - 2, by + 3}}, main);
    else if (Has(n, "fox") || Has(n, "squirrel") || Has(n, "raccoon"))
        k.Ell(bodyL + 3, by - 3, 3, 4.5, Has(n, "fox") ? Rgb(230, 120, 40) : main);
    else if (!Has(n, "frog") && !Has(n, "toad") && !Has(n, "turtle") && !Has(n, "rabbit"))
        k.Cap(bodyL, by - 1, bodyL + 4, by + 3 + sw, 1.0, dark);
    // The shell is drawn over the body, legs and tail but under the head.
    if (Has(n, "turtle")) k.Ell(1, by - 1, bodyL + 1, bodyH + 1, Rgb(120, 100, 60));
    // Head.
    double hx = -bodyL - 2 + lunge, hy = by - bodyH * (tall ? 1.4 : 0.7);
    if (Has(n, "elephant") || Has(n, "mammoth")) {
        k.Ell(hx, hy, 5, 5, main);
        k.Cap(hx - 4, hy + 1, hx - 6, hy + 10, 1.6, main);
        k.Cap(hx - 1, hy + 3, hx - 6, hy + 6, 0.8, Rgb(244, 240, 226));
        k.Ell(hx + 2, hy, 3, 4, dark);
    } else if (Has(n, "cerberus") || Has(n, "hydra")) {
        // Three heads at vertical offsets of −2, 0 and +2 units, each on its own neck from the
        // shoulders.
        for (int h = -1; h <= 1; ++h) {
            k.Cap(hx + 4, by - 2, hx + h * 3, hy + h * 2 - 3, 1.8, main);
            k.Ell(hx + h * 3 - 1, hy + h * 2 - 4, 3, 2.4, main);
            k.Eye(hx + h * 3 - 2, hy + h * 2 - 5, view == 0);
        }
    } else {
        double hr = tall ? 3.2 : low ? 3 : 3.6;
        if (tall && !Has(n, "lion") && !Has(n, "tiger") && !Has(n, "sphinx")) k.Cap(hx + 4, by - 2, hx + 1, hy, 2.2, main);  // neck
        k.Ell(hx, hy, hr, hr * 0.85, main);
        k.Ell(hx - hr, hy + 1, hr * 0.7, hr * 0.5, belly);  // snout
        k.Eye(hx - 1, hy - 1, view == 0);
        k.Ell(hx - hr * 1.6, hy + 0.5, 0.6, 0.6, Rgb(30, 24, 24));
        if (Has(n, "lion") || Has(n, "sphinx") || Has(n, "manticore") || Has(n, "chimera")) k.Ell(hx + 2, hy, 4.5, 5, Rgb(170, 100, 40));
        if (Has(n, "sphinx")) k.Poly({{hx - 1, hy - 4}, {hx + 4, hy - 4}, {hx + 5, hy + 4}, {hx + 1, hy + 4}}, Rgb(60, 90, 170));
        // The mane and the sphinx headdress were painted over the head, so lions and sphinxes get
        // head, snout and eye drawn again on top. Manticores and chimeras keep the mane over their
        // heads.
        if (Has(n, "lion") || Has(n, "sphinx")) {
            k.Ell(hx, hy, hr, hr * 0.85, main);
            k.Ell(hx - hr, hy + 1, hr * 0.7, hr * 0.5, belly);
            k.Eye(hx - 1, hy - 1, view == 0);
        }
        if (Has(n, "deer")) {
            k.Cap(hx + 1, hy - 2, hx + 3, hy - 8, 0.6, Rgb(200, 180, 140));
            k.Cap(hx + 2, hy - 6, hx + 5, hy - 8, 0.6, Rgb(200, 180, 140));
        }
        if (Has(n, "unicorn")) k.Poly({{hx - 1, hy - 2}, {hx - 4, hy - 9}, {hx + 0.5, hy - 2.5}}, Rgb(250, 220, 120));
        if (Has(n, "cow") || Has(n, "boar") || Has(n, "walrus") || dragon) k.Poly({{hx, hy - 2}, {hx + 2, hy - 6}, {hx + 1.5, hy - 2}}, Rgb(236, 228, 200));
        // Rabbits get one long ear. Low beasts and dragons get no ear, and the rest a short
        // triangle.
        if (Has(n, "rabbit")) {
            k.Cap(hx + 1, hy - 2, hx + 2, hy - 9, 1.0, main);
        } else if (!low && !dragon) {
            k.Poly({{hx + 0.5, hy - hr * 0.6}, {hx + 2, hy - hr - 2.5}, {hx + 2.5, hy - hr * 0.4}}, dark);  // ear
        }
        // A mane line running from behind the head to the top of the body.
        if (Has(n, "horse") || Has(n, "unicorn") || Has(n, "lion"))
            k.Cap(hx + 3, hy - 2, bodyL * 0.2 - 2, by - bodyH, 1.3, Has(n, "unicorn") ? Rgb(230, 180, 240) : Shade(main, 0.5));
    }
    // Five stripes at x = −6, −3, 0, 3 and 6 across the body.
    if (Has(n, "tiger"))
        for (int s = -2; s <= 2; ++s) k.Cap(s * 3.0, by - bodyH + 1, s * 3.0 + 1, by + 1, 0.5, Rgb(40, 30, 30));
    if (Has(n, "cow"))
        for (int s = 0; s < 3; ++s) k.Ell(-4 + s * 4.0, by - 1 + (s % 2) * 2, 1.8, 1.4, Rgb(40, 36, 36));
    // Wool puffs 2.8 units apart, from x = −7 to 9.8 for a normal-build sheep, alternating two
    // units up and down.
    if (Has(n, "sheep")) {
        for (int s = 0; s < 7; ++s) k.Ell(-bodyL + 2 + s * 2.8, by - 2 + (s % 2) * 2, 2.6, 2.6, Rgb(246, 244, 236));
    }
}

// Flying birds hover 11 or 12 units up, alternating each frame, and have no legs; the rest stand
// on the ground with legs that follow Swing. The wing angle flips every frame through flap, and
// frame 7 pushes the head 3 units forward.
void DrawBird(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    bool bat = Has(n, "bat"),
         flying = bat || Has(n, "crow") || Has(n, "vulture") || Has(n, "phoenix") || Has(n, "parrot") || Has(n, "owl") || Has(n, "griffin") || Has(n, "harpy");
    double flap = frame % 2 == 0 ? 1 : -1, hover = flying ? -12 + (frame % 2) : 0, lunge = frame == 7 ? -3 : 0;
    Colour main = c.Main, dark = Shade(main, 0.72);
    double by = hover - 5;
    // dir picks the side: +1 puts the wing tip behind the body and −1 in front. Bats get a
    // five-point scalloped wing.
    auto wing = [&](double dir, Colour col) {
        if (bat)
            k.Poly({{0, by - 1}, {dir * 9, by - 6 * flap}, {dir * 7, by + 1}, {dir * 4, by}, {dir * 2, by + 2}}, col);
        else
            k.Poly({{0, by - 1}, {dir * 5 + 4, by - 7 * flap}, {dir * 2 + 6, by + 1}}, col);
    };
    // The far wing is drawn first, in the darker shade; the near wing is drawn last, over
    // everything else.
    wing(1, dark);
    if (!flying) {
        k.Cap(-1, by + 3, -1 - Swing(frame), 0, 0.6, Rgb(230, 160, 60));
        k.Cap(1, by + 3, 1 + Swing(frame), 0, 0.6, Rgb(210, 140, 50));
    }
    double rx = Has(n, "penguin") ? 3.5 : bat ? 3 : 4.5, ry = Has(n, "penguin") ? 5.5 : bat ? 3 : 3.5;
    k.Ell(0, by, rx, ry, main);
    if (Has(n, "penguin")) k.Ell(-1.2, by + 0.5, 2, 4, Rgb(240, 240, 240));
    if (!bat) k.Poly({{rx - 1, by - 1}, {rx + 4, by + 1}, {rx - 1, by + 2}}, dark);  // tail
    double hx = -rx + lunge, hy = by - ry + 0.5;
    // Griffins and harpies add a lower body and two legs hanging 5 to 10 units below the body
    // centre.
    if (Has(n, "griffin") || Has(n, "harpy")) {
        k.Ell(1, by + 3, 5, 3, Has(n, "griffin") ? Rgb(200, 160, 90) : Rgb(230, 190, 160));
        k.Cap(-2, by + 5, -2 - Swing(frame), by + 10, 0.8, dark);
        k.Cap(3, by + 5, 3 + Swing(frame), by + 10, 0.8, dark);
    }
    k.Ell(hx, hy, bat ? 2.4 : 2.6, bat ? 2.2 : 2.4, main);
    if (bat) {
        k.Poly({{hx - 1.5, hy - 1}, {hx - 2, hy - 4}, {hx - 0.5, hy - 1.5}}, main);
        k.Poly({{hx + 0.5, hy - 1.5}, {hx + 1.5, hy - 4}, {hx + 1.5, hy - 1}}, main);
    } else {
        k.Poly({{hx - 2, hy}, {hx - 5, hy + 1}, {hx - 2, hy + 1.5}}, Has(n, "crow") || Has(n, "vulture") ? Rgb(60, 60, 60) : Rgb(240, 170, 40));
    }
    if (Has(n, "chicken")) k.Ell(hx, hy - 2.5, 1.2, 1.2, Rgb(220, 40, 40));
    // The owl's second eye is drawn in both views; the regular eye appears only in view 0.
    if (Has(n, "owl")) k.Eye(hx + 0.5, hy, true);
    k.Eye(hx - 0.8, hy - 0.3, view == 0);
    if (Has(n, "phoenix")) k.Poly({{3, by - 2}, {9, by - 6}, {7, by + 1}, {10, by + 4}, {3, by + 2}}, Rgb(250, 210, 60));
    // In view 0 the near wing points forward and in view 1 backward, which is what tells the two
    // views apart.
    wing(view == 0 ? -1 : 1, Shade(main, 0.9));
}

// Draws legs, then tail, body, claws and eyes. Each side has 3 legs, or 4 for spiders, spread
// evenly over x = −3..3: 3 legs stand at −3, 0 and 3, and 4 legs at −3, −1, 1 and 3. Neighbouring
// legs step in opposite phase, and so does the same leg on the two sides.
void DrawCrawler(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    Colour main = c.Main, dark = Shade(main, 0.7);
    double sw = Swing(frame), lunge = frame == 7 ? -2 : 0;
    bool spider = Has(n, "spider"), crab = Has(n, "crab"), scorpion = Has(n, "scorpion");
    int legs = spider ? 4 : 3;
    for (int side = 0; side < 2; ++side)
        for (int l = 0; l < legs; ++l) {
            double x = -3 + l * (6.0 / std::max(1, legs - 1)), ph = ((l + side) % 2 ? sw : -sw);
            double out = side ? 1.0 : 0.6;
            // Two capsules per leg: from the hip at y = −4 to a knee, then from the knee to the
            // foot on the ground. Spider knees sit 3 units higher and 2 forward, and on the far
            // side their feet take only 0.6 of that forward shift. The far side uses the darker
            // shade.
            k.Cap(x, -4, x - 2 + ph * 1.5 - (spider ? 2 : 0), -1 - (spider ? 3 : 0), 0.5, side ? dark : Shade(dark, 0.8));
            k.Cap(x - 2 + ph * 1.5 - (spider ? 2 : 0), -1 - (spider ? 3 : 0), x - 3 + ph * 2 - (spider ? 2 : 0) * out, 0, 0.5, side ? dark : Shade(dark, 0.8));
        }
    if (scorpion) {
        // On the strike frame the sting tip drops from −13 to −10.
        k.Cap(4, -4, 8, -9, 1.2, main);
        k.Cap(8, -9, 5, -13 + (frame == 7 ? 3 : 0), 1.0, main);
        k.Poly({{5, frame == 7 ? -10.0 : -13.0}, {3, -12}, {5, -11}}, Rgb(40, 30, 30));
    }
    if (spider) {
        k.Ell(3, -6, 5, 4.5, main);
        k.Ell(-2 + lunge, -5, 3, 2.6, dark);
    } else {
        k.Ell(1, -4.5, crab ? 5 : 4.5, crab ? 3.5 : 3, main);
        if (Has(n, "ant")) k.Ell(5, -5, 3, 2.5, main);
        k.Ell(-4 + lunge, -5, 2.4, 2.2, dark);
        if (Has(n, "beetle") || Has(n, "scarab")) k.Cap(-5, -6, -8 + lunge, -9, 0.6, dark);
    }
    if (crab || scorpion) {
        k.Cap(-4, -5, -8 + lunge, -8, 0.9, main);
        k.Ell(-9 + lunge, -8.5, 2, 1.5, main);
    }
    k.Eye(-4.5 + lunge, -6, view == 0);
    if (spider && view == 0) k.Eye(-3 + lunge, -6.2, true);
}

void DrawFlier(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    // Fliers hover 13 or 14 units up, alternating frames, and the wing angle flips each frame.
    double hover = -14 + (frame % 2), flap = frame % 2 ? -1 : 1;
    Colour main = c.Main, wingC = Has(n, "butterfly") ? Rgb(250, 170, 220) : Rgb(220, 236, 250);
    // Butterflies are only two wings and a body, and they return before an eye is drawn.
    if (Has(n, "butterfly")) {
        k.Poly({{0, hover}, {-5, hover - 6 * flap}, {-1, hover + 1}}, wingC);
        k.Poly({{0, hover}, {5, hover - 6 * flap}, {1, hover + 3}}, Shade(wingC, 0.85));
        k.Cap(-0.5, hover - 2, 0.5, hover + 3, 0.7, Rgb(60, 40, 40));
        return;
    }
    // Draws the far wing, body, stripes and head, then the near wing over the body. A mosquito
    // gets a proboscis in front; the others get a stinger behind.
    k.Ell(1, hover - 3 - 3 * flap, 2.5, 3.5, wingC);
    k.Ell(2.5, hover, 3.2, 2.2, main);
    for (int s = 0; s < 2; ++s) k.Cap(1.5 + s * 2, hover - 2, 1.5 + s * 2, hover + 2, 0.4, Rgb(40, 30, 30));
    k.Ell(-1.5, hover - 0.5, 1.8, 1.8, Has(n, "mosquito") ? Rgb(90, 80, 80) : Rgb(60, 40, 30));
    if (Has(n, "mosquito"))
        k.Cap(-3, hover, -6, hover + 2, 0.3, Rgb(60, 50, 50));
    else
        k.Poly({{5, hover}, {7, hover + 0.5}, {5, hover + 1}}, Rgb(40, 30, 30));
    k.Ell(1, hover - 3 - 2 * flap, 2, 3, Shade(wingC, 0.9));
    k.Eye(-2, hover - 1, view == 0);
}

void DrawSlime(Canvas& k, const Creature& c, int frame, int view) {
    // Per-frame squash: positive values widen and flatten, negative ones narrow and stretch. Frame
    // 6 (q = 0.3) gives rx 9.1 and ry 4.2; frame 7 (q = −0.25) gives rx 5.25 and ry 7.5.
    static constexpr double kSquash[8] = {0, 0.15, 0.2, -0.1, 0.2, -0.1, 0.3, -0.25};
    double q = kSquash[frame];
    double rx = 7 * (1 + q), ry = 6 * (1 - q);
    Colour main = c.Main;
    // A pointed cap whose peak reaches 1.7 × ry above the ground, drawn under the round body.
    k.Poly({{-rx, -0.5}, {-rx * 0.8, -ry * 1.1}, {0, -ry * 1.7}, {rx * 0.8, -ry * 1.1}, {rx, -0.5}}, main);
    k.Ell(0, -ry * 0.9, rx, ry, main);
    k.Ell(-rx * 0.35, -ry * 1.25, rx * 0.25, ry * 0.2, Mix(main, Rgb(255, 255, 255), 0.6));
    // Has matches substrings, so any slime name containing king gets the crown at the peak.
    if (Has(c.Name, "king")) {
        k.Poly({{-3, -ry * 1.6}, {-3, -ry * 1.6 - 4}, {-1.5, -ry * 1.6 - 2}, {0, -ry * 1.6 - 4.5}, {1.5, -ry * 1.6 - 2}, {3, -ry * 1.6 - 4}, {3, -ry * 1.6}},
               Rgb(240, 200, 60));
    }
    k.Eye(-2.5, -ry, view == 0);
    k.Eye(0.5, -ry, view == 0);
}

void DrawSerpent(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    Colour main = c.Main, belly = Mix(main, Rgb(240, 230, 190), 0.4);
    // phase advances 0.8 per frame, so the sine wave along the body shifts and the snake ripples.
    double phase = frame * 0.8, lunge = frame == 7 ? -3 : 0;
    bool worm = Has(n, "worm") || Has(n, "slug");
    bool upright = Has(n, "sea serpent") || Has(n, "sand worm") || Has(n, "naga");
    int segs = 7;
    Point prev{};
    // Points run from the tail (i = 7, x = 9.4) to the head end (i = 0, x = −6). The first pass
    // only records prev, so 7 capsules are drawn, each over the one before, which keeps the head
    // end on top.
    for (int i = segs; i >= 0; --i) {
        // Upright serpents lift the last four points by 4 units per step, so i = 0 stands at y =
        // −1.5 − 12 = −13.5.
        double x = -6 + i * 2.2, y = upright ? -1.5 - std::max(0, 3 - i) * 4.0 : -1.8 - 0.9 * std::sin(i * 0.9 + phase);
        // Worms and slugs keep radius 2.2. Others taper from 1.8 at the head end by 0.12 per
        // point, plus 0.6 when upright.
        double r = worm ? 2.2 : 1.8 - i * 0.12 + (upright ? 0.6 : 0);
        if (i < segs) k.Cap(prev.X, prev.Y, x, y, r, i % 2 ? main : Shade(main, 0.9));
        prev = {x, y};
    }
    double hx = -7 + lunge, hy = upright ? -15 : -3;
    if (upright) k.Cap(-6, -12, hx, hy, 2.2, main);
    k.Ell(hx, hy, worm ? 2.4 : 2.8, worm ? 2.2 : 2, main);
    k.Ell(hx - 0.5, hy + 1, 1.6, 0.8, belly);
    if (!worm) k.Eye(hx - 0.5, hy - 0.8, view == 0);
    // A tongue flicks out on the strike frame.
    if (frame == 7 && !worm) k.Cap(hx - 2.5, hy + 0.5, hx - 5, hy + 1, 0.3, Rgb(220, 40, 40));
    if (Has(n, "slug")) {
        k.Cap(hx - 0.5, hy - 1, hx - 1.5, hy - 4, 0.4, main);
        k.Cap(hx + 0.5, hy - 1, hx + 0.5, hy - 4, 0.4, main);
    }
}

void DrawGhost(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    // hover changes every two frames: −6 for frames 0, 1, 4 and 5, and −5 for frames 2, 3, 6 and
    // 7.
    double hover = -6 + ((frame / 2) % 2), lunge = frame == 7 ? -3 : 0;
    Colour main = c.Main;
    // A wisp is a glowing ball with a flickering tail, and it returns early.
    if (Has(n, "wisp")) {
        k.Ell(0, hover - 8, 4, 4, Mix(main, Rgb(255, 255, 255), 0.5));
        k.Ell(0, hover - 8, 2.5, 2.5, Rgb(255, 255, 255));
        k.Poly({{-3, hover - 7}, {0, hover + 2 + (frame % 2)}, {3, hover - 7}}, main);
        return;
    }
    double wave = frame * 0.9;
    // The hem's two lower points bob with the sin and cos of frame × 0.9, so the sheet ripples.
    std::initializer_list<Point> body = {{-5 + lunge, hover - 14},           {5, hover - 14}, {6, hover - 3}, {4, hover + std::sin(wave) * 1.5}, {1, hover - 2},
                                         {-2, hover + std::cos(wave) * 1.5}, {-6, hover - 2}};
    k.Poly(body, main);
    k.Ell(0 + lunge * 0.5, hover - 15, 5.5, 5, main);
    Colour eye = Has(n, "shadow") || Has(n, "wraith") ? Rgb(250, 60, 60) : Rgb(30, 30, 50);
    // Eyes are drawn with the Pen directly because Canvas::Eye only draws a round white eye with a
    // pupil. Ghosts get tall solid eyes instead, red for shadow and wraith names.
    if (view == 0) {
        Pen pen(k.Img, 0, 0);
        pen.Ellipse(k.P(-2.5 + lunge * 0.5, hover - 15), 0.9 * k.S, 1.3 * k.S, eye);
        pen.Ellipse(k.P(0.5 + lunge * 0.5, hover - 15), 0.9 * k.S, 1.3 * k.S, eye);
        if (Has(n, "banshee")) pen.Ellipse(k.P(-1 + lunge * 0.5, hover - 12), 0.8 * k.S, 1.2 * k.S, eye);
    }
    // The reaching arm; on frame 7 its end lifts by 2 more units.
    k.Cap(-5 + lunge, hover - 9, -8 + lunge * 1.3, hover - 7 - (frame == 7 ? 2 : 0), 1.0, main);
}

void DrawSea(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    Colour main = c.Main, belly = Mix(main, Rgb(240, 240, 240), 0.5);
    double sw = std::sin(frame * 0.9), lunge = frame == 7 ? -3 : 0;
    // Sharks return early. The tail fin's tips move with sw, and frame 7 shows teeth.
    if (Has(n, "shark")) {
        k.Ell(0, -6, 10, 3.6, main);
        k.Ell(-1, -4.5, 8, 1.8, belly);
        k.Poly({{-1, -9}, {2, -15}, {4, -9}}, main);
        k.Poly({{9, -6}, {14, -11 + sw}, {13, -6}, {14, -1 + sw}}, main);
        k.Eye(-7 + lunge, -7, view == 0);
        if (frame == 7) k.Poly({{-10, -5}, {-7, -5.5}, {-10, -4}}, Rgb(250, 250, 250));
        return;
    }
    // Every other sea creature is drawn as a tentacled dome. Jellyfish have 5 thin tentacles, a
    // body 6 units higher and no eyes; the others get 6 thick tentacles and two eyes.
    bool jelly = Has(n, "jelly");
    double top = jelly ? -18 : -12;
    for (int t = 0; t < (jelly ? 5 : 6); ++t) {
        double x = -5 + t * 2.2;
        // Each tentacle end sways with sin(frame × 0.8 + t), so neighbouring tentacles are out of
        // step.
        k.Cap(x, top + 6, x + std::sin(frame * 0.8 + t) * 1.5, jelly ? -3 : -1, jelly ? 0.4 : 1.0,
              jelly ? Mix(main, Rgb(255, 255, 255), 0.4) : Shade(main, 0.85));
    }
    k.Ell(0 + lunge * 0.3, top + 2, jelly ? 6 : 6.5, jelly ? 4 : 6, main);
    k.Ell(-2, top, 2, 1.2, Mix(main, Rgb(255, 255, 255), 0.5));
    if (!jelly) {
        k.Eye(-2.5, top + 3, view == 0);
        k.Eye(0.5, top + 3, view == 0);
    }
}

void DrawThing(Canvas& k, const Creature& c, int frame, int view) {
    const std::string& n = c.Name;
    // hop lifts the figure by one unit on walking frames 3 and 5 only, and frame 7 leans 2 units
    // forward.
    double hop = (frame >= 2 && frame <= 5) ? ((frame % 2) ? -1 : 0) : 0, lunge = frame == 7 ? -2 : 0;
    if (Has(n, "mushroom")) {
        k.Cap(0, -1 + hop, 0, -7 + hop, 2.5, Rgb(236, 226, 200));
        k.Ell(lunge, -9 + hop, 6, 3.5, c.Main);
        k.Ell(-2 + lunge, -10 + hop, 1, 0.8, Rgb(250, 250, 250));
        k.Ell(2 + lunge, -9.5 + hop, 0.9, 0.7, Rgb(250, 250, 250));
        k.Eye(-1, -5 + hop, view == 0);
    } else if (Has(n, "snowman")) {
        k.Ell(0, -5 + hop, 5, 4.5, Rgb(244, 246, 250));
        k.Ell(0, -12 + hop, 3.8, 3.5, Rgb(244, 246, 250));
        k.Ell(lunge * 0.5, -17.5 + hop, 2.8, 2.6, Rgb(244, 246, 250));
        k.Poly({{-2 + lunge * 0.5, -17 + hop}, {-5 + lunge * 0.5, -16.5 + hop}, {-2 + lunge * 0.5, -16 + hop}}, Rgb(240, 130, 40));
        k.Cap(3, -12 + hop, 7, -15 + hop, 0.4, Rgb(110, 80, 50));
        k.Eye(-1 + lunge * 0.5, -18.5 + hop, view == 0);
    } else if (Has(n, "dummy")) {
        k.Cap(0, 0, 0, -16, 0.8, Rgb(120, 84, 50));
        k.Cap(-5, -11, 5, -11, 0.8, Rgb(120, 84, 50));
        k.Ell(0, -9 - (frame == 7 ? 1 : 0), 3.5, 5, Rgb(210, 190, 130));
        k.Ell(0, -16, 2.8, 2.8, Rgb(210, 190, 130));
        k.Ell(0, -9, 1.5, 1.5, Rgb(200, 40, 40));
    } else if (Has(n, "mimic")) {
        // The mimic's lid opens 4 on the strike, 2 on the wind-up and 1 on idle, and stays shut
        // otherwise. Teeth and the eye appear only while it is open.
        double open = frame == 7 ? 4 : frame == 6 ? 2 : frame == 1 ? 1 : 0;
        k.Poly({{-7, 0}, {7, 0}, {7, -7}, {-7, -7}}, Rgb(150, 100, 50));
        k.Poly({{-7, -8}, {7, -8 - open * 0.3}, {7, -12 - open}, {-7, -12}}, Rgb(170, 116, 60));
        if (open > 0)
            for (int t = 0; t < 5; ++t) k.Poly({{-6 + t * 3.0, -7}, {-4.5 + t * 3.0, -7}, {-5.2 + t * 3.0, -8.5}}, Rgb(250, 250, 240));
        k.Cap(-7, -7.5, 7, -7.5, 0.5, Rgb(200, 170, 60));
        k.Eye(-2, -10 - open, view == 0 && open > 0);
    } else if (Has(n, "pumpkin")) {
        k.Cap(-1, -1, -1 + Swing(frame) * 2, -8, 1.2, Rgb(60, 110, 40));
        k.Cap(2, -1, 2 - Swing(frame) * 2, -8, 1.2, Rgb(60, 110, 40));
        k.Ell(0.5, -12, 5, 4.5, Rgb(60, 110, 40));
        k.Ell(0.5 + lunge, -19, 5, 4, Rgb(230, 130, 30));
        k.Eye(-2 + lunge, -20, view == 0);
        k.Eye(1 + lunge, -20, view == 0);
    } else {  // treant: a walking tree with a face
        k.Cap(-2, 0, -2 + Swing(frame) * 2, -8, 1.8, Rgb(100, 72, 44));
        k.Cap(2, 0, 2 - Swing(frame) * 2, -8, 1.8, Rgb(100, 72, 44));
        k.Poly({{-4, -7}, {4, -7}, {3, -22}, {-3, -22}}, Rgb(110, 80, 50));
        k.Cap(-3, -16, -9 + lunge, -20 - (frame == 7 ? -4 : 0), 1.2, Rgb(100, 72, 44));
        k.Ell(0, -26, 9, 6, Rgb(60, 120, 50));
        k.Ell(-3, -28, 4, 3, Rgb(80, 150, 60));
        k.Eye(-2, -17, view == 0);
        k.Eye(1, -17, view == 0);
    }
}

Image NpcStrip(const Creature& c, int view) {
    // Frame size from the family and scale, so big creatures get big frames.
    int w = 40, h = 40;
    // Crawlers, fliers, slimes, serpents and sea creatures keep the 40 × 40 default.
    switch (c.Kind) {
    case Family::Person: w = 40, h = 72; break;
    case Family::Beast: w = 48, h = 40; break;
    case Family::Bird: w = 40, h = 40; break;
    case Family::Ghost: w = 32, h = 48; break;
    case Family::Thing: w = 36, h = 52; break;
    default: break;
    }
    double s = c.Scale;
    // People take a whole scale of 1 or 2, matching the doubling in DrawPerson.
    if (c.Kind == Family::Person) s = c.Scale >= 1.5 ? 2 : 1;
    // Frames only grow: small creatures keep the base frame and are simply drawn smaller. A Beast
    // at scale 1.5 gets 48 × 1.5 = 72 by 40 × 1.5 = 60.
    w = static_cast<int>(w * std::max(1.0, s) + 0.5);
    h = static_cast<int>(h * std::max(1.0, s) + 0.5);
    // Frame f occupies x = f × w .. f × w + w − 1 of the strip.
    Image strip(w * A::kNpcFrames, h, kKeyGreen, kKeyGreen);
    for (int frame = 0; frame < A::kNpcFrames; ++frame) {
        Image cell(w, h, kKeyGreen, kKeyGreen);
        // For the still families, frame 1 is filled black at x = w, the second cell, and nothing
        // is drawn there; that black cell is the marker.
        if (frame == 1 && !HasIdleFrame(c.Kind)) {
            strip.FillRect(w, 0, w, h, kBlack);
            continue;
        }
        if (c.Kind == Family::Person) {
            // People are placed by their bottom centre at (w / 2, h − 1). A doubled person is 80 ×
            // 144, which fills the doubled frame exactly.
            DrawPerson(cell, c, frame, view, w / 2, h - 1);
            strip.Blit(cell, frame * w, 0);
            continue;
        }
        // The feet sit at the cell's centre, two rows above the bottom. The canvas scale is 1.3 ×
        // s for beasts and birds, 1.6 × s for slimes, crawlers, serpents and fliers, and 1.4 × s
        // otherwise; a crawler at scale 0.75 draws at 1.2.
        Canvas k{cell, w / 2.0, h - 2.0, (c.Kind == Family::Beast || c.Kind == Family::Bird) ? s * 1.3 : s * 1.4};
        if (c.Kind == Family::Slime || c.Kind == Family::Crawler || c.Kind == Family::Serpent || c.Kind == Family::Flier) k.S = s * 1.6;
        switch (c.Kind) {
        case Family::Beast: DrawBeast(k, c, frame, view); break;
        case Family::Bird: DrawBird(k, c, frame, view); break;
        case Family::Crawler: DrawCrawler(k, c, frame, view); break;
        case Family::Flier: DrawFlier(k, c, frame, view); break;
        case Family::Slime: DrawSlime(k, c, frame, view); break;
        case Family::Serpent: DrawSerpent(k, c, frame, view); break;
        case Family::Ghost: DrawGhost(k, c, frame, view); break;
        case Family::Sea: DrawSea(k, c, frame, view); break;
        default: DrawThing(k, c, frame, view); break;
        }
        if (view == 1) cell.LightFromTopLeft(-0.15);  // the far side, a little darker
        // The grain seed combines the set and the frame number.
        cell.Grain(Hash(c.Set, frame), 4);
        // Runs after the lighting and the grain, as the last step before the cell is copied into
        // the strip.
        FinishFigure(cell, kFigureLine);
        strip.Blit(cell, frame * w, 0);
    }
    return strip;
}

}  // namespace

/// The creature drawn for each picture set: named after the first NPC kind that uses the set.
std::vector<std::string> NpcSetNames() {
    // One name per set. The first NPC in content order whose Graphic is in range claims a set, and
    // later NPCs with the same Graphic are ignored. Graphic values below 0 or at least
    // kNpcSetCount are skipped, and sets no NPC uses stay empty.
    std::vector<std::string> names(A::kNpcSetCount);
    for (const Tarn_NPCData& npc : Content::NPCs())
        if (npc.Graphic >= 0 && npc.Graphic < A::kNpcSetCount && names[npc.Graphic].empty()) names[npc.Graphic] = std::string(npc.Name);
    return names;
}

void BuildNpcSets(ArtContext& ctx) {
    std::vector<std::string> names = NpcSetNames();
    // Fills each Creature in dependency order: family first, since ScaleOf needs it, then scale
    // and colours. Empty names become "Villager", which FamilyOf makes a Person in the padded
    // vest.
    for (int set = 0; set < A::kNpcSetCount; ++set) {
        Creature c;
        c.Name = names[set].empty() ? "Villager" : names[set];
        c.Set = set;
        c.Kind = FamilyOf(c.Name);
        c.Scale = ScaleOf(c.Name, c.Kind);
        c.Main = ColourFor(c.Name, set);
        c.Second = Shade(c.Main, 0.7);
        // Both views share one Creature. Each view is a separate strip, stored at the group and
        // index that A::NpcStrip gives for the set and view.
        for (int view = 0; view < 2; ++view) {
            A::PictureAddress at = A::NpcStrip(set, view);
            ctx.Out.Add(at.Group, at.Index, NpcStrip(c, view));
        }
    }
}

}  // namespace gfxgen
