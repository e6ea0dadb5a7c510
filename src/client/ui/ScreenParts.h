#pragma once
// Building blocks the screens share (those before the game and the game screen).

#include <cstdint>
#include <initializer_list>

#include "assets/AssetAddresses.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"

class Tarn_BlankLabel;
class Tarn_Control;
class Tarn_Label;

namespace screens {

inline constexpr int kBackgroundLayer = 0;
inline constexpr int kPictureLayer = 1;
inline constexpr uint8_t kLetters = kFilterLower | kFilterUpper;

/// A label showing a registry picture.
Tarn_Label* Picture(assets::PictureAddress at, double x, double y, Tarn_Control* parent = nullptr);
int PictureWidth(assets::PictureAddress at);
int PictureHeight(assets::PictureAddress at);
/// A button from rows [top, bottom) of a sheet: the normal look on its left half, the hover look
/// on its right half.
Tarn_Button* StripButton(assets::PictureAddress at, int top, int bottom, double x, double y, Tarn_Control* parent,
                         TButtonEvent onClick);
/// A 20-pixel high edit with a character filter.
Tarn_Edit* Edit(double x, double y, int width, uint8_t filter, Tarn_Control* parent);
/// An invisible control whose children make up one screen.
Tarn_BlankLabel* Container();
void SetVisible(Tarn_Control* control, bool visible);
/// Deletes the roots and every control under them, in creation order: a control that deletes its
/// own parts (the password pad its cells) goes before them, and a part it took along is skipped.
void DestroyControls(std::initializer_list<Tarn_Control*> roots);

}  // namespace screens
