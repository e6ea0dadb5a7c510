/*
 * Compares drawn frames with PNG fixtures under tests/fixtures/<folder>/<name>.png. ScreenImage
 * and Crop produce TImage values. MatchesGolden reads the fixture and compares every byte. When
 * UpdateRequested is true, MatchesGolden writes the fixture instead and passes without comparing.
 * On a mismatch it saves the actual frame next to the working directory and reports how many
 * pixels differ.
 */
#include "support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "client/graphics/ScreenSurface.h"
#include "png/RgbPng.h"

namespace golden {

TImage ScreenImage() {
    TImage image;
    image.Width = Screen->Width;
    image.Height = Screen->Height;
    image.Rgb.reserve(static_cast<size_t>(image.Width) * image.Height * 3);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const uint8_t* p = Screen->PixelAt(x, y);
            // The surface's three bytes are taken in reverse order, so Rgb holds red, green, blue.
            image.Rgb.insert(image.Rgb.end(), {p[2], p[1], p[0]});
        }
    }
    return image;
}

bool UpdateRequested() {
    // Only the exact value "1" counts; any other value falls through to the command-line check.
    if (const char* env = std::getenv("TARNEL_UPDATE_GOLDEN"); env && std::strcmp(env, "1") == 0) return true;
    // gtest_main keeps argv to itself; the switch is read from the process's own command line.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    // The arguments arrive NUL-separated; without /proc the read is empty and the result is false.
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < cmdline.size()) {
        const size_t end = cmdline.find('\0', start);
        // The flag must match a whole argument; when end is npos, compare clamps to the rest of
        // the string.
        if (cmdline.compare(start, end - start, "--update-golden") == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

TImage Crop(const TImage& image, int x, int y, int w, int h) {
    TImage out;
    out.Width = w;
    out.Height = h;
    // Zero-filled, so parts of the rectangle outside the image stay black.
    out.Rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int sx = x + c, sy = y + r;
            if (sx < 0 || sy < 0 || sx >= image.Width || sy >= image.Height) continue;
            std::memcpy(&out.Rgb[(static_cast<size_t>(r) * w + c) * 3],
                        &image.Rgb[(static_cast<size_t>(sy) * image.Width + sx) * 3], 3);
        }
    return out;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& folder) {
    return MatchesGolden(ScreenImage(), name, folder);
}

::testing::AssertionResult MatchesGolden(const TImage& actual, const std::string& name, const std::string& folder) {
    const std::string fixture = std::string(TARNEL_SOURCE_DIR) + "/tests/fixtures/" + folder + "/" + name + ".png";
    // Update mode overwrites any existing fixture and always succeeds.
    if (UpdateRequested()) {
        std::filesystem::create_directories(std::filesystem::path(fixture).parent_path());
        if (!WriteRgbPng(fixture, actual)) return ::testing::AssertionFailure() << "cannot write " << fixture;
        return ::testing::AssertionSuccess();
    }
    TImage expected;
    if (!ReadRgbPng(fixture, expected))
        return ::testing::AssertionFailure() << "no fixture " << fixture << " (run with --update-golden)";
    if (expected.Width == actual.Width && expected.Height == actual.Height && expected.Rgb == actual.Rgb)
        return ::testing::AssertionSuccess();
    // The path is relative, so the actual frame lands in the working directory of the test run.
    const std::string written = name + "-actual.png";
    WriteRgbPng(written, actual);
    size_t differing = 0;
    // When the sizes differ, only the bytes both images share are counted.
    for (size_t i = 0; i + 2 < std::min(expected.Rgb.size(), actual.Rgb.size()); i += 3)
        differing += std::memcmp(&expected.Rgb[i], &actual.Rgb[i], 3) != 0;
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ from " << fixture
                                         << "; the frame drawn is in " << written;
}

}  // namespace golden
