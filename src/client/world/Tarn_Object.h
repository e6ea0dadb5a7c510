#pragma once
// World objects: everything that stands on a map tile. The common base carries the position, the
// sprite the object is drawn with and its short-lived attachments (speech bubble, damage numbers,
// health bar, spell effect, emote). Items, scenery and wall parts are here; the characters
// (Tarn_Actor and its kinds) are in Tarn_Actor.h.
//
// Lifetime: every object is created with `new` and lists itself in WorldObjectList until it is
// deleted. Scenery and wall parts belong to their tile; the other objects to the awareness list
// (or, for MainChar, to the game). A dying character deletes itself at the end of its own
// Update; the update walk (UpdateWorldObjects) holds a kill-check reference to every object it
// visits, so nothing deleted during the walk is visited afterwards.

#include "client/graphics/CharacterPicture.h"
#include "library/LinkedList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Tarn_Map;
class TSprite;
class Tarn_SpeechBubble;
class Tarn_SpellAnimation;
class Tarn_Emoticon;
class Tarn_DamageNumber;
class Tarn_HPBar;
struct Tarn_KillCheck;
struct TWorldProjection;

/// The type byte every object carries.
enum : uint8_t {
    OT_OBJECT = 1,
    OT_ITEM = 3,
    OT_NPC = 4,
    OT_PC = 5,
    OT_SCENERY = 6,
    OT_WALLPART = 7,
};

struct Tarn_Position {
    Tarn_Map* Map = nullptr;  ///< none while the object is off the map
    uint16_t X = 0;
    uint16_t Y = 0;
    bool operator==(const Tarn_Position&) const = default;
};

/// A damage or healing amount waiting to be shown.
struct Tarn_DamageRecord {
    std::string Amount;  ///< the amount's digits
    bool Healing = false;
};

class Tarn_Object {
public:
    /// Waiting damage records beyond this are dropped, oldest first.
    static constexpr size_t kMaxWaitingDamage = 64;
    static constexpr int kHealthBarLife = 8;

    explicit Tarn_Object(uint8_t type = OT_OBJECT);
    /// Takes the object off its tile, out of the world object list and the awareness list, and
    /// marks its kill-check record gone.
    virtual ~Tarn_Object();
    Tarn_Object(const Tarn_Object&) = delete;
    Tarn_Object& operator=(const Tarn_Object&) = delete;

    /// Resets the common fields; the constructor calls it (as this class's version).
    virtual void Initialise();
    /// Draws the object and its attachments (not its bubble) for this frame's projection.
    virtual void Draw(const TWorldProjection& view);
    /// One world update; the base and scenery do nothing.
    virtual void Update() {}

    /// Takes the object off its old tile and appends it to the tile (x, y) of map; map none takes
    /// it off the map. A position outside the map is refused (false) and the object stays put.
    bool Place(Tarn_Map* map, int x, int y);
    void TakeOffMap() { Place(nullptr, 0, 0); }
    /// Place on the same map at x + dx, y + dy.
    bool Step(int dx, int dy);
    /// Replaces the speech bubble (text in colour).
    void ShowSpeech(const std::string& text, uint32_t colour = 0);
    /// Damage (or, negative, healing) with the health level 0..15 to show, −1 when killed.
    void Damage(int amount, int level);
    /// Replaces the spell effect (1..58; others do nothing) and plays its sound.
    void StartEffect(int effect, bool reverse);
    /// Replaces the emote (0..14; others do nothing).
    virtual void StartEmote(int emote);
    virtual void StartDying();
    /// A kill-check reference: the caller releases it with ReleaseKillCheck, and asks Killed to
    /// learn whether the object was deleted meanwhile.
    Tarn_KillCheck* Reference();
    /// The spell effect's number while one plays, else 0.
    int EffectNumber() const;

    /// Where the object was drawn: its picture (for a player character, its body) on the
    /// screen; attachments are placed against it. Empty before the first draw.
    TFigureRect SpriteRect;

