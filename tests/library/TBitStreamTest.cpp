/*
 * Tests TBitStream's bit order, padding, reads past the end, positions and sizes, value encodings,
 * line reading, buffering, byte-level operations and files. Bits are written least significant
 * first, and a field wider than 24 bits goes out as its high part followed by its low 24 bits.
 * RefBits rebuilds that order on its own, so whole byte images can be compared. PadToByte fills
 * with one bits, and reads past the data return zeros while ReadPastEnd reports it.
 */
#include "library/TBitStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(TBitStream& s) { return s.ReadAll(); }

// A plain bit vector with the stream's bit order, written independently of TBitStream.
struct RefBits {
    std::vector<bool> bits;
    // Splits the value as the stream does: for n=25 and 0x1ABCDEF, bit 24 (value 1) goes first,
    // then the low 24 bits.
    void Put(uint32_t v, int n) {
        if (n > 24) {
            Put(v >> 24, n - 24);
            Put(v & 0xFFFFFF, 24);
            return;
        }
        for (int i = 0; i < n; ++i) bits.push_back((v >> i) & 1);
    }
    std::vector<uint8_t> Packed() const {
        // Bit i lands in byte i/8 at position i%8, so the first bit written is a byte's lowest.
        std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i]) out[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        return out;
    }
};

std::string TempPath(const char* stem) {
    auto dir = std::filesystem::temp_directory_path();
    // The process id in the name keeps parallel runs of the test binary off each other's file.
    return (dir / (std::string(stem) + "-" + std::to_string(::getpid()))).string();
}

}  // namespace

TEST(TBitStream, PaddedBytes) {
    struct Case {
        int width;
        uint32_t value;
        std::vector<uint8_t> expected;
    };
    // width  value        expected bytes after PadToByte
    const Case kCases[] = {
        {1, 1, {0xFF}},
        {3, 5, {0xFD}},
        {32, 0x11223344, {0x11, 0x44, 0x33, 0x22}},
        {25, 0x1ABCDEF, {0xDF, 0x9B, 0x57, 0xFF}},  // bit 24 first, then the low 24 bits
        {0, 123, {}},
    };
    // For width 3, value 5 gives bits 1,0,1 and then five padding ones, 0b11111101 = 0xFD, and
    // PadToByte reports 5 added bits; width 0 writes and pads nothing.
    for (const auto& c : kCases) {
        TBitStream s;
        s.WriteBits(c.value, c.width);
        int pad = s.PadToByte();
        EXPECT_EQ(pad, (8 - c.width % 8) % 8) << c.width;
        EXPECT_EQ(Bytes(s), c.expected) << "width " << c.width;
    }
}

TEST(TBitStream, BitOrderMatchesReferenceAtEveryOffsetAndWidth) {
    std::mt19937 rng(7);
    for (int offset = 0; offset < 8; ++offset) {
        for (int width = 0; width <= 32; ++width) {
            TBitStream s;
            RefBits ref;
            // The lead field shifts the later fields off byte boundaries; at offset 0 the mask
            // leaves nothing.
            uint32_t lead = rng() & ((1u << offset) - 1);
            uint32_t v = rng();
            s.WriteBits(lead, offset);
            ref.Put(lead, offset);
            s.WriteBits(v, width);
            // Width 32 is kept whole because shifting 1u by 32 is undefined in C++.
            ref.Put(width == 32 ? v : v & ((1u << width) - 1), width);
            s.WriteBits(0x15, 5);
            ref.Put(0x15, 5);
            s.PadToByte();
            while (ref.bits.size() % 8) ref.bits.push_back(true);
            ASSERT_EQ(Bytes(s), ref.Packed()) << "offset " << offset << " width " << width;

            s.Seek(0);
            EXPECT_EQ(s.ReadBits(offset), lead);
            uint32_t expect = width == 32 ? v : v & ((1u << width) - 1);
            EXPECT_EQ(s.ReadBits(width), expect) << "offset " << offset << " width " << width;
            EXPECT_EQ(s.ReadBits(5), 0x15u);
        }
    }
}

