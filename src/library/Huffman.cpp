/*
 * Builds Huffman code trees from symbol weights, derives their code tables, and moves symbols and
 * whole trees through a TBitStream. BuildTree and ReadTreeFrom allocate nodes through NewNode into
 * the tree's deque, whose elements keep their addresses as it grows, and both finish with
 * BuildCodeTable. WriteSymbol uses the code table while ReadSymbol walks the nodes. Both take the
 * tree from stream.CodeTree, which the caller sets first.
 */
#include "library/Huffman.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "library/TBitStream.h"

HT_Branch* Huffman_Tree::NewNode() {
    Nodes.emplace_back();
    return &Nodes.back();
}

bool Huffman_Tree::HasSymbol(uint32_t symbol) const {
    if (Root == nullptr || symbol >= SymbolCount) return false;
    // A lone root leaf has an empty code and so length 0 in the table, so it is matched by symbol
    // instead. A leaf deeper than kMaxCodeLength also has length 0 and counts as absent here.
    if (Root->IsLeaf()) return Root->Data.Symbol == symbol;
    return CodeLength[symbol] != 0;
}

void Huffman_Tree::BuildCodeTable() {
    SymbolCount = 0;
    MaxLength = 0;
    Code.clear();
    CodeLength.clear();
    if (Root == nullptr) return;

    struct Step {
        const HT_Branch* Node;
        uint32_t Path;
        int Depth;
    };
    std::vector<Step> leaves;
    // Right is pushed before left, so leaves come out in pre-order, left subtree first.
    std::vector<Step> pending{{Root, 0, 0}};
    while (!pending.empty()) {
        Step s = pending.back();
        pending.pop_back();
        if (s.Node->IsLeaf()) {
            leaves.push_back(s);
            SymbolCount = std::max(SymbolCount, s.Node->Data.Symbol + 1);
            MaxLength = std::max(MaxLength, s.Depth);
            continue;
        }
        // Paths beyond 32 steps keep their low bits only; such codes are marked unwritable below.
        uint32_t right = s.Depth < 32 ? s.Path | (1u << s.Depth) : s.Path;
        // A right step sets the bit at the current depth: left then right gives path 2, depth 2.
        pending.push_back({s.Node->Right, right, s.Depth + 1});
        pending.push_back({s.Node->Left, s.Path, s.Depth + 1});
    }
    Code.assign(SymbolCount, 0);
    CodeLength.assign(SymbolCount, 0);
    // Pre-order: where a read tree repeats a symbol, the first leaf keeps the table entry.
    std::vector<bool> seen(SymbolCount, false);
    for (const Step& s : leaves) {
        uint32_t symbol = s.Node->Data.Symbol;
        if (seen[symbol]) continue;
        seen[symbol] = true;
        // A code of depth 32 still fits, since its 32 bits hold steps 0 to 31.
        if (s.Depth <= kMaxCodeLength) {
            Code[symbol] = s.Path;
            CodeLength[symbol] = static_cast<uint8_t>(s.Depth);
        }
    }
}

std::unique_ptr<Huffman_Tree> BuildTree(const std::vector<uint32_t>& weights) {
    std::vector<HTree_Data> symbols(weights.size());
    for (size_t i = 0; i < weights.size(); ++i) symbols[i] = {static_cast<uint32_t>(i), weights[i]};
    return BuildTree(symbols);
}

std::unique_ptr<Huffman_Tree> BuildTree(const std::vector<HTree_Data>& symbols) {
    auto tree = std::make_unique<Huffman_Tree>();
    std::vector<HTree_Data> order = symbols;
    // The stable sort keeps input order among entries equal in both weight and symbol.
    std::stable_sort(order.begin(), order.end(), [](const HTree_Data& a, const HTree_Data& b) {
        if (a.Weight != b.Weight) return a.Weight > b.Weight;
        return a.Symbol < b.Symbol;
    });

    std::vector<HT_Branch*> work;
    work.reserve(order.size());
    for (const HTree_Data& d : order) {
        HT_Branch* leaf = tree->NewNode();
        leaf->Data = d;
        leaf->Weight = d.Weight;
        work.push_back(leaf);
    }
    // work stays sorted heaviest first, so the last two are the lightest. With A 5, B 3, C 2, D 2:
    // C and D merge to 4, placed before B. Then B and CD merge to 7, placed before A. The root has
    // BCD on the left and A on the right, so A gets code 1, B length 2, and C and D length 3.
    while (work.size() > 1) {
        HT_Branch* right = work.back();
        work.pop_back();
        HT_Branch* left = work.back();
        work.pop_back();
        HT_Branch* inner = tree->NewNode();
        inner->Left = left;
        inner->Right = right;
        // Sums are 64-bit, so adding 32-bit weights cannot wrap.
        inner->Weight = left->Weight + right->Weight;
        auto at = std::find_if(work.begin(), work.end(),
                               [&](const HT_Branch* n) { return n->Weight <= inner->Weight; });
        work.insert(at, inner);
    }
    // An empty symbol list gives a null root and an empty table.
    tree->Root = work.empty() ? nullptr : work.front();
    tree->BuildCodeTable();
    return tree;
}

