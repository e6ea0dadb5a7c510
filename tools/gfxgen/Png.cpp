#include "Png.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace gfxgen {

void WritePng(const std::string& path, const Image& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(image.Width) * image.Height * 3);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const Colour c = image.Get(x, y);
            rgb.insert(rgb.end(), {static_cast<uint8_t>(Red(c)), static_cast<uint8_t>(Green(c)),
                                   static_cast<uint8_t>(Blue(c))});
        }
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path + ": " + png.message);
}

}  // namespace gfxgen
