#pragma once
// Huffman code trees over small symbol alphabets: the chat-text code (bytes, one tree shared by
// the whole program) and the trees inside ZIZOD data (match lengths, wrapped bytes).
//
// A code is the leaf's path from the root, left = 0 and right = 1, first step in bit 0. Written
// through TBitStream (low bit first) the path therefore comes out root first. TBitStream splits
// values wider than 24 bits high part first, which would scramble a long path, so WriteSymbol
// writes such a code in two pieces in path order.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TBitStream;

/// A symbol and its weight.
struct HTree_Data {
    uint32_t Symbol = 0;
    uint32_t Weight = 0;
};

/// A node of a code tree: an inner node with two children (left = bit 0, right = bit 1) whose
/// weight is the sum of theirs, or a leaf holding a symbol.
struct HT_Branch {
    HT_Branch* Left = nullptr;
    HT_Branch* Right = nullptr;
    uint64_t Weight = 0;
    HTree_Data Data;

    bool IsLeaf() const { return Left == nullptr; }
};

/// A code tree with its code table. Owns its nodes. Codes longer than kMaxCodeLength cannot be
/// written (their table entry has length 0); reading walks the tree and has no such limit.
struct Huffman_Tree {
    static constexpr int kMaxCodeLength = 32;

    HT_Branch* Root = nullptr;
    /// Size of the code table: one more than the largest symbol in the tree.
    uint32_t SymbolCount = 0;
    /// Per symbol: the path (first step in bit 0) and its length; length 0 for a symbol that is
    /// not in the tree (or is the only leaf, whose code is empty).
    std::vector<uint32_t> Code;
    std::vector<uint8_t> CodeLength;
    /// Depth of the deepest leaf.
    int MaxLength = 0;

    /// Whether symbol has a leaf in the tree.
    bool HasSymbol(uint32_t symbol) const;

    /// Node storage; Root and all links point into it.
    std::deque<HT_Branch> Nodes;
    HT_Branch* NewNode();
    /// Fills Code, CodeLength, SymbolCount and MaxLength from the tree.
    void BuildCodeTable();
};

/// Builds the code for symbols 0..weights.size()-1 (every symbol gets a leaf, weight 0 included).
std::unique_ptr<Huffman_Tree> BuildTree(const std::vector<uint32_t>& weights);
/// Builds the code for the listed symbols only. Order: heaviest first, the smaller symbol first
/// among equal weights; the last two nodes are merged (next-to-last becomes the left child) and
/// the merged node goes before the first node that weighs no more than it.
std::unique_ptr<Huffman_Tree> BuildTree(const std::vector<HTree_Data>& symbols);

/// Writes symbol's code with stream.CodeTree. The symbol must be in the tree.
void WriteSymbol(TBitStream& stream, uint32_t symbol);
/// Reads one symbol with stream.CodeTree, one bit at a time from the root. Past the end of the
/// data this follows zero bits like every other read.
uint32_t ReadSymbol(TBitStream& stream);

/// Serial tree form, pre-order: an inner node is a 1 bit, its left and then its right subtree; a
/// leaf is a 0 bit and a presence bit, then (if present) the symbol in 8 bits, where 255 is
/// followed by 3 more bits added to it (symbols up to 262). An absent leaf is symbol 0.
constexpr uint32_t kMaxSerialSymbol = 262;
/// Limit on the leaves of a tree read from outside data; a real tree has at most 263.
constexpr int kMaxSerialLeaves = 1024;

/// Reads a tree in the serial form. Returns null for a tree with more than kMaxSerialLeaves
/// leaves (no sensible coder writes one); a tree cut off by the end of the data reads on in
/// zero bits, as every read does.
std::unique_ptr<Huffman_Tree> ReadTree(TBitStream& stream);
/// ReadTree over any bit source with TBitStream's `uint32_t ReadBits(int)`.
template <class BitSource>
std::unique_ptr<Huffman_Tree> ReadTreeFrom(BitSource& source);
/// Writes the tree in the serial form. Every symbol must be at most kMaxSerialSymbol.
void WriteTree(TBitStream& stream, const Huffman_Tree& tree);

/// The one chat-text tree of the program, built on first use from the fixed byte weights.
Huffman_Tree& ChatTextTree();
/// The chat-text weight of each byte value.
const std::vector<uint32_t>& ChatTextWeights();

template <class BitSource>
std::unique_ptr<Huffman_Tree> ReadTreeFrom(BitSource& source) {
    auto tree = std::make_unique<Huffman_Tree>();
    // Slots still to be filled, in pre-order; iterative so a hostile tree cannot exhaust the stack.
    std::vector<HT_Branch**> pending{&tree->Root};
    int leaves = 0;
    while (!pending.empty()) {
        HT_Branch** slot = pending.back();
        pending.pop_back();
        HT_Branch* node = tree->NewNode();
        *slot = node;
        if (source.ReadBits(1) == 1) {
            pending.push_back(&node->Right);
            pending.push_back(&node->Left);
            continue;
        }
        if (++leaves > kMaxSerialLeaves) return nullptr;
        if (source.ReadBits(1) == 1) {
            uint32_t symbol = source.ReadBits(8);
            if (symbol == 255) symbol += source.ReadBits(3);
            node->Data.Symbol = symbol;
        }
    }
    tree->BuildCodeTable();
    return tree;
}
