// The ZIZOD coder: hash-chain LZ77 that follows the decoder's offset-width growth token by token,
// then a length tree from the real symbol counts, mode 1 or mode 3 blocks (whichever is shorter)
// and, when it pays, Huffman wrapping of the result.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "library/Huffman.h"
#include "library/TBitStream.h"
#include "library/ZIZOD_compression.h"

namespace {

constexpr uint32_t kLiteralSymbol = 258;
constexpr uint32_t kMaxBlockSize = 1u << 24;
constexpr uint32_t kNone = 0xFFFFFFFFu;

/// The decoder's offset width: w bits reach back at most 2^w bytes and never before the start.
struct WidthState {
    explicit WidthState(int maxWidth) : MaxWidth(maxWidth) {}
    uint64_t P = 0;
    uint64_t Threshold = 2;
    int Width = 1;
    int MaxWidth;

    void Advance(uint32_t produced) {
        P += produced;
        if (P > Threshold && Width < MaxWidth) {
            Threshold *= 2;
            ++Width;
        }
    }
    uint64_t MaxDistance() const { return std::min<uint64_t>(P, uint64_t{1} << Width); }
};

/// A literal (Length 0, the byte in Value) or a match (Length bytes from Value bytes back).
struct Token {
    uint32_t Length;
    uint32_t Value;
};

struct Match {
    uint32_t Length = 0;
    uint32_t Distance = 0;
};

/// Estimated bits of a match against nine per literal byte; the length code is typically ~6 bits.
bool Worth(const Match& m, int width) {
    if (m.Length == 0) return false;
    uint64_t lengthBits = m.Length <= 256 ? 6 : (m.Length < 65792 ? 22 : 30);
    return 1 + lengthBits + static_cast<uint64_t>(width) < uint64_t{m.Length} * 9;
}

class MatchFinder {
public:
    MatchFinder(const uint8_t* data, size_t size, int chainLength)
        : Data(data),
          Size(size),
          ChainLength(std::max(chainLength, 1)),
          HashBits(HashBitsFor(size)),
          Head(size_t{1} << HashBits, kNone),
          Prev(size, kNone) {}

    void Insert(size_t pos) {
        if (pos + 3 > Size) return;
        uint32_t& head = Head[Hash(pos)];
        Prev[pos] = head;
        head = static_cast<uint32_t>(pos);
    }

    /// The longest match at p within maxDistance, at most maxLength long and never longer than
    /// its distance (the decoder does not allow a match to overlap its source).
    Match Find(size_t p, uint64_t maxDistance, uint32_t maxLength) const {
        Match best;
        if (maxLength < 3 || p + 3 > Size || maxDistance == 0) return best;
        uint32_t candidate = Head[Hash(p)];
        for (int chain = ChainLength; chain > 0 && candidate != kNone; --chain) {
            const uint64_t distance = p - candidate;
            if (distance > maxDistance) break;
            const uint32_t limit = static_cast<uint32_t>(std::min<uint64_t>(distance, maxLength));
            if (limit > best.Length && Data[candidate + best.Length] == Data[p + best.Length]) {
                uint32_t length = Common(candidate, p, limit);
                if (length > best.Length) best = {length, static_cast<uint32_t>(distance)};
                if (best.Length == maxLength) return best;
            }
            candidate = Prev[candidate];
        }
        if (best.Length >= 3 && best.Length == best.Distance)
            ExtendPeriod(p, maxDistance, maxLength, best);
        return best;
    }

private:
    uint32_t Hash(size_t pos) const {
        uint32_t v = Data[pos] | (uint32_t{Data[pos + 1]} << 8) | (uint32_t{Data[pos + 2]} << 16);
        return (v * 2654435761u) >> (32 - HashBits);
    }

    /// A table about the size of the input, within 2^8 .. 2^16 heads: small maps stay cheap.
    static int HashBitsFor(size_t size) {
        int bits = 8;
        while (bits < 16 && (size_t{1} << bits) < size) ++bits;
        return bits;
    }

    uint32_t Common(size_t a, size_t b, uint32_t limit) const {
        uint32_t n = 0;
        while (n + 8 <= limit) {
            uint64_t x, y;
            std::memcpy(&x, Data + a + n, 8);
            std::memcpy(&y, Data + b + n, 8);
            if (x != y) break;
            n += 8;
        }
        while (n < limit && Data[a + n] == Data[b + n]) ++n;
        return n;
    }

    /// A match cut short only by its own distance sits in a repeating stretch; the same period
    /// further back may give a much longer match, which runs need since matches cannot overlap.
    void ExtendPeriod(size_t p, uint64_t maxDistance, uint32_t maxLength, Match& best) const {
        const uint64_t period = best.Distance;
        uint64_t distance = period;
        while (best.Length == distance && best.Length < maxLength && distance * 2 <= maxDistance) {
            distance *= 2;
            Try(p, distance, maxLength, best);
        }
        const uint64_t farthest = maxDistance / period * period;
        if (best.Length == best.Distance && best.Length < maxLength && farthest > best.Distance)
            Try(p, farthest, maxLength, best);
    }

