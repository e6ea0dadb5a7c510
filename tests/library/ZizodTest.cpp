/*
 * Tests the ZIZOD coder in three ways. Round trips compress a fixed set of inputs under each
 * option set and check that they decompress unchanged. HandStream writes streams bit by bit (an
 * 80-bit header, a Huffman length tree, then blocks of literals and matches with growing offset
 * widths), which fixes the format independently of Compress. Malformed streams check each
 * ZizodError code and that failure leaves the output empty or unchanged. Cut streams must report
 * Truncated, and any bit-flipped stream that still decodes must yield exactly the total its header
 * states.
 */
#include "library/ZIZOD_compression.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "library/Huffman.h"
#include "library/TBitStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------------------------
// Round trips through the coder

Bytes Repeat(size_t n, uint8_t value) { return Bytes(n, value); }

Bytes Random(size_t n, uint32_t seed) {
    // The seeded generator makes "random" the same bytes on every run and close to incompressible.
    std::mt19937 rng(seed);
    Bytes out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// A map-like grid: 16-bit tile numbers, mostly a ground tile with patches, paths and scattered
// objects, the way a map's layers look after serialisation.
Bytes MapGrid(int width, int height, uint32_t seed) {
    // Three layers of width × height tiles, each tile written as two little-endian bytes, so 100 ×
    // 100 gives 60000 bytes. Layer 0 is ground 3 with 12/13 patches and a row of 40, layer 1 holds
    // rare objects 200–229, and layer 2 holds column marks of 1001.
    std::mt19937 rng(seed);
    Bytes out;
    for (int layer = 0; layer < 3; ++layer)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t tile = layer == 0 ? 3 : 0;
                if (layer == 0 && (x / 9 + y / 6) % 4 == 0) tile = 12 + (x + y) % 2;
                if (layer == 0 && y == height / 2) tile = 40;
                if (layer == 1 && rng() % 23 == 0) tile = 200 + rng() % 30;
                if (layer == 2 && x % 17 == 3 && y % 11 < 4) tile = 1001;
                out.push_back(static_cast<uint8_t>(tile));
                out.push_back(static_cast<uint8_t>(tile >> 8));
            }
    return out;
}

Bytes Text() {
    std::string s;
    for (int i = 0; i < 200; ++i)
        s += "The quick brown fox " + std::to_string(i * 37 % 101) + " jumps over the lazy dog. ";
    return Bytes(s.begin(), s.end());
}

// Period just under a power of two, and runs of every length around the doubling steps.
Bytes Runs() {
    Bytes out;
    // Run lengths are 1, 8, 15, … 295, each run made of copies of its own length. A 3000-byte
    // cycle of 0..254, period 255, follows.
    for (int n = 1; n < 300; n += 7) out.insert(out.end(), static_cast<size_t>(n), uint8_t(n));
    for (int i = 0; i < 3000; ++i) out.push_back(static_cast<uint8_t>(i % 255));
    return out;
}

struct Input {
    const char* Name;
    Bytes Data;
};

const std::vector<Input>& Inputs() {
    // The list is built once on first use. StreamsAppendAtThePosition and CutStreamsFail take
    // index 5, the map grid, so inserting entries ahead of it changes those tests.
    static const std::vector<Input> inputs = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"two bytes", {0, 0}},
        {"repetitive", Repeat(70000, 'a')},
        {"random", Random(20000, 1)},
        {"map grid", MapGrid(100, 100, 2)},
        {"text", Text()},
        {"runs", Runs()},
    };
    return inputs;
}

struct OptionCase {
    const char* Name;
    ZizodOptions Options;
};

// The defaults are 1 MiB blocks, offset widths capped at 32 and lazy matching on.
ZizodOptions Make(ZizodOptions::BlockMode mode, ZizodOptions::Wrap wrap, uint32_t blockSize = 1u << 20,
                  int maxWidth = 32, bool lazy = true) {
    ZizodOptions o;
    o.Mode = mode;
    o.Wrapping = wrap;
    o.BlockSize = blockSize;
    o.MaxOffsetWidth = maxWidth;
    o.Lazy = lazy;
    return o;
}

