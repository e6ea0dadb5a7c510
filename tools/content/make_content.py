#!/usr/bin/env python3
"""Writes the first version of the game's content tables (content/*.tsv).

The TSV files are the source of truth: the build compiles them, and later edits are made to them
directly. This script is kept because it shows how the first data set was laid out (releases of
content in id order, stat progressions by tier) and can lay out a fresh set with exact counts.

    python3 tools/content/make_content.py [content-folder]
"""

import os
import sys

ITEM_COUNT = 715
NPC_COUNT = 217
SPELL_COUNT = 25
NPC_SET_COUNT = 179

# Category values.
NOCAT, GOLD, ARMOUR_F, ARMOUR_M, DROP, MELEE, HAT, BOOTS, RANGED, BRACELET, RING, USABLE, \
    GLOVES, BRACER, BELT, CHARM, NECKLACE, SHIELD, INSTRUMENT = range(19)

# Items in a class list (entry 0, the empty slot, not counted).
CLASS_SIZES = {
    "weapon": 79, "shield": 22, "armour_f": 55, "armour_m": 59, "hat": 52, "necklace": 2,
    "gloves": 3, "belt": 2, "charm": 21, "boots": 55, "ring": 4, "bracelet": 3, "bracer": 1,
}

STATS = {"STR": 0, "INT": 1, "WIS": 2, "AGI": 3, "CON": 4, "CHA": 5}
ELEMENTS = {"light": 0, "shadow": 1, "evil": 2, "air": 3, "earth": 4, "water": 5, "fire": 6}


# Effect constructors: (kind, param, value, factor).
def dmg(f):
    return (10, 0, 0, f)


def magic(f):
    return (11, 0, 0, f)


def stat(name, v):
    return (1, STATS[name], v, 0.0)


def hp(n):
    return (2, n, 0, 0.0)


def tp(n):
    return (3, n, 0, 0.0)


def guard(chance, f):
    return (12, chance, 0, f)


def evasion(d):
    return (13, 0, 0, d)


def critical(d):
    return (14, 0, 0, d)


def element(name, f):
    return (15, ELEMENTS[name], 0, f)


class Item:
    def __init__(self, name, cat, w, h, weight, effects=(), worn=False):
        self.name = name
        self.cat = cat
        self.w = w
        self.h = h
        self.weight = weight
        self.effects = list(effects)
        self.worn = worn  # drawn on the character while worn
        self.pictures = True


# --------------------------------------------------------------------------------------------
# Weapons. Melee: (name, damage factor, weight, width, height, extra effects).
MELEE_LIST = [
    ("Wooden Sword", 0.8, 15, 1, 3, []),
    ("Rusty Sword", 0.85, 30, 1, 3, []),
    ("Kitchen Knife", 0.8, 5, 1, 2, []),
    ("Club", 0.9, 35, 1, 3, []),
    ("Wooden Staff", 0.85, 25, 1, 4, [magic(1.03)]),
    ("Short Sword", 1.0, 30, 1, 3, []),
    ("Hand Axe", 1.02, 40, 2, 2, []),
    ("Spiked Club", 1.04, 45, 1, 3, []),
    ("Pitchfork", 1.03, 40, 1, 4, []),
    ("Sickle", 0.95, 15, 2, 2, [critical(0.01)]),
    ("Bone Knife", 0.92, 8, 1, 2, [critical(0.01)]),
    ("Spear", 1.08, 45, 1, 4, []),
    ("Apprentice Staff", 0.9, 25, 1, 4, [magic(1.05)]),
    ("Iron Sword", 1.1, 40, 1, 3, []),
    ("Mace", 1.1, 55, 1, 3, []),
    ("Long Sword", 1.12, 45, 1, 4, []),
    ("Scimitar", 1.14, 35, 2, 3, [evasion(0.01)]),
    ("Rapier", 1.1, 25, 1, 4, [critical(0.02)]),
    ("Battle Axe", 1.2, 75, 2, 3, [stat("STR", 1)]),
    ("Broad Sword", 1.18, 60, 2, 3, []),
    ("Oak Staff", 0.95, 30, 1, 4, [magic(1.08), stat("WIS", 1)]),
    ("Morning Star", 1.22, 70, 1, 3, []),
    ("Trident", 1.2, 55, 1, 4, [element("water", 1.05)]),
    ("Goblin Cleaver", 1.16, 50, 2, 2, []),
    ("Bronze Sword", 1.15, 45, 1, 3, []),
    ("Steel Sword", 1.22, 45, 1, 3, []),
    ("Katana", 1.25, 40, 1, 4, [critical(0.02)]),
    ("War Hammer", 1.28, 90, 2, 3, [stat("STR", 1)]),
    ("Halberd", 1.3, 85, 1, 4, []),
    ("Claymore", 1.32, 95, 2, 4, [stat("STR", 1)]),
    ("Crystal Staff", 1.0, 30, 1, 4, [magic(1.12), stat("INT", 1)]),
    ("Silver Sword", 1.26, 45, 1, 3, [element("evil", 1.1)]),
    ("Flame Sword", 1.3, 50, 1, 3, [element("fire", 1.08)]),
    ("Frost Blade", 1.3, 50, 1, 3, [element("water", 1.08)]),
    ("Sabre", 1.24, 35, 1, 3, [evasion(0.01)]),
    ("Great Axe", 1.36, 110, 2, 4, [stat("STR", 2), evasion(-0.01)]),
    ("Dwarven Axe", 1.34, 85, 2, 3, [stat("CON", 1)]),
    ("Elven Blade", 1.3, 30, 1, 3, [stat("AGI", 2), critical(0.01)]),
    ("Lance", 1.35, 100, 1, 4, []),
    ("Scythe", 1.38, 80, 2, 4, [element("shadow", 1.05)]),
    ("Druid Staff", 1.02, 35, 1, 4, [magic(1.15), stat("WIS", 2)]),
    ("Knight Sword", 1.36, 55, 1, 4, [stat("CON", 1)]),
    ("Holy Mace", 1.34, 70, 1, 3, [element("light", 1.1), stat("WIS", 1)]),
    ("Orc Butcher", 1.4, 95, 2, 3, [stat("STR", 2)]),
    ("Storm Spear", 1.4, 55, 1, 4, [element("air", 1.1)]),
    ("Bone Staff", 1.05, 30, 1, 4, [magic(1.18), element("evil", 1.05)]),
    ("Giant Club", 1.45, 140, 2, 4, [stat("STR", 3), evasion(-0.02)]),
    ("Assassin Dagger", 1.2, 10, 1, 2, [critical(0.05), stat("AGI", 2)]),
    ("Earth Hammer", 1.46, 120, 2, 3, [element("earth", 1.1), stat("CON", 2)]),
    ("Blood Blade", 1.44, 50, 1, 3, [hp(10), critical(0.02)]),
    ("Cyclops Club", 1.5, 150, 2, 4, [stat("STR", 3), stat("CON", 2)]),
    ("Mage Staff", 1.05, 35, 1, 4, [magic(1.22), stat("INT", 2), tp(10)]),
    ("Shadow Blade", 1.48, 45, 1, 3, [element("shadow", 1.1), stat("AGI", 2), critical(0.02)]),
    ("Dragon Sword", 1.52, 70, 1, 4, [element("fire", 1.1), stat("STR", 2), hp(15)]),
    ("Demon Axe", 1.55, 110, 2, 3, [element("evil", 1.12), stat("STR", 3), stat("CHA", -2)]),
    ("Archmage Staff", 1.1, 40, 1, 4, [magic(1.3), stat("INT", 3), stat("WIS", 2), tp(20)]),
    ("Holy Sword", 1.54, 60, 1, 4, [element("light", 1.15), stat("WIS", 2), hp(20)]),
    ("Thunder Hammer", 1.58, 130, 2, 4, [element("air", 1.12), stat("STR", 3),
                                         guard(10, 1.1)]),
    ("Royal Sword", 1.5, 55, 1, 4, [stat("CHA", 3), stat("STR", 1), hp(10)]),
    ("Chaos Blade", 1.62, 65, 1, 4, [element("shadow", 1.12), element("evil", 1.08),
                                     stat("STR", 3), critical(0.03)]),
    ("Lightbringer", 1.65, 60, 1, 4, [element("light", 1.2), stat("WIS", 3), stat("CHA", 2),
                                      hp(25), tp(10)]),
    ("Doom Scythe", 1.7, 95, 2, 4, [element("evil", 1.15), element("shadow", 1.1), stat("STR", 4),
                                    stat("CON", 2), critical(0.03), hp(20)]),
]
# Melee weapons at fixed ids: id -> (name, weight, width, height). Their effects are written out
# in full below (PINNED_EFFECTS).
PINNED_MELEE = {
    31: ("Dark Blade", 45, 1, 3),
    66: ("Cava Staff", 30, 1, 4),
    71: ("Dagger", 8, 1, 2),
    375: ("Twin Blades", 60, 2, 3),
}