    void Try(size_t p, uint64_t distance, uint32_t maxLength, Match& best) const {
        const uint32_t limit = static_cast<uint32_t>(std::min<uint64_t>(distance, maxLength));
        uint32_t length = Common(p - distance, p, limit);
        if (length > best.Length) best = {length, static_cast<uint32_t>(distance)};
    }

    const uint8_t* Data;
    size_t Size;
    int ChainLength;
    int HashBits;
    std::vector<uint32_t> Head;
    std::vector<uint32_t> Prev;
};

std::vector<Token> Tokenize(const uint8_t* data, size_t size, const ZizodOptions& options) {
    constexpr uint32_t kLazyLimit = 64;
    MatchFinder finder(data, size, options.ChainLength);
    WidthState state(options.MaxOffsetWidth);
    std::vector<Token> tokens;
    tokens.reserve(size / 4 + 16);
    Match pending;
    bool havePending = false;
    size_t p = 0;
    while (p < size) {
        const size_t blockEnd =
            std::min<size_t>(size, (p / options.BlockSize + 1) * options.BlockSize);
        Match m = havePending
                      ? pending
                      : finder.Find(p, state.MaxDistance(), static_cast<uint32_t>(blockEnd - p));
        havePending = false;
        finder.Insert(p);
        if (!Worth(m, state.Width)) {
            tokens.push_back({0, data[p]});
            state.Advance(1);
            ++p;
            continue;
        }
        if (options.Lazy && m.Length < kLazyLimit && p + 1 < blockEnd) {
            WidthState next = state;
            next.Advance(1);
            Match later =
                finder.Find(p + 1, next.MaxDistance(), static_cast<uint32_t>(blockEnd - p - 1));
            if (later.Length > m.Length && Worth(later, next.Width)) {
                tokens.push_back({0, data[p]});
                state = next;
                ++p;
                pending = later;
                havePending = true;
                continue;
            }
        }
        tokens.push_back({m.Length, m.Distance});
        state.Advance(m.Length);
        for (size_t q = p + 1; q < p + m.Length; ++q) finder.Insert(q);
        p += m.Length;
    }
    return tokens;
}

/// Symbol of a match length, with its extra field and that field's width.
struct LengthCode {
    uint32_t Symbol;
    uint32_t Extra;
    int ExtraBits;
};

LengthCode CodeLength(uint32_t length) {
    if (length <= 256) return {length - 1, 0, 0};
    if (length < 65792) return {256, length - 256, 16};
    return {257, length - 65792, 24};
}

/// A tree over the counted symbols with at least two leaves and no code over 32 bits: the
/// decoder's format has no single-leaf trees, and the code table holds 32-bit codes.
std::unique_ptr<Huffman_Tree> TreeFromCounts(std::vector<uint64_t> counts) {
    for (;;) {
        std::vector<HTree_Data> used;
        for (uint32_t s = 0; s < counts.size(); ++s)
            if (counts[s] > 0)
                used.push_back(
                    {s, static_cast<uint32_t>(std::min<uint64_t>(counts[s], 0xFFFFFFFFu))});
        for (uint32_t s = 0; used.size() < 2; ++s)
            if (counts[s] == 0) used.push_back({s, 0});
        std::unique_ptr<Huffman_Tree> tree = BuildTree(used);
        if (tree->MaxLength <= Huffman_Tree::kMaxCodeLength) return tree;
        for (uint64_t& c : counts) c = c == 0 ? 0 : std::max<uint64_t>(1, c / 2);
    }
}

uint64_t TreeBits(const Huffman_Tree& tree) {
    uint64_t bits = 0;
    for (const HT_Branch& node : tree.Nodes) {
        if (!node.IsLeaf())
            bits += 1;
        else
            bits += node.Data.Symbol >= 255 ? 13 : 10;
    }
    return bits;
}

uint64_t CodedBits(const Huffman_Tree& tree, const std::vector<uint64_t>& counts) {
    uint64_t bits = 0;
    for (uint32_t s = 0; s < counts.size(); ++s)
        if (counts[s] > 0) bits += counts[s] * tree.CodeLength[s];
    return bits;
}

/// The length tree and the blocks, padded to a byte.
std::vector<uint8_t> EncodeBody(const std::vector<Token>& tokens, size_t size,
                                const ZizodOptions& options) {
    std::vector<uint64_t> counts(kLiteralSymbol + 1, 0);
    uint64_t literals = 0;
    for (const Token& t : tokens) {
        if (t.Length == 0)
            ++literals;
        else
            ++counts[CodeLength(t.Length).Symbol];
    }
    // Mode 1 spends a flag bit per token; mode 3 codes the literal as symbol 258 instead.
    std::unique_ptr<Huffman_Tree> flagTree = TreeFromCounts(counts);
    std::vector<uint64_t> symbolCounts = counts;
    symbolCounts[kLiteralSymbol] = literals;
    std::unique_ptr<Huffman_Tree> symbolTree = TreeFromCounts(symbolCounts);
    bool symbols;
    switch (options.Mode) {
        case ZizodOptions::BlockMode::Flags: symbols = false; break;
        case ZizodOptions::BlockMode::Symbols: symbols = true; break;
        default:
            symbols = TreeBits(*symbolTree) + CodedBits(*symbolTree, symbolCounts) <
                      TreeBits(*flagTree) + CodedBits(*flagTree, counts) + tokens.size();
    }
    Huffman_Tree& tree = symbols ? *symbolTree : *flagTree;

    TBitStream body;
    body.CodeTree = &tree;
    WriteTree(body, tree);
    WidthState state(options.MaxOffsetWidth);
    size_t next = 0;
    for (uint64_t start = 0; start < size; start += options.BlockSize) {
        const uint64_t end = std::min<uint64_t>(size, start + options.BlockSize);
        body.WriteBits(symbols ? 3 : 1, 2);
        while (state.P < end) {
            const Token& t = tokens[next++];
            if (t.Length == 0) {
                if (symbols)
                    WriteSymbol(body, kLiteralSymbol);
                else
                    body.WriteBits(0, 1);
                body.WriteBits(t.Value, 8);
                state.Advance(1);
                continue;
            }
            const LengthCode code = CodeLength(t.Length);
            if (!symbols) body.WriteBits(1, 1);
            WriteSymbol(body, code.Symbol);
            body.WriteBits(code.Extra, code.ExtraBits);
            body.WriteBits(t.Value - 1, state.Width);
            state.Advance(t.Length);
        }
    }
    body.PadToByte();
    body.CodeTree = nullptr;
    return body.ReadAll();
}

void WriteHeader(TBitStream& out, size_t size, const ZizodOptions& options, bool wrapped) {
    out.WriteBits('K', 8);
    out.WriteBits('C', 8);
    out.WriteBits(static_cast<uint32_t>(size), 32);
    out.WriteBits(options.BlockSize - 1, 24);
    out.WriteBits(static_cast<uint32_t>(options.MaxOffsetWidth - 1), 7);
    out.WriteBits(wrapped ? 1 : 0, 1);
}

void WriteRaw(TBitStream& out, const std::vector<uint8_t>& bytes) {
    if (out.WriteBitCount() == 0) {
        out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    } else {
        for (uint8_t b : bytes) out.WriteBits(b, 8);
    }
}

}  // namespace