TEST(TBitStream, ReadingPastTheEndGivesZeros) {
    TBitStream s;
    s.WriteBits(0x5, 3);
    s.PadToByte();  // 0xFD
    s.Seek(0);
    // 0xFD read low nibble first gives 0xD, then 0xF.
    EXPECT_EQ(s.ReadBits(4), 0xDu);
    EXPECT_EQ(s.ReadBits(4), 0xFu);
    EXPECT_FALSE(s.ReadPastEnd()) << "the last bit of the data is not past it";
    s.Seek(0);
    EXPECT_EQ(s.ReadBits(4), 0xDu);
    EXPECT_EQ(s.ReadBits(8), 0xFu);  // four real bits, four missing
    EXPECT_TRUE(s.ReadPastEnd());
    // Once past the end, every further read yields zeros.
    EXPECT_EQ(s.ReadBits(32), 0u);
    EXPECT_EQ(s.AlignRead(), 0);
    EXPECT_EQ(s.ReadBits(0), 0u);
    s.Seek(0);
    EXPECT_FALSE(s.ReadPastEnd()) << "a seek starts a new read";
}

TEST(TBitStream, PositionAndSizeCountWholeBytes) {
    TBitStream s;
    s.WriteBits(0x7F, 7);
    // Size counts only completed bytes: 7 bits give 0 and 9 bits give 1.
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetPosition(), 0);
    s.WriteBits(1, 2);
    EXPECT_EQ(s.GetSize(), 1);
    // Seek drops the bit not yet completed into a byte.
    s.Seek(1);
    s.PadToByte();
    EXPECT_EQ(s.GetSize(), 1);
    // The first byte is the seven ones plus the low bit of 1, i.e. 0xFF; the ninth bit was dropped
    // and the seek left nothing to pad.
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xFF}));
}

TEST(TBitStream, SeekAfterThreeBitsLosesThem) {
    TBitStream s;
    s.WriteBits(0xAB, 8);
    s.WriteBits(7, 3);
    s.Seek(1);
    EXPECT_EQ(s.GetSize(), 1);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xAB}));
}

TEST(TBitStream, ValueFormsRoundTrip) {
    TBitStream s;
    s.WriteBool(true);
    s.WriteS8(-1);
    s.WriteS8(-128);
    s.WriteS8(127);
    s.WriteS32(-2000000000);
    s.WriteS32(123456789);
    s.Write24LE(0xABCDEF);
    s.WriteU16(0xBEEF);
    s.WriteText("Hello", 6);
    s.WriteLine("line one");
    s.PadToByte();

    s.Seek(0);
    EXPECT_TRUE(s.ReadBool());
    EXPECT_EQ(s.ReadS8(), -1);
    EXPECT_EQ(s.ReadS8(), -128);
    EXPECT_EQ(s.ReadS8(), 127);
    EXPECT_EQ(s.ReadS32(), -2000000000);
    EXPECT_EQ(s.ReadS32(), 123456789);
    EXPECT_EQ(s.Read24LE(), 0xABCDEFu);
    EXPECT_EQ(s.ReadU16(), 0xBEEF);
    EXPECT_EQ(s.ReadText(6), "Hello");
    // WriteLine ends the text with 13 and 10, which ReadFixedText(8) leaves to be read as bytes.
    EXPECT_EQ(s.ReadFixedText(8), "line one");
    EXPECT_EQ(s.ReadBits(8), 13u);
    EXPECT_EQ(s.ReadBits(8), 10u);
}

TEST(TBitStream, SignedEightBitLayout) {
    // value  sign  seven bits
    const struct {
        int8_t value;
        uint32_t sign, bits;
    } kCases[] = {{-1, 1, 0}, {-128, 1, 127}, {0, 0, 0}, {5, 0, 5}};
    // Negatives store sign 1 and then -v-1 in seven bits, so -1 gives 0 and -128 gives 127;
    // non-negatives store sign 0 and the value.
    for (const auto& c : kCases) {
        TBitStream s;
        s.WriteS8(c.value);
        s.Seek(0);
        EXPECT_EQ(s.ReadBits(1), c.sign);
        EXPECT_EQ(s.ReadBits(7), c.bits);
    }
}