RANGED_LIST = [
    ("Sling", 0.8, 5, 1, 2, []),
    ("Short Bow", 0.9, 15, 1, 3, []),
    ("Bow", 1.0, 20, 1, 3, []),
    ("Hunting Bow", 1.06, 22, 1, 3, [critical(0.01)]),
    ("Crossbow", 1.12, 45, 2, 2, []),
    ("Long Bow", 1.16, 25, 1, 4, []),
    ("Composite Bow", 1.22, 28, 1, 4, [stat("AGI", 1)]),
    ("Heavy Crossbow", 1.3, 70, 2, 3, [stat("STR", 1)]),
    ("Elven Bow", 1.3, 20, 1, 4, [stat("AGI", 2), critical(0.02)]),
    ("Repeating Crossbow", 1.36, 60, 2, 3, [critical(0.01)]),
    ("Storm Bow", 1.42, 25, 1, 4, [element("air", 1.1), stat("AGI", 2)]),
    ("Dragon Bow", 1.5, 30, 1, 4, [element("fire", 1.1), stat("AGI", 3), critical(0.02)]),
]
# 393: the ranged weapon with its own attack sound.
PINNED_RANGED = {393: ("Gun", 1.4, 55, 2, 2, [critical(0.03)])}

# --------------------------------------------------------------------------------------------
# Armour. Shared names exist in a female (category 2) and a male (category 3) cut; the client
# appends " (f)" / " (m)". (name, tier, effects); tier sets the weight.
ARMOUR_SHARED = [
    ("Cloth Shirt", 0, []),
    ("Padded Vest", 0, [guard(5, 1.05)]),
    ("Leather Armor", 1, [guard(10, 1.05)]),
    ("Hunter Vest", 1, [guard(8, 1.05), stat("AGI", 1)]),
    ("Apprentice Robe", 1, [stat("INT", 1)]),
    ("Studded Leather", 1, [guard(12, 1.08)]),
    ("Fur Coat", 1, [guard(10, 1.06), hp(5)]),
    ("Frog Suit", 1, [evasion(0.01)]),
    ("Hide Armor", 2, [guard(15, 1.08)]),
    ("Ring Mail", 2, [guard(15, 1.1)]),
    ("Bronze Armor", 2, [guard(18, 1.1)]),
    ("Scale Mail", 2, [guard(20, 1.1), evasion(-0.005)]),
    ("Novice Mage Robe", 2, [stat("INT", 1), tp(5)]),
    ("Priest Robe", 2, [stat("WIS", 2), tp(5)]),
    ("Chain Mail", 3, [guard(20, 1.12)]),
    ("Iron Armor", 3, [guard(25, 1.12), evasion(-0.01)]),
    ("Ranger Armor", 3, [guard(15, 1.1), stat("AGI", 2)]),
    ("Mage Robe", 3, [stat("INT", 2), magic(1.03), tp(10)]),
    ("Black Leather", 3, [guard(18, 1.1), critical(0.01)]),
    ("Bandit Outfit", 3, [evasion(0.02), stat("AGI", 1)]),
    ("Steel Armor", 4, [guard(30, 1.15), evasion(-0.01)]),
    ("Knight Armor", 4, [guard(30, 1.15), stat("CON", 1), hp(10)]),
    ("Banded Mail", 4, [guard(28, 1.15)]),
    ("Silver Mail", 4, [guard(30, 1.15), element("evil", 0.95)]),
    ("Sorcerer Robe", 4, [stat("INT", 3), magic(1.05), tp(15)]),
    ("Druid Robe", 4, [stat("WIS", 3), tp(15)]),
    ("Assassin Garb", 4, [evasion(0.03), critical(0.02)]),
    ("Gold Plate", 5, [guard(40, 1.2)]),
    ("Dwarven Plate", 5, [guard(40, 1.18), stat("CON", 2)]),
    ("Elven Mail", 5, [guard(30, 1.15), stat("AGI", 2), evasion(0.01)]),
    ("Paladin Armor", 5, [guard(35, 1.18), stat("WIS", 1), hp(15)]),
    ("Crystal Robe", 5, [stat("INT", 3), stat("WIS", 2), magic(1.08), tp(20)]),
    ("Shadow Leather", 5, [evasion(0.03), critical(0.02), stat("AGI", 2)]),
    ("Mithril Mail", 6, [guard(45, 1.2), hp(20)]),
    ("Fire Plate", 6, [guard(40, 1.2), element("fire", 1.05), hp(15)]),
    ("Ice Plate", 6, [guard(40, 1.2), element("water", 1.05), hp(15)]),
    ("Storm Robe", 6, [stat("INT", 4), magic(1.1), element("air", 1.05), tp(25)]),
    ("Earth Plate", 6, [guard(45, 1.22), element("earth", 1.05), stat("CON", 2)]),
    ("Dragon Scale Armor", 7, [guard(50, 1.25), element("fire", 1.08), hp(30), stat("CON", 2)]),
    ("Demon Armor", 7, [guard(45, 1.25), element("evil", 1.1), stat("STR", 3), stat("CHA", -2)]),
    ("Holy Armor", 7, [guard(50, 1.22), element("light", 1.1), stat("WIS", 3), hp(25)]),
    ("Archmage Robe", 7, [stat("INT", 5), stat("WIS", 3), magic(1.15), tp(40)]),
    ("Chaos Armor", 8, [guard(55, 1.3), element("shadow", 1.1), stat("STR", 3), stat("CON", 3),
                        hp(40)]),
    ("Celestial Robe", 8, [stat("INT", 5), stat("WIS", 5), magic(1.2), tp(50), hp(20)]),
    ("Wanderer Cloak", 2, [evasion(0.01), stat("CON", 1)]),
    ("Swimsuit", 0, [stat("CHA", 1)]),
]
ARMOUR_FEMALE = [
    ("Royal Dress", 2, [stat("CHA", 3)]),
    ("Summer Dress", 0, [stat("CHA", 1)]),
    ("Silk Dress", 1, [stat("CHA", 2)]),
    ("Wedding Dress", 1, [stat("CHA", 4)]),
    ("Maid Dress", 0, [stat("CHA", 1), stat("WIS", 1)]),
    ("Witch Dress", 3, [stat("INT", 2), magic(1.04), tp(10)]),
    ("Priestess Gown", 4, [stat("WIS", 3), tp(15), element("light", 1.05)]),
    ("Valkyrie Armor", 6, [guard(45, 1.22), stat("STR", 2), stat("AGI", 2), hp(20)]),
    ("Evening Gown", 1, [stat("CHA", 3)]),
]
ARMOUR_MALE = [
    ("Elder Robes", 5, [stat("WIS", 4), stat("INT", 2), tp(20)]),
    ("Royal Suit", 2, [stat("CHA", 3)]),
    ("Farmer Overalls", 0, [stat("CON", 1)]),
    ("Tuxedo", 1, [stat("CHA", 4)]),
    ("Monk Robe", 2, [stat("WIS", 2), evasion(0.01)]),
    ("Barbarian Harness", 3, [stat("STR", 3), evasion(-0.01)]),
    ("Samurai Armor", 5, [guard(35, 1.18), critical(0.02), stat("AGI", 1)]),
    ("Warlord Plate", 7, [guard(55, 1.28), stat("STR", 3), hp(30)]),
    ("Pirate Coat", 2, [stat("AGI", 1), stat("CHA", 1)]),
    ("Necromancer Robe", 6, [stat("INT", 4), element("evil", 1.08), magic(1.1), tp(30)]),
    ("Gladiator Armor", 4, [guard(25, 1.15), stat("STR", 2)]),
    ("Sailor Shirt", 0, [stat("AGI", 1)]),
    ("Groom Suit", 1, [stat("CHA", 4)]),
]
ARMOUR_WEIGHT = [20, 45, 70, 95, 120, 140, 150, 160, 170]

