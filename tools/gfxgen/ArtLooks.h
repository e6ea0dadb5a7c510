/*
 * Picks an item's look from the words in its name, so the worn picture and the item picture of one
 * name agree. Has is an ASCII case-insensitive substring test. MaterialOf runs Has over an ordered
 * word table and returns the first matching rule's two colours and metal flag. A name with no
 * listed word falls back to a colour derived from NameSeed, so the same name always yields the
 * same Material. No function keeps state between calls; the only stored data is MaterialOf's
 * constant table.
 */
#pragma once
// What an item looks like, guessed from its name: the material colour and shape words shared by
// the worn pictures and the item pictures, so a "Fire Plate" is the same red on the character and
// in the inventory.

#include <string_view>

#include "Image.h"
#include "Noise.h"

namespace gfxgen {

/// Case-insensitive search for a word inside a name.
inline bool Has(std::string_view name, std::string_view word) {
    if (word.size() > name.size()) return false;
    // Tries every start position where the word still fits; for a 4-letter word in a 10-letter
    // name that is i = 0..6. Only A-Z are folded to lower case, so every other byte must match
    // exactly.
    for (size_t i = 0; i + word.size() <= name.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < word.size() && same; ++k) {
            char a = name[i + k], b = word[k];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same) return true;
    }
    return false;
}

