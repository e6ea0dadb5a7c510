#pragma once
// Samples for the round-trip table: each listed struct names the messages that exercise its
// widths at their limits (largest values, longest texts and lists, empty ones too), each with the
// context its Read and Write take. A struct without samples fails the table by name.

#include "protocol/message.h"

namespace ProtocolTest {

/// Specialise with `static void Each(auto&& check)` calling `check(message, context...)` once per
/// sample.
template <typename M>
struct Samples {
    static void Each(auto&&) {}
};

template <typename E, E Type>
struct Samples<Protocol::EmptyMessage<E, Type>> {
    static void Each(auto&& check) { check(Protocol::EmptyMessage<E, Type>{}); }
};

}  // namespace ProtocolTest
