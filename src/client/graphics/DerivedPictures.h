#pragma once
// Pictures derived from registry pictures: crops, scaled-down copies and mirror images. Each is a
// generated TSpriteBitmap that builds its pixels from the source whenever it is loaded; the source
// must outlive it.

#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

/// (x2 - x1) x (y2 - y1) pixels of source from (x1, y1), with the source's key colour. Pixels of
/// the rectangle outside the source come out as the key colour. nullptr for no source.
TSpriteBitmap* Crop(TSpriteBitmap* source, int x1, int y1, int x2, int y2);
/// A crop, built at once, put into the sprite as its private copy.
void CropAndAssign(TSprite& sprite, TSpriteBitmap* source, int x1, int y1, int x2, int y2);
/// The source scaled down (area average, key pixels left out) to fit max width x max height,
/// never enlarged. nullptr for no source or when a side would become 0 pixels.
TSpriteBitmap* Fit(TSpriteBitmap* source, int maxWidth, int maxHeight);
/// The source with left and right exchanged; nullptr for no source.
TSpriteBitmap* Mirror(TSpriteBitmap* source);
