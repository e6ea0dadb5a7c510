#include "library/Huffman.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/TBitStream.h"

namespace {

struct CodeCase {
    const char* Name;
    std::vector<uint32_t> Weights;
    std::vector<uint32_t> Codes;  // path, first step in bit 0
    std::vector<uint8_t> Lengths;
};

// Ties decide the shape: equal weights keep the smaller symbol first, and a merged node goes in
// front of the first node that weighs no more than it (so in front of an equal one).
const CodeCase kCodeCases[] = {
    {"worked example 5 5 1", {5, 5, 1}, {1, 0, 2}, {1, 2, 2}},
    {"merged node goes before an equal weight", {2, 1, 1}, {1, 0, 2}, {1, 2, 2}},
    {"equal weights order by symbol", {1, 3, 3}, {2, 1, 0}, {2, 1, 2}},
    {"four equal weights", {1, 1, 1, 1}, {0, 2, 1, 3}, {2, 2, 2, 2}},
    {"zero weight still gets a leaf", {4, 0, 1}, {0, 3, 1}, {1, 2, 2}},
};

class HuffmanCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(HuffmanCodes, BuildTreeGivesTheExpectedCodes) {
    const CodeCase& c = GetParam();
    auto tree = BuildTree(c.Weights);
    ASSERT_EQ(tree->SymbolCount, c.Weights.size());
    EXPECT_EQ(tree->Code, c.Codes);
    EXPECT_EQ(tree->CodeLength, c.Lengths);
}

INSTANTIATE_TEST_SUITE_P(Ties, HuffmanCodes, ::testing::ValuesIn(kCodeCases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(Huffman, WorkedExampleShape) {
    // The first merge joins 1 (left) and 2 (right); that node then goes left of symbol 0.
    auto tree = BuildTree(std::vector<uint32_t>{5, 5, 1});
    const HT_Branch* root = tree->Root;
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(root->Weight, 11u);
    ASSERT_TRUE(root->Right->IsLeaf());
    EXPECT_EQ(root->Right->Data.Symbol, 0u);
    EXPECT_EQ(root->Left->Weight, 6u);
    EXPECT_EQ(root->Left->Left->Data.Symbol, 1u);
    EXPECT_EQ(root->Left->Right->Data.Symbol, 2u);
}

TEST(Huffman, CodesComeOutRootFirst) {
    auto tree = BuildTree(std::vector<uint32_t>{5, 5, 1});
    TBitStream s;
    s.CodeTree = tree.get();
    WriteSymbol(s, 2);  // left, right
    WriteSymbol(s, 0);  // right
    WriteSymbol(s, 1);  // left, left
    s.PadToByte();
    s.Seek(0);
    const uint32_t expected[] = {0, 1, 1, 0, 0};
    for (uint32_t bit : expected) EXPECT_EQ(s.ReadBits(1), bit);
    s.Seek(0);
    EXPECT_EQ(ReadSymbol(s), 2u);
    EXPECT_EQ(ReadSymbol(s), 0u);
    EXPECT_EQ(ReadSymbol(s), 1u);
}

TEST(Huffman, SingleAndNoSymbol) {
    auto one = BuildTree(std::vector<uint32_t>{7});
    ASSERT_TRUE(one->Root->IsLeaf());
    EXPECT_TRUE(one->HasSymbol(0));
    EXPECT_EQ(one->CodeLength[0], 0);
    TBitStream s;
    s.CodeTree = one.get();
    WriteSymbol(s, 0);
    s.WriteBits(0xA5, 8);
    s.Seek(0);
    EXPECT_EQ(ReadSymbol(s), 0u);  // the only leaf takes no bits
    EXPECT_EQ(s.ReadBits(8), 0xA5u);

    auto none = BuildTree(std::vector<uint32_t>{});
    EXPECT_EQ(none->Root, nullptr);
    EXPECT_FALSE(none->HasSymbol(0));
}

// Fibonacci weights give a tree as deep as there are symbols: codes beyond 24 bits must still
// come out in path order, which a plain WriteBits of the code would scramble.
TEST(Huffman, CodesLongerThan24BitsRoundTrip) {
    std::vector<uint32_t> weights(31);
    uint32_t a = 1, b = 1;
    for (uint32_t& w : weights) {
        w = a;
        uint32_t next = a + b;
        a = b;
        b = next;
    }
    auto tree = BuildTree(weights);
    ASSERT_EQ(tree->MaxLength, 30);
    TBitStream s;
    s.CodeTree = tree.get();
    s.WriteBits(1, 3);  // start off a byte boundary
    for (uint32_t sym = 0; sym < weights.size(); ++sym) WriteSymbol(s, sym);
    s.PadToByte();
    s.Seek(0);
    EXPECT_EQ(s.ReadBits(3), 1u);
    for (uint32_t sym = 0; sym < weights.size(); ++sym) EXPECT_EQ(ReadSymbol(s), sym);
}

TEST(Huffman, ChatTextTree) {
    Huffman_Tree& tree = ChatTextTree();
    EXPECT_EQ(&tree, &ChatTextTree());
    EXPECT_EQ(tree.SymbolCount, 256u);
    EXPECT_EQ(tree.MaxLength, 21);
    // Space is by far the most common character.
    for (uint32_t v = 0; v < 256; ++v) EXPECT_LE(tree.CodeLength[' '], tree.CodeLength[v]) << v;

    std::string text = "Hello there, Old Tom! 100 gold?";
    for (int v = 0; v < 256; ++v) text.push_back(static_cast<char>(v));
    TBitStream s;
    s.CodeTree = &tree;
    for (unsigned char ch : text) WriteSymbol(s, ch);
    s.PadToByte();
    s.Seek(0);
    std::string back;
    for (size_t i = 0; i < text.size(); ++i) back.push_back(static_cast<char>(ReadSymbol(s)));
    EXPECT_EQ(back, text);
}

TEST(Huffman, ChatTextWeights) {
    const std::vector<uint32_t>& w = ChatTextWeights();
    ASSERT_EQ(w.size(), 256u);
    // spot checks at the edges of each row of the table
    EXPECT_EQ(w[0], 1u);
    EXPECT_EQ(w[32], 401589u);
    EXPECT_EQ(w[47], 2022u);
    EXPECT_EQ(w[101], 185871u);
    EXPECT_EQ(w[127], 1u);
    EXPECT_EQ(w[128], 18u);
    EXPECT_EQ(w[159], 1u);
    EXPECT_EQ(w[172], 78u);
    EXPECT_EQ(w[199], 56u);
    EXPECT_EQ(w[223], 39u);
    EXPECT_EQ(w[252], 29u);
    EXPECT_EQ(w[255], 1u);
}

// Reads bits one by one into a string of '0'/'1', for comparing serial forms.
std::string Bits(TBitStream& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(s.ReadBits(1) ? '1' : '0');
    return out;
}

TEST(Huffman, SerialFormBits) {
    auto tree = BuildTree(std::vector<HTree_Data>{{3, 2}, {257, 1}});
    TBitStream s;
    WriteTree(s, *tree);
    s.PadToByte();
    s.Seek(0);
    // inner; leaf 3 (8 bits, low first); leaf 257 = 255 then 2 in 3 bits
    EXPECT_EQ(Bits(s, 1 + 10 + 13), std::string("1") + "01" + "11000000" + "01" + "11111111" + "010");
}

TEST(Huffman, SerialFormRoundTrip) {
    std::vector<HTree_Data> symbols;
    for (uint32_t sym = 0; sym <= kMaxSerialSymbol; ++sym) symbols.push_back({sym, sym * 7 % 31 + 1});
    auto tree = BuildTree(symbols);
    TBitStream s;
    s.WriteBits(5, 3);
    WriteTree(s, *tree);
    s.WriteBits(0x5A, 8);
    s.PadToByte();
    s.Seek(0);
    EXPECT_EQ(s.ReadBits(3), 5u);
    auto back = ReadTree(s);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Code, tree->Code);
    EXPECT_EQ(back->CodeLength, tree->CodeLength);
    EXPECT_EQ(s.ReadBits(8), 0x5Au);
}

TEST(Huffman, ReadTreeFromOutsideData) {
    {
        // An absent leaf is symbol 0.
        TBitStream s;
        s.WriteBits(1, 1);  // inner
        s.WriteBits(0, 1);  // leaf, present, symbol 9
        s.WriteBits(1, 1);
        s.WriteBits(9, 8);
        s.WriteBits(0, 1);  // leaf, absent
        s.WriteBits(0, 1);
        s.PadToByte();
        s.Seek(0);
        auto tree = ReadTree(s);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->Root->Left->Data.Symbol, 9u);
        EXPECT_EQ(tree->Root->Right->Data.Symbol, 0u);
    }
    {
        // Cut off after the first inner nodes: the rest reads as zeros, i.e. absent leaves.
        TBitStream s;
        s.WriteBits(0xFF, 8);
        s.Seek(0);
        auto tree = ReadTree(s);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->MaxLength, 8);
    }
    {
        // A comb of more leaves than any real tree has is refused, not built.
        TBitStream s;
        for (int i = 0; i < kMaxSerialLeaves; ++i) s.WriteBits(0b001, 3);  // inner, absent leaf
        s.WriteBits(0, 2);
        s.PadToByte();
        s.Seek(0);
        EXPECT_EQ(ReadTree(s), nullptr);
    }
}

}  // namespace
