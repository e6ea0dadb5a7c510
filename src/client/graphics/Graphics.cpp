/*
 * Indexes both resource files first; the fonts and map tables are built from them.
 */
#include "client/graphics/Graphics.h"

SpriteRegistry Sprites;
FontTable Fonts;
MapPictures MapSprites;

void LoadGraphics(const std::string& folder) {
    Sprites.IndexFiles(folder + "/gfx.dat", folder + "/gfx2.dat");
    Fonts.Build(Sprites.Group(26));
    MapSprites.Build(Sprites);
}
