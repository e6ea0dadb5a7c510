/*
 * Implements the shared field encodings: 5-bit names, guild tags, length-prefixed texts, Huffman
 * chat texts and escaped amounts. Writers check their input with assertions and cap lengths to
 * what the length field can count. Readers accept any bits and build a value from them. Huffman
 * texts swap the shared chat tree into the stream only while their symbols are coded, through
 * ChatTreeScope.
 */
#include "protocol/encodings.h"

#include "library/Huffman.h"
#include "library/TAssert.h"
#include "library/TBitStream.h"

#include <algorithm>

namespace Protocol {
namespace {

constexpr uint32_t kSpaceCode = 26;
constexpr uint32_t kHyphenCode = 27;
constexpr int kNoCode = -1;

// Upper and lower case map to the same code, which is why a read name loses the sender's case.
int NameCode(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c == ' ') return kSpaceCode;
    if (c == '-') return kHyphenCode;
    return kNoCode;
}

// Borrows the shared chat tree for the stream's symbol operations and gives the old one back.
class ChatTreeScope {
public:
    // Restoring in the destructor puts the previous tree back on every exit from the enclosing
    // function.
    explicit ChatTreeScope(TBitStream& stream) : Stream(stream), Previous(stream.CodeTree) {
        Stream.CodeTree = &ChatTextTree();
    }
    ~ChatTreeScope() { Stream.CodeTree = Previous; }

private:
    TBitStream& Stream;
    Huffman_Tree* Previous;
};

}  // namespace

bool IsValidName(const std::string& name) {
    return name.size() <= kMaxNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) { return NameCode(c) != kNoCode; });
}

void WriteName(TBitStream& stream, const std::string& name) {
    TARN_ASSERT(name.size() <= kMaxNameLength, "Name.Length()<=15", "serverc");
    stream.WriteBits(static_cast<uint32_t>(name.size()), kNameLengthBits);
    for (char c : name) {
        int code = NameCode(c);
        if (code == kNoCode) AssertFailed("false", "serverc", 392);
        stream.WriteBits(static_cast<uint32_t>(code), kNameCodeBits);
    }
}

std::string ReadName(TBitStream& stream) {
    uint32_t length = stream.ReadBits(kNameLengthBits);
    std::string name;
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t code = stream.ReadBits(kNameCodeBits);
        // The first appended letter becomes upper case and later ones lower: codes 1, 14 read as
        // "Bo". Codes 28..31 add nothing, so the name can come out shorter than its length field.
        if (code < 26)
            name += static_cast<char>((name.empty() ? 'A' : 'a') + code);
        else if (code == kSpaceCode)
            name += ' ';
        else if (code == kHyphenCode)
            name += '-';
    }
    return name;
}

bool IsValidTag(const std::string& tag) {
    return (tag.size() == 2 || tag.size() == 3) &&
           std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void WriteTag(TBitStream& stream, const std::string& tag) {
    if (tag.size() != 2 && tag.size() != 3)
        AssertFailed("Tag.Length()==2 || Tag.Length()==3", "serverc", 415);
    // The flag bit picks two or three letters; ReadTag adds it to 2.
    stream.WriteBool(tag.size() == 3);
    for (char c : tag) {
        if (c < 'A' || c > 'Z') AssertFailed("Tag[i]>='A' && Tag[i]<='Z'", "serverc", 419);
        stream.WriteBits(static_cast<uint32_t>(c - 'A'), kTagLetterBits);
    }
}

std::string ReadTag(TBitStream& stream) {
    uint32_t length = 2 + stream.ReadBits(1);
    std::string tag;
    for (uint32_t i = 0; i < length; ++i)
        tag += static_cast<char>('A' + stream.ReadBits(kTagLetterBits));
    return tag;
}

void WriteText(TBitStream& stream, const std::string& text, int lengthBits) {
    // Widths of 32 or more skip the shift, which would overflow; with 5 bits the capacity is 31,
    // so a 40-character title keeps its first 31.
    size_t capacity = lengthBits >= 32 ? text.size() : (size_t{1} << lengthBits) - 1;
    stream.WriteText(text.size() > capacity ? text.substr(0, capacity) : text, lengthBits);
}

std::string ReadText(TBitStream& stream, int lengthBits) { return stream.ReadText(lengthBits); }

void WriteHuffText(TBitStream& stream, const std::string& text) {
    constexpr size_t kMaxCount = (1u << kHuffTextCountBits) - 1;
    size_t count = std::min(text.size(), kMaxCount);
    // The count is written before the scope opens, so it uses plain bits and only the characters
    // use the chat tree.
    stream.WriteBits(static_cast<uint32_t>(count), kHuffTextCountBits);
    ChatTreeScope scope(stream);
    for (size_t i = 0; i < count; ++i) WriteSymbol(stream, static_cast<unsigned char>(text[i]));
}

std::string ReadHuffText(TBitStream& stream) {
    uint32_t count = stream.ReadBits(kHuffTextCountBits);
    ChatTreeScope scope(stream);
    std::string text;
    // The reservation is bounded by the 8-bit count, at most 255.
    text.reserve(count);
    for (uint32_t i = 0; i < count; ++i) text += static_cast<char>(ReadSymbol(stream));
    return text;
}

uint32_t ReadEscapedAmount(TBitStream& stream, int smallBits, int largeBits) {
    const uint32_t escape = (1u << smallBits) - 1;
    const uint32_t amount = stream.ReadBits(smallBits);
    // With smallBits 4 the escape is 15: a read of 9 is the amount, while a read of 15 means the
    // amount follows in largeBits.
    return amount == escape ? stream.ReadBits(largeBits) : amount;
}

void WriteEscapedAmount(TBitStream& stream, uint32_t amount, int smallBits, int largeBits) {
    const uint32_t escape = (1u << smallBits) - 1;
    // Saturating first makes an amount of 1000 with smallBits 4 and largeBits 8 go out as the
    // escape 15 and then 255.
    amount = std::min(amount, largeBits >= 32 ? 0xFFFFFFFFu : (1u << largeBits) - 1);
    if (amount < escape) {
        stream.WriteBits(amount, smallBits);
    } else {
        stream.WriteBits(escape, smallBits);
        stream.WriteBits(amount, largeBits);
    }
}

}  // namespace Protocol
