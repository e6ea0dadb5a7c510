#include "library/ZIZOD_compression.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "library/Huffman.h"
#include "library/TBitStream.h"

namespace {

/// Reads bits in TBitStream's order from memory, through a 64-bit buffer instead of byte by byte.
/// Past the end it reads zeros, like TBitStream; Consumed() tells the caller how far it went.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : Data(data), Size(size) {}

    /// Leaves at least 56 bits in the buffer.
    void Refill() {
        if (Pos + 8 <= Size) {
            uint64_t v = 0;
            for (int i = 7; i >= 0; --i) v = (v << 8) | Data[Pos + static_cast<size_t>(i)];
            // Bytes loaded beyond the count are ORed in again at the same place next time.
            Buffer |= v << Count;
            Pos += static_cast<size_t>((63 - Count) >> 3);
            Count |= 56;
        } else {
            while (Count <= 56) {
                uint64_t byte = Pos < Size ? Data[Pos] : 0;
                Buffer |= byte << Count;
                ++Pos;
                Count += 8;
            }
        }
    }

    uint32_t Peek(int n) const { return static_cast<uint32_t>(Buffer & ((uint64_t{1} << n) - 1)); }
    void Consume(int n) {
        Buffer >>= n;
        Count -= n;
    }

    /// TBitStream::ReadBits: a value above 24 bits comes as its high part, then its low 24 bits.
    uint32_t ReadBits(int n) {
        if (n > 24) {
            uint32_t high = ReadBits(n - 24);
            return (high << 24) | ReadBits(24);
        }
        if (Count < n) Refill();
        uint32_t v = Peek(n);
        Consume(n);
        return v;
    }

    int Available() const { return Count; }
    /// Bits taken so far, counting zeros read past the end.
    uint64_t Consumed() const { return uint64_t{Pos} * 8 - static_cast<uint64_t>(Count); }

private:
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;
    uint64_t Buffer = 0;
    int Count = 0;
};

/// Symbol decoding by table: the next kTableBits bits pick the leaf at once for every code that
/// short; longer codes continue bit by bit from the node the table leads to.
class SymbolDecoder {
public:
    static constexpr int kTableBits = 11;

    explicit SymbolDecoder(const Huffman_Tree& tree) {
        Bits = std::min(tree.MaxLength, kTableBits);
        Table.assign(size_t{1} << Bits, Entry{});
        struct Step {
            const HT_Branch* Node;
            uint32_t Path;
            int Depth;
        };
        std::vector<Step> pending{{tree.Root, 0, 0}};
        while (!pending.empty()) {
            Step s = pending.back();
            pending.pop_back();
            if (s.Node->IsLeaf()) {
                const Entry leaf{static_cast<uint16_t>(s.Node->Data.Symbol),
                                 static_cast<int16_t>(s.Depth)};
                for (uint32_t k = 0; k < (1u << (Bits - s.Depth)); ++k)
                    Table[s.Path | (k << s.Depth)] = leaf;
            } else if (s.Depth == Bits) {
                Table[s.Path] = Entry{static_cast<uint16_t>(Deep.size()), -1};
                Deep.push_back(s.Node);
            } else {
                pending.push_back({s.Node->Left, s.Path, s.Depth + 1});
                pending.push_back({s.Node->Right, s.Path | (1u << s.Depth), s.Depth + 1});
            }
        }
    }

    uint32_t Decode(BitReader& bits) const {
        if (bits.Available() < Bits) bits.Refill();
        const Entry e = Table[bits.Peek(Bits)];
        if (e.Length >= 0) {
            bits.Consume(e.Length);
            return e.Symbol;
        }
        bits.Consume(Bits);
        const HT_Branch* node = Deep[e.Symbol];
        while (!node->IsLeaf()) node = bits.ReadBits(1) ? node->Right : node->Left;
        return node->Data.Symbol;
    }

private:
    struct Entry {
        uint16_t Symbol = 0;  // or, with Length -1, the index into Deep
        int16_t Length = 0;
    };
    int Bits = 0;
    std::vector<Entry> Table;
    std::vector<const HT_Branch*> Deep;
};

