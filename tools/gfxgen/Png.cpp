/*
 * Copies an Image into 8-bit RGB byte triples, top row first, and passes them to WriteRgbPng; a
 * failed write is rethrown with the path and the library's error text.
 */
#include "Png.h"

#include <stdexcept>

#include "png/RgbPng.h"

namespace gfxgen {

void WritePng(const std::string& path, const Image& image) {
    TRgbImage rgb;
    rgb.Width = image.Width;
    rgb.Height = image.Height;
    rgb.Rgb.reserve(static_cast<size_t>(image.Width) * image.Height * 3);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const Colour c = image.Get(x, y);
            // Red sits in the colour's low byte, so the triple goes out as red, green, blue.
            rgb.Rgb.insert(rgb.Rgb.end(), {static_cast<uint8_t>(Red(c)), static_cast<uint8_t>(Green(c)), static_cast<uint8_t>(Blue(c))});
        }
    }
    std::string error;
    if (!WriteRgbPng(path, rgb, &error)) throw std::runtime_error("cannot write " + path + ": " + error);
}

}  // namespace gfxgen
