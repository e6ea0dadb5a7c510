#pragma once
// The contact sheets as PNG files (8-bit RGB, through png/RgbPng.h).

#include <string>

#include "Image.h"

namespace gfxgen {

/// Writes the picture as PNG; key-coloured pixels are shown as they are (the sheet's background
/// makes them visible). Throws std::runtime_error when the file cannot be written.
void WritePng(const std::string& path, const Image& image);

}  // namespace gfxgen