    uint8_t Type;
    std::unique_ptr<Tarn_SpeechBubble> SpeechBubble;
    int32_t SpeechBubblePass = 0;
    std::unique_ptr<Tarn_SpellAnimation> SpellEffect;
    std::unique_ptr<Tarn_Emoticon> Emote;
    /// The sprite the object draws with, made on its first draw (a map holds thousands of
    /// objects that are never in view).
    std::unique_ptr<TSprite> Sprite;
    Tarn_Position Pos;
    int32_t CreationPass = 0;
    bool Dying = false;
    int DyingCount = 0;
    std::vector<std::unique_ptr<Tarn_DamageNumber>> DamageNumbers;
    std::vector<Tarn_DamageRecord> WaitingDamage;  ///< oldest first
    std::unique_ptr<Tarn_HPBar> HPBar;

protected:
    /// The first step of every update: ages the attachments and drops the expired ones.
    void UpdateAttachments();
    /// Starts damage numbers from the waiting records as their pacing allows.
    void ReleaseDamageNumbers();
    /// The health level −1 arrived.
    virtual void Killed() {}
    /// How many pixels above the sprite's top the damage numbers start, and the bar sits.
    virtual int NumberLift() const { return 14; }
    virtual int BarLift() const { return 2; }
    /// Draws the health bar, damage numbers, spell effect and emote against SpriteRect.
    void DrawAttachments();
    TSprite& ObjectSprite();

private:
    friend class Tarn_Map_Tile;
    Tarn_KillCheck* KillCheck = nullptr;
    /// The object's node in the world object list, for removal without a search.
    ListNode<Tarn_Object>* WorldNode = nullptr;
};

/// An item lying on a tile.
class Tarn_Item : public Tarn_Object {
public:
    Tarn_Item(int item, uint32_t amount) : Tarn_Object(OT_ITEM), Item(static_cast<uint16_t>(item)), Amount(amount) {}
    void Draw(const TWorldProjection& view) override;
    void Update() override { UpdateAttachments(); }

    uint16_t Item;  ///< into the item table
    uint32_t Amount;
};

/// A scenery picture placed by the map data; belongs to its tile.
class Tarn_SceneryObject : public Tarn_Object {
public:
    explicit Tarn_SceneryObject(uint16_t sceneryNumber) : Tarn_Object(OT_SCENERY), SceneryNumber(sceneryNumber) {}
    void Draw(const TWorldProjection& view) override;

    uint16_t SceneryNumber;  ///< 0..568
};

/// A wall part placed by the map data (doors are wall parts); belongs to its tile.
class Tarn_WallPart : public Tarn_Object {
public:
    /// A door stays open this long after it was opened.
    static constexpr uint32_t kDoorOpenMs = 4000;
    static constexpr int kOpenSound = 24, kCloseSound = 23;

    explicit Tarn_WallPart(uint16_t wallPartNumber)
        : Tarn_Object(OT_WALLPART), WallPartNumber(wallPartNumber), ClosedNumber(wallPartNumber) {}
    void Draw(const TWorldProjection& view) override;
    /// Closes an open door once its time is up.
    void Update() override;
    /// Opens the door (a wall part with an open form): its tile becomes walkable. An open door
    /// stays open and keeps its first opening time. False for a wall part that is no door.
    bool OpenDoor();

    uint16_t WallPartNumber;  ///< 0..1093; the open form's number while a door is open
    bool Open = false;
    uint32_t OpenedAt = 0;  ///< millisecond tick of the opening
    uint16_t ClosedNumber;  ///< the number to restore when the door closes
};

/// Opens every door on the tile (x, y) of the map (server message 88).
void OpenDoorsAt(Tarn_Map* map, int x, int y);

/// Every world object that exists, in order of creation; objects add and remove themselves.
/// Created at start-up; objects made before that (tests) are simply not listed.
extern LinkedList<Tarn_Object>* WorldObjectList;
