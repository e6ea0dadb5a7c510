#pragma once
// Where the pictures live in the graphics resource files: the addresses the game fixes and the
// ones this project chose (documented in docs/assets.md). The asset generator writes exactly these
// pictures; the client reads its pictures through these names. Header-only, no dependencies.

#include <array>
#include <cstdint>
#include <utility>

namespace assets {

struct PictureAddress {
    uint16_t Group;
    uint16_t Index;
};

// ---- Groups -----------------------------------------------------------------------------------
constexpr uint16_t kGroupLogin = 1;
constexpr uint16_t kGroupInterface = 2;
constexpr uint16_t kGroupGround = 3;
constexpr uint16_t kGroupScenery = 4;
constexpr uint16_t kGroupWallParts = 6;
constexpr uint16_t kGroupBodies = 8;
constexpr uint16_t kGroupNpcSets = 21;
constexpr uint16_t kGroupItems = 23;
constexpr uint16_t kGroupSpellEffects = 24;
constexpr uint16_t kGroupWorld = 25;  ///< interface pieces the game draws without a fixed address
constexpr uint16_t kGroupGlyphs = 26;

// ---- Login pictures (group 1) -------------------------------------------------------------------
constexpr PictureAddress kLoginWindow{1, 3};  ///< the standard login window
/// Main-menu buttons k (0 create account, 1 play, 2 credits, 3 exit), lit for the hover look.
constexpr PictureAddress MenuButton(int k, bool lit) { return {1, static_cast<uint16_t>((lit ? 8 : 4) + k)}; }
constexpr int kMenuButtonCount = 4;
constexpr PictureAddress kCharacterSlot{1, 12};
constexpr PictureAddress kAccountCaptions{1, 13};  ///< six 120 × 15 captions stacked
/// 120 × 40 buttons stacked, normal left, hover right: create, cancel, (none), password.
constexpr PictureAddress kLargeButtons{1, 15};
/// 91 × 29 buttons stacked, normal left, hover right: log in, cancel, log in, delete, OK, back,
/// write, next, history, progress.
constexpr PictureAddress kButtons{1, 16};
constexpr PictureAddress kNoticeWindow{1, 17};
constexpr PictureAddress kCreationWindow{1, 19};
constexpr PictureAddress kPasswordChangeWindow{1, 20};
/// The creation window's choices: hair colours, hair styles, gender and skin icons, the arrow.
constexpr PictureAddress kCreationIcons{1, 21};
constexpr PictureAddress kSmallNoticeWindow{1, 22};
constexpr PictureAddress kExitButtons{1, 23};
constexpr PictureAddress kLargeNoticeWindow{1, 24};
constexpr PictureAddress kTitlePicture{1, 26};
constexpr PictureAddress kCornerLogo{1, 33};
/// The side pictures beside the login windows, one for each of 8 hours of the day.
constexpr PictureAddress SidePicture(int k) { return {1, static_cast<uint16_t>(37 + k)}; }
constexpr int kSidePictureCount = 8;
constexpr PictureAddress kPadLoginWindow{1, 45};
constexpr PictureAddress kPasswordPad{1, 46};
constexpr PictureAddress kPadHighlight{1, 47};

// ---- Interface pieces (group 2) the toolkit builds its controls from ---------------------------
constexpr PictureAddress kSharedSheet{2, 28};  ///< the drop window's frame and others
constexpr PictureAddress kScrollArrowsVertical{2, 30};
constexpr PictureAddress kListBoxWindow{2, 53};
/// The experience details window.
constexpr PictureAddress kExperienceWindow{2, 62};
constexpr PictureAddress kInputBoxWindow{2, 55};
constexpr PictureAddress kMultiInputPiece{2, 58};
/// The information bar's border: corners, the stretched middle of a horizontal edge, and a
/// vertical side repeated between its first and last rows.
constexpr PictureAddress kBorderTopRight{2, 73}, kBorderTopLeft{2, 74}, kBorderBottomLeft{2, 75},
    kBorderBottomRight{2, 76}, kBorderHorizontal{2, 77}, kBorderSide{2, 78}, kBorderSideEnd{2, 79},
    kBorderSideStart{2, 80};
constexpr PictureAddress kScrollTrackVertical{2, 82};
constexpr PictureAddress kScrollTrackHorizontal{2, 83};
constexpr PictureAddress kScrollArrowsHorizontal{2, 84};

// ---- The game screen's interface (group 2) --------------------------------------------------------
/// Eleven menu buttons stacked 19 rows apart, normal left, hover right.
constexpr PictureAddress kMenuButtons{2, 26};
/// The seven panels, all drawn at (102, 330).
constexpr PictureAddress kChatPanel{2, 29}, kCharacterPanel{2, 35}, kOnlinePanel{2, 37}, kPartyPanel{2, 43},
    kInventoryPanel{2, 45}, kNewsPanel{2, 49}, kSpellPanel{2, 63};
/// Eight 83 x 21 chat mode pictures stacked.
constexpr PictureAddress kChatModes{2, 32};
/// Twenty-seven 13 x 13 chat icons stacked.
constexpr PictureAddress kChatIcons{2, 33};
/// The chat tabs, their close mark and the hold button.
constexpr PictureAddress kChatTabs{2, 36};
/// Three 56 x 10 party symbols stacked.
constexpr PictureAddress kPartySymbols{2, 44};
/// Point bars (filled and empty), their popup, the experience and pet buttons, the spell key names.
constexpr PictureAddress kPointBars{2, 59};
constexpr PictureAddress kMailboxButton{2, 69};
/// The board and mail frame [0, 0, 484, 290] above the post frame [0, 290, 484, 580].
constexpr PictureAddress kBoardSheet{2, 60};
/// The quest dialogue's frame, and the eight 15 x 15 quest icons (docs/assets.md).
constexpr PictureAddress kQuestDialogueFrame{2, 85}, kQuestIcons{2, 86};
/// The mail row's reply (top) and delete (bottom) buttons, 13 x 13, normal left, hover right.
constexpr PictureAddress kMailRowButtons{2, 68};
/// The frame around the world view: top edge, left and right sides, and the interface area.
constexpr PictureAddress kFrameTop{2, 89}, kFrameLeft{2, 90}, kFrameRight{2, 91}, kFrameBottom{2, 92};

// ---- Map picture tables -----------------------------------------------------------------------
constexpr int kGroundTileCount = 866;    ///< ground k = (3, k + 1)
constexpr int kSceneryCount = 569;       ///< scenery s = (4, s + 2)
constexpr int kWallPartCount = 1094;     ///< wall part r = (6, r + 2)
constexpr int kAnimatedTileWidth = 256;  ///< four 64-pixel frames side by side

constexpr std::array<int, 20> kAnimatedWallParts = {533, 534, 535, 536, 569, 570, 595, 596, 605,  606,
                                                    652, 685, 874, 879, 882, 883, 903, 904, 1014, 1015};

/// Doors: (closed, open) wall part pairs.
constexpr std::array<std::pair<int, int>, 36> kDoorPairs = {
    {{331, 332}, {333, 334}, {335, 336}, {337, 338}, {339, 340}, {341, 342}, {343, 344}, {345, 346}, {347, 348},
     {430, 431}, {483, 484}, {485, 486}, {487, 488}, {489, 490}, {573, 574}, {575, 576}, {641, 642}, {649, 650},
     {690, 691}, {705, 706}, {723, 724}, {725, 726}, {733, 734}, {735, 736}, {751, 752}, {758, 759}, {760, 761},
     {778, 779}, {780, 781}, {785, 786}, {799, 800}, {807, 808}, {824, 825}, {828, 829}, {840, 841}, {848, 849}}};
/// 0 for a closed door, 1 for an open one, -1 for other wall parts.
constexpr int DoorState(int wallPart) {
    for (auto [closed, open] : kDoorPairs) {
        if (wallPart == closed) return 0;
        if (wallPart == open) return 1;
    }
    return -1;
}
/// The wall side table: 1 for wall parts whose left edge sits at the tile's x + 32 (running along
/// the tile's lower-right edge), 0 for those at x (lower-left edge). Odd parts are side 1, except
/// that an open door keeps the side of its closed form.
constexpr int WallSide(int wallPart) {
    if (DoorState(wallPart) == 1) return (wallPart - 1) & 1;
    return wallPart & 1;
}
constexpr bool IsAnimatedWallPart(int wallPart) {
    for (int r : kAnimatedWallParts)
        if (r == wallPart) return true;
    return false;
}

// ---- Ground tiles (group 3) --------------------------------------------------------------------
// What each ground number shows, so maps can be made from it. Ranges of ground numbers k:
//   0-99 grass, 100-159 dirt, 160-219 sand, 220-279 rough stone, 280-339 paving,
//   340-379 water (animated), 380-399 lava (animated), 400-479 grass shore to water (animated),
//   480-559 grass verge to a dirt road, 560-599 sand shore to water (animated),
//   600-679 wooden floor, 680-759 snow, 760-865 swamp.
// A transition's edge e (0-7) names where the second material lies: 0 upper-left side,
// 1 upper-right side, 2 lower-right side, 3 lower-left side, 4 top corner, 5 right corner,
// 6 bottom corner, 7 left corner; within a transition range k = first + 8 × variant + e.
// The ground numbers that start an effect when stepped on carry a glowing rune.
enum class GroundKind : uint8_t { Grass, Dirt, Sand, Stone, Paving, Water, Lava, Floor, Snow, Swamp };
constexpr int kNoEdge = -1;
struct GroundInfo {
    GroundKind Kind;
    GroundKind Other;  ///< the second material of a transition
    int Edge;          ///< kNoEdge, or 0-7 as above
    int Variant;
    bool Animated;  ///< a 256-wide strip of four frames
    bool Rune;
};
constexpr std::array<int, 11> kRuneGroundNumbers = {44, 104, 109, 116, 298, 440, 456, 586, 617, 652, 653};
constexpr GroundInfo GroundTileInfo(int k) {
    bool rune = false;
    for (int r : kRuneGroundNumbers) rune = rune || r == k;
    auto plain = [&](GroundKind kind, int first, bool animated) {
        return GroundInfo{kind, kind, kNoEdge, k - first, animated, rune};
    };
    auto edge = [&](GroundKind kind, GroundKind other, int first, bool animated) {
        return GroundInfo{kind, other, (k - first) % 8, (k - first) / 8, animated, rune};
    };
    if (k < 100) return plain(GroundKind::Grass, 0, false);
    if (k < 160) return plain(GroundKind::Dirt, 100, false);
    if (k < 220) return plain(GroundKind::Sand, 160, false);
    if (k < 280) return plain(GroundKind::Stone, 220, false);
    if (k < 340) return plain(GroundKind::Paving, 280, false);
    if (k < 380) return plain(GroundKind::Water, 340, true);
    if (k < 400) return plain(GroundKind::Lava, 380, true);
    if (k < 480) return edge(GroundKind::Grass, GroundKind::Water, 400, true);
    if (k < 560) return edge(GroundKind::Grass, GroundKind::Dirt, 480, false);
    if (k < 600) return edge(GroundKind::Sand, GroundKind::Water, 560, true);
    if (k < 680) return plain(GroundKind::Floor, 600, false);
    if (k < 760) return plain(GroundKind::Snow, 680, false);
    return plain(GroundKind::Swamp, 760, false);
}
/// How far a point (u, v) of the tile (0..1 from the top corner along the two lower edges) lies
/// from the side or corner an edge value names; the second material covers small distances.
inline double EdgeDistance(int edge, double u, double v) {
    switch (edge) {
    case 0: return u;
    case 1: return v;
    case 2: return 1 - u;
    case 3: return 1 - v;
    case 4: return (u + v) * 0.75;
    case 5: return ((1 - u) + v) * 0.75;
    case 6: return ((1 - u) + (1 - v)) * 0.75;
    default: return (u + (1 - v)) * 0.75;
    }
}

// ---- Character bodies and faces (group 8) -----------------------------------------------------
// Body sheets (8, 2)..(8, 8): cell row = skin (0..6); cell column =
//   (gender × 2 + view) × kinds-in-the-sheet + (frame kind − first kind of the sheet),
// gender 0 male, 1 female; view 0 = facing direction 1, view 1 = facing direction 2 (directions
// 3 and 4 are the mirror images of 1 and 2). The body's bottom centre is the cell's bottom centre.
struct BodySheet {
    uint16_t Index;     ///< picture in group 8
    uint8_t FirstKind;  ///< frame kind of the first column
    uint8_t Kinds;      ///< frame kinds in the sheet
    uint8_t CellWidth;
    uint8_t CellHeight;
};
constexpr int kSkinRows = 7;
constexpr std::array<BodySheet, 7> kBodySheets = {{
    {2, 0, 1, 18, 58},   // standing
    {3, 1, 4, 26, 61},   // walking 1..4
    {4, 6, 2, 24, 58},   // melee attack 6, 7
    {5, 5, 1, 18, 62},   // frame 5
    {6, 8, 1, 24, 52},   // sitting (posture 2/3)
    {7, 9, 1, 24, 43},   // sitting (posture 1)
    {8, 10, 1, 25, 58},  // ranged attack
}};
/// The sheet that holds a frame kind 0..10.
constexpr const BodySheet& BodySheetFor(int kind) {
    return kind == 0   ? kBodySheets[0]
           : kind <= 4 ? kBodySheets[1]
           : kind == 5 ? kBodySheets[3]
           : kind <= 7 ? kBodySheets[2]
           : kind == 8 ? kBodySheets[4]
           : kind == 9 ? kBodySheets[5]
                       : kBodySheets[6];
}
/// Faces (8, 9): 13 × 14 cells, row = skin, column = gender × 11 + face (view of direction 1).
constexpr PictureAddress kFaces{8, 9};
constexpr int kFaceWidth = 13, kFaceHeight = 14, kFacesPerGender = 11;

// ---- Hair (groups 10 male, 9 female) ----------------------------------------------------------
/// Hair picture index = colour × 4 + style × 40 + facing direction (1..800); the back hair
/// ("second hair table") of the same look is that index + 800.
constexpr uint16_t HairGroup(int gender) { return static_cast<uint16_t>(gender == 0 ? 10 : 9); }
constexpr int kHairStyles = 20, kHairColours = 10, kBackHairOffset = 800;
constexpr int HairIndex(int colour, int style, int direction) { return colour * 4 + style * 40 + direction; }

// ---- Worn items (groups 11..20) ---------------------------------------------------------------
enum class WornKind { Armour = 0, Boots = 1, Hat = 2, Weapon = 3, Shield = 4 };
/// Group of a worn kind for a gender (0 male, 1 female): armour 11/12, boots 13/14, hats 15/16,
/// weapons 17/18, shields and wings 19/20.
constexpr uint16_t WornGroup(WornKind kind, int gender) {
    return static_cast<uint16_t>(11 + 2 * static_cast<int>(kind) + gender);
}
/// Picture of appearance n (0..) in one view: n × 22 + view index + 1, the view index being
/// 2 × frame kind + 0 (direction 1) or 1 (direction 2); directions 3 and 4 mirror 1 and 2.
constexpr int WornIndex(int appearance, int frameKind, int direction) {
    return appearance * 22 + 2 * frameKind + ((direction == 2 || direction == 4) ? 1 : 0) + 1;
}
/// Hat pixels of this colour value are the windows through which the hair shows.
constexpr uint32_t kHatHairWindow = 8;

// ---- Character composition -------------------------------------------------------------------
// A player character is the body with layers on top, each placed at an offset (dx, dy) from the
// anchor, the top-left corner of the body's cell. The standing offsets are fixed; every other
// frame moves all layers with the head, whose place in each body cell is below, so one worn
// picture per frame kind and view lines up with the body of either gender.
enum class CharLayer { Hair, Armour, Boots, Hat, Weapon, Shield, BackItemBehind, BackItemFront, Face };
struct LayerOffset {
    int Dx;
    int Dy;
};
/// Head centre column and head top row of the male body in each cell: [frame kind][view], view 0
/// for direction 1, view 1 for direction 2. The female head is one row lower in every cell.
struct HeadPlace {
    int8_t X;
    int8_t Top;
};
constexpr HeadPlace kHeadPlaces[11][2] = {
    {{8, 2}, {9, 2}},    // 0 standing (18 x 58)
    {{11, 6}, {12, 6}},  // 1 walking, left foot forward (26 x 61)
    {{12, 5}, {13, 5}},  // 2 walking, feet passing
    {{11, 6}, {12, 6}},  // 3 walking, right foot forward
    {{12, 5}, {13, 5}},  // 4 walking, feet passing
    {{8, 2}, {9, 2}},    // 5 arms raised (18 x 62)
    {{13, 3}, {12, 3}},  // 6 melee wind-up (24 x 58)
    {{10, 4}, {11, 4}},  // 7 melee strike
    {{11, 9}, {12, 9}},  // 8 sitting on a seat (24 x 52)
    {{11, 2}, {12, 2}},  // 9 sitting on the ground (24 x 43)
    {{11, 2}, {12, 2}},  // 10 ranged attack (25 x 58)
};
constexpr int kFaceOffsetX = 2, kFaceOffsetY = 1;  ///< face picture at direction 1, male

/// How far every layer of frame kind `frame` moves from its standing offset. Directions 3 and 4
/// draw the mirrored body and mirrored worn pictures, so their shift is the mirror of 1 and 2 in
/// the frame's cell width.
constexpr LayerOffset FrameShift(int frame, int direction) {
    int view = (direction == 2 || direction == 4) ? 1 : 0;
    HeadPlace h = kHeadPlaces[frame][view], h0 = kHeadPlaces[0][view];
    int dx = h.X - h0.X, dy = h.Top - h0.Top;
    if (direction >= 3) dx = BodySheetFor(frame).CellWidth - BodySheetFor(0).CellWidth - dx;
    return {dx, dy};
}

/// Offset of a layer from the anchor for a frame kind (0..10), facing direction (1..4) and
/// gender (0 male, 1 female).
constexpr LayerOffset CharLayerOffset(CharLayer layer, int frame, int direction, int gender) {
    bool leftSide = direction <= 2;  // directions 1 and 2 use the first column of the table
    int g = gender ? 1 : 0;
    LayerOffset o{0, 0};
    switch (layer) {
    case CharLayer::Hair: o = {leftSide ? -6 : -4, -13 + g}; break;
    case CharLayer::Armour: o = {-8, -13 + g}; break;
    case CharLayer::Boots: o = {-8, 36 + g}; break;
    case CharLayer::Hat: o = {direction == 2 ? -5 : direction == 4 ? -7 : -6, -16 + g}; break;
    case CharLayer::Weapon: o = {leftSide ? -34 : -16, -20 + g}; break;
    case CharLayer::Shield: o = {leftSide ? -15 : -5, 14}; break;
    case CharLayer::BackItemBehind:
        o = direction == 1 ? LayerOffset{-15 + 7, 14 - 36} : LayerOffset{-5 - 11, 14 - 34};
        break;
    case CharLayer::BackItemFront:
        o = direction == 4 ? LayerOffset{-5 - 12, 14 - 33} : LayerOffset{-15 - 1, 14 - 33};
        break;
    case CharLayer::Face:
        o = {direction == 1 ? kFaceOffsetX : BodySheetFor(0).CellWidth - kFaceWidth - kFaceOffsetX, kFaceOffsetY + g};
        break;
    }
    LayerOffset s = FrameShift(frame, direction);
    return {o.Dx + s.Dx, o.Dy + s.Dy};
}

/// Slot-5 appearances that are wings, worn on the back (behind the body in directions 1 and 3).
constexpr std::array<int, 7> kBackItems = {14, 17, 18, 19, 20, 21, 22};
constexpr bool IsBackItem(int appearance) {
    for (int a : kBackItems)
        if (a == appearance) return true;
    return false;
}
/// Hat appearances that cover the hair entirely (helmets, hoods, masks, animal heads); every other
/// hat shows the hair through its window pixels.
constexpr std::array<int, 23> kHatsHidingHair = {4,  6,  8,  15, 16, 20, 22, 23, 24, 25, 27, 28,
                                                 29, 30, 35, 36, 37, 38, 39, 41, 42, 43, 47};
constexpr bool HatShowsHair(int appearance) {
    for (int a : kHatsHidingHair)
        if (a == appearance) return false;
    return true;
}
/// Hats over which the hair is drawn once more (bands and circlets), and hats whose window does
/// not cut the hair.
constexpr bool HatHairOnTop(int appearance) {
    return appearance == 14 || appearance == 31 || appearance == 48 || appearance == 51;
}
constexpr bool HatKeepsHair(int appearance) { return HatHairOnTop(appearance) || appearance == 46 || appearance == 50; }

/// Worn picture sizes per layer (every frame and view): width follows from the mirrored
/// placement (cell width minus the offsets of the two mirrored directions), height is chosen.
constexpr int kHairWidth = 28, kHairHeight = 44;
constexpr int kArmourWidth = 34, kArmourHeight = 78;
constexpr int kBootsWidth = 34, kBootsHeight = 28;
constexpr int kHatWidth = 30, kHatHeight = 30;
constexpr int kWeaponWidth = 68, kWeaponHeight = 84;
constexpr int kShieldWidth = 38, kShieldHeight = 36;
constexpr int kBackItemBehindWidth = 42, kBackItemFrontWidth = 51, kBackItemHeight = 60;

// ---- NPC picture sets (group 21) --------------------------------------------------------------
/// Set s (0..178), view 0 (facing direction 1) or 1 (direction 2): picture (21, 2s + view + 1),
/// a strip of 8 frames of equal width (0 standing, 1 idle, 2..5 walking, 6 and 7 attacking).
/// Directions 3 and 4 are the mirror images. A set without an idle frame has frame 1 all black.
constexpr int kNpcSetCount = 179, kNpcFrames = 8;
constexpr PictureAddress NpcStrip(int set, int view) {
    return {kGroupNpcSets, static_cast<uint16_t>(2 * set + view + 1)};
}

// ---- Spell effects (group 24) and emotes ------------------------------------------------------
/// Effect e (1..58) = (24, e + 1): a strip of Frames equal frames, each FrameWidth wide, shown
/// UpdatesPerFrame world updates each. Rising effects move up by RiseSpeed pixels per update.
constexpr int kSpellEffectCount = 58;
struct SpellEffectInfo {
    int Frames;
    int FrameWidth;
    int FrameHeight;
    int UpdatesPerFrame;
    bool Rising;
    int RiseSpeed;
};
constexpr SpellEffectInfo SpellEffect(int effect) {
    // Sizes and timings vary with the effect number so neighbouring effects differ.
    int frames = 4 + effect % 5;        // 4..8 frames
    int size = 48 + 16 * (effect % 3);  // 48, 64 or 80 pixels
    bool rising = effect % 8 == 2 || effect % 11 == 0;
    return {frames, size, effect % 8 == 2 ? size + 32 : size, 1 + effect % 2, rising, rising ? 2 : 0};
}
/// Emote m shows each of its 4 frames for this many world updates.
constexpr int EmoteUpdatesPerFrame(int emote) { return emote == 12 ? 3 : 2; }
/// Emotes (2, 39): 15 rows (emote m) of 4 frames (columns), 50 × 50 cells; frame index 4m + phase.
constexpr PictureAddress kEmotes{2, 39};
constexpr int kEmoteCell = 50, kEmoteCount = 15;

// ---- Pieces the game draws without a fixed address (group 25) ---------------------------------
/// Outline of the selected ground tile, 64 × 32, key pure green.
constexpr PictureAddress kSelectionMarker{25, 1};
/// World health bars: 16 rows of 34 × 5, row k = level k (0 empty, 15 full).
constexpr PictureAddress kHealthBars{25, 2};
constexpr int kHealthBarWidth = 34, kHealthBarHeight = 5, kHealthLevels = 16;
/// Damage digits 0..9 in 8 × 11 cells: row 0 damage (red), row 1 healing (green).
constexpr PictureAddress kDamageDigits{25, 3};
constexpr int kDigitWidth = 8, kDigitHeight = 11;
/// Speech bubble nine-slice source, 24 × 24: corners of 8 × 8, the edges and middle stretch.
constexpr PictureAddress kSpeechBubble{25, 4};
constexpr int kBubbleSource = 24, kBubbleCorner = 8;
/// Spell icons: row = icon number (0..24), column 0 normal, column 1 highlighted, 36 × 36 each.
constexpr PictureAddress kSpellIcons{25, 5};
constexpr int kSpellIconSize = 36, kSpellIconRows = 25;
/// Background of item rows in trade, container, market and offer lists, 64 × 38;
/// the selected twin is (2, 81) at the same size.
constexpr PictureAddress kItemRow{25, 6};
constexpr int kItemRowWidth = 64, kItemRowHeight = 38;
constexpr PictureAddress kItemRowSelected{2, 81};
/// The market window's frame, 640 × 376, centred on the screen (its corner at (0, 52)), with
/// three insets: the kinds, the own sales and the offers; its side picture, 120 × 88.
constexpr PictureAddress kMarketFrame{2, 71};
constexpr int kMarketFrameWidth = 640, kMarketFrameHeight = 376;
constexpr PictureAddress kMarketSide{2, 72};
/// Paperdoll window backgrounds, 300 × 290: male and female.
constexpr PictureAddress kPaperdollMale{25, 7};
constexpr PictureAddress kPaperdollFemale{25, 8};
constexpr int kPaperdollWidth = 300, kPaperdollHeight = 290;
/// The eight white texts down the right side (name, then the seven texts), their captions on the
/// picture just above each; the close button in the top right corner is the chat tab's close mark.
constexpr int kPaperdollLabelX = 214, kPaperdollLabelY = 24, kPaperdollLabelSpacing = 30;
constexpr int kPaperdollCloseX = 283, kPaperdollCloseY = 6;
/// Player menu: 8 buttons of 110 × 20 stacked (normal left, hover right column): paperdoll,
/// (unused), ask to join, invite, trade, whisper, add friend, ignore.
constexpr PictureAddress kPlayerMenu{25, 9};
constexpr int kPlayerMenuButtonWidth = 110, kPlayerMenuButtonHeight = 20, kPlayerMenuButtons = 8;
/// Reputation buttons raise, neutral, lower: 16 × 16, normal row 0, hover row 1.
constexpr PictureAddress kReputationButtons{25, 10};
constexpr int kReputationButtonSize = 16;
/// NPC menu symbols 32 × 32 in a row: shop, guild, skill master, priest, locker, quest, crafting.
constexpr PictureAddress kNpcMenuSymbols{25, 11};
constexpr int kNpcMenuSymbolSize = 32, kNpcMenuSymbolCount = 7;
/// Scroll bar thumb 16 × 15.
constexpr PictureAddress kScrollThumb{25, 12};
/// Edit box background 16 × 20, drawn stretched or tiled by the edit (ring and fill of the box).
constexpr PictureAddress kEditBox{25, 13};
/// Inventory cell highlight, 26 × 26, drawn translucent over a hovered stack's cells.
constexpr PictureAddress kInventoryHighlight{25, 14};
/// Mini-map backdrop, 96 × 52 (the mini-map's diamonds are drawn over it).
constexpr PictureAddress kMiniMapBackdrop{25, 15};

// ---- Group 26 -----------------------------------------------------------------------------------
constexpr int kFontCount = 14;
constexpr std::array<const char*, kFontCount> kFontNames = {"ar8b",   "ar10b",  "ar11b",  "ar12b",  "ar16b",
                                                            "ar24b",  "ver8b",  "ver10b", "ver11b", "ver12b",
                                                            "ver14b", "ver16b", "ver24b", "ar7b"};
constexpr int kFirstGlyph = 32, kLastGlyph = 255;

}  // namespace assets
