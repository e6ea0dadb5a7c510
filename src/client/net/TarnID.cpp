/*
 * Keeps the client identifier that the server assigns in the per-user store as eight bytes: the
 * identifier interleaved with a check derived from it, so a changed value is noticed when it is
 * read. EncodeTarnID and DecodeTarnID are exact inverses, and every 32-bit identifier round-trips
 * through them. GetTarnID and SetTarnID wrap them around the platform's read and write of the user
 * value.
 */
#include "client/net/TarnID.h"

#include "client/runtime/Log.h"
#include "platform/platform.h"

namespace {

constexpr const char* kKey = "Software/TarnelR";
constexpr const char* kValue = "SNI";
constexpr uint32_t kIdMask = 0x5A17C3E9u;
constexpr uint32_t kCheckMask = 0xC0DEB17Eu;

// A bijective mix: every change of the identifier changes about half the check's bits.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

uint8_t Whitening(int index) { return static_cast<uint8_t>(index * 0x3B + 0x5D); }

}  // namespace

std::array<uint8_t, 8> EncodeTarnID(uint32_t id) {
    const uint32_t word = id ^ kIdMask;
    const uint32_t check = Mix(id) ^ kCheckMask;
    std::array<uint8_t, 8> bytes{};
    for (int i = 0; i < 4; ++i) {
        // Even bytes hold the masked identifier, lowest byte first. Odd bytes hold the check,
        // highest byte first. Each byte is XORed with its index's whitening byte, so byte 1 is the
        // check's top byte XOR 0x98 (1 × 0x3B + 0x5D).
        bytes[2 * i] = static_cast<uint8_t>(word >> (8 * i)) ^ Whitening(2 * i);
        bytes[2 * i + 1] = static_cast<uint8_t>(check >> (8 * (3 - i))) ^ Whitening(2 * i + 1);
    }
    return bytes;
}

std::optional<uint32_t> DecodeTarnID(const std::array<uint8_t, 8>& bytes) {
    uint32_t word = 0, check = 0;
    for (int i = 0; i < 4; ++i) {
        word |= uint32_t{static_cast<uint8_t>(bytes[2 * i] ^ Whitening(2 * i))} << (8 * i);
        check |= uint32_t{static_cast<uint8_t>(bytes[2 * i + 1] ^ Whitening(2 * i + 1))} << (8 * (3 - i));
    }
    const uint32_t id = word ^ kIdMask;
    // When one byte is altered, either the decoded identifier changes while the stored check
    // stays, or the check changes while the identifier stays. Since Mix is bijective, the
    // recomputed check disagrees in both cases.
    if ((Mix(id) ^ kCheckMask) != check) return std::nullopt;
    return id;
}

uint32_t GetTarnID() {
    const auto stored = Platform::Host().ReadUserValue(kKey, kValue);
    // A missing value or any length other than eight reads as 0, the same result a stored
    // identifier of 0 gives.
    if (!stored || stored->size() != 8) return 0;
    std::array<uint8_t, 8> bytes{};
    std::copy(stored->begin(), stored->end(), bytes.begin());
    const auto id = DecodeTarnID(bytes);
    if (!id) {
        // Edited by hand: treated as no identifier, so the server assigns a fresh one.
        Log("the client identifier in the user store fails its check; ignored");
        return 0;
    }
    return *id;
}

int SetTarnID(uint32_t id) {
    const auto bytes = EncodeTarnID(id);
    // The encoded form is always eight bytes, so a value written here passes GetTarnID's length
    // check.
    return Platform::Host().WriteUserValue(kKey, kValue, {bytes.begin(), bytes.end()}) ? 0 : 1;
}
