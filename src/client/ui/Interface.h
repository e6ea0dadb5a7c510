#pragma once
// The interface toolkit's place in start-up and in the main loop.

struct ServerMessage;

/// Reads and handles a received message of a type the toolkit owns (104, 73 and 107, each only
/// while the game screen is shown). False for any other type.
bool HandleInterfaceMessage(ServerMessage& message);

/// Adds the toolkit to start-up (its lists) and to every pass of the main loop: key and mouse
/// dispatch, message dispatch, its message types, UpdateAll and DrawAll.
void RegisterInterface();