TEST(TBitStream, EscalatingInteger) {
    struct Case {
        uint32_t value;
        std::vector<std::pair<uint32_t, int>> fields;  // what goes on the wire
        uint32_t readBack;
    };
    // Values below 255 fit the 8-bit field. A 255 there escapes to a 16-bit field holding
    // value-255, so big = 255+65534 is the largest value that reads back, since an all-ones 16-bit
    // field reads as 0.
    const uint32_t big = 255 + 65534;
    const Case kCases[] = {
        {254, {{254, 8}}, 254},
        {255, {{255, 8}, {0, 16}}, 255},
        {big, {{255, 8}, {65534, 16}}, big},
        {big + 1, {{255, 8}, {65535, 16}}, 0},
        {big + 1000, {{255, 8}, {65535, 16}}, 0},
    };
    for (const auto& c : kCases) {
        TBitStream s;
        s.WriteEscalating(c.value, 8, 16);
        TBitStream expected;
        int bits = 0;
        for (auto [v, w] : c.fields) expected.WriteBits(v, w), bits += w;
        s.PadToByte();
        expected.PadToByte();
        EXPECT_EQ(Bytes(s), Bytes(expected)) << c.value;
        s.Seek(0);
        EXPECT_EQ(s.ReadEscalating(8, 16), c.readBack) << c.value;
    }
    // Three widths, the widest past 24 bits.
    for (uint32_t v : {0u, 62u, 63u, 1085u, 1086u, 2000000000u}) {
        // With widths 6, 10 and 31: 62 fits 6 bits, 63 escapes with 0 in 10 bits, and 1086 =
        // 63+1023 escapes twice to the 31-bit field.
        TBitStream s;
        s.WriteEscalating(v, 6, 10, 31);
        s.PadToByte();
        s.Seek(0);
        EXPECT_EQ(s.ReadEscalating(6, 10, 31), v);
    }
}

TEST(TBitStream, ReadLine) {
    TBitStream s;
    s.WriteRawText("first");
    s.WriteBits(13, 8);
    s.WriteBits(10, 8);
    s.WriteRawText(std::string("se\0cond", 7));
    s.WriteBits(10, 8);  // a lone line feed also ends a line
    s.WriteRawText(std::string(3000, 'x'));
    s.WriteBits(13, 8);
    s.WriteBits(10, 8);
    s.WriteRawText("last, no newline");
    s.Seek(0);
    EXPECT_EQ(s.ReadLine(), "first");
    // The NUL byte inside the second line is dropped, and a lone line feed ends the line.
    EXPECT_EQ(s.ReadLine(), "second");
    // An overlong line is cut to kMaxLineLength, and the rest of it up to its line end is skipped.
    EXPECT_EQ(s.ReadLine(), std::string(TBitStream::kMaxLineLength, 'x'));
    EXPECT_EQ(s.ReadLine(), "last, no newline");
    EXPECT_EQ(s.ReadLine(), "");
}

TEST(TBitStream, BuffersSmallerThanTheDataChangeNothing) {
    TBitStream small(0, 3, 2);
    TBitStream large;
    std::mt19937 rng(3);
    for (int i = 0; i < 500; ++i) {
        // rng() % 33 picks widths from 0 to 32, which covers the split above 24 bits.
        int w = static_cast<int>(rng() % 33);
        uint32_t v = rng();
        small.WriteBits(v, w);
        large.WriteBits(v, w);
    }
    small.PadToByte();
    large.PadToByte();
    // Whatever the small stream's constructor arguments set, the same writes must give the same
    // bytes.
    EXPECT_EQ(Bytes(small), Bytes(large));
}

TEST(TBitStream, InterleavedReadAndWriteKeepTheLogicalPosition) {
    TBitStream s;
    for (int i = 0; i < 10; ++i) s.WriteBits(static_cast<uint32_t>(i), 8);
    s.Seek(2);
    EXPECT_EQ(s.ReadBits(8), 2u);  // fetches ahead
    EXPECT_EQ(s.GetPosition(), 3);
    s.WriteBits(0xEE, 8);  // overwrites byte 3, not the end of the read-ahead
    EXPECT_EQ(s.GetPosition(), 4);
    EXPECT_EQ(s.ReadBits(8), 4u);
    // Only byte 3 changed; the bytes fetched ahead by the read are untouched.
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0, 1, 2, 0xEE, 4, 5, 6, 7, 8, 9}));
}

TEST(TBitStream, SetSizeWriteBytesReadBytes) {
    TBitStream s(5, 0, 0);
    EXPECT_EQ(s.GetSize(), 5);
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>(5, 0));
    s.Seek(1);
    const uint8_t raw[] = {9, 8, 7};
    EXPECT_EQ(s.WriteBytes(raw, 3), 3);
    EXPECT_EQ(s.GetPosition(), 4);
    s.SetSize(3);
    // SetSize(3) drops bytes 3 and 4 and moves the position back to 0.
    EXPECT_EQ(s.GetPosition(), 0);
    uint8_t back[8] = {};
    // Only three bytes remain, so the count is 3 and back holds 0, 9, 8.
    EXPECT_EQ(s.ReadBytes(back, 8), 3);
    EXPECT_EQ(back[1], 9);
    EXPECT_EQ(back[2], 8);
}

