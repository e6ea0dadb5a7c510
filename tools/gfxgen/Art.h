#pragma once
// The picture generators, one per area of the game. Each adds its pictures to a resource file.

#include "Fonts.h"
#include "Image.h"
#include "ResourceWriter.h"

namespace gfxgen {

struct ArtContext {
    FontRenderer& Fonts;
    ResourceWriter& Out;
};

void BuildGlyphs(ArtContext& ctx);        // group 26
void BuildLoginArt(ArtContext& ctx);      // group 1
void BuildInterfaceArt(ArtContext& ctx);  // group 2
void BuildPanelArt(ArtContext& ctx);      // group 2: the game screen's frame and panels
void BuildWorldPieces(ArtContext& ctx);   // group 25
void BuildGround(ArtContext& ctx);        // group 3
void BuildScenery(ArtContext& ctx);       // group 4
void BuildWallParts(ArtContext& ctx);     // group 6
void BuildCharacters(ArtContext& ctx);    // groups 8..20
void BuildNpcSets(ArtContext& ctx);       // group 21
void BuildItems(ArtContext& ctx);         // group 23
void BuildSpellEffects(ArtContext& ctx);  // group 24 and the emotes (2, 39)

/// The item-row background (selected: the highlighted twin), shared by groups 2 and 25.
Image MakeItemRow(bool selected);

}  // namespace gfxgen
