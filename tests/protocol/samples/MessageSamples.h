#pragma once
// Samples for the round-trip table: each listed struct names the messages that exercise its
// widths at their limits (largest values, longest texts and lists, empty ones too), each with the
// context its Read and Write take. A struct without samples fails the table by name.

#include "protocol/message.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ProtocolTest {

/// The largest value a field of this many bits carries.
constexpr uint32_t Top(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

/// The longest name the Name encoding carries, with each kind of character it knows, in the case
/// a read gives back.
inline const std::string kLongestName = "Zy-x wvutsrqpon";

/// The longest text a Text(lengthBits) field carries, of every byte value from 255 down, 0 and the
/// bytes above 127 included.
inline std::string LongestText(int lengthBits) {
    std::string text(Top(lengthBits), '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(255 - i % 256);
    return text;
}

/// True when cut holds the first entries of sent, in order: what a cut body keeps of a list.
template <typename T>
bool IsCutPrefix(const std::vector<T>& cut, const std::vector<T>& sent) {
    return cut.size() <= sent.size() && std::equal(cut.begin(), cut.end(), sent.begin());
}

/// Specialise with `static void Each(auto&& check)` calling `check(message, context...)` once per
/// sample. A struct whose Read keeps part of a cut body (rather than refusing it) says which part
/// with `static bool AcceptsCut(size_t size, const M& sent, const M& cut)`.
template <typename M>
struct Samples {
    static void Each(auto&&) {}
};

template <typename E, E Type>
struct Samples<Protocol::EmptyMessage<E, Type>> {
    static void Each(auto&& check) { check(Protocol::EmptyMessage<E, Type>{}); }
};

}  // namespace ProtocolTest
