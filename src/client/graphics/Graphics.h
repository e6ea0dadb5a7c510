#pragma once
// The graphics engine's global objects and the start-up step that builds them.

#include <string>

#include "client/graphics/Fonts.h"
#include "client/graphics/MapPictures.h"
#include "client/graphics/SpriteRegistry.h"
#include "client/runtime/Module.h"

extern SpriteRegistry Sprites;
extern FontTable Fonts;
extern MapPictures MapSprites;

/// Indexes "gfx.dat" and "gfx2.dat" in `folder`, builds the group lists, the fonts and the map
/// picture tables. Throws std::runtime_error naming what is missing or unreadable.
void LoadGraphics(const std::string& folder);

/// Adds the graphics engine to start-up (the screen surface in stage 7, the resource files, fonts
/// and tables in stage 8) and to the main loop (clear, present, the unload sweep) and the form
/// (resize, display mode changes).
void RegisterGraphics();
/// Deletes the screen surface and stamps pictures with the clock again; the pictures read from
/// the resource files stay loaded.
void ResetGraphics();
extern const TClientModule GraphicsModule;
