// ReadTree over outside data: whatever it accepts writes back to a tree with the same codes, and
// symbols decode from the rest of the data without leaving the tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "library/Huffman.h"
#include "library/TBitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBitStream stream;
    stream.WriteBytes(data, static_cast<int64_t>(size));
    stream.Seek(0);
    auto tree = ReadTree(stream);
    if (!tree) return 0;

    stream.CodeTree = tree.get();
    for (int i = 0; i < 64; ++i)
        if (ReadSymbol(stream) > kMaxSerialSymbol) std::abort();

    TBitStream copy;
    WriteTree(copy, *tree);
    copy.PadToByte();
    copy.Seek(0);
    auto again = ReadTree(copy);
    if (!again || again->Code != tree->Code || again->CodeLength != tree->CodeLength ||
        again->MaxLength != tree->MaxLength)
        std::abort();
    return 0;
}
