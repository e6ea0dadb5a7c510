// The contact sheet of composed player characters (figures.png): several looks, each in every
// facing direction and the frame kinds a character shows, stacked from the generated pictures by
// the game's layering rules. Shown at twice the size, on a ground colour.

#include <filesystem>
#include <map>
#include <memory>

#include "Compose.h"
#include "Generator.h"
#include "Png.h"

namespace gfxgen {

namespace {

Image Enlarged(const Image& img, int scale) {
    Image big(img.Width * scale, img.Height * scale, 0, img.Key);
    for (int y = 0; y < big.Height; ++y)
        for (int x = 0; x < big.Width; ++x) big.Pixels[static_cast<size_t>(y) * big.Width + x] = img.Get(x / scale, y / scale);
    return big;
}

}  // namespace

PictureLookup LookupIn(const ResourceWriter& writer) {
    auto byAddress = std::make_shared<std::map<std::pair<int, int>, const ResourceEntry*>>();
    for (const ResourceEntry& e : writer.Items()) byAddress->emplace(std::pair{int(e.Group), int(e.Index)}, &e);
    auto cache = std::make_shared<std::map<std::pair<int, int>, Image>>();
    return [byAddress, cache](int group, int index) -> const Image* {
        auto key = std::pair{group, index};
        if (auto c = cache->find(key); c != cache->end()) return &c->second;
        auto it = byAddress->find(key);
        if (it == byAddress->end()) return nullptr;
        return &cache->emplace(key, Decode(*it->second)).first->second;
    };
}

void WriteFigureSheet(const PictureSet& set, const std::string& dir) {
    PictureLookup pictures = LookupIn(set.Gfx);
    // gender skin hair colour/style, armour boots hat weapon shield, face
    const CharacterLook kLooks[] = {
        {0, 0, 0, 0, 255, 255, 255, 255, 255, -1}, {1, 1, 3, 1, 255, 255, 255, 255, 255, 0}, {0, 2, 1, 3, 4, 2, 2, 1, 2, -1},
        {1, 3, 2, 7, 92, 45, 255, 10, 255, 5},     {0, 4, 4, 6, 43, 31, 23, 57, 10, -1},     {1, 0, 7, 11, 105, 33, 48, 50, 18, -1},
        {0, 1, 5, 12, 83, 55, 52, 76, 255, -1},    {1, 2, 9, 19, 101, 44, 14, 255, 255, 8},  {0, 3, 6, 17, 75, 35, 43, 72, 22, -1},
        {1, 4, 8, 5, 33, 50, 9, 21, 255, -1},      {0, 5, 2, 9, 110, 6, 11, 53, 19, -1},     {1, 5, 1, 15, 61, 52, 46, 40, 11, -1},
    };
    const int kFrames[] = {0, 1, 2, 3, 4, 6, 7, 10, 8, 9};
    constexpr int kCellW = 40, kCellH = 84;
    int columns = 4 * static_cast<int>(std::size(kFrames));
    Image sheet(columns * kCellW, static_cast<int>(std::size(kLooks)) * kCellH, Rgb(92, 120, 74), kKeyMagenta);
    for (size_t r = 0; r < std::size(kLooks); ++r)
        for (int d = 1; d <= 4; ++d)
            for (size_t f = 0; f < std::size(kFrames); ++f) {
                int col = (d - 1) * static_cast<int>(std::size(kFrames)) + static_cast<int>(f);
                // The tile point sits so the body's bottom centre lands mid-cell, 8 rows up.
                ComposeCharacter(sheet, pictures, kLooks[r], kFrames[f], d, col * kCellW + kCellW / 2 - 32, static_cast<int>(r) * kCellH + kCellH - 8 - 21);
            }
    WritePng((std::filesystem::path(dir) / "figures.png").string(), Enlarged(sheet, 2));
    // A close-up: every look standing, mid-step and striking in the four directions.
    const int kCloseFrames[] = {0, 2, 7};
    Image close(4 * 3 * kCellW, static_cast<int>(std::size(kLooks)) * kCellH, Rgb(92, 120, 74), kKeyMagenta);
    for (size_t r = 0; r < std::size(kLooks); ++r)
        for (int d = 1; d <= 4; ++d)
            for (int f = 0; f < 3; ++f)
                ComposeCharacter(close, pictures, kLooks[r], kCloseFrames[f], d, ((d - 1) * 3 + f) * kCellW + kCellW / 2 - 32,
                                 static_cast<int>(r) * kCellH + kCellH - 8 - 21);
    WritePng((std::filesystem::path(dir) / "figures-close-1.png").string(), Enlarged(close.Crop(0, 0, close.Width, 6 * kCellH), 4));
    WritePng((std::filesystem::path(dir) / "figures-close-2.png").string(), Enlarged(close.Crop(0, 6 * kCellH, close.Width, close.Height - 6 * kCellH), 4));
}

}  // namespace gfxgen
