#pragma once
// CRC-32 as zlib and PNG compute it.

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* data, size_t length, uint32_t crc = 0);
