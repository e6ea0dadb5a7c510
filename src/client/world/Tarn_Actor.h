#pragma once
// The world's characters: player characters and NPCs, with the small state machines for
// walking, attacking, sitting and dying that every world update advances.

#include "client/world/Tarn_Object.h"
#include "protocol/login_messages.h"

#include "rules/Directions.h"

#include <array>
#include <string>

class Tarn_Actor : public Tarn_Object {
public:
    using Tarn_Object::Tarn_Object;

    virtual int Facing() const = 0;
    virtual void SetFacing(int direction) = 0;
    virtual int Frame() const = 0;
    virtual void SetFrame(int frame) = 0;

    /// Starts the walk animation of a step already taken (the position is the target, the
    /// previous position the tile it started from).
    virtual void StartWalk(int direction) = 0;
    /// Ends the step at once: the character stands on its current tile.
    void StopWalk();
    virtual void StartAttack() = 0;
    void StopAttack();
    /// Turns, steps one tile and starts the walk; false (only turned) when the step would leave
    /// the map.
    virtual bool Walk(int direction);
    /// Puts the character at (x, y) at once, standing, previous position there too.
    bool MoveTo(int x, int y);
    void StartDying() override {
        Dying = true;
        DyingCount = 0;
    }

    Tarn_Position PrevPos;
    bool Walking = false;
    bool Attacking = false;
    int StepCount = 0;
    int AttackCount = 0;

protected:
    /// The screen point of the tile the character is drawn on: its previous tile, shifted by
    /// the step it is walking.
    void DrawPoint(const TWorldProjection& view, int& sx, int& sy) const;
    /// How far into its step the character is drawn (0..4).
    virtual int StepNumber() const = 0;
};

/// A worn slot of the look record: the item and the picture drawn for it.
struct Tarn_WornSlot {
    static constexpr int kNoItem = 52;
    static constexpr int kNoPicture = 255;
    int Item = kNoItem;
    int Picture = kNoPicture;
};

/// What a player character looks like and does: the look record.
struct Tarn_Look {
    enum Slot { kArmour, kBoots, kHat, kWeapon, kShield };

    uint8_t Gender = 0;  ///< 1 female
    uint8_t Skin = 0;
    uint8_t HairColour = 0;
    uint8_t HairStyle = 0;
    std::array<Tarn_WornSlot, 5> Worn{};
    uint8_t Facing = 3;
    uint8_t Frame = 0;  ///< 0 standing, 1..4 walking, 6, 7 melee, 8, 9 sitting, 10 ranged
    int8_t EmoteFace = -1;
    int16_t NPCForm = -1;  ///< the NPC kind the character is drawn as, −1 none

    /// Sets a slot from an item id: the picture is the item's worn picture, 255 for an item
    /// that is not drawn when worn or not in the table (which also empties the slot).
    void SetWorn(Slot slot, int item);
    /// Gender, skin and hair from a look as the messages carry it, kept to the game's ranges.
    void SetLook(const Protocol::Look& look);
    /// Keeps gender, skin, hair style and colour to the game's ranges (the nearest valid value)
    /// and an NPC form to a known NPC kind (else none).
    void Normalise();
    TCharacterAppearance Appearance() const;
    /// The weapon shoots (its item is of the ranged category).
    bool RangedWeapon() const;
};

class Tarn_PC : public Tarn_Actor {
public:
    static constexpr int kFaceUpdates = 8;

    Tarn_PC() : Tarn_Actor(OT_PC) {}

    int Facing() const override { return Look.Facing; }
    void SetFacing(int direction) override;
    int Frame() const override { return Look.Frame; }
    void SetFrame(int frame) override { Look.Frame = static_cast<uint8_t>(frame); }
    void StartWalk(int direction) override;
    void StartAttack() override;
    bool Walk(int direction) override;
    /// Sits in kind 1 (frame 9) or 2 (frame 8); stops walking and attacking.
    void Sit(int kind);
    void Stand();
    void StartEmote(int emote) override;
    void StartDying() override;

    void Draw(const TWorldProjection& view) override;
    void Update() override;
    /// The character is not drawn: a reversed effect 5 of at most 3 updates, or 4 or more
    /// updates into dying (never MainChar).
    bool Hidden() const;

    Tarn_Look Look;
    std::string Name;
    std::string Tag;  ///< guild tag, may be empty
    bool Sitting = false;
    int WalkRestart = 0;  ///< the walk request's restart counter (player actions)
    int FaceCount = 0;    ///< updates the emote face has shown, 0 when none

protected:
    void Killed() override;
    int StepNumber() const override;

private:
    void UpdateWalk();
    void UpdateAttack();
    /// The walk's first update is spent waiting (not for MainChar).
    bool WaitFirstStep = false;
};

class Tarn_NPC : public Tarn_Actor {
public:
    /// NPCs that have no name label: a butterfly that does not block the way, and an unseen stalker.
    static constexpr int kUnlabelled[2] = {189, 191};

    /// kind: the NPC number (0..216, checked by the caller).
    explicit Tarn_NPC(int kind);

    int Facing() const override { return Record.Facing; }
    void SetFacing(int direction) override;
    int Frame() const override { return Record.Frame; }
    void SetFrame(int frame) override { Record.Frame = static_cast<uint8_t>(frame); }
    void StartWalk(int direction) override;
    void StartAttack() override;
    /// A step off the map is not taken: the NPC only turns (one line on stderr).
    bool Walk(int direction) override;

    void Draw(const TWorldProjection& view) override;
    void Update() override;
    /// The translucency it is drawn with: 180 for NPCs 72 and 76, 255 for 191 unless
    /// attacking, the dying fade, whichever is larger.
    uint8_t Translucency() const;
    /// The name its label shows: its own, else the NPC table's.
    std::string LabelName() const;

    struct {
        uint16_t Number = 0;
        uint8_t Facing = 3;
        uint8_t Frame = 0;
    } Record;
    uint8_t NumberByte = 0;
    uint32_t InstanceId = 0;
    std::string Name;
    bool HasIdleFrame = false;
    int IdleCount = 0;

protected:
    void Killed() override { StartDying(); }
    int StepNumber() const override;
    int NumberLift() const override { return 20; }
    int BarLift() const override { return 8; }
};
