#pragma once
// What every message struct shares. A struct has its type (`kType`), its fields, `Write`, which
// ends the body with PadToByte(), and `Read`, which takes any body: reading past the end yields
// zero bits, counts are bounded by their field width, and every value that indexes something is
// documented with its wire range for the consumer to check.

#include "library/TBitStream.h"
#include "protocol/catalogue.h"

namespace Protocol {

/// A message without fields.
template <typename TypeEnum, TypeEnum Type>
struct EmptyMessage {
    static constexpr TypeEnum kType = Type;
    void Read(TBitStream&) {}
    void Write(TBitStream&) const {}
    bool operator==(const EmptyMessage&) const = default;
};

}  // namespace Protocol
