#pragma once
// The whole asset set: which picture goes into which resource file, the sounds and tunes, and the
// contact sheets for looking at the art.

#include <string>

#include "Compose.h"
#include "Fonts.h"
#include "ResourceWriter.h"

namespace gfxgen {

struct PictureSet {
    ResourceWriter Gfx;   ///< "gfx.dat": the world (ground, scenery, walls, characters, items, effects)
    ResourceWriter Gfx2;  ///< "gfx2.dat": the interface (groups 1, 2, 25) and the font glyphs
};

PictureSet GeneratePictures(FontRenderer& fonts);

/// Writes gfx.dat and gfx2.dat into dir (through temporary files, so a failed run leaves no
/// half-written file behind).
void SavePictures(const PictureSet& set, const std::string& dir);

/// Writes one or more PNG overviews per group into dir (group01.png, group03-2.png, ...).
void WriteContactSheets(const PictureSet& set, const std::string& dir);

/// Writes figures.png into dir: player characters composed from the generated layers.
void WriteFigureSheet(const PictureSet& set, const std::string& dir);

/// Looks pictures up by address in a writer's entries (decoded on first use).
PictureLookup LookupIn(const ResourceWriter& writer);

}  // namespace gfxgen
