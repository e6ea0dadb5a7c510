#pragma once
// Field encodings shared by the message bodies: widths derived from table sizes, names in 5-bit
// letters, guild tags, short texts and Huffman-coded chat texts.
//
// Writers take the program's own, validated values (an invalid name or tag is a programming
// error and fails an assertion); readers take outside data and always return a defined value.

#include <cstdint>
#include <initializer_list>
#include <string>

class TBitStream;

namespace Protocol {

/// The number of binary digits of n, at least 1.
constexpr uint8_t BitWidth(uint32_t n) {
    uint8_t width = 1;
    while (n > 1) {
        n >>= 1;
        ++width;
    }
    return width;
}

/// Name: 4-bit length, then a 5-bit code per character ('A'-'Z'/'a'-'z' 0..25, space 26,
/// '-' 27). Case is not carried; a read name has its first character upper case, the rest lower.
inline constexpr int kNameLengthBits = 4;
inline constexpr int kNameCodeBits = 5;
inline constexpr size_t kMaxNameLength = 15;
bool IsValidName(const std::string& name);
void WriteName(TBitStream& stream, const std::string& name);
/// Codes 28..31 carry no character and are skipped.
std::string ReadName(TBitStream& stream);

/// Tag: 1 bit (0: two letters, 1: three), then each capital letter as 5 bits (letter - 'A').
inline constexpr int kTagLetterBits = 5;
bool IsValidTag(const std::string& tag);
void WriteTag(TBitStream& stream, const std::string& tag);
/// Letters beyond 'Z' (codes 26..31) read as their 'A'-based character ('[' .. '`'), as sent.
std::string ReadTag(TBitStream& stream);

/// Text(n): n-bit length, then each character as 8 bits. A text longer than the length field can
/// count is cut to fit, so the stream stays readable.
void WriteText(TBitStream& stream, const std::string& text, int lengthBits);
std::string ReadText(TBitStream& stream, int lengthBits);

/// Text5: Text(5), at most 31 characters.
inline constexpr int kText5LengthBits = 5;
inline void WriteText5(TBitStream& stream, const std::string& text) {
    WriteText(stream, text, kText5LengthBits);
}
inline std::string ReadText5(TBitStream& stream) { return ReadText(stream, kText5LengthBits); }

/// HuffText: 8-bit count, then each character as its code in the shared chat-text tree. At most
/// 255 characters are written.
inline constexpr int kHuffTextCountBits = 8;
void WriteHuffText(TBitStream& stream, const std::string& text);
std::string ReadHuffText(TBitStream& stream);

/// Escaped amount: smallBits, whose all-ones value announces that the amount follows in
/// largeBits and replaces it (unlike the escalating integer, nothing is added). Writers saturate at
/// 2^largeBits - 1.
uint32_t ReadEscapedAmount(TBitStream& stream, int smallBits, int largeBits);
void WriteEscapedAmount(TBitStream& stream, uint32_t amount, int smallBits, int largeBits);

/// The largest value an escalating integer of these widths carries: the widths' capacities
/// (2^w - 1) summed, less one, since a last field of all ones reads back as 0. Writers saturate
/// at it.
constexpr uint64_t EscalatingMax(std::initializer_list<int> widths) {
    uint64_t sum = 0;
    for (int w : widths) sum += (uint64_t{1} << w) - 1;
    return sum - 1;
}

}  // namespace Protocol
