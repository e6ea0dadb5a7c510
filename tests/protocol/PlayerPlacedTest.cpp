#include "protocol/map_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

using namespace Protocol;

// Message 30: map 10 bits, x 10, y 10, direction - 1 in 2 bits, padded to a byte.
TEST(PlayerPlacedTest, FieldLayoutAndRoundTrip) {
    Server::PlayerPlaced m;
    m.MapNumber = 1023;
    m.X = 5;
    m.Y = 1023;
    m.Direction = 4;
    TBitStream s;
    m.Write(s);
    TBitStream expected;
    expected.WriteBits(1023, 10);
    expected.WriteBits(5, 10);
    expected.WriteBits(1023, 10);
    expected.WriteBits(3, 2);
    expected.PadToByte();
    std::vector<uint8_t> bytes = s.ReadAll();
    EXPECT_EQ(bytes, expected.ReadAll());
    EXPECT_EQ(bytes.size(), 4u);

    // Every cut body is refused: zeros past the end would place the player on map 0 at 0, 0.
    ProtocolTest::ExpectRoundTrip(m);
}
