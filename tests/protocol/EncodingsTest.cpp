/*
 * Checks the field encodings: bit widths, names as 5-bit codes after a 4-bit length, two- or
 * three-letter tags, length-prefixed texts cut to what their length field can count, and
 * Huffman-coded text after a byte count. Most round trips write a marker field after the value and
 * read it back, proving the reader used exactly the bits that were written.
 */
#include "protocol/encodings.h"

#include "library/TBitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Protocol;

namespace {

// A stream holding the given (value, width) fields, padded, read from its start.
std::unique_ptr<TBitStream> Fields(const std::vector<std::pair<uint32_t, int>>& fields) {
    auto s = std::make_unique<TBitStream>();
    for (auto [value, width] : fields) s->WriteBits(value, width);
    s->PadToByte();
    // Rewound after padding, so reads begin at the first written bit.
    s->Seek(0);
    return s;
}

}  // namespace

TEST(Encodings, BitWidth) {
    // n     width
    const std::pair<uint32_t, int> kCases[] = {
        {0, 1},  {1, 1},   {2, 2},   {3, 2},   {4, 3},   {7, 3},    {8, 4},
        {25, 5}, {217, 8}, {218, 8}, {255, 8}, {256, 9}, {715, 10}, {0xFFFFFFFFu, 32},
    };
    // The width is the number of bits needed to hold n, with 0 still taking one bit.
    for (auto [n, width] : kCases) EXPECT_EQ(BitWidth(n), width) << n;
    // Each power of two 2^k needs k + 1 bits.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(BitWidth(1u << k), k + 1) << k;
}

TEST(Encodings, NameWritesFiveBitCodesAndReadsCapitalised) {
    TBitStream s;
    WriteName(s, "ab-c d");
    s.PadToByte();
    s.Seek(0);
    // The length 6 comes first, then codes traced from "ab-c d": letters count from 0 ('a' 0, 'b'
    // 1, 'c' 2, 'd' 3), hyphen is 27 and space 26.
    EXPECT_EQ(s.ReadBits(4), 6u);
    for (uint32_t code : {0u, 1u, 27u, 2u, 26u, 3u}) EXPECT_EQ(s.ReadBits(5), code);

    struct Case {
        std::string written;
        std::string read;
    };
    // written             read back
    const Case kCases[] = {
        {"ab-c d", "Ab-c d"},
        {"MARY-ANN", "Mary-ann"},
        {"Old Tom", "Old tom"},
        {"", ""},
        {"abcdefghijklmno", "Abcdefghijklmno"},  // 15 characters fit
    };
    for (const auto& c : kCases) {
        TBitStream t;
        WriteName(t, c.written);
        t.WriteBits(0x2A, 6);  // a following field must still line up
        t.PadToByte();
        t.Seek(0);
        // Reading lowers every letter and capitalises only the first.
        EXPECT_EQ(ReadName(t), c.read);
        EXPECT_EQ(t.ReadBits(6), 0x2Au) << c.written;
    }
}

TEST(Encodings, NameCodesWithoutACharacterAreSkipped) {
    // length 4: code 30, 'c', 31, 'd' -> the first letter read is the one capitalised
    auto s = Fields({{4, 4}, {30, 5}, {2, 5}, {31, 5}, {3, 5}, {7, 3}});
    // Codes 30 and 31 give no character but are still read, so "c" becomes the first letter and is
    // capitalised.
    EXPECT_EQ(ReadName(*s), "Cd");
    EXPECT_EQ(s->ReadBits(3), 7u);
}

TEST(Encodings, NameValidity) {
    EXPECT_TRUE(IsValidName("Mary-ann Lee"));
    EXPECT_TRUE(IsValidName("abcdefghijklmno"));
    EXPECT_FALSE(IsValidName("abcdefghijklmnop"));  // 16 characters cannot be counted in 4 bits
    EXPECT_FALSE(IsValidName("a_b"));
    EXPECT_FALSE(IsValidName("Zoe2"));
}