using Mode = ZizodOptions::BlockMode;
using Wrap = ZizodOptions::Wrap;

// Block size 1 and 1013 split the input into many uneven blocks, and 1 << 24 is the largest size
// accepted. Offset widths 1 and 9 cap how far back a match can reach.
const OptionCase kOptionCases[] = {
    {"defaults", {}},
    {"flags", Make(Mode::Flags, Wrap::Never)},
    {"symbols", Make(Mode::Symbols, Wrap::Never)},
    {"flags wrapped", Make(Mode::Flags, Wrap::Always)},
    {"symbols wrapped", Make(Mode::Symbols, Wrap::Always)},
    {"one byte blocks", Make(Mode::Auto, Wrap::Never, 1)},
    {"odd blocks", Make(Mode::Auto, Wrap::Auto, 1013)},
    {"largest blocks", Make(Mode::Auto, Wrap::Auto, 1u << 24)},
    {"offset width 1", Make(Mode::Auto, Wrap::Never, 4096, 1)},
    {"offset width 9", Make(Mode::Flags, Wrap::Never, 1u << 20, 9)},
    {"greedy", Make(Mode::Auto, Wrap::Auto, 1u << 20, 32, false)},
};

class ZizodRoundTrip : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ZizodRoundTrip, EveryInputComesBack) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.Name);
        Bytes packed = Compress(input.Data.data(), input.Data.size(), GetParam().Options);
        // Even the empty input produces bytes, because the header is always written.
        ASSERT_FALSE(packed.empty());
        Bytes out;
        ASSERT_EQ(Decompress(packed.data(), packed.size(), out), ZizodError::None);
        EXPECT_EQ(out, input.Data);
    }
}

// GoogleTest allows only letters, digits and underscores in test names, so every other character
// of a case name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Options, ZizodRoundTrip, ::testing::ValuesIn(kOptionCases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(Zizod, CompressesWhatRepeats) {
    for (const Input& input : Inputs()) {
        if (std::string(input.Name) == "map grid" || std::string(input.Name) == "repetitive") {
            Bytes packed = Compress(input.Data.data(), input.Data.size());
            // Both highly repetitive inputs must shrink better than 10:1.
            EXPECT_LT(packed.size() * 10, input.Data.size()) << input.Name;
        }
    }
}

