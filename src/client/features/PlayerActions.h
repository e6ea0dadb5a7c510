#pragma once
// The player's own character on the game screen, driven by the keys and clicks no control took:
// walking and turning, attacking, emotes, sitting, doors, warps and boards, picking up, talking
// to NPCs, the player menu and spells. Most actions are predicted at once and announced to the
// server; its answers correct the picture.

#include <cstdint>
#include <functional>
#include <string>

#include "client/input/Input.h"

class Tarn_PC;

/// What other parts plug into the player's actions.
struct TPlayerActionHooks {
    /// Item hotkey 1..6 (F8..F10, with Alt 4..6) for the inventory.
    std::function<void(int hotkey)> UseItemHotkey;
    /// A right click on another player's character opens the player menu.
    std::function<void(Tarn_PC* pc)> OpenPlayerMenu;
    /// The chat entry: a command submitted as if typed ("$s x"), and a prefill of an empty line.
    std::function<void(const std::string& text)> SubmitChatText;
    std::function<void(const std::string& text)> ChatEntryPrefill;
    /// An item dragged or being moved owns the input: both handlers do nothing.
    std::function<bool()> ItemOnPointer;
    /// A window holds the input (trade, NPC, chest …): the actions that need the input free wait.
    std::function<bool()> WindowHoldsInput;
    /// The paperdoll or the trade window is open (Tab does not start a global message then).
    std::function<bool()> TabBlocked;
};
extern TPlayerActionHooks PlayerActionHooks;

/// No interface window holds the input: no modal control, no feature window, nothing dragged.
bool InputIsFree();
/// A modal control or an item on the pointer owns the input: the game screen's handlers are idle.
bool InputOwned();

/// The player's state of the actions: what is selected and when things were last sent.
struct TPlayerActions {
    /// The spell chosen for the next click on a character, 0 for none.
    int SelectedSpell = 0;
    /// Millisecond tick of the last cast (one for every spell); none yet.
    bool HasCast = false;
    uint32_t LastCastTick = 0;
    /// Millisecond tick of the last use of a tile (45), shared by walking and clicking.
    bool HasUsedTile = false;
    uint32_t LastUseTileTick = 0;
    /// The mini-map is being dragged from (DragX, DragY).
    bool DraggingMiniMap = false;
    int DragX = 0, DragY = 0;
};
extern TPlayerActions PlayerActions;

inline constexpr uint32_t kUseTileIntervalMs = 1000;

// ---- Walking (Walking.cpp) ----------------------------------------------------------------
/// An arrow key pressed or held: turn or step (Up 38 → 4, Down 40 → 1, Left 37 → 2, Right 39 → 3).
void WalkRequest(int direction);
/// The walk request's continuation: after every world update of MainChar and at the end of each
/// of its steps.
void ContinueWalking(bool stepEnded);
/// Message 45 for the tile of the current map, at most once a second. False when throttled.
bool UseTile(int x, int y);
/// The main loop's pass counter as the walk and attack requests carry it.
uint32_t PassCounter();
/// MainChar stands on a map with tiles (the stand-in of a map not held yet has none).
bool MainCharOnMap();
/// Whether MainChar may step onto the tile (x, y) of its map.
bool StepAllowed(int x, int y);

// ---- Keys and clicks (PlayerKeys.cpp, PlayerMouse.cpp) ---------------------------------------
void HandleGameScreenKey(const Input::TKeyEvent& event);
void HandleGameScreenMouse(const Input::TMouseEvent& event);
/// Ctrl: the attack, when MainChar may start one.
void AttackRequest();
/// Message 24 for the spell when its cooldown has passed since the last cast: at the target when
/// one is given. False when it was too early.
bool CastSpellAt(int spell, const Tarn_PC* pc, uint32_t npcId, bool atNPC);

void RegisterPlayerActions();
void ResetPlayerActions();