TEST(EncodingsDeathTest, InvalidNameOrTagIsAProgrammingError) {
    TBitStream s;
    // Writing an invalid name or tag aborts through an assertion instead of returning an error.
    EXPECT_DEATH(WriteName(s, "a_b"), "Assertion failed: false, file serverc, line 392");
    EXPECT_DEATH(WriteName(s, "abcdefghijklmnop"), "Assertion failed");
    EXPECT_DEATH(WriteTag(s, "A"), "Tag.Length\\(\\)==2 \\|\\| Tag.Length\\(\\)==3, file serverc, line 415");
    EXPECT_DEATH(WriteTag(s, "AbC"), "Tag\\[i\\]>='A' && Tag\\[i\\]<='Z', file serverc, line 419");
}

TEST(Encodings, TagLengthBitAndLetters) {
    struct Case {
        std::string tag;
        int bits;
    };
    // A tag is a 1-bit length flag plus 5 bits per letter: 1 + 2×5 = 11 for two letters, 1 + 3×5 =
    // 16 for three.
    for (const Case& c : {Case{"AB", 11}, Case{"XYZ", 16}}) {
        TBitStream s;
        WriteTag(s, c.tag);
        // Bits written so far are whole bytes plus the bits still pending.
        EXPECT_EQ(s.WriteBitCount() + 8 * s.GetSize(), c.bits) << c.tag;
        s.PadToByte();
        s.Seek(0);
        EXPECT_EQ(ReadTag(s), c.tag);
    }
    EXPECT_TRUE(IsValidTag("AB"));
    EXPECT_FALSE(IsValidTag("ABCD"));
    EXPECT_FALSE(IsValidTag("Ab"));
    // Letters beyond 'Z' are read as sent; the reader never fails.
    auto s = Fields({{0, 1}, {31, 5}, {0, 5}});
    // A 0 flag means two letters; code 31 reads as '`', 31 past 'A', and 0 as 'A'.
    EXPECT_EQ(ReadTag(*s), "`A");
}

TEST(Encodings, TextsAreCutToWhatTheirLengthCanCount) {
    struct Case {
        int lengthBits;
        size_t length;
        size_t expected;
    };
    // length bits  text length  read back
    const Case kCases[] = {
        {5, 0, 0}, {5, 31, 31}, {5, 40, 31}, {4, 15, 15}, {4, 16, 15}, {7, 127, 127}, {7, 300, 127},
    };
    // The longest text kept is 2^bits - 1: 31 for 5 bits, 15 for 4 and 127 for 7.
    for (const auto& c : kCases) {
        std::string text;
        for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        TBitStream s;
        WriteText(s, text, c.lengthBits);
        s.WriteBits(5, 3);
        s.PadToByte();
        s.Seek(0);
        EXPECT_EQ(ReadText(s, c.lengthBits), text.substr(0, c.expected));
        EXPECT_EQ(s.ReadBits(3), 5u) << c.lengthBits << " " << c.length;
    }
    TBitStream s;
    WriteText5(s, "Sir");
    s.PadToByte();
    s.Seek(0);
    // WriteText5 and ReadText5 use a 5-bit length, as the cases above do.
    EXPECT_EQ(ReadText5(s), "Sir");
}

TEST(Encodings, HuffText) {
    {
        TBitStream s;
        WriteHuffText(s, "");
        EXPECT_EQ(s.GetSize(), 1);
        s.Seek(0);
        // An empty text writes only its zero count byte.
        EXPECT_EQ(s.ReadBits(8), 0u);  // count 0 is eight zero bits
        s.Seek(0);
        EXPECT_EQ(ReadHuffText(s), "");
    }
    // The count is 8 bits, so 255 characters is the limit.
    std::string low;  // byte values 0..254, the longest text a count can hold
    for (int c = 0; c < 255; ++c) low += static_cast<char>(c);
    const std::string kTexts[] = {"Hello there, how are you?", low, "\xff\xfe\x80"};
    for (const auto& text : kTexts) {
        TBitStream s;
        WriteHuffText(s, text);
        s.WriteBits(3, 2);
        s.PadToByte();
        s.Seek(0);
        EXPECT_EQ(ReadHuffText(s), text);
        EXPECT_EQ(s.ReadBits(2), 3u);
        // After each call the stream holds no code tree.
        EXPECT_EQ(s.CodeTree, nullptr);  // the shared tree was only borrowed
    }
    TBitStream s;
    WriteHuffText(s, std::string(300, 'e'));
    s.PadToByte();
    s.Seek(0);
    // 300 characters are cut to 255, the most the count can hold.
    EXPECT_EQ(ReadHuffText(s), std::string(255, 'e'));
}
