#pragma once
// 8-bit RGB pictures as PNG files, through libpng's simplified API.

#include <cstdint>
#include <string>
#include <vector>

struct TRgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;  ///< top row first, 3 bytes a pixel
};

/// Writes the picture; false (with libpng's reason in error, if given) when it cannot.
bool WriteRgbPng(const std::string& path, const TRgbImage& image, std::string* error = nullptr);
/// Reads any PNG as 8-bit RGB; false when the file is missing or not a PNG.
bool ReadRgbPng(const std::string& path, TRgbImage& image);
