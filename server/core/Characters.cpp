#include "server/core/Characters.h"

#include "content/Content.h"
#include "content/Experience.h"
#include "content/InventoryGrid.h"
#include "server/core/MapStore.h"

namespace TarnelServer {

namespace {

constexpr uint16_t kGold = 0;
constexpr uint16_t kWoodenSword = 1;
constexpr uint8_t kBaseStat = 5;

}  // namespace

CharacterRecord NewCharacter(const std::string& name, const Protocol::Look& look,
                             const ServerMap& startMap) {
    CharacterRecord c;
    c.Name = name;
    c.Look = look;
    c.Level = 1;
    c.Experience = Content::ExperienceForLevel(c.Level);
    c.HitPoints = c.MaxHitPoints = 30;
    c.SecondPoints = c.MaxSecondPoints = 10;
    c.Stats.fill(kBaseStat);
    c.MaxWeight = static_cast<uint16_t>(50 + 5 * c.Stats[0]);
    c.Map = startMap.Number;
    c.X = startMap.StartX;
    c.Y = startMap.StartY;
    c.Direction = startMap.StartDirection;
    // Gold fills the first two cells of the grid's top row; the sword stands upright beside it.
    c.Inventory = {{kGold, 50, 1}, {kWoodenSword, 1, 4}};
    c.Hotkeys.fill(Protocol::kNoneItem);
    return c;
}

uint64_t CarriedTenths(const CharacterRecord& character) {
    uint64_t tenths = 0;
    for (const auto& entry : character.Inventory)
        tenths += Content::CarriedTenths(entry.Item, entry.Amount, entry.Position);
    return tenths;
}

uint32_t CarriedWeight(const CharacterRecord& character) {
    return Content::WholeWeight(CarriedTenths(character));
}

Protocol::Server::EnterGame BuildEnterGame(const CharacterRecord& c) {
    Protocol::Server::EnterGame m;
    m.Name = c.Name;
    m.Title = c.Title;
    m.Level = c.Level;
    m.HitPoints = c.HitPoints;
    m.MaxHitPoints = c.MaxHitPoints;
    m.SecondPoints = c.SecondPoints;
    m.MaxSecondPoints = c.MaxSecondPoints;
    m.Experience = c.Experience;
    m.Look = c.Look;
    m.Worn = c.Worn;
    m.Rings = c.Rings;
    m.Bracelets = c.Bracelets;
    m.Bracers = c.Bracers;
    m.Belt = c.Belt;
    m.Necklace = c.Necklace;
    m.Gloves = c.Gloves;
    m.Charm = c.Charm;
    m.StatPoints = c.StatPoints;
    m.Stats = c.Stats;
    m.Spells = c.Spells;
    m.MapNumber = c.Map;
    m.X = c.X;
    m.Y = c.Y;
    m.Direction = c.Direction;
    m.Posture = c.Posture;
    m.NPCForm = -1;
    m.Inventory = c.Inventory;
    uint32_t weight = CarriedWeight(c);
    m.Weight = static_cast<uint16_t>(weight > 0xFFFF ? 0xFFFF : weight);
    m.MaxWeight = c.MaxWeight;
    m.CurrentNPCIDBits = kNPCIdBits;
    m.Hotkeys = c.Hotkeys;
    return m;
}

}  // namespace TarnelServer