# --------------------------------------------------------------------------------------------
HAT_LIST = [
    ("Straw Hat", []), ("Leather Cap", [guard(5, 1.05)]), ("Bandana", [stat("AGI", 1)]),
    ("Frog Head", [evasion(0.01), stat("CHA", -1)]), ("Wool Cap", [hp(3)]),
    ("Gob Helm", [guard(10, 1.08)]), ("Feather Hat", [stat("CHA", 1)]),
    ("Bronze Helm", [guard(10, 1.1)]), ("Wizard Hat", [stat("INT", 1), tp(5)]),
    ("Chef Hat", [stat("CON", 1)]), ("Pirate Hat", [stat("CHA", 1), critical(0.01)]),
    ("Bunny Ears", [evasion(0.01), stat("CHA", 1)]), ("Cat Ears", [evasion(0.01)]),
    ("Iron Helm", [guard(15, 1.1)]), ("Viking Helm", [guard(15, 1.12), stat("STR", 1)]),
    ("Hood", [evasion(0.01)]), ("Witch Hat", [stat("INT", 2), tp(5)]),
    ("Top Hat", [stat("CHA", 2)]), ("Cowboy Hat", [stat("AGI", 1), stat("CHA", 1)]),
    ("Ranger Hood", [stat("AGI", 2)]), ("Priest Mitre", [stat("WIS", 2), tp(10)]),
    ("Steel Helm", [guard(20, 1.12)]), ("Knight Helm", [guard(20, 1.15), hp(5)]),
    ("Horned Helm", [guard(18, 1.12), stat("STR", 2)]), ("Flower Crown", [stat("CHA", 2)]),
    ("Santa Hat", [stat("CHA", 2)]), ("Pumpkin Head", [stat("CHA", 1), element("evil", 1.02)]),
    ("Skull Mask", [element("evil", 1.05), stat("CHA", -1)]), ("Ninja Mask", [evasion(0.02)]),
    ("Turban", [stat("WIS", 1), stat("INT", 1)]), ("Sombrero", [stat("CHA", 2), hp(5)]),
    ("Mage Hat", [stat("INT", 3), magic(1.03)]), ("Elven Circlet", [stat("AGI", 2), stat("WIS", 1)]),
    ("Silver Circlet", [stat("WIS", 2), tp(10)]), ("Dwarven Helm", [guard(25, 1.15), stat("CON", 2)]),
    ("Samurai Helm", [guard(22, 1.15), critical(0.01)]), ("Bear Head", [stat("STR", 2), hp(10)]),
    ("Wolf Head", [stat("AGI", 2), critical(0.01)]), ("Orc Helm", [guard(20, 1.15), stat("STR", 1)]),
    ("Golden Crown", [stat("CHA", 5)]), ("Tiara", [stat("CHA", 4), tp(5)]),
    ("Mithril Helm", [guard(30, 1.18), hp(10)]), ("Dragon Helm", [guard(30, 1.2), element("fire", 1.03)]),
    ("Demon Horns", [element("evil", 1.08), stat("STR", 2)]), ("Halo", [element("light", 1.08), stat("WIS", 3)]),
    ("Crystal Crown", [stat("INT", 3), stat("WIS", 3), tp(15)]), ("Storm Helm", [guard(28, 1.18), element("air", 1.05)]),
    ("Chaos Helm", [guard(35, 1.2), element("shadow", 1.05), hp(15)]),
    ("Graduation Cap", [stat("INT", 1), stat("WIS", 1)]), ("Party Hat", [stat("CHA", 1)]),
    ("Cyclops Mask", [stat("STR", 3), evasion(-0.01)]), ("Archmage Hat", [stat("INT", 4), magic(1.06), tp(20)]),
]
# A hat's appearance number is its place in this list. Hair is drawn again over hats 14, 31, 48
# and 51, so those are bands and circlets; 46 and 50 sit on top of the full hair.
for a, b in ((14, 25), (31, 33), (48, 41)):
    HAT_LIST[a - 1], HAT_LIST[b - 1] = HAT_LIST[b - 1], HAT_LIST[a - 1]
HAT_WEIGHT_BY_WORD = {"Helm": 30, "Mask": 8, "Crown": 12, "Head": 15}

BOOTS_LIST = []
for material, tier, extra in [
    ("Sandals", 0, []), ("Leather Boots", 1, []), ("Cloth Shoes", 0, []),
    ("Fur Boots", 1, [hp(3)]), ("Hunter Boots", 1, [stat("AGI", 1)]),
    ("Bronze Boots", 2, [guard(5, 1.05)]), ("Iron Boots", 3, [guard(8, 1.08), evasion(-0.005)]),
    ("Steel Boots", 4, [guard(10, 1.1), evasion(-0.005)]), ("Mithril Boots", 6, [guard(12, 1.1)]),
]:
    BOOTS_LIST.append((material, tier, extra + ([evasion(0.005 * (tier + 1))] if tier < 3 else [])))
for colour, el in [("Red", "fire"), ("Blue", "water"), ("Green", "earth"), ("White", "light"),
                   ("Black", "shadow"), ("Yellow", "air")]:
    BOOTS_LIST.append((colour + " Boots", 1, [evasion(0.01)]))
    BOOTS_LIST.append((colour + " Enchanted Boots", 3, [evasion(0.02), stat("AGI", 2),
                                                         element(el, 1.03)]))
    BOOTS_LIST.append((colour + " Silk Slippers", 1, [stat("CHA", 1), evasion(0.005)]))
BOOTS_LIST += [
    ("Wooden Clogs", 0, [stat("CON", 1)]), ("Ranger Boots", 3, [evasion(0.02), stat("AGI", 1)]),
    ("Knight Greaves", 4, [guard(12, 1.1), hp(5)]), ("Elven Boots", 5, [evasion(0.03), stat("AGI", 2)]),
    ("Boots of Speed", 5, [evasion(0.04)]), ("Dwarven Boots", 5, [guard(15, 1.1), stat("CON", 2)]),
    ("Winged Sandals", 6, [evasion(0.05), element("air", 1.05)]),
    ("Dragon Boots", 7, [guard(15, 1.12), element("fire", 1.05), hp(10)]),
    ("Demon Boots", 7, [element("evil", 1.05), stat("STR", 2), evasion(0.02)]),
    ("Holy Boots", 7, [element("light", 1.05), stat("WIS", 2), hp(10)]),
    ("Chaos Boots", 8, [guard(18, 1.15), element("shadow", 1.05), evasion(0.03)]),
    ("Rubber Boots", 0, [element("water", 0.98)]), ("Snow Boots", 2, [hp(5)]),
    ("Cowboy Boots", 2, [stat("CHA", 1), stat("AGI", 1)]), ("Wedding Shoes", 1, [stat("CHA", 3)]),
    ("High Heels", 1, [stat("CHA", 2), evasion(-0.005)]), ("Ninja Tabi", 4, [evasion(0.03), critical(0.01)]),
    ("Frog Feet", 1, [evasion(0.015)]), ("Bear Paws", 3, [stat("STR", 1), hp(5)]),
    ("Samurai Boots", 4, [guard(10, 1.08), critical(0.01)]),
    ("Mage Slippers", 3, [stat("INT", 2), tp(5)]), ("Priest Sandals", 3, [stat("WIS", 2), tp(5)]),
    ("Crystal Boots", 6, [stat("INT", 2), stat("WIS", 2), tp(10)]),
    ("Storm Boots", 6, [evasion(0.04), element("air", 1.05)]),
    ("Earth Boots", 6, [guard(15, 1.12), element("earth", 1.05)]),
    ("Gold Boots", 5, [stat("CHA", 3), guard(10, 1.08)]), ("Bone Boots", 3, [element("evil", 1.03)]),
    ("Archmage Boots", 8, [stat("INT", 3), magic(1.05), tp(20)]),
]
BOOTS_WEIGHT = [5, 12, 20, 30, 40, 45, 50, 55, 60]

