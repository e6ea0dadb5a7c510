/*
 * Converts between TRgbImage and libpng's simplified png_image API. Writing hands the Rgb buffer
 * over unchanged. Reading has libpng convert whatever the file holds to 8-bit RGB, into a buffer
 * sized by PNG_IMAGE_SIZE.
 */
#include "png/RgbPng.h"

#include <png.h>

#include <cstring>

bool WriteRgbPng(const std::string& path, const TRgbImage& image, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 means packed rows of Width*3 bytes, so Rgb must hold at least
    // Width*Height*3 bytes.
    if (png_image_write_to_file(&png, path.c_str(), 0, image.Rgb.data(), 0, nullptr)) return true;
    if (error) *error = png.message;
    return false;
}

bool ReadRgbPng(const std::string& path, TRgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // The format is set before PNG_IMAGE_SIZE because that macro computes the size from width,
    // height and format.
    png.format = PNG_FORMAT_RGB;
    image.Width = static_cast<int>(png.width);
    image.Height = static_cast<int>(png.height);
    image.Rgb.assign(PNG_IMAGE_SIZE(png), 0);
    return png_image_finish_read(&png, nullptr, image.Rgb.data(), 0, nullptr) != 0;
}
