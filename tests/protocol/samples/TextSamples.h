#pragma once
// Texts for samples at a length field's limit.

#include <string>

namespace ProtocolTest {

/// The longest text an n-bit length carries, its bytes running through every value from 255
/// down, so a lost high bit or a dropped zero byte shows.
inline std::string FullText(int lengthBits) {
    std::string text;
    for (int i = 0; i < (1 << lengthBits) - 1; ++i) text.push_back(static_cast<char>(255 - i % 256));
    return text;
}

}  // namespace ProtocolTest