SHIELD_LIST = [
    ("Wooden Buckler", 20, 2, 2, [guard(8, 1.05)]),
    ("Wooden Shield", 35, 2, 3, [guard(10, 1.08)]),
    ("Leather Shield", 30, 2, 3, [guard(12, 1.08)]),
    ("Bronze Shield", 55, 2, 3, [guard(15, 1.1)]),
    ("Iron Shield", 70, 2, 3, [guard(20, 1.12)]),
    ("Round Shield", 60, 2, 2, [guard(18, 1.1), evasion(0.01)]),
    ("Kite Shield", 85, 2, 4, [guard(25, 1.15)]),
    ("Steel Shield", 90, 2, 3, [guard(25, 1.15), evasion(-0.01)]),
    ("Tower Shield", 140, 2, 4, [guard(35, 1.2), evasion(-0.02)]),
    ("Knight Shield", 95, 2, 3, [guard(28, 1.15), hp(10)]),
    ("Elven Shield", 50, 2, 3, [guard(22, 1.12), stat("AGI", 1)]),
    ("Mithril Shield", 80, 2, 3, [guard(35, 1.2), hp(15)]),
    ("Dragon Shield", 110, 2, 4, [guard(40, 1.2), element("fire", 1.05), hp(20)]),
    ("Holy Shield", 100, 2, 3, [guard(35, 1.2), element("light", 1.05), stat("WIS", 2)]),
    ("Demon Shield", 110, 2, 3, [guard(35, 1.22), element("evil", 1.05), stat("STR", 2)]),
    ("Chaos Wings", 30, 2, 3, [dmg(1.05), element("shadow", 1.05), evasion(0.02), hp(8)]),
    ("Angel Wings", 25, 2, 3, [element("light", 1.05), stat("WIS", 2), evasion(0.02)]),
    ("Bat Wings", 15, 2, 2, [evasion(0.02)]),
    ("Fairy Wings", 10, 2, 2, [stat("CHA", 2), evasion(0.01)]),
    ("Ice Wings", 30, 2, 3, [element("water", 1.05), tp(4), evasion(0.02)]),
    ("Dragon Wings", 40, 2, 3, [dmg(1.08), element("fire", 1.03), hp(10), evasion(0.02)]),
]
PINNED_SHIELD = {476: ("Fire Force Wings", 35, 2, 3)}

CHARM_LIST = [
    ("Water Crystal", [element("water", 1.05)]), ("Fire Crystal", [element("fire", 1.05)]),
    ("Earth Crystal", [element("earth", 1.05)]), ("Air Crystal", [element("air", 1.05)]),
    ("Light Crystal", [element("light", 1.05)]), ("Shadow Crystal", [element("shadow", 1.05)]),
    ("Evil Crystal", [element("evil", 1.05)]), ("Magic Charm", [magic(1.05)]),
    ("Lucky Charm", [critical(0.01)]), ("Rabbit Foot", [evasion(0.01)]),
    ("Ruby", [stat("STR", 1)]), ("Sapphire", [stat("INT", 1)]), ("Emerald", [stat("WIS", 1)]),
    ("Topaz", [stat("AGI", 1)]), ("Amethyst", [stat("CON", 1)]), ("Pearl", [stat("CHA", 1)]),
    ("Diamond", [stat("STR", 1), stat("INT", 1), stat("WIS", 1)]),
    ("Warrior Charm", [dmg(1.03), hp(5)]), ("Sage Charm", [magic(1.03), tp(5)]),
    ("Guardian Charm", [guard(10, 1.1)]), ("Chaos Crystal", [element("shadow", 1.08), dmg(1.02)]),
]