constexpr uint32_t kLiteralSymbol = 258;

/// The output and history: grows as tokens prove the data, never beyond the stated total.
class History {
public:
    History(std::vector<uint8_t>& out, uint64_t total, size_t inputSize) : Out(out), Total(total) {
        Out.clear();
        Out.resize(static_cast<size_t>(
            std::min<uint64_t>(total, std::max<uint64_t>(65536, inputSize * 32))));
    }
    uint8_t* Reserve(uint64_t end) {
        if (end > Out.size()) {
            uint64_t grown = std::max<uint64_t>(end, uint64_t{Out.size()} * 2);
            Out.resize(static_cast<size_t>(std::min(grown, Total)));
        }
        return Out.data();
    }

private:
    std::vector<uint8_t>& Out;
    uint64_t Total;
};

/// Decodes the wrapped bytes into inner.
ZizodError Unwrap(BitReader& bits, uint64_t limitBits, std::vector<uint8_t>& inner) {
    const uint32_t count = bits.ReadBits(32);
    std::unique_ptr<Huffman_Tree> tree = ReadTreeFrom(bits);
    if (!tree) return ZizodError::BadTree;
    if (bits.Consumed() > limitBits) return ZizodError::Truncated;
    // A one-leaf tree could only wrap a run of one byte value, and no coder writes such a run
    // (all zeros is a one-leaf length tree and stored blocks, all ones never ends its length
    // tree); refusing it also keeps a tiny input from asking for gigabytes of zero-bit symbols.
    if (tree->SymbolCount > 256 || tree->Root->IsLeaf()) return ZizodError::BadWrap;
    // Every symbol takes at least a bit, so the count is bounded by what is left.
    if (count > limitBits - bits.Consumed()) return ZizodError::Truncated;
    inner.resize(count);
    SymbolDecoder decoder(*tree);
    for (uint32_t i = 0; i < count; ++i) inner[i] = static_cast<uint8_t>(decoder.Decode(bits));
    if (bits.Consumed() > limitBits) return ZizodError::Truncated;
    return ZizodError::None;
}

/// A match's length from its symbol; 0 for a symbol that is no length.
uint32_t MatchLength(uint32_t symbol, BitReader& bits) {
    if (symbol < 256) return symbol + 1;
    if (symbol == 256) return 256 + bits.ReadBits(16);
    if (symbol == 257) return 65792 + bits.ReadBits(24);
    return 0;
}

/// An unpadded writer loses its last partial byte; those bits read as zeros, so up to 7 bits past
/// the end are accepted.
uint64_t BitLimit(size_t size) { return uint64_t{size} * 8 + 7; }

ZizodError DecodeBlocks(BitReader& bits, uint64_t limitBits, uint64_t total, uint32_t blockSize,
                        int maxWidth, const SymbolDecoder& lengths, History& history) {
    uint64_t p = 0;
    uint64_t threshold = 2;
    int width = 1;
    // A token read partly past the end decodes into nonsense; the real fault is the missing data.
    auto fail = [&](ZizodError error) {
        return bits.Consumed() > limitBits ? ZizodError::Truncated : error;
    };
    for (uint64_t start = 0; start < total; start += blockSize) {
        const uint64_t end = std::min<uint64_t>(total, start + blockSize);
        const uint32_t mode = bits.ReadBits(2);
        if (mode == 0) return fail(ZizodError::StoredBlock);
        if (mode == 2) return fail(ZizodError::BadBlockMode);
        const bool flags = mode == 1;
        uint8_t* out = history.Reserve(p + 1);
        while (p < end) {
            if (bits.Consumed() > limitBits) return ZizodError::Truncated;
            uint32_t symbol;
            if (flags) {
                if (bits.ReadBits(1) == 0) {
                    symbol = kLiteralSymbol;
                } else {
                    symbol = lengths.Decode(bits);
                    if (symbol == kLiteralSymbol) return fail(ZizodError::BadSymbol);
                }
            } else {
                symbol = lengths.Decode(bits);
            }
            if (symbol == kLiteralSymbol) {
                out = history.Reserve(p + 1);
                out[p++] = static_cast<uint8_t>(bits.ReadBits(8));
            } else {
                const uint32_t length = MatchLength(symbol, bits);
                if (length == 0) return fail(ZizodError::BadSymbol);
                const uint64_t distance = uint64_t{bits.ReadBits(width)} + 1;
                if (distance > p) return fail(ZizodError::OffsetBeforeStart);
                if (length > distance) return fail(ZizodError::MatchOverlap);
                if (p + length > end) return fail(ZizodError::MatchPastBlock);
                out = history.Reserve(p + length);
                std::memcpy(out + p, out + (p - distance), length);
                p += length;
            }
            if (p > threshold && width < maxWidth) {
                threshold *= 2;
                ++width;
            }
        }
    }
    if (bits.Consumed() > limitBits) return ZizodError::Truncated;
    return ZizodError::None;
}

}  // namespace