bool Compress(const uint8_t* data, size_t size, TBitStream& output, const ZizodOptions& options) {
    if (uint64_t{size} > kZizodMaxInput) return false;
    if (options.BlockSize < 1 || options.BlockSize > kMaxBlockSize) return false;
    if (options.MaxOffsetWidth < 1 || options.MaxOffsetWidth > 128) return false;

    const std::vector<Token> tokens = Tokenize(data, size, options);
    const std::vector<uint8_t> body = EncodeBody(tokens, size, options);

    std::vector<uint64_t> byteCounts(256, 0);
    for (uint8_t b : body) ++byteCounts[b];
    std::unique_ptr<Huffman_Tree> byteTree = TreeFromCounts(byteCounts);
    const uint64_t wrappedBits = 32 + TreeBits(*byteTree) + CodedBits(*byteTree, byteCounts);
    // The wrapped byte count is a 32-bit field; incompressible input near 4 GiB can outgrow it.
    const bool wrappable = body.size() <= 0xFFFFFFFFu;
    bool wrap =
        wrappable &&
        (options.Wrapping == ZizodOptions::Wrap::Always ||
         (options.Wrapping == ZizodOptions::Wrap::Auto && wrappedBits < uint64_t{body.size()} * 8));

    WriteHeader(output, size, options, wrap);
    if (!wrap) {
        WriteRaw(output, body);
        return true;
    }
    output.WriteBits(static_cast<uint32_t>(body.size()), 32);
    WriteTree(output, *byteTree);
    Huffman_Tree* previous = output.CodeTree;
    output.CodeTree = byteTree.get();
    for (uint8_t b : body) WriteSymbol(output, b);
    output.CodeTree = previous;
    output.PadToByte();
    return true;
}

bool Compress(TBitStream& input, TBitStream& output, const ZizodOptions& options) {
    const std::vector<uint8_t> data = input.ReadAll();
    return Compress(data.data(), data.size(), output, options);
}

std::vector<uint8_t> Compress(const uint8_t* data, size_t size, const ZizodOptions& options) {
    TBitStream out;
    if (!Compress(data, size, out, options)) return {};
    return out.ReadAll();
}