void WriteSymbol(TBitStream& stream, uint32_t symbol) {
    const Huffman_Tree* tree = stream.CodeTree;
    assert(tree != nullptr && tree->HasSymbol(symbol));
    if (tree == nullptr || symbol >= tree->SymbolCount) return;
    const uint32_t code = tree->Code[symbol];
    const int length = tree->CodeLength[symbol];
    // The low 24 bits hold the first 24 path steps, so a 30-step code goes out as those 24 and
    // then its top 6.
    if (length <= 24) {
        stream.WriteBits(code, length);
    } else {
        stream.WriteBits(code & 0xFFFFFFu, 24);
        stream.WriteBits(code >> 24, length - 24);
    }
}

uint32_t ReadSymbol(TBitStream& stream) {
    const Huffman_Tree* tree = stream.CodeTree;
    assert(tree != nullptr);
    if (tree == nullptr || tree->Root == nullptr) return 0;
    const HT_Branch* node = tree->Root;
    while (!node->IsLeaf()) node = stream.ReadBits(1) ? node->Right : node->Left;
    return node->Data.Symbol;
}

std::unique_ptr<Huffman_Tree> ReadTree(TBitStream& stream) { return ReadTreeFrom(stream); }

void WriteTree(TBitStream& stream, const Huffman_Tree& tree) {
    if (tree.Root == nullptr) {
        stream.WriteBits(0, 2);  // an absent leaf: the only form an empty tree has
        return;
    }
    std::vector<const HT_Branch*> pending{tree.Root};
    while (!pending.empty()) {
        const HT_Branch* node = pending.back();
        pending.pop_back();
        if (!node->IsLeaf()) {
            stream.WriteBits(1, 1);
            // Right is pushed before left, so the left subtree is written first, the order in
            // which ReadTreeFrom fills slots.
            pending.push_back(node->Right);
            pending.push_back(node->Left);
            continue;
        }
        const uint32_t symbol = node->Data.Symbol;
        assert(symbol <= kMaxSerialSymbol);
        stream.WriteBits(0, 1);
        stream.WriteBits(1, 1);
        if (symbol < 255) {
            stream.WriteBits(symbol, 8);
        } else {
            stream.WriteBits(255, 8);
            stream.WriteBits(std::min(symbol, kMaxSerialSymbol) - 255, 3);
        }
    }
}

const std::vector<uint32_t>& ChatTextWeights() {
    static const std::vector<uint32_t> weights = [] {
        // Every byte value starts at weight 1 so each gets a leaf; bytes 32 to 128 and 160 to 255
        // are then set from the tables.
        std::vector<uint32_t> w(256, 1);
        const uint32_t from32[] = {// 32-47
                                   401589, 5740, 876, 836, 295, 83, 72, 9212, 1564, 1787, 4969, 536,
                                   6089, 8403, 40737, 2022,
                                   // 48-63
                                   6638, 6457, 4236, 12760, 2330, 2804, 1302, 1268, 1564, 1267,
                                   15404, 7017, 6469, 9067, 6439, 18100,
                                   // 64-79
                                   758, 12261, 5697, 4497, 20049, 13402, 4915, 5673, 9666, 17026,
                                   1021, 3205, 12261, 6290, 9487, 19012,
                                   // 80-95
                                   6953, 328, 6424, 10938, 11274, 5525, 1200, 7426, 2530, 6582, 751,
                                   4513, 693, 3714, 1963, 3935,
                                   // 96-111
                                   311, 133148, 32164, 36290, 59223, 185871, 29025, 48820, 88966,
                                   116273, 4950, 41305, 104909, 56611, 111788, 170308,
                                   // 112-127
                                   30356, 1095, 76567, 96649, 136870, 63338, 16867, 47052, 12849,
                                   54304, 3803, 74, 596, 51, 846, 1};
        std::copy(std::begin(from32), std::end(from32), w.begin() + 32);
        w[128] = 18;
        const uint32_t from160[] = {// 160-175
                                    1, 5, 1, 11, 1, 1, 1, 1, 1, 1, 1, 3, 78, 1, 1, 1,
                                    // 176-191
                                    49, 1, 1, 3, 36, 1, 1, 1, 2, 3, 10, 10, 1, 2, 1, 3,
                                    // 192-207
                                    1, 1, 1, 1, 1, 1, 1, 56, 1, 1, 1, 1, 1, 1, 1, 1,
                                    // 208-223
                                    4, 5, 1, 1, 1, 1, 10, 1, 2, 1, 1, 1, 1, 1, 15, 39,
                                    // 224-239
                                    1, 1, 1, 1, 9, 1, 1, 28, 1, 1, 5, 1, 1, 1, 1, 1,
                                    // 240-255
                                    3, 1, 1, 8, 1, 1, 12, 1, 1, 1, 1, 1, 29, 1, 6, 1};
        std::copy(std::begin(from160), std::end(from160), w.begin() + 160);
        return w;
    }();
    return weights;
}

Huffman_Tree& ChatTextTree() {
    // The tree is built on the first call and kept for the rest of the program. Only the pointer
    // is const, so callers get the tree as mutable.
    static const std::unique_ptr<Huffman_Tree> tree = BuildTree(ChatTextWeights());
    return *tree;
}