TEST(Zizod, RefusesBadOptions) {
    Bytes data{1, 2, 3};
    TBitStream out;
    // Block size 0, block size 2^24 + 1 and offset width 0 are each refused, and nothing is
    // written to out.
    EXPECT_FALSE(Compress(data.data(), data.size(), out, Make(Mode::Auto, Wrap::Auto, 0)));
    EXPECT_FALSE(Compress(data.data(), data.size(), out, Make(Mode::Auto, Wrap::Auto, (1u << 24) + 1)));
    EXPECT_FALSE(Compress(data.data(), data.size(), out, Make(Mode::Auto, Wrap::Auto, 64, 0)));
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(Zizod, StreamsAppendAtThePosition) {
    const Bytes& data = Inputs()[5].Data;
    TBitStream in;
    in.WriteBytes(data.data(), static_cast<int64_t>(data.size()));
    TBitStream packed;
    ASSERT_TRUE(Compress(in, packed));

    TBitStream out;
    out.WriteBits(0x11, 8);
    // Decompress appends at the output stream's bit position. The 11 bits already written stay in
    // front of the data, with no realignment to a byte.
    out.WriteBits(0x5, 3);  // pending bits stay in front of the data
    ASSERT_EQ(Decompress(packed, out), ZizodError::None);
    out.PadToByte();
    out.Seek(0);
    EXPECT_EQ(out.ReadBits(8), 0x11u);
    EXPECT_EQ(out.ReadBits(3), 0x5u);
    for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(out.ReadBits(8), data[i]) << i;
}

// ---------------------------------------------------------------------------------------------
// Streams written by hand, bit by bit, to pin the format down independently of the coder

/// The 80-bit header: signature, total length, block size, largest offset width, wrapped flag.
void WriteHeader(TBitStream& s, uint32_t total, uint32_t blockSize, int maxWidth, bool wrapped) {
    // The layout is: signature 'K' 'C', 32-bit total, block size minus one in 24 bits (so 1 to
    // 2^24), largest offset width minus one in 7 bits, and one wrapped flag. That adds up to 8 + 8
    // + 32 + 24 + 7 + 1 = 80 bits.
    s.WriteBits('K', 8);
    s.WriteBits('C', 8);
    s.WriteBits(total, 32);
    s.WriteBits(blockSize - 1, 24);
    s.WriteBits(static_cast<uint32_t>(maxWidth - 1), 7);
    s.WriteBits(wrapped ? 1 : 0, 1);
}

// Builds a stream by hand. The constructor writes the header and the length tree, then installs
// the tree as the stream's CodeTree so WriteSymbol codes with it. Block writes a 2-bit mode. In
// mode 1 each token starts with a flag bit, 0 for a literal and 1 for a match. Any other mode
// codes literals as length symbol 258.
class HandStream {
public:
    /// A length tree over the given symbols (equal weights unless given).
    HandStream(uint32_t total, uint32_t blockSize, int maxWidth, std::vector<HTree_Data> symbols)
        : Tree(BuildTree(symbols)) {
        WriteHeader(S, total, blockSize, maxWidth, false);
        WriteTree(S, *Tree);
        // WriteSymbol in Literal and Match depends on this tree being installed.
        S.CodeTree = Tree.get();
    }
    HandStream& Block(uint32_t mode) {
        S.WriteBits(mode, 2);
        Mode = mode;
        return *this;
    }
    HandStream& Literal(uint8_t b) {
        if (Mode == 1)
            S.WriteBits(0, 1);
        else
            WriteSymbol(S, 258);
        S.WriteBits(b, 8);
        return *this;
    }
    /// A match by symbol, extra field and offset, each with the width the format gives it.
    HandStream& Match(uint32_t symbol, uint32_t extra, int extraBits, uint32_t offset, int width) {
        if (Mode == 1) S.WriteBits(1, 1);
        WriteSymbol(S, symbol);
        // The caller supplies the extra field and offset widths, which tracks the width rule the
        // decoder expects.
        S.WriteBits(extra, extraBits);
        S.WriteBits(offset, width);
        return *this;
    }
    HandStream& Raw(uint32_t value, int bits) {
        S.WriteBits(value, bits);
        return *this;
    }
    Bytes Done() {
        // The final byte is padded so ReadAll returns whole bytes.
        S.PadToByte();
        return S.ReadAll();
    }

private:
    std::unique_ptr<Huffman_Tree> Tree;
    TBitStream S;
    uint32_t Mode = 1;
};

std::vector<HTree_Data> Symbols(std::initializer_list<uint32_t> list) {
    std::vector<HTree_Data> out;
    // Every symbol gets weight 1.
    for (uint32_t s : list) out.push_back({s, 1});
    return out;
}

// Checks the error code and returns whatever output the decoder left.
Bytes Decode(const Bytes& packed, ZizodError expected = ZizodError::None) {
    Bytes out;
    EXPECT_EQ(Decompress(packed.data(), packed.size(), out), expected);
    return out;
}

TEST(ZizodFormat, OffsetWidthGrowsAfterEachToken) {
    // After "abc" the output passed 2, so offsets take 2 bits; after 6 bytes, 3 bits.
    Bytes packed = HandStream(12, 100, 32, Symbols({2, 5, 258}))
                       .Block(3)
                       .Literal('a')
                       .Literal('b')
                       .Literal('c')
                       .Match(2, 0, 0, 2, 2)  // "abc" from 3 back
                       .Match(5, 0, 0, 5, 3)  // "abcabc" from 6 back
                       .Done();
    Bytes expected{'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'};
    EXPECT_EQ(Decode(packed), expected);
}

TEST(ZizodFormat, LargestOffsetWidthOneKeepsOneBit) {
    Bytes packed = HandStream(10, 100, 1, Symbols({0, 1}))
                       .Block(1)
                       .Literal('x')
                       .Literal('y')
                       .Match(1, 0, 0, 1, 1)
                       .Match(1, 0, 0, 1, 1)
                       .Match(1, 0, 0, 1, 1)
                       .Match(0, 0, 0, 0, 1)
                       .Match(0, 0, 0, 1, 1)
                       .Done();
    // Widths stay at 1 bit however far the output grows. The last match, length 1 with offset 1,
    // copies from 2 back, at position 7, giving the second 'y' of the tail.
    Bytes expected{'x', 'y', 'x', 'y', 'x', 'y', 'x', 'y', 'y', 'y'};
    EXPECT_EQ(Decode(packed), expected);
}

TEST(ZizodFormat, LongLengths) {
    // 256 literals, then a match of 256 (symbol 255) and one of 257 (symbol 256, field 1).
    // Widths: after 256 bytes w = 8 (t = 256), the next token makes it 9, then 10.
    HandStream h(256 + 256 + 257, 1u << 16, 32, Symbols({255, 256, 258}));
    h.Block(3);
    Bytes expected;
    for (int i = 0; i < 256; ++i) {
        h.Literal(static_cast<uint8_t>(i));
        expected.push_back(static_cast<uint8_t>(i));
    }
    h.Match(255, 0, 0, 255, 8);
    expected.insert(expected.end(), expected.begin(), expected.begin() + 256);
    // Offset 511 reaches 512 bytes back from position 512, the very start.
    h.Match(256, 1, 16, 511, 9);
    expected.insert(expected.end(), expected.begin(), expected.begin() + 257);
    EXPECT_EQ(Decode(h.Done()), expected);
}

TEST(ZizodFormat, BlocksEachHaveTheirMode) {
    // Five bytes in blocks of two: the last block holds the remainder; matches reach back into
    // earlier blocks.
    Bytes packed = HandStream(5, 2, 32, Symbols({0, 1, 258}))
                       .Block(1)
                       .Literal('p')
                       .Literal('q')
                       .Block(3)
                       .Match(1, 0, 0, 1, 1)  // still 1 bit: 2 is not past 2
                       .Block(1)
                       .Match(0, 0, 0, 2, 2)
                       .Done();
    // Block size 2 over a total of 5 gives blocks of 2, 2 and 1. The final match copies 1 byte
    // from 3 back (offset 2), which is the 'q' at index 1.
    EXPECT_EQ(Decode(packed), (Bytes{'p', 'q', 'p', 'q', 'q'}));
}

TEST(ZizodFormat, WrappedStream) {
    Bytes inner =
        HandStream(3, 10, 32, Symbols({0, 258})).Block(1).Literal('z').Match(0, 0, 0, 0, 1).Match(0, 0, 0, 0, 1).Done();
    // Strip the header (80 bits) to get the wrapped part; rebuild with the flag set.
    Bytes body(inner.begin() + 10, inner.end());
    TBitStream s;
    WriteHeader(s, 3, 10, 32, true);
    // The wrapped part is a 32-bit byte count, a byte-level tree built from the body's own byte
    // counts, then each body byte coded as a symbol.
    s.WriteBits(static_cast<uint32_t>(body.size()), 32);
    std::vector<uint32_t> counts(256, 0);
    for (uint8_t b : body) ++counts[b];
    auto tree = BuildTree(counts);
    WriteTree(s, *tree);
    s.CodeTree = tree.get();
    for (uint8_t b : body) WriteSymbol(s, b);
    s.PadToByte();
    EXPECT_EQ(Decode(s.ReadAll()), (Bytes{'z', 'z', 'z'}));
}

// ---------------------------------------------------------------------------------------------
// Malformed data

struct Corruption {
    const char* Name;
    std::function<Bytes()> Make;
    ZizodError Expected;
};

const std::vector<Corruption>& Corruptions() {
    static const std::vector<Corruption> cases = {
        {"offset before the start",
         [] {
             // After one byte, offset 1 reaches 2 back, before the start of the output.
             return HandStream(4, 10, 32, Symbols({0, 1})).Block(1).Literal('a').Match(0, 0, 0, 1, 1).Done();
         },
         ZizodError::OffsetBeforeStart},
        {"first token a match",
         [] {
             return HandStream(4, 10, 32, Symbols({0, 1})).Block(1).Match(0, 0, 0, 0, 1).Done();
         },
         ZizodError::OffsetBeforeStart},
        {"match overlapping its source",
         [] {
             // A 2-byte copy from 1 back would read bytes it is still writing, and the decoder
             // rejects that as MatchOverlap.
             return HandStream(4, 10, 32, Symbols({0, 1})).Block(1).Literal('a').Match(1, 0, 0, 0, 1).Done();
         },
         ZizodError::MatchOverlap},
        {"match past its block",
         [] {
             // Block size 3: two literals plus a 2-byte match make 4 bytes in the first block.
             return HandStream(6, 3, 32, Symbols({0, 1}))
                 .Block(1)
                 .Literal('a')
                 .Literal('b')
                 .Match(1, 0, 0, 1, 1)
                 .Done();
         },
         ZizodError::MatchPastBlock},
        {"match past the total",
         [] {
             // Same token sequence, but here the total of 3 is the limit that is crossed.
             return HandStream(3, 100, 32, Symbols({0, 1}))
                 .Block(1)
                 .Literal('a')
                 .Literal('b')
                 .Match(1, 0, 0, 1, 1)
                 .Done();
         },
         ZizodError::MatchPastBlock},
        {"block mode 2",
         [] {
             return HandStream(1, 10, 32, Symbols({0, 1})).Block(2).Raw(0, 9).Done();
         },
         ZizodError::BadBlockMode},
        {"stored block",
         [] {
             // Mode 0 has its own error code, StoredBlock, separate from the unknown mode 2.
             return HandStream(1, 10, 32, Symbols({0, 1})).Block(0).Raw(0xFF, 16).Done();
         },
         ZizodError::StoredBlock},
        {"literal symbol in a flag block",
         [] {
             // The flag bit already says "match", so the literal symbol 258 is not allowed after
             // it.
             return HandStream(2, 10, 32, Symbols({0, 258})).Block(1).Literal('a').Match(258, 0, 0, 0, 1).Done();
         },
         ZizodError::BadSymbol},
        {"symbol beyond 258",
         [] {
             return HandStream(2, 10, 32, Symbols({0, 260})).Block(3).Raw(1, 1).Done();
         },
         ZizodError::BadSymbol},
        {"data ends early",
         [] {
             // The header promises 300 bytes, but only two literals follow.
             return HandStream(300, 1000, 32, Symbols({0, 1})).Block(1).Literal('a').Literal('b').Done();
         },
         ZizodError::Truncated},
        {"header cut short",
         [] {
             return Bytes{'K', 'C', 0, 0, 0};
         },
         ZizodError::Truncated},
        {"total above the limit",
         [] {
             // 0xFFFFFFFF is above the default size limit, so it is refused before any block is
             // read.
             return HandStream(0xFFFFFFFFu, 1u << 24, 32, Symbols({0, 1})).Done();
         },
         ZizodError::TooLarge},
        {"length tree with too many leaves",
         [] {
             TBitStream s;
             for (int i = 0; i < 10; ++i) s.WriteBits(0, 8);  // all-zero header: only the tree matters
             // The tree serialisation holds one leaf more than kMaxSerialLeaves, which must be
             // rejected as BadTree.
             for (int i = 0; i <= kMaxSerialLeaves; ++i) s.WriteBits(0b001, 3);
             s.WriteBits(0, 2);
             s.PadToByte();
             return s.ReadAll();
         },
         ZizodError::BadTree},
        {"wrapped count beyond the data",
         [] {
             TBitStream s;
             WriteHeader(s, 1, 1, 1, true);
             // The wrapped byte count claims a million bytes, but nothing follows the tree.
             s.WriteBits(1000000, 32);
             WriteTree(s, *BuildTree(std::vector<uint32_t>{1, 1}));
             s.PadToByte();
             return s.ReadAll();
         },
         ZizodError::Truncated},
        {"wrapped with a one-leaf tree",
         [] {
             TBitStream s;
             WriteHeader(s, 1000, 1, 1, true);
             s.WriteBits(0xFFFFFFFFu, 32);
             // A wrapped body coded with a one-leaf tree is rejected as BadWrap.
             WriteTree(s, *BuildTree(std::vector<uint32_t>{1}));
             s.PadToByte();
             return s.ReadAll();
         },
         ZizodError::BadWrap},
        {"wrapped symbol above a byte",
         [] {
             TBitStream s;
             WriteHeader(s, 1, 1, 1, true);
             s.WriteBits(1, 32);
             // Wrapped data codes bytes, so a tree that contains symbol 256 is rejected.
             WriteTree(s, *BuildTree(Symbols({1, 256})));
             s.WriteBits(0, 8);
             s.PadToByte();
             return s.ReadAll();
         },
         ZizodError::BadWrap},
    };
    return cases;
}

TEST(ZizodMalformed, EachCorruptionIsRejected) {
    for (const Corruption& c : Corruptions()) {
        SCOPED_TRACE(c.Name);
        Bytes packed = c.Make();
        // The output starts non-empty, so the check below shows that failure clears it.
        Bytes out{1, 2, 3};
        EXPECT_EQ(Decompress(packed.data(), packed.size(), out), c.Expected);
        EXPECT_TRUE(out.empty());
        // Every error code has a non-empty description.
        EXPECT_STRNE(ZizodErrorText(c.Expected), "");
    }
}

TEST(ZizodMalformed, OutputStreamUntouchedOnError) {
    Bytes packed = Corruptions()[0].Make();
    TBitStream in;
    in.WriteBytes(packed.data(), static_cast<int64_t>(packed.size()));
    TBitStream out;
    out.WriteBits(0xAB, 8);
    EXPECT_EQ(Decompress(in, out), ZizodError::OffsetBeforeStart);
    // The stream form of Decompress appends nothing on failure; only the byte written beforehand
    // remains.
    EXPECT_EQ(out.GetSize(), 1);
}

TEST(ZizodMalformed, HugeTotalWithLittleDataIsNotAllocated) {
    // With the limit lifted the header may claim 4 GiB; the data runs out long before that.
    Bytes packed = HandStream(0xFFFFFFFFu, 1u << 24, 32, Symbols({0, 1})).Block(1).Literal('a').Done();
    Bytes out;
    ZizodDecodeOptions unlimited;
    unlimited.MaxSize = uint64_t{1} << 32;
    // The header's total must be checked against the data actually present before output space is
    // reserved for it.
    EXPECT_EQ(Decompress(packed.data(), packed.size(), out, unlimited), ZizodError::Truncated);
}

TEST(ZizodMalformed, CutStreamsFail) {
    const Bytes& data = Inputs()[5].Data;
    for (Wrap wrap : {Wrap::Never, Wrap::Always}) {
        Bytes packed = Compress(data.data(), data.size(), Make(Mode::Auto, wrap));
        // Only the last byte may hold nothing but padding and zero bits.
        for (size_t keep : {size_t{0}, size_t{9}, size_t{12}, packed.size() / 2, packed.size() - 2}) {
            Bytes cut(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(keep));
            Bytes out;
            EXPECT_EQ(Decompress(cut.data(), cut.size(), out), ZizodError::Truncated) << keep;
        }
    }
}

TEST(ZizodMalformed, FlippedBitsNeverOverrun) {
    // Every single-bit corruption of a small stream either fails cleanly or yields the stated
    // total; the sanitizers watch the buffers.
    const Bytes data = Text();
    // The first 600 bytes of Text are compressed, and every bit of the result is flipped one at a
    // time.
    Bytes packed = Compress(data.data(), 600);
    for (size_t bit = 0; bit < packed.size() * 8; ++bit) {
        Bytes bad = packed;
        bad[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        Bytes out;
        ZizodDecodeOptions small;
        small.MaxSize = 1u << 20;
        if (Decompress(bad.data(), bad.size(), out, small) == ZizodError::None) {
            TBitStream header;
            header.WriteBytes(bad.data(), 6);
            header.Seek(0);
            // A stream that still decodes must match its header: skip the 16-bit signature, then
            // read the 32-bit total.
            header.ReadBits(16);
            EXPECT_EQ(out.size(), header.ReadBits(32)) << bit;
        }
    }
}

}  // namespace
