#pragma once
// The tile under the mouse (MapSelX, MapSelY): the last ground tile, in the order the ground is
// drawn, with a pixel that is not black under the mouse. It is worked out on every pass from the
// mouse and the view the frame is drawn with, so a click or a tile command on a pass that draws
// nothing names the tile under the pointer; the renderer only reads it.

/// Sets MapSelX and MapSelY (−1 without a view, before the ground is ready, or over no tile); a
/// new tile asks for a redraw, so its marker and label show at once.
void UpdateMouseTile();