TEST(TBitStream, CopyFrom) {
    TBitStream a;
    a.WriteRawText("abcdef");
    TBitStream b;
    b.WriteRawText("xy");
    // A count of 0 copies all of a from its start, though a's position is at its end, and appends
    // it after "xy".
    b.CopyFrom(a, 0);
    EXPECT_EQ(b.GetPosition(), 8);  // at the end after the copy
    std::vector<uint8_t> all = b.ReadAll();
    EXPECT_EQ(std::string(all.begin(), all.end()), "xyabcdef");

    a.Seek(2);
    TBitStream c;
    // A nonzero count copies that many bytes from a's current position, so from byte 2 it copies
    // "cde".
    c.CopyFrom(a, 3);
    all = c.ReadAll();
    EXPECT_EQ(std::string(all.begin(), all.end()), "cde");
}

TEST(TBitStream, FilesBackedAndLoaded) {
    const std::string path = TempPath("tarnel-bits");
    const std::string copy = path + ".copy";
    std::remove(path.c_str());
    {
        TBitStream f(path, kOpenFileBacked | kOpenWritable | kOpenReadWrite);
        ASSERT_TRUE(f.IsFileBacked());
        EXPECT_EQ(f.FileName(), path);
        f.WriteLine("hello");
        f.WriteBits(0x3, 2);
        f.PadToByte();
    }  // destruction writes the pending bytes
    {
        TBitStream m(path, 0);  // memory stream loaded from the file
        EXPECT_FALSE(m.IsFileBacked());
        // The file holds 5 text bytes, then 13 and 10, then the two set bits padded with ones to
        // 0xFF: 8 bytes.
        EXPECT_EQ(m.GetSize(), 8);
        EXPECT_EQ(m.ReadLine(), "hello");
        EXPECT_EQ(m.ReadBits(8), 0xFFu);
        m.SaveToFile(copy);
    }
    {
        TBitStream f(copy, kOpenFileBacked);  // read-only
        EXPECT_EQ(f.ReadLine(), "hello");
        f.LoadFromFile(path, 0);
        EXPECT_FALSE(f.IsFileBacked());
        EXPECT_EQ(f.ReadLine(), "hello");
    }
    // Exclusive read/write denies a second writer.
    {
        TBitStream first(path, kOpenExclusiveRW);
        ASSERT_TRUE(first.IsFileBacked());
        TBitStream second(path, kOpenExclusiveRW);
        // The second exclusive open fails and falls back to an empty memory stream with no file
        // name.
        EXPECT_FALSE(second.IsFileBacked());
        EXPECT_EQ(second.FileName(), "");
        EXPECT_EQ(second.GetSize(), 0);
    }
    // A file that must not be created and does not exist: an empty memory stream.
    {
        TBitStream none(path + ".missing", kOpenFileBacked | kOpenNoCreate);
        EXPECT_FALSE(none.IsFileBacked());
        EXPECT_FALSE(std::filesystem::exists(path + ".missing"));
    }
    TBitStream m;
    EXPECT_THROW(m.LoadFromFile(path + ".missing", 0), TFileError);
    std::remove(path.c_str());
    std::remove(copy.c_str());
}

TEST(TBitStream, TextLengthBeyondTheDataStopsAtTheEnd) {
    struct Case {
        int Offset;  // bits written before the 32-bit length field; "ab" follows it
        uint32_t Length;
        std::string Expected;
        bool PastEnd;
    };
    const Case cases[] = {
        {0, 0xFFFFFFFFu, "ab", true},
        {3, 0xFFFFFFFFu, "ab\x1F", true},  // the last character holds the five padding bits
        {0, 5, "ab", true},
        {0, 2, "ab", false},
        {0, 1, "a", false},
    };
    // ReadText(32) reads a 32-bit length and then up to that many characters, stopping at the end
    // of the data. With offset 3, the five padding ones plus three missing zero bits form a last
    // character 0x1F. ReadPastEnd is set whenever the length asks for more than is there.
    for (const Case& c : cases) {
        TBitStream s;
        s.WriteBits(0, c.Offset);
        s.WriteBits(c.Length, 32);
        s.WriteRawText("ab");
        s.PadToByte();
        s.Seek(0);
        s.ReadBits(c.Offset);
        EXPECT_EQ(s.ReadText(32), c.Expected) << c.Offset << " " << c.Length;
        EXPECT_EQ(s.ReadPastEnd(), c.PastEnd) << c.Offset << " " << c.Length;
    }
}
