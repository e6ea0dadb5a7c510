#pragma once
// The client identifier the server assigns, kept in the per-user store under "Software/TarnelR"
// as the 8-byte value "SNI" (layout: docs/settings.md).

#include <array>
#include <cstdint>
#include <optional>

/// The stored identifier; 0 when the value is missing, not 8 bytes long, or fails its check.
uint32_t GetTarnID();
/// 0 on success, 1 when the value cannot be written.
int SetTarnID(uint32_t id);

/// The stored form of an identifier, and back (none when the check fails).
std::array<uint8_t, 8> EncodeTarnID(uint32_t id);
std::optional<uint32_t> DecodeTarnID(const std::array<uint8_t, 8>& bytes);