// The 32-bit FNV-1a hash: each byte is XORed in and the result is multiplied by the FNV prime,
// wrapping modulo 2^32. The byte is cast to uint8_t first, so characters above 127 enter as
// 128..255 and are not sign-extended where char is signed.
inline uint32_t NameSeed(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// The result of MaterialOf: two colours and a metal flag, copied from the matching rule. The
// fallback at the end of MaterialOf always sets Metal to false.
struct Material {
    Colour Main;
    Colour Trim;
    bool Metal;
};

/// The first matching word decides; names without one get a muted colour of their own.
inline Material MaterialOf(std::string_view name) {
    struct Rule {
        const char* Word;
        Colour Main, Trim;
        bool Metal;
    };
    // Order is the priority, because the scan stops at the first hit. Element and theme words come
    // before armour kinds, and a longer word is listed before a word it contains (crossbow before
    // bow). Trace: "Fire Plate" passes chaos through dragon, then matches fire and returns
    // Rgb(220, 80, 30) with trim Rgb(250, 200, 60) and metal true, so plate is never reached.
    static constexpr Rule kRules[] = {
        {"chaos", Rgb(96, 40, 120), Rgb(200, 60, 200), true},        {"demon", Rgb(130, 30, 36), Rgb(40, 20, 20), true},
        {"holy", Rgb(236, 232, 214), Rgb(230, 190, 70), true},       {"celestial", Rgb(170, 210, 250), Rgb(250, 240, 170), false},
        {"dragon", Rgb(50, 120, 70), Rgb(200, 170, 60), true},       {"fire", Rgb(220, 80, 30), Rgb(250, 200, 60), true},
        {"flame", Rgb(220, 80, 30), Rgb(250, 200, 60), true},        {"ice", Rgb(160, 220, 240), Rgb(240, 250, 255), true},
        {"frost", Rgb(160, 220, 240), Rgb(240, 250, 255), true},     {"storm", Rgb(90, 90, 190), Rgb(250, 240, 120), true},
        {"thunder", Rgb(90, 90, 190), Rgb(250, 240, 120), true},     {"earth", Rgb(120, 110, 60), Rgb(80, 150, 60), true},
        {"crystal", Rgb(140, 230, 230), Rgb(240, 255, 255), false},  {"shadow", Rgb(54, 50, 64), Rgb(120, 100, 160), false},
        {"blood", Rgb(150, 20, 30), Rgb(60, 10, 10), true},          {"mithril", Rgb(190, 214, 236), Rgb(120, 160, 210), true},
        {"gold", Rgb(226, 186, 60), Rgb(255, 236, 140), true},       {"royal", Rgb(110, 50, 150), Rgb(230, 190, 70), false},
        {"silver", Rgb(200, 204, 212), Rgb(150, 156, 170), true},    {"steel", Rgb(160, 168, 180), Rgb(110, 116, 130), true},
        {"iron", Rgb(128, 130, 138), Rgb(90, 90, 96), true},         {"bronze", Rgb(184, 120, 60), Rgb(130, 80, 40), true},
        {"knight", Rgb(170, 176, 188), Rgb(60, 80, 160), true},      {"paladin", Rgb(220, 220, 230), Rgb(230, 190, 70), true},
        {"dwarven", Rgb(140, 130, 120), Rgb(190, 140, 60), true},    {"elven", Rgb(90, 160, 90), Rgb(220, 210, 140), false},
        {"samurai", Rgb(170, 40, 40), Rgb(40, 30, 30), false},       {"valkyrie", Rgb(196, 200, 214), Rgb(230, 190, 70), true},
        {"gladiator", Rgb(184, 120, 60), Rgb(120, 60, 40), true},    {"warlord", Rgb(90, 80, 80), Rgb(170, 40, 40), true},
        {"bone", Rgb(226, 218, 190), Rgb(160, 150, 120), false},     {"skull", Rgb(226, 218, 190), Rgb(60, 50, 40), false},
        {"wooden", Rgb(150, 106, 60), Rgb(100, 70, 40), false},      {"wood", Rgb(150, 106, 60), Rgb(100, 70, 40), false},
        {"oak", Rgb(130, 92, 52), Rgb(90, 64, 36), false},           {"straw", Rgb(222, 196, 110), Rgb(170, 60, 50), false},
        {"leather", Rgb(130, 86, 50), Rgb(90, 60, 36), false},       {"hide", Rgb(150, 110, 70), Rgb(100, 70, 40), false},
        {"fur", Rgb(170, 130, 90), Rgb(230, 220, 200), false},       {"bear", Rgb(110, 76, 46), Rgb(70, 50, 30), false},
        {"wolf", Rgb(130, 130, 136), Rgb(90, 90, 96), false},        {"frog", Rgb(90, 170, 60), Rgb(230, 230, 120), false},
        {"pumpkin", Rgb(230, 130, 30), Rgb(70, 110, 40), false},     {"ninja", Rgb(40, 40, 50), Rgb(150, 30, 30), false},
        {"assassin", Rgb(46, 44, 56), Rgb(130, 30, 40), false},      {"black", Rgb(44, 42, 50), Rgb(130, 130, 140), false},
        {"white", Rgb(236, 236, 232), Rgb(170, 170, 180), false},    {"red", Rgb(200, 44, 44), Rgb(250, 200, 80), false},
        {"blue", Rgb(50, 90, 200), Rgb(220, 220, 240), false},       {"green", Rgb(50, 150, 60), Rgb(220, 220, 140), false},
        {"yellow", Rgb(230, 200, 50), Rgb(160, 110, 30), false},     {"wedding", Rgb(244, 242, 236), Rgb(220, 200, 150), false},
        {"priest", Rgb(236, 232, 220), Rgb(210, 170, 60), false},    {"nun", Rgb(40, 40, 50), Rgb(240, 240, 240), false},
        {"necromancer", Rgb(50, 70, 50), Rgb(160, 200, 120), false}, {"witch", Rgb(60, 40, 80), Rgb(150, 90, 200), false},
        {"archmage", Rgb(90, 40, 150), Rgb(240, 210, 90), false},    {"sorcerer", Rgb(130, 40, 110), Rgb(240, 210, 90), false},
        {"mage", Rgb(50, 70, 170), Rgb(240, 210, 90), false},        {"wizard", Rgb(50, 70, 170), Rgb(240, 210, 90), false},
        {"druid", Rgb(80, 120, 50), Rgb(170, 120, 60), false},       {"monk", Rgb(220, 130, 40), Rgb(120, 60, 30), false},
        {"ranger", Rgb(70, 110, 60), Rgb(130, 90, 50), false},       {"hunter", Rgb(110, 120, 60), Rgb(120, 80, 50), false},
        {"bandit", Rgb(110, 96, 86), Rgb(150, 40, 40), false},       {"pirate", Rgb(60, 50, 60), Rgb(200, 170, 60), false},
        {"sailor", Rgb(236, 236, 240), Rgb(40, 60, 140), false},     {"tuxedo", Rgb(36, 36, 42), Rgb(240, 240, 240), false},
        {"maid", Rgb(40, 40, 50), Rgb(240, 240, 240), false},        {"santa", Rgb(200, 36, 40), Rgb(250, 250, 250), false},
        {"chef", Rgb(244, 244, 244), Rgb(200, 200, 200), false},     {"cowboy", Rgb(140, 96, 56), Rgb(80, 50, 30), false},
        {"rubber", Rgb(230, 200, 40), Rgb(120, 100, 20), false},     {"snow", Rgb(236, 240, 244), Rgb(130, 160, 200), false},
        {"farmer", Rgb(60, 90, 150), Rgb(200, 170, 90), false},      {"swim", Rgb(40, 140, 210), Rgb(250, 250, 250), false},
        {"silk", Rgb(220, 160, 200), Rgb(250, 240, 250), false},     {"cloth", Rgb(200, 186, 150), Rgb(150, 130, 100), false},
        {"wool", Rgb(190, 60, 60), Rgb(240, 240, 240), false},       {"padded", Rgb(170, 150, 110), Rgb(120, 100, 70), false},
        {"scale", Rgb(80, 130, 110), Rgb(60, 90, 80), true},         {"chain", Rgb(150, 154, 160), Rgb(100, 100, 110), true},
        {"ring mail", Rgb(140, 144, 150), Rgb(100, 100, 110), true}, {"banded", Rgb(140, 140, 150), Rgb(120, 80, 50), true},
        {"plate", Rgb(170, 176, 188), Rgb(110, 116, 130), true},     {"helm", Rgb(150, 156, 166), Rgb(100, 104, 116), true},
        {"rusty", Rgb(150, 100, 70), Rgb(110, 70, 50), true},        {"crossbow", Rgb(130, 90, 50), Rgb(120, 124, 130), false},
        {"bow", Rgb(150, 104, 56), Rgb(220, 220, 200), false},
    };
    // Matching is by substring, so a rule fires even when its word sits inside a longer word of
    // the name.
    for (const Rule& r : kRules)
        if (Has(name, r.Word)) return {r.Main, r.Trim, r.Metal};
    // Fallback: bytes 0, 1 and 2 of the hash each give one channel in 60..219 (60 plus the byte's
    // value modulo 160).
    uint32_t h = NameSeed(name);
    // The colour is mixed with Rgb(150, 140, 130) at 0.35 to mute it. The trim is the same colour
    // at Shade 0.6.
    Colour c = Mix(Rgb(60 + h % 160, 60 + (h >> 8) % 160, 60 + (h >> 16) % 160), Rgb(150, 140, 130), 0.35);
    return {c, Shade(c, 0.6), false};
}

}  // namespace gfxgen