# --------------------------------------------------------------------------------------------
# Usable items: (name, weight, effects). Potions name what they restore on use.
USABLE_LIST = []
for size, amount, weight in [("Small ", 30, 2), ("", 80, 3), ("Large ", 200, 4), ("Giant ", 500, 5)]:
    USABLE_LIST.append((size + "Heal Potion", weight, [hp(amount)]))
    USABLE_LIST.append((size + "Mana Potion", weight, [tp(amount // 2)]))
USABLE_LIST += [
    ("Small Rejuvenation Potion", 3, [hp(30), tp(15)]), ("Rejuvenation Potion", 4, [hp(100), tp(50)]),
    ("Cure Potion", 3, []), ("Antidote", 2, []), ("Elixir", 5, [hp(1000), tp(500)]),
    ("Elixir of Strength", 3, [stat("STR", 1)]), ("Elixir of Intelligence", 3, [stat("INT", 1)]),
    ("Elixir of Wisdom", 3, [stat("WIS", 1)]), ("Elixir of Agility", 3, [stat("AGI", 1)]),
    ("Elixir of Constitution", 3, [stat("CON", 1)]), ("Elixir of Charisma", 3, [stat("CHA", 1)]),
    ("Scroll of Green Void", 1, []), ("Scroll of Blue Void", 1, []), ("Scroll of Red Void", 1, []),
    ("Scroll of Return", 1, []), ("Scroll of Town Portal", 1, []), ("Scroll of Cure", 1, []),
    ("Scroll of Reset", 1, []), ("Scroll of Blessing", 1, []), ("Scroll of Haste", 1, []),
    ("Scroll of Protection", 1, []), ("Scroll of Fire", 1, []), ("Scroll of Ice", 1, []),
    ("Scroll of Thunder", 1, []), ("Scroll of Light", 1, []), ("Scroll of Summoning", 1, []),
    ("Apple", 2, [hp(5)]), ("Bread", 3, [hp(10)]), ("Cheese", 3, [hp(12)]),
    ("Roasted Meat", 5, [hp(25)]), ("Fish", 4, [hp(15)]), ("Grilled Fish", 4, [hp(20)]),
    ("Carrot", 2, [hp(5)]), ("Mushroom Soup", 4, [hp(20), tp(5)]), ("Honey", 2, [tp(10)]),
    ("Milk", 3, [hp(8)]), ("Cake", 4, [hp(30)]), ("Cookie", 1, [hp(6)]), ("Pie", 4, [hp(25)]),
    ("Watermelon", 8, [hp(15), tp(5)]), ("Banana", 2, [hp(7)]), ("Grapes", 2, [hp(6), tp(3)]),
    ("Chocolate", 1, [hp(10), tp(5)]), ("Candy Cane", 1, [hp(5)]), ("Egg", 1, [hp(4)]),
    ("Beer", 4, [hp(10), stat("INT", -1)]), ("Wine", 4, [tp(15), stat("INT", -1)]),
    ("Tea", 3, [tp(10)]), ("Herbal Tea", 3, [tp(20)]), ("Coffee", 3, [tp(12)]),
    ("Fireworks", 5, []), ("Red Fireworks", 5, []), ("Blue Fireworks", 5, []),
    ("Snowball", 1, []), ("Love Letter", 1, []), ("Dice", 1, []), ("Fortune Cookie", 1, [hp(3)]),
    ("Teleport Stone", 2, []), ("Home Stone", 2, []), ("Experience Tome", 10, []),
    ("Skill Book", 10, []), ("Pet Food", 3, []), ("Pet Whistle", 1, []),
    ("Dye: Red", 2, []), ("Dye: Blue", 2, []), ("Dye: Green", 2, []), ("Dye: Black", 2, []),
    ("Hair Tonic", 2, []), ("Name Change Scroll", 1, []), ("Gender Change Potion", 3, []),
    ("Guild Emblem", 1, []), ("Bandage", 1, [hp(15)]), ("Holy Water", 3, [hp(20), tp(20)]),
]

INSTRUMENT_LIST = [("Harp", 40, 2, 3), ("Guitar", 35, 2, 3), ("Flute", 5, 1, 2),
                   ("Lute", 30, 2, 3), ("Drum", 45, 2, 2), ("Violin", 15, 1, 3)]

# Items without a category of their own: event items, quest items, markers.
MISC_LIST = [
    ("Event Item", 1), ("Orb of Light", 10), ("Old Letter", 1), ("Rusty Key", 2),
    ("Silver Key", 2), ("Golden Key", 2), ("Map Fragment", 1), ("Torn Page", 1),
    ("Ancient Tablet", 40), ("Sealed Letter", 1), ("Guild Charter", 1), ("Marriage Certificate", 1),
    ("Wedding Invitation", 1), ("Lost Necklace", 2), ("Moon Shard", 3), ("Sun Shard", 3),
    ("Star Shard", 3), ("Heart of the Forest", 5), ("Easter Egg", 2), ("Golden Egg", 3),
    ("Present", 5), ("Pumpkin", 20), ("Snowflake", 1), ("Four Leaf Clover", 1),
    ("Trophy", 30), ("Medal of Honor", 2), ("Dungeon Pass", 1), ("Arena Ticket", 1),
    ("Ship Ticket", 1), ("Prison Key", 2), ("Crown Jewel", 5), ("Broken Sword", 30),
    ("Strange Idol", 25), ("Message in a Bottle", 5), ("Treasure Map", 1), ("Cursed Doll", 5),
    ("Dragon Egg", 60), ("Tournament Flag", 20), ("Lantern", 15), ("Fishing Rod", 25),
    ("Pickaxe", 60), ("Wood Axe", 50), ("Orb of Darkness", 10),
]
# 614 and 615 stand on a tile like furniture: drawn above other items, they block walking.
PINNED_MISC = {52: ("NONE", 0, 0, 0), 53: ("GOLD", 0, 0, 0),
               614: ("Wooden Barricade", 2, 2, 250), 615: ("Stone Barricade", 2, 2, 600)}

# Creature drops and crafting materials, grouped by the creature that drops them.
DROP_SOURCES = [
    ("Rat", ["Tail", "Whisker"]), ("Fox", ["Fur", "Tail"]), ("Spider", ["Leg", "Silk", "Eye"]),
    ("Bat", ["Wing", "Fang"]), ("Wolf", ["Fang", "Pelt", "Claw"]), ("Frog", ["Leg", "Skin"]),
    ("Snake", ["Skin", "Fang", "Venom"]), ("Goblin", ["Ear", "Tooth", "Dagger Shard"]),
    ("Blobsie", ["Jelly", "Core"]), ("Bee", ["Stinger", "Wing"]), ("Beetle", ["Shell", "Horn"]),
    ("Scorpion", ["Stinger", "Claw", "Shell"]), ("Bear", ["Claw", "Pelt", "Paw"]),
    ("Boar", ["Tusk", "Hide"]), ("Orc", ["Tooth", "Tusk", "Ear"]), ("Skeleton", ["Bone", "Skull"]),
    ("Zombie", ["Flesh", "Finger"]), ("Ghost", ["Ectoplasm", "Veil"]), ("Troll", ["Hide", "Nail", "Tooth"]),
    ("Cyclops", ["Eye", "Toenail"]), ("Minotaur", ["Horn", "Hide"]), ("Harpy", ["Feather", "Talon"]),
    ("Lizard", ["Scale", "Tail"]), ("Crab", ["Claw", "Shell"]), ("Shark", ["Fin", "Tooth"]),
    ("Yeti", ["Fur", "Horn"]), ("Golem", ["Core", "Stone"]), ("Imp", ["Horn", "Wing"]),
    ("Demon", ["Horn", "Blood", "Heart"]), ("Dragon", ["Scale", "Tooth", "Claw", "Heart"]),
    ("Wyvern", ["Scale", "Wing"]), ("Mummy", ["Wrapping", "Amulet Shard"]),
    ("Werewolf", ["Claw", "Fur"]), ("Vampire", ["Fang", "Cape Shred"]), ("Phoenix", ["Feather", "Ash"]),
    ("Unicorn", ["Horn", "Hair"]), ("Gargoyle", ["Wing", "Stone"]), ("Mushroom", ["Cap", "Spore"]),
    ("Treant", ["Bark", "Branch"]), ("Ant", ["Mandible", "Shell"]), ("Chicken", ["Feather", "Leg"]),
    ("Cow", ["Hide", "Horn"]), ("Sheep", ["Wool"]), ("Pig", ["Snout"]), ("Deer", ["Antler", "Hide"]),
    ("Owl", ["Feather"]), ("Crow", ["Feather", "Beak"]), ("Turtle", ["Shell"]),
    ("Eel", ["Skin"]), ("Octopus", ["Tentacle", "Ink"]), ("Jellyfish", ["Tentacle"]),
    ("Slug", ["Slime"]), ("Worm", ["Segment"]), ("Kobold", ["Ear", "Candle"]),
    ("Gnoll", ["Mane", "Fang"]), ("Ogre", ["Tooth", "Toenail"]), ("Salamander", ["Tail", "Scale"]),
    ("Basilisk", ["Eye", "Scale"]), ("Griffin", ["Feather", "Talon"]), ("Hydra", ["Head", "Scale"]),
    ("Lich", ["Phylactery Shard", "Robe Scrap"]), ("Wraith", ["Essence"]),
    ("Elemental", ["Spark", "Ember"]), ("Scarab", ["Shell", "Wing"]), ("Mole", ["Claw"]),
    ("Raccoon", ["Tail"]), ("Squirrel", ["Tail"]), ("Penguin", ["Feather"]),
    ("Walrus", ["Tusk"]), ("Mammoth", ["Tusk", "Fur"]), ("Sphinx", ["Riddle Stone"]),
]
MATERIALS = [
    "Copper Ore", "Iron Ore", "Silver Ore", "Gold Ore", "Mithril Ore", "Coal", "Copper Bar",
    "Iron Bar", "Silver Bar", "Gold Bar", "Mithril Bar", "Steel Bar", "Log", "Plank", "Oak Log",
    "Ebony Log", "Leather", "Thick Leather", "Cloth", "Silk Cloth", "Thread", "Wool Yarn",
    "Rough Ruby", "Rough Sapphire", "Rough Emerald", "Rough Topaz", "Rough Diamond",
    "Clay", "Sand", "Glass", "Empty Bottle", "Feather Quill", "Ink", "Parchment", "Nails",
    "Rope", "Herb", "Red Herb", "Blue Herb", "Golden Herb", "Moonflower", "Sunflower Seed",
    "Mandrake Root", "Nightshade", "Salt", "Flour", "Sugar", "Wheat", "Corn", "Raw Fish",
    "Raw Meat", "Magic Dust", "Fairy Dust", "Holy Dust", "Shadow Dust", "Stone",
    "Tin Ore", "Bronze Bar", "Pine Log", "Bamboo", "Cotton", "Linen Cloth", "Bone Meal",
    "Gunpowder", "Sulfur", "Saltpeter", "Crystal Shard", "Fire Essence", "Water Essence",
    "Earth Essence", "Air Essence", "Light Essence", "Shadow Essence", "Evil Essence",
    "Spider Web", "Beeswax", "Resin", "Glue", "Charcoal",
]
# Weight in tenths for drops whose part name says they are heavy or light.
HEAVY_PARTS = {"Pelt": 25, "Hide": 30, "Shell": 20, "Stone": 40, "Core": 15, "Heart": 15,
               "Head": 40, "Tusk": 20, "Horn": 12, "Bark": 20, "Branch": 15, "Skull": 15,
               "Bone": 8, "Antler": 15, "Fur": 10, "Wool": 5, "Scale": 3, "Flesh": 5}
HEAVY_MATERIALS = {"Ore": 30, "Bar": 25, "Coal": 20, "Log": 40, "Plank": 25, "Clay": 20,
                   "Sand": 15, "Stone": 30, "Glass": 5, "Leather": 8, "Cloth": 4}

PINNED_GOLD = [0, 3, 6, 7, 8, 9]

PINNED_EFFECTS = {
    31: [dmg(1.38), stat("STR", 1)],
    71: [dmg(0.9)],
    66: [dmg(0.95), magic(1.07)],
    4: [guard(40, 1.2)],
    205: [tp(5), stat("CHA", 1)],
    476: [dmg(1.1), element("fire", 1.05), hp(13), tp(4), guard(40, 1.2), guard(5, 4.0)],
    375: [dmg(1.57), stat("CON", 4), guard(50, 1.16), critical(0.02)],
}


def melee_item(name, factor, weight, w, h, extra):
    return Item(name, MELEE, w, h, weight, [dmg(factor)] + extra, worn=True)


def ranged_item(name, factor, weight, w, h, extra):
    return Item(name, RANGED, w, h, weight, [dmg(factor)] + extra, worn=True)


def armour_item(name, tier, effects, cat):
    # Dresses and robes weigh less than the mail of the same tier.
    weight = ARMOUR_WEIGHT[tier]
    if any(word in name for word in ("Dress", "Robe", "Gown", "Shirt", "Suit", "Swimsuit",
                                     "Tuxedo", "Outfit", "Coat", "Cloak", "Overalls")):
        weight = 15 + tier * 5
    height = 4 if tier >= 5 and "Robe" not in name else 3
    return Item(name, cat, 2, height, weight, effects, worn=True)


def hat_item(name, effects):
    weight = 6
    for word, w in HAT_WEIGHT_BY_WORD.items():
        if name.endswith(word):
            weight = w
    return Item(name, HAT, 2, 2, weight, effects, worn=True)


def boots_item(name, tier, effects):
    weight = BOOTS_WEIGHT[tier]
    if any(word in name for word in ("Slippers", "Sandals", "Shoes", "Heels", "Tabi")):
        weight = 4 + tier
    return Item(name, BOOTS, 2, 2, weight, effects, worn=True)


def build_categories():
    """Lists of items per category, lowest tier first, pinned items left out."""
    cats = {}
    cats["melee"] = [melee_item(*m) for m in MELEE_LIST]
    cats["ranged"] = [ranged_item(*r) for r in RANGED_LIST]
    cats["armour_f"] = [armour_item(n, t, e, ARMOUR_F) for n, t, e in ARMOUR_SHARED + ARMOUR_FEMALE
                        if n != "Gold Plate"]
    cats["armour_m"] = [armour_item(n, t, e, ARMOUR_M) for n, t, e in ARMOUR_SHARED + ARMOUR_MALE]
    cats["hat"] = [hat_item(n, e) for n, e in HAT_LIST]
    cats["boots"] = [boots_item(n, t, e) for n, t, e in BOOTS_LIST]
    cats["shield"] = [Item(n, SHIELD, w, h, wt, e, worn=True) for n, wt, w, h, e in SHIELD_LIST]
    cats["charm"] = [Item(n, CHARM, 1, 1, 2, e) for n, e in CHARM_LIST]
    cats["necklace"] = [Item("Pearl Necklace", NECKLACE, 2, 1, 3, [tp(3), stat("WIS", 1)])]
    cats["gloves"] = [Item("Leather Gloves", GLOVES, 2, 2, 5, [guard(5, 1.05)]),
                      Item("Silk Gloves", GLOVES, 2, 2, 2, [stat("INT", 1), magic(1.02)]),
                      Item("Iron Gauntlets", GLOVES, 2, 2, 20, [dmg(1.03), guard(8, 1.08)])]
    cats["belt"] = [Item("Leather Belt", BELT, 2, 1, 4, [hp(5)]),
                    Item("Champion Belt", BELT, 2, 1, 10, [stat("STR", 2), hp(15)])]
    cats["ring"] = [Item("Silver Ring", RING, 1, 1, 1, [tp(3)]),
                    Item("Golden Ring", RING, 1, 1, 1, [stat("CHA", 1)]),
                    Item("Wedding Ring", RING, 1, 1, 1, [stat("CHA", 2), hp(5)]),
                    Item("Ruby Ring", RING, 1, 1, 1, [stat("STR", 2), element("fire", 1.02)])]
    cats["bracelet"] = [Item("Bone Bracelet", BRACELET, 1, 1, 2, [element("evil", 1.02)]),
                        Item("Golden Elf Braclet", BRACELET, 1, 1, 2, [stat("AGI", 2),
                                                                       evasion(0.01)]),
                        Item("Silver Bracelet", BRACELET, 1, 1, 2, [stat("WIS", 1), tp(5)])]
    cats["bracer"] = [Item("Leather Bracer", BRACER, 1, 1, 4, [guard(5, 1.05)])]
    cats["usable"] = [Item(n, USABLE, 1, 1, wt, e) for n, wt, e in USABLE_LIST]
    cats["instrument"] = [Item(n, INSTRUMENT, w, h, wt, [], worn=True)
                          for n, wt, w, h in INSTRUMENT_LIST]
    cats["misc"] = [Item(n, NOCAT, 1, 1, wt) for n, wt in MISC_LIST]
    for it in cats["misc"]:
        if it.weight >= 20:
            it.w, it.h = 2, 2
    drops = []
    for creature, parts in DROP_SOURCES:
        for part in parts:
            weight = HEAVY_PARTS.get(part, 2)
            size = (2, 2) if weight >= 25 else (1, 2) if weight >= 12 else (1, 1)
            drops.append(Item(creature + " " + part, DROP, size[0], size[1], weight))
    for name in MATERIALS:
        weight = next((w for word, w in HEAVY_MATERIALS.items() if word in name), 2)
        size = (1, 2) if weight >= 25 else (1, 1)
        drops.append(Item(name, DROP, size[0], size[1], weight))
    cats["drop"] = drops
    return cats


def layout_items():
    cats = build_categories()
    items = [None] * ITEM_COUNT
    for i in PINNED_GOLD:
        items[i] = Item("Gold", GOLD, 2, 1, 0)
    items[4] = Item("Gold Plate", ARMOUR_F, 2, 4, 140, worn=True)
    for i, (name, weight, w, h) in PINNED_MELEE.items():
        items[i] = Item(name, MELEE, w, h, weight, worn=True)
    for i, (name, factor, weight, w, h, extra) in PINNED_RANGED.items():
        items[i] = ranged_item(name, factor, weight, w, h, extra)
    for i, (name, weight, w, h) in PINNED_SHIELD.items():
        items[i] = Item(name, SHIELD, w, h, weight, worn=True)
    items[205] = Item("Emerald Necklace", NECKLACE, 2, 1, 3)
    for i, (name, w, h, weight) in PINNED_MISC.items():
        items[i] = Item(name, NOCAT, w, h, weight)
        items[i].pictures = i >= 600
    for i, effects in PINNED_EFFECTS.items():
        items[i].effects = effects

    pinned = {"weapon": 5, "shield": 1, "armour_f": 1, "necklace": 1}
    wanted = dict(CLASS_SIZES)
    for key, n in pinned.items():
        wanted[key] -= n
    have = {
        "weapon": len(cats["melee"]) + len(cats["ranged"]), "shield": len(cats["shield"]),
        "armour_f": len(cats["armour_f"]), "armour_m": len(cats["armour_m"]),
        "hat": len(cats["hat"]), "necklace": len(cats["necklace"]),
        "gloves": len(cats["gloves"]), "belt": len(cats["belt"]), "charm": len(cats["charm"]),
        "boots": len(cats["boots"]), "ring": len(cats["ring"]),
        "bracelet": len(cats["bracelet"]), "bracer": len(cats["bracer"]),
    }
    bad = {k: (have[k], wanted[k]) for k in wanted if have[k] != wanted[k]}
    if bad:
        sys.exit("class sizes (have, want): %r" % bad)

    free = [i for i in range(ITEM_COUNT) if items[i] is None]
    fixed = ("usable", "instrument", "misc", "melee", "ranged", "armour_f", "armour_m", "hat",
             "boots", "shield", "charm", "necklace", "gloves", "belt", "ring", "bracelet",
             "bracer")
    need_drops = len(free) - sum(len(cats[k]) for k in fixed)
    if need_drops < 0 or need_drops > len(cats["drop"]):
        sys.exit("drops needed %d, have %d" % (need_drops, len(cats["drop"])))
    cats["drop"] = cats["drop"][:need_drops]

    # Content came in releases: each release adds the next slice of every category, so ids rise
    # with the tier of what they name. Within a release the order is the one below.
    releases = 8
    order = ("melee", "ranged", "armour_f", "armour_m", "hat", "boots", "shield", "gloves",
             "belt", "ring", "bracelet", "bracer", "necklace", "charm", "usable", "drop",
             "instrument", "misc")
    sequence = []
    for r in range(releases):
        for key in order:
            lst = cats[key]
            lo = len(lst) * r // releases
            hi = len(lst) * (r + 1) // releases
            sequence += lst[lo:hi]
    assert len(sequence) == len(free)
    for i, it in zip(free, sequence):
        items[i] = it

    # Picture numbers in group 23: a small and a large picture per item that has pictures.
    for i, it in enumerate(items):
        it.icon = 2 * i + 1 if it.pictures else 0
        it.inventory = 2 * i + 2 if it.pictures else 0
    # Appearance numbers count from 1 within each kind drawn on the character.
    counters = {}
    for it in items:
        kind = {ARMOUR_F: "armour", ARMOUR_M: "armour", MELEE: "hand", RANGED: "hand",
                INSTRUMENT: "hand", HAT: "hat", BOOTS: "boots", SHIELD: "shield"}.get(it.cat)
        if kind and it.worn:
            counters[kind] = counters.get(kind, 0) + 1
            it.worn_graphic = counters[kind]
        else:
            it.worn_graphic = -1
    return items


# --------------------------------------------------------------------------------------------
# NPC kinds: (name, picture set key). Kinds that share a key share a picture set.
NPC_PINNED = {72: ("Ghost", "ghost"), 76: ("Phantom", "phantom"),
              189: ("Butterfly", "butterfly"), 191: ("Shadow Stalker", "shadow stalker")}
NPC_LIST = [
    ("Rat", "rat"), ("Chicken", "chicken"), ("Fox", "fox"), ("Frog", "frog"),
    ("Blobsie", "blobsie green"), ("Bat", "bat"), ("Spider", "spider"), ("Snake", "snake"),
    ("Bee", "bee"), ("Cow", "cow"), ("Sheep", "sheep"), ("Pig", "pig"), ("Giant Rat", "giant rat"),
    ("Blobsie", "blobsie blue"), ("Wolf", "wolf"), ("Goblin", "goblin"), ("Beetle", "beetle"),
    ("Boar", "boar"), ("Deer", "deer"), ("Crow", "crow"), ("Owl", "owl"), ("Mushroom", "mushroom"),
    ("Guard", "guard"), ("Merchant", "merchant"), ("Weapon Merchant", "merchant"),
    ("Armor Merchant", "merchant"), ("Potion Seller", "merchant"), ("Banker", "banker"),
    ("Priest", "priest"), ("Skill Master", "skill master"), ("Blacksmith", "blacksmith"),
    ("Innkeeper", "villager"), ("Villager", "villager"), ("Villager", "villager woman"),
    ("Child", "child"), ("Goblin Archer", "goblin archer"), ("Goblin Shaman", "goblin shaman"),
    ("Blobsie", "blobsie red"), ("Scorpion", "scorpion"), ("Crab", "crab"), ("Turtle", "turtle"),
    ("Lizard", "lizard"), ("Ant", "ant"), ("Giant Ant", "ant"), ("Slug", "slug"),
    ("Worm", "worm"), ("Bear", "bear"), ("Brown Bear", "bear"), ("Polar Bear", "polar bear"),
    ("Skeleton", "skeleton"), ("Zombie", "zombie"), ("Kobold", "kobold"), ("Gnoll", "gnoll"),
    ("Orc", "orc"), ("Orc Warrior", "orc warrior"), ("Orc Shaman", "orc shaman"),
    ("Harpy", "harpy"), ("Imp", "imp"), ("Bandit", "bandit"), ("Bandit Leader", "bandit leader"),
    ("Pirate", "pirate"), ("Pirate Captain", "pirate captain"), ("Blobsie", "blobsie green"),
    ("Skeleton Archer", "skeleton archer"), ("Skeleton Knight", "skeleton knight"),
    ("Mummy", "mummy"), ("Scarab", "scarab"), ("Sand Worm", "sand worm"), ("Penguin", "penguin"),
    ("Walrus", "walrus"), ("Yeti", "yeti"), ("Mosquito", "mosquito"), ("Toad", "toad"),
    ("Wraith", "wraith"), ("Troll", "troll"), ("Cave Troll", "cave troll"),
    ("Ogre", "ogre"), ("Minotaur", "minotaur"), ("Cyclops", "cyclops"),
    ("Cyclops Guardian", "cyclops guardian"), ("Werewolf", "werewolf"), ("Vampire", "vampire"),
    ("Vampire Bat", "bat"), ("Gargoyle", "gargoyle"), ("Stone Golem", "stone golem"),
    ("Iron Golem", "iron golem"), ("Treant", "treant"), ("Salamander", "salamander"),
    ("Fire Elemental", "fire elemental"), ("Water Elemental", "water elemental"),
    ("Earth Elemental", "earth elemental"), ("Air Elemental", "air elemental"),
    ("Basilisk", "basilisk"), ("Griffin", "griffin"), ("Wyvern", "wyvern"), ("Hydra", "hydra"),
    ("Lich", "lich"), ("Necromancer", "necromancer"), ("Dark Knight", "dark knight"),
    ("Demon", "demon"), ("Imp Lord", "imp"), ("Succubus", "succubus"),
    ("Red Dragon", "red dragon"), ("Green Dragon", "green dragon"), ("Black Dragon", "black dragon"),
    ("Phoenix", "phoenix"), ("Unicorn", "unicorn"), ("Sphinx", "sphinx"), ("Mammoth", "mammoth"),
    ("Shark", "shark"), ("Eel", "eel"), ("Octopus", "octopus"), ("Jellyfish", "jellyfish"),
    ("Mermaid", "mermaid"), ("Sea Serpent", "sea serpent"), ("Blobsie", "blobsie gold"),
    ("King Blobsie", "king blobsie"), ("Rat King", "rat king"), ("Goblin King", "goblin king"),
    ("Orc Chieftain", "orc chieftain"), ("Skeleton King", "skeleton knight"),
    ("Mole", "mole"), ("Raccoon", "raccoon"), ("Squirrel", "squirrel"), ("Rabbit", "rabbit"),
    ("Duck", "duck"), ("Horse", "horse"), ("Cat", "cat"), ("Dog", "dog"), ("Parrot", "parrot"),
    ("Monkey", "monkey"), ("Tiger", "tiger"), ("Lion", "lion"), ("Elephant", "elephant"),
    ("Crocodile", "crocodile"), ("Hyena", "hyena"), ("Vulture", "vulture"),
    ("Dark Elf", "dark elf"), ("Elf Ranger", "elf ranger"), ("Dwarf Miner", "dwarf miner"),
    ("Gnome", "gnome"), ("Fairy", "fairy"), ("Pixie", "pixie"), ("Will-o-Wisp", "wisp"),
    ("Snowman", "snowman"), ("Pumpkin Head", "pumpkin head"), ("Scarecrow", "scarecrow"),
    ("Evil Santa", "evil santa"), ("Easter Bunny", "easter bunny"), ("Blobsie", "blobsie blue"),
    ("Ice Golem", "ice golem"), ("Frost Giant", "frost giant"), ("Fire Giant", "fire giant"),
    ("Hill Giant", "hill giant"), ("Centaur", "centaur"), ("Satyr", "satyr"),
    ("Medusa", "medusa"), ("Naga", "naga"), ("Kraken", "kraken"), ("Chimera", "chimera"),
    ("Manticore", "manticore"), ("Cerberus", "cerberus"), ("Death Knight", "death knight"),
    ("Banshee", "banshee"), ("Poltergeist", "poltergeist"), ("Dark Wizard", "dark wizard"),
    ("Cultist", "cultist"), ("Cult Leader", "cultist"), ("Assassin", "assassin"),
    ("Ninja", "ninja"), ("Samurai", "samurai"), ("Knight", "knight"), ("Royal Guard", "knight"),
    ("King", "king"), ("Queen", "queen"), ("Princess", "princess"), ("Wizard", "wizard"),
    ("Sage", "sage"), ("Fisherman", "sailor"), ("Farmer", "villager"), ("Hunter", "villager"),
    ("Tailor", "merchant"), ("Jeweler", "merchant"), ("Alchemist", "sage"),
    ("Guild Master", "sage"), ("Market Clerk", "banker"), ("Postman", "villager"),
    ("Locker Keeper", "banker"), ("Barber", "villager woman"), ("Pet Trainer", "villager woman"),
    ("Arena Master", "knight"), ("Ferryman", "sailor"), ("Town Crier", "villager"),
    ("Nun", "priest"), ("Beggar", "villager"), ("Sailor", "sailor"), ("Captain", "pirate captain"),
    ("Guard Captain", "guard"), ("Gate Guard", "guard"), ("Archer Guard", "archer guard"),
    ("Training Dummy", "training dummy"), ("Mimic", "mimic"), ("Chaos Lord", "chaos lord"),
    ("Blobsie", "blobsie red"), ("Doom Bringer", "doom bringer"), ("Wasp", "wasp"),
    ("Forest Spider", "spider"), ("Desert Scorpion", "scorpion"), ("Snow Wolf", "snow wolf"),
    ("Black Wolf", "wolf"), ("Ghoul", "ghoul"), ("Swamp Thing", "swamp thing"),
    ("Lost Soul", "wraith"),
]

SPELLS = [
    # Name, Alias, IconNumber, EffectGraphic, CastDelay, TPCost, NeedsTarget
    ("None", "none", 0, 0, 0, 0, 0),
    ("Small Thunder", "small thunder", 4, 15, 750, 1, 1),
    ("Fire Bolt", "fire bolt", 3, 16, 800, 2, 1),
    ("Self Heal", "heal self", 0, 13, 1100, 1, 0),
    ("Heal", "heal", 1, 13, 1100, 2, 1),
    ("Ice Spike", "ice spike", 5, 17, 900, 3, 1),
    ("Poison", "poison", 7, 20, 1200, 3, 1),
    ("Cure", "cure", 1, 14, 1500, 2, 1),
    ("Thunder", "thunder", 4, 18, 1000, 5, 1),
    ("Fire Ball", "fire ball", 3, 19, 1200, 6, 1),
    ("Group Heal", "group heal", 2, 13, 1000, 3, 0),
    ("Haste", "haste", 8, 21, 3000, 5, 0),
    ("Stone Skin", "stone skin", 6, 22, 3000, 6, 0),
    ("Blizzard", "blizzard", 5, 23, 1500, 10, 1),
    ("Earthquake", "earthquake", 10, 24, 2000, 12, 1),
    ("Drain Life", "drain life", 7, 25, 1300, 8, 1),
    ("Great Heal", "great heal", 1, 26, 1400, 10, 1),
    ("Teleport", "teleport", 11, 27, 5000, 15, 0),
    ("Holy Light", "holy light", 12, 28, 1200, 9, 1),
    ("Aura", "protection", 6, 32, 1000, 3, 0),
    ("Shadow Bolt", "shadow bolt", 9, 29, 1100, 7, 1),
    ("Meteor", "meteor", 3, 30, 4000, 25, 1),
    ("Resurrection", "resurrection", 12, 33, 8000, 30, 1),
    ("Quick Strike", "quick strike", 13, 34, 650, 2, 1),
    ("Doom", "doom", 9, 43, 10000, 50, 1),
]


def layout_npcs():
    npcs = [None] * NPC_COUNT
    for i, entry in NPC_PINNED.items():
        npcs[i] = entry
    free = [i for i in range(NPC_COUNT) if npcs[i] is None]
    if len(free) != len(NPC_LIST):
        sys.exit("NPC list has %d entries for %d free ids" % (len(NPC_LIST), len(free)))
    for i, entry in zip(free, NPC_LIST):
        npcs[i] = entry
    sets = {}
    rows = []
    for i, (name, key) in enumerate(npcs):
        if key not in sets:
            sets[key] = len(sets)
        rows.append((i, name, sets[key]))
    if len(sets) != NPC_SET_COUNT:
        sys.exit("%d NPC picture sets, want %d" % (len(sets), NPC_SET_COUNT))
    return rows


def factor_text(f):
    return repr(float(f))


def write(folder):
    items = layout_items()
    npcs = layout_npcs()
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "items.tsv"), "w") as out:
        out.write("Id\tName\tIconGraphic\tInventoryGraphic\tWidth\tHeight\tWeight\tWornGraphic\t"
                  "Category\n")
        for i, it in enumerate(items):
            out.write("%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n" % (
                i, it.name, it.icon, it.inventory, it.w, it.h, it.weight, it.worn_graphic, it.cat))
    with open(os.path.join(folder, "effects.tsv"), "w") as out:
        out.write("ItemId\tKind\tParam\tValue\tFactor\n")
        for i, it in enumerate(items):
            assert len(it.effects) <= 7, it.name
            for kind, param, value, factor in it.effects:
                out.write("%d\t%d\t%d\t%d\t%s\n" % (i, kind, param, value, factor_text(factor)))
    with open(os.path.join(folder, "npcs.tsv"), "w") as out:
        out.write("Id\tName\tGraphic\n")
        for i, name, graphic in npcs:
            out.write("%d\t%s\t%d\n" % (i, name, graphic))
    with open(os.path.join(folder, "spells.tsv"), "w") as out:
        out.write("Id\tName\tAlias\tIconNumber\tEffectGraphic\tCastDelay\tTPCost\tNeedsTarget\n")
        assert len(SPELLS) == SPELL_COUNT
        for i, s in enumerate(SPELLS):
            out.write("%d\t%s\t%s\t%d\t%d\t%d\t%d\t%d\n" % ((i,) + s))


if __name__ == "__main__":
    write(sys.argv[1] if len(sys.argv) > 1 else
          os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))
