// Interface pictures that the toolkit composes, repeats or writes on: the multiple input box's
// piece, the edit slots under white text and the repeatable border pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "gfxgen_support.h"

namespace {

struct Rgb {
    int R, G, B;
};

class Gfx2 {
public:
    Gfx2() {
        std::ifstream in(std::string(TARNEL_GAME_DIR) + "/gfx2.dat", std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto read = ReadResourceFile(bytes);
        if (read)
            for (ReadPicture& p : *read) Pictures.emplace(std::pair<int, int>{p.Group, p.Index}, std::move(p));
    }
    const ReadPicture& At(int group, int index) const {
        static const ReadPicture none;
        auto it = Pictures.find({group, index});
        return it == Pictures.end() ? none : it->second;
    }

private:
    std::map<std::pair<int, int>, ReadPicture> Pictures;
};

const Gfx2& Folder() {
    static const Gfx2 folder;
    return folder;
}

Rgb Pixel(const ReadPicture& p, int x, int y) {
    const size_t at = (static_cast<size_t>(p.Height - 1 - y) * p.Width + x) * 3;
    return {p.Pixels[at + 2], p.Pixels[at + 1], p.Pixels[at]};
}

int Brightest(Rgb c) { return std::max({c.R, c.G, c.B}); }

/// A box of n rows composed as the client does: the top of the piece and, below five rows, one
/// of its bottom parts; above five rows the right edge comes from the scroll bar room.
std::vector<std::vector<Rgb>> MultipleInputBox(const ReadPicture& piece, int n) {
    const int height = n < 5 ? 125 + 23 * n : 240, top = 65 + 23 * n;
    std::vector<std::vector<Rgb>> box(height, std::vector<Rgb>(330));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 330; ++x) {
            int sx = x, sy = y;
            if (n < 5 && y >= top) sy = 60 * n + 120 + (y - top);
            if (n > 5 && x >= 275) sx = 330 + (x - 275);
            box[y][x] = Pixel(piece, sx, sy);
        }
    return box;
}

}  // namespace

TEST(GfxgenInterface, MultipleInputBoxIsOneWindowForEveryRowCount) {
    const ReadPicture& piece = Folder().At(2, 58);
    ASSERT_EQ(piece.Width, 385);
    ASSERT_EQ(piece.Height, 420);
    ASSERT_FALSE(piece.Pixels.empty());
    for (int n = 2; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const auto box = MultipleInputBox(piece, n);
        const int h = static_cast<int>(box.size());
        // The frame's bronze runs only round the edge: inside it (left of the scroll bar room)
        // the wood is darker than any bronze, so no stray border crosses the rows.
        for (int y = 10; y < h - 10; ++y)
            for (int x = 10; x < 275; ++x) ASSERT_LT(Brightest(box[y][x]), 85) << x << "," << y;
        // The frame's own edges are there at the top and the bottom.
        EXPECT_GT(Brightest(box[2][165]), 85);
        EXPECT_GT(Brightest(box[h - 3][165]), 85);
    }
    // The scroll bar of a long box (at +284, +69; 16 wide, arrows down to +178) sits in the groove.
    const auto box = MultipleInputBox(piece, 7);
    for (int y = 69; y <= 178; ++y)
        for (int x = 284; x < 300; ++x) ASSERT_LT(Brightest(box[y][x]), 40) << x << "," << y;
}

TEST(GfxgenInterface, EditSlotsUnderWhiteTextAreDark) {
    struct Slot {
        int Group, Index, X, Y, W, H;
    };
    // The input box's edit and the drop window's amount edit (the frame sits at x 38 of (2, 28)).
    // The multiple input box's first and fifth rows (+122, +69 + 23 i, 150 x 20).
    const Slot slots[] = {{2, 55, 41, 73, 180, 20},
                          {2, 28, 38 + 154, 94, 70, 20},
                          {2, 58, 122, 69, 150, 20},
                          {2, 58, 122, 69 + 23 * 4, 150, 20}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.Index);
        const ReadPicture& p = Folder().At(s.Group, s.Index);
        ASSERT_FALSE(p.Pixels.empty());
        for (int y = s.Y + 2; y < s.Y + s.H - 2; ++y)
            for (int x = s.X + 2; x < s.X + s.W - 2; ++x) ASSERT_LT(Brightest(Pixel(p, x, y)), 60) << x << "," << y;
    }
}

TEST(GfxgenInterface, BorderPiecesJoinWithoutSeams) {
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.R - b.R) < 48 && std::abs(a.G - b.G) < 48 && std::abs(a.B - b.B) < 48;
    };
    const ReadPicture& middle = Folder().At(2, 77);
    const ReadPicture& side = Folder().At(2, 78);
    ASSERT_FALSE(middle.Pixels.empty());
    ASSERT_FALSE(side.Pixels.empty());
    // A straight piece's ends look like its middle (an end closed by a dark line would show a
    // seam every time the piece repeats), so it continues into copies of itself and of the others.
    const int mid = middle.Width / 2;
    for (int y = 0; y < middle.Height; ++y)
        for (int x : {0, middle.Width - 1})
            EXPECT_TRUE(near(Pixel(middle, x, y), Pixel(middle, mid, y))) << x << "," << y;
    for (int index : {78, 79, 80}) {
        const ReadPicture& p = Folder().At(2, index);
        ASSERT_FALSE(p.Pixels.empty());
        for (int x = 0; x < 4; ++x)
            for (int y : {0, p.Height - 1})
                EXPECT_TRUE(near(Pixel(p, x, y), Pixel(side, x, side.Height / 2))) << index << ": " << x << "," << y;
    }
    // The corners' open ends continue the middle piece (the bottom edge uses its top four rows).
    struct Corner {
        int Index;
        bool OpenRight;
    };
    for (Corner c : {Corner{74, true}, Corner{73, false}, Corner{75, true}, Corner{76, false}}) {
        const ReadPicture& p = Folder().At(2, c.Index);
        ASSERT_FALSE(p.Pixels.empty());
        const int x = c.OpenRight ? p.Width - 1 : 0;
        for (int y = 0; y < p.Height; ++y)
            EXPECT_TRUE(near(Pixel(p, x, y), Pixel(middle, mid, y))) << c.Index << " row " << y;
    }
}
