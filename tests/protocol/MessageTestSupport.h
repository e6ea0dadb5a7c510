#pragma once
// Helpers shared by the message tests: expected layouts built field by field, bodies written and
// read back with the context a message takes.

#include "library/TBitStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ProtocolTest {

using Field = std::pair<uint32_t, int>;  // value, width

// The bytes of fields written one after another and padded: the layout a message must produce.
inline std::vector<uint8_t> Layout(const std::vector<Field>& fields) {
    TBitStream s;
    for (auto [value, width] : fields) s.WriteBits(value, width);
    s.PadToByte();
    return s.ReadAll();
}

inline void AppendText(std::vector<Field>& fields, const std::string& text, int lengthBits) {
    fields.push_back({static_cast<uint32_t>(text.size()), lengthBits});
    for (unsigned char c : text) fields.push_back({c, 8});
}

// A name in the Name encoding: length, then each letter's code (letters only).
inline void AppendName(std::vector<Field>& fields, const std::string& name) {
    fields.push_back({static_cast<uint32_t>(name.size()), 4});
    for (char c : name) fields.push_back({static_cast<uint32_t>((c | 0x20) - 'a'), 5});
}

template <typename M, typename... Context>
std::vector<uint8_t> Body(const M& message, const Context&... context) {
    TBitStream s;
    message.Write(s, context...);
    return s.ReadAll();
}

inline void Fill(TBitStream& stream, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) stream.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Seek(0);
}

// Reads the bytes as a body; true when the message accepted it.
template <typename M, typename... Context>
bool Decode(const std::vector<uint8_t>& bytes, M& message, const Context&... context) {
    TBitStream s;
    Fill(s, bytes);
    return message.Read(s, context...);
}

// Write then Read gives the message back and uses up exactly its body; every shorter body is
// refused.
template <typename M, typename... Context>
void ExpectRoundTrip(const M& sent, const Context&... context) {
    TBitStream body;
    sent.Write(body, context...);
    EXPECT_EQ(body.WriteBitCount(), 0) << "Write must end on a byte boundary";
    const std::vector<uint8_t> bytes = body.ReadAll();

    TBitStream in;
    Fill(in, bytes);
    M received;
    EXPECT_TRUE(received.Read(in, context...));
    EXPECT_TRUE(received == sent);
    in.AlignRead();
    EXPECT_EQ(in.GetPosition(), static_cast<int64_t>(bytes.size())) << "Read and Write disagree on the body's length";

    for (size_t size = 0; size < bytes.size(); ++size) {
        M cut;
        EXPECT_FALSE(Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size), cut, context...))
            << "a body cut to " << size << " of " << bytes.size() << " bytes was accepted";
    }
}

}  // namespace ProtocolTest
