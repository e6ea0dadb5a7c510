#pragma once
// World objects: everything that stands on a map tile. This is the common base and the two kinds
// the map data itself places (scenery and wall parts); characters, NPCs and items derive from the
// same base elsewhere.

#include "library/LinkedList.h"

#include <cstdint>

class Tarn_Map;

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
};

class Tarn_Object {
public:
    explicit Tarn_Object(uint8_t type = OT_OBJECT);
    /// Takes the object off its tile and out of the world object list.
    virtual ~Tarn_Object();
    Tarn_Object(const Tarn_Object&) = delete;
    Tarn_Object& operator=(const Tarn_Object&) = delete;

    /// Resets the common fields; the constructor calls it (as this class's version).
    virtual void Initialise();
    /// One world update; nothing for the base.
    virtual void Update() {}

    /// Takes the object off its old tile and appends it to the tile (x, y) of map; map none takes
    /// it off the map. A position outside the map is refused (false) and the object stays put.
    bool Place(Tarn_Map* map, int x, int y);
    void TakeOffMap() { Place(nullptr, 0, 0); }

    uint8_t Type;
    Tarn_Position Pos;

private:
    friend class Tarn_Map_Tile;
    /// The object's node in the world object list, for removal without a search.
    ListNode<Tarn_Object>* WorldNode = nullptr;
};

/// A scenery picture placed by the map data; belongs to its tile.
class Tarn_SceneryObject : public Tarn_Object {
public:
    explicit Tarn_SceneryObject(uint16_t sceneryNumber) : Tarn_Object(OT_SCENERY), SceneryNumber(sceneryNumber) {}

    uint16_t SceneryNumber;  ///< 0..568
};

/// A wall part placed by the map data (doors are wall parts); belongs to its tile.
class Tarn_WallPart : public Tarn_Object {
public:
    explicit Tarn_WallPart(uint16_t wallPartNumber)
        : Tarn_Object(OT_WALLPART), WallPartNumber(wallPartNumber), ClosedNumber(wallPartNumber) {}

    uint16_t WallPartNumber;  ///< 0..1093; the open form's number while a door is open
    bool Open = false;
    uint32_t OpenedAt = 0;  ///< millisecond tick of the opening
    uint16_t ClosedNumber;  ///< the number to restore when the door closes
};

/// Every world object that exists, in order of creation; objects add and remove themselves.
/// Created at start-up; objects made before that (tests) are simply not listed.
extern LinkedList<Tarn_Object>* WorldObjectList;
