#pragma once
// The player's own character on the game screen, driven by the keys and clicks no control took:
// walking and turning, attacking, emotes, sitting, doors, warps and boards, picking up, talking
// to NPCs, the player menu and spells. Most actions are predicted at once and announced to the
// server; its answers correct the picture.

#include <cstdint>

#include "client/hud/GameWindows.h"
#include "client/input/Input.h"
#include "client/runtime/Module.h"

class Tarn_PC;

namespace actions {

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
extern const TClientModule ActionsFeature;

}  // namespace actions