const char* ZizodErrorText(ZizodError error) {
    switch (error) {
        case ZizodError::None: return "no error";
        case ZizodError::Truncated: return "compressed data ends early";
        case ZizodError::TooLarge: return "decoded size is above the allowed maximum";
        case ZizodError::BadWrap: return "malformed Huffman wrapping";
        case ZizodError::BadTree: return "malformed code tree";
        case ZizodError::StoredBlock: return "stored block (mode 0) is not supported";
        case ZizodError::BadBlockMode: return "invalid block mode 2";
        case ZizodError::BadSymbol: return "invalid length symbol";
        case ZizodError::OffsetBeforeStart: return "match reaches before the start of the data";
        case ZizodError::MatchOverlap: return "match overlaps its own source";
        case ZizodError::MatchPastBlock: return "match runs past the end of its block";
    }
    return "unknown error";
}

ZizodError Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                      const ZizodDecodeOptions& options) {
    out.clear();
    BitReader header(data, size);
    uint64_t limitBits = BitLimit(size);
    header.ReadBits(16);  // "KC"
    const uint64_t total = header.ReadBits(32);
    const uint32_t blockSize = header.ReadBits(24) + 1;
    const int maxWidth = static_cast<int>(header.ReadBits(7)) + 1;
    const bool wrapped = header.ReadBits(1) == 1;
    if (header.Consumed() > limitBits) return ZizodError::Truncated;
    if (total > options.MaxSize) return ZizodError::TooLarge;

    std::vector<uint8_t> inner;
    BitReader body = header;
    if (wrapped) {
        ZizodError error = Unwrap(header, limitBits, inner);
        if (error != ZizodError::None) return error;
        body = BitReader(inner.data(), inner.size());
        limitBits = BitLimit(inner.size());
    }

    std::unique_ptr<Huffman_Tree> tree = ReadTreeFrom(body);
    if (!tree) return ZizodError::BadTree;
    if (body.Consumed() > limitBits) return ZizodError::Truncated;
    const SymbolDecoder lengths(*tree);

    History history(out, total, size);
    ZizodError error = DecodeBlocks(body, limitBits, total, blockSize, maxWidth, lengths, history);
    if (error != ZizodError::None) {
        out.clear();
        return error;
    }
    out.resize(static_cast<size_t>(total));
    return ZizodError::None;
}

ZizodError Decompress(TBitStream& input, TBitStream& output, const ZizodDecodeOptions& options) {
    const std::vector<uint8_t> data = input.ReadAll();
    std::vector<uint8_t> decoded;
    ZizodError error = Decompress(data.data(), data.size(), decoded, options);
    if (error != ZizodError::None) return error;
    if (output.WriteBitCount() == 0) {
        output.WriteBytes(decoded.data(), static_cast<int64_t>(decoded.size()));
    } else {
        // Pending bits stay in front of the data, as if each byte were written with WriteBits.
        for (uint8_t b : decoded) output.WriteBits(b, 8);
    }
    return ZizodError::None;
}
