#pragma once
// The game world on screen: the player's own character, the events of its steps and attacks the
// player's actions hear, the screen tints and the mini-map's place, and the one registration
// that puts the world's drawing, updating and message handling into the client.

#include <cstdint>

#include "client/runtime/Event.h"

class Tarn_PC;
struct TCharacterState;

/// MainChar finished a step (the walk request may start the next one at once).
extern TEvent<> MainCharStepEnded;
/// MainChar's attack ended (held, the attack key attacks again).
extern TEvent<> MainCharAttackEnded;
/// MainChar's world update is done (the walk request's restart counter runs on it).
extern TEvent<> MainCharUpdated;

/// The screen tints of server message 121; cleared on leaving the game.
struct TScreenTints {
    bool Blue = false;
    bool Offset = false;
    int Red = 0, Green = 0, BlueOffset = 0;
};
extern TScreenTints ScreenTints;

/// Where the mini-map is drawn (its diamonds are centred on (MiniMapX + 20, MiniMapY)); the
/// player may drag it.
extern int MiniMapX;
extern int MiniMapY;
inline constexpr int kMiniMapStartX = 530, kMiniMapStartY = 100;

/// Builds MainChar from the character state at its position on the current map.
void CreateMainChar(const TCharacterState& state);
/// The map of the enter-game message arrived after it: MainChar takes its place there.
void PlaceMainCharOnArrivedMap();
/// Deletes every world object the server told of, the awareness list, MainChar, and clears the
/// tints.
void LeaveWorld();
/// MainChar follows the player's model: what it wears (EquipmentChanged, with the stance a weapon
/// of the other kind takes), its look (LookChanged) and its guild's tag (GuildChanged). Part of
/// RegisterWorldScreen.
void FollowPlayerModel();
/// One world update of every object (the main loop's every fifth pass).
void UpdateWorldObjects();

/// Adds the world screen to the client (part of the world module's Register): frame tables,
/// world update, drawing, entering and leaving the game, and server message 121.
void RegisterWorldScreen();
/// The awareness list's objects deleted, tints, seams and the mini-map's place to their start.
void ResetWorldScreen();
