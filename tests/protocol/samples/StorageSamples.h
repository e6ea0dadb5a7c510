/*
 * Supplies the protocol tests with sample storage messages: one Samples specialisation per locker
 * and chest message, each passing check its widest field values, values beside a width step, and
 * zero or empty ones. The two chest-contents messages share ChestContentsSamples, which fills a
 * list to kMaxEntries at the largest amounts and then swaps in two small entries. Sizes come from
 * each message's own width tables (kStoredAmountWidths, kIndexWidths, kAmountWidths), so the
 * samples follow those tables when they change.
 */
#pragma once

#include "protocol/storage_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <vector>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Client::Locker> {
    static void Each(auto&& check) {
        using Protocol::Client::Locker;
        // With the flag set, the second and third fields vary (1023 and the largest stored amount)
        // and the fourth stays 0; with it clear, only the fourth field moves, up to
        // kIndexWidths.Max().
        check(Locker{true, 1023, Protocol::kStoredAmountWidths.Max(), 0});
        check(Locker{true, 0, 127, 0});  // the first width's step
        check(Locker{true, 0, 0, 0});
        // The same width table that bounds the index gives its top sample here, and 127 below
        // repeats the step value used for the amount above.
        check(Locker{false, 0, 0, Locker::kIndexWidths.Max()});
        check(Locker{false, 0, 0, 127});
        check(Locker{false, 0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Client::ChestClosed> {
    static void Each(auto&& check) {
        // 65535, the largest 16-bit value, and 0 bound the single field.
        check(Protocol::Client::ChestClosed{65535});
        check(Protocol::Client::ChestClosed{0});
    }
};

template <>
struct Samples<Protocol::Client::Chest> {
    static void Each(auto&& check) {
        using Protocol::Client::Chest;
        // The second field reaches 65535, the fourth runs from the largest stored amount down to
        // 1, and the fifth is only nonzero (15) when the flag is clear.
        check(Chest{true, 65535, 1023, Protocol::kStoredAmountWidths.Max(), 0});
        check(Chest{true, 0, 0, 1, 0});
        check(Chest{false, 65535, 0, 0, 15});
        check(Chest{false, 0, 0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::LockerOpened> {
    static void Each(auto&& check) {
        using Protocol::Server::LockerOpened;
        // A full list of kMaxEntries entries at id 1023 and the largest stored amount; entries 1
        // and 2 are then set to 126 and 127, one below and at the first width's step, so small and
        // large amounts share one message.
        LockerOpened full{255, std::vector<Protocol::ItemEntry>(LockerOpened::kMaxEntries,
                                                                {1023, Protocol::kStoredAmountWidths.Max()})};
        full.Entries[1] = {0, 126};
        full.Entries[2] = {0, 127};
        check(full);
        // An empty entry list is the other edge.
        check(LockerOpened{0, {}});
    }
};

template <typename M>
struct ChestContentsSamples {
    static void Each(auto&& check) {
        // Works for any message type with kMaxEntries, kAmountWidths and an Entries vector;
        // entries 0 and 1 become amounts 62 and 63 among the ones at kAmountWidths.Max().
        M full{65535, std::vector<Protocol::ItemEntry>(M::kMaxEntries, {1023, M::kAmountWidths.Max()})};
        full.Entries[0] = {0, 62};
        full.Entries[1] = {0, 63};
        check(full);
        // A single short entry between the full and the empty list.
        check(M{0, {{52, 1}}});
        check(M{0, {}});
    }
};

// Both chest-contents messages take the same samples through ChestContentsSamples.
template <>
struct Samples<Protocol::Server::ChestContents> : ChestContentsSamples<Protocol::Server::ChestContents> {};
template <>
struct Samples<Protocol::Server::ChestContentsChanged> : ChestContentsSamples<Protocol::Server::ChestContentsChanged> {
};

template <>
struct Samples<Protocol::Server::LockerResult> {
    static void Each(auto&& check) {
        using Protocol::Server::LockerResult;
        // The first field is a result code: 0 for the first four, the named TooManyOfItem code,
        // then a raw 15.
        check(LockerResult{0, true, 1023, Protocol::kStoredAmountWidths.Max(), 0});
        check(LockerResult{0, true, 0, 0, 0});
        // With the flag clear, 255 fills the last field while the item fields stay 0.
        check(LockerResult{0, false, 0, 0, 255});
        check(LockerResult{0, false, 0, 0, 0});
        check(LockerResult{Protocol::Server::Code(Protocol::Server::LockerOutcome::TooManyOfItem), false, 0, 0, 0});
        check(LockerResult{15, false, 0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::ChestClosed> {
    static void Each(auto&& check) {
        check(Protocol::Server::ChestClosed{65535});
        check(Protocol::Server::ChestClosed{0});
    }
};

template <>
struct Samples<Protocol::Server::ChestRefusal> {
    static void Each(auto&& check) {
        // 15 and 0 bound the refusal's code.
        check(Protocol::Server::ChestRefusal{15});
        check(Protocol::Server::ChestRefusal{0});
    }
};

}  // namespace ProtocolTest
