/*
 * Checks the ScreenTint message: a blue flag, an offset flag, and, only when the offset flag is
 * set, three 9-bit fields each carrying an offset plus 255, padded to a byte. Bytes writes a
 * message and returns its bytes. ReadBack loads bytes into a stream, seeks to its start and reads
 * a message. Each case is compared both as bytes and after the round trip.
 */
#include "protocol/screen_tint.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;

namespace {

std::vector<uint8_t> Bytes(const Server::ScreenTint& m) {
    TBitStream s;
    m.Write(s);
    return s.ReadAll();
}

Server::ScreenTint ReadBack(const std::vector<uint8_t>& bytes) {
    TBitStream in;
    // An empty vector skips WriteBytes; the stream is still rewound and read, which the empty-body
    // check relies on.
    if (!bytes.empty()) in.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    in.Seek(0);
    Server::ScreenTint m;
    m.Read(in);
    return m;
}

}  // namespace

// Message 121: blue flag 1 bit, offset flag 1 bit, then three 9-bit values each minus 255.
TEST(ScreenTintTest, FieldLayoutAndRoundTrip) {
    struct Case {
        bool Blue, Offset;
        int R, G, B;
        std::vector<uint8_t> Expected;  // the bits in write order, padded
    };
    // Builds the expected bytes apart from Write. Adding 255 maps -255 to 0 and 256 to 511, the
    // two ends of a 9-bit field.
    auto layout = [](bool blue, bool offset, int r, int g, int b) {
        TBitStream s;
        s.WriteBits(blue, 1);
        s.WriteBits(offset, 1);
        if (offset)
            for (int v : {r, g, b}) s.WriteBits(static_cast<uint32_t>(v + 255), 9);
        s.PadToByte();
        return s.ReadAll();
    };
    const Case cases[] = {
        {false, false, 0, 0, 0, layout(false, false, 0, 0, 0)},
        {true, false, 0, 0, 0, layout(true, false, 0, 0, 0)},
        {false, true, -255, -255, -255, layout(false, true, -255, -255, -255)},
        {false, true, 256, 256, 256, layout(false, true, 256, 256, 256)},
        {true, true, -40, 0, 90, layout(true, true, -40, 0, 90)},
    };
    for (const Case& c : cases) {
        Server::ScreenTint m;
        m.BlueTint = c.Blue;
        m.ColourOffset = c.Offset;
        m.RedOffset = static_cast<int16_t>(c.R);
        m.GreenOffset = static_cast<int16_t>(c.G);
        m.BlueOffset = static_cast<int16_t>(c.B);
        const auto bytes = Bytes(m);
        EXPECT_EQ(bytes, c.Expected);
        EXPECT_EQ(ReadBack(bytes), m);
    }
    // Two flag bits pad to one byte; with offsets, 2 + 27 = 29 bits pad to four bytes.
    EXPECT_EQ(Bytes(Server::ScreenTint{}).size(), 1u);
    EXPECT_EQ(Bytes(Server::ScreenTint{true, true, 1, 2, 3}).size(), 4u);  // 2 + 27 bits
}

TEST(ScreenTintTest, OffsetsWithoutTheFlagReadAsZeroAndAnEmptyBodyAsNoTint) {
    auto bits = [](std::initializer_list<std::pair<uint32_t, int>> fields) {
        TBitStream s;
        for (auto [value, width] : fields) s.WriteBits(value, width);
        s.PadToByte();
        return s.ReadAll();
    };
    // Offset bits after a clear flag belong to no field.
    EXPECT_EQ(ReadBack(bits({{1, 1}, {0, 1}, {511, 9}, {511, 9}})), (Server::ScreenTint{true, false, 0, 0, 0}));
    EXPECT_EQ(ReadBack({}), Server::ScreenTint{});
    // The ends of the 9-bit field: 0 - 255 and 511 - 255.
    const Server::ScreenTint ends = ReadBack(bits({{0, 1}, {1, 1}, {0, 9}, {511, 9}, {255, 9}}));
    EXPECT_EQ(ends.RedOffset, -255);
    // 511 - 255 gives 256, the largest offset the field carries.
    EXPECT_EQ(ends.GreenOffset, 256);
    EXPECT_EQ(ends.BlueOffset, 0);
}
