/*
 * Tests the client identifier kept in the headless host's per-user store: it reads back after
 * storing, its stored 8-byte form hides the value and refuses any edited bit, malformed stored
 * values read as 0, and an unwritable store makes SetTarnID return 1. Each test installs a fresh
 * headless host and uninstalls it afterwards, so stored values never carry over between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/net/TarnID.h"
#include "platform/headless/THeadlessPlatform.h"

namespace {

/// The per-user store of a headless host.
class ClientId : public ::testing::Test {
protected:
    void SetUp() override { Platform::InstallHost(&Host); }
    void TearDown() override { Platform::InstallHost(nullptr); }
    Platform::THeadlessPlatform Host;
};

// Covers the smallest nonzero value, the top bit alone, all bits set and some in between.
const uint32_t kIds[] = {1, 2, 0x12345678u, 0x80000000u, 0xFFFFFFFFu, 4242};

TEST_F(ClientId, StoredIdentifierReadsBack) {
    EXPECT_EQ(GetTarnID(), 0u);  // nothing stored yet
    for (uint32_t id : kIds) {
        ASSERT_EQ(SetTarnID(id), 0);
        EXPECT_EQ(GetTarnID(), id);
        // Whatever the identifier, the stored value is 8 bytes under this key.
        EXPECT_EQ(Host.UserValues.at("Software/TarnelR|SNI").size(), 8u);
    }
}

TEST_F(ClientId, StoredFormDoesNotShowTheIdentifier) {
    // Neither byte order of the identifier appears in the stored bytes.
    const auto bytes = EncodeTarnID(0x01020304u);
    const std::vector<uint8_t> stored(bytes.begin(), bytes.end());
    for (auto pattern : {std::vector<uint8_t>{1, 2, 3, 4}, std::vector<uint8_t>{4, 3, 2, 1}})
        EXPECT_EQ(std::search(stored.begin(), stored.end(), pattern.begin(), pattern.end()), stored.end());
}

TEST_F(ClientId, EveryEditedBitIsDetected) {
    for (uint32_t id : kIds) {
        const auto good = EncodeTarnID(id);
        for (int bit = 0; bit < 64; ++bit) {
            auto edited = good;
            // Bit n flips bit n % 8 of byte n / 8, so the loop tries all 64 single-bit edits of
            // the stored form, and each must be refused.
            edited[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            EXPECT_FALSE(DecodeTarnID(edited).has_value()) << "id " << id << " bit " << bit;
        }
        // Swapping the identifier part of two stored values does not pass either.
        auto other = EncodeTarnID(id ^ 0x00FF00FFu);
        auto mixed = good;
        // Even-indexed bytes come from another identifier's encoding and odd ones from this one's,
        // so neither half can be swapped alone.
        for (int i = 0; i < 8; i += 2) mixed[i] = other[i];
        EXPECT_FALSE(DecodeTarnID(mixed).has_value());
    }
}

TEST_F(ClientId, MalformedStoredValuesGiveZero) {
    const auto good = EncodeTarnID(77);
    const std::vector<std::vector<uint8_t>> values = {
        {},
        {good.begin(), good.begin() + 7},
        [&] {
            std::vector<uint8_t> v(good.begin(), good.end());
            v.push_back(0);
            return v;
        }(),
        [&] {
            std::vector<uint8_t> v(good.begin(), good.end());
            // Flips bit 6 of byte 3 while keeping the length right.
            v[3] ^= 0x40;
            return v;
        }(),
    };
    for (const auto& value : values) {
        Host.UserValues["Software/TarnelR|SNI"] = value;
        // Empty, one byte short, one byte long or edited: each reads back as 0.
        EXPECT_EQ(GetTarnID(), 0u) << value.size() << " bytes";
    }
}

TEST_F(ClientId, UnwritableStoreReportsOne) {
    Host.UserStoreWritable = false;
    EXPECT_EQ(SetTarnID(5), 1);
    // Nothing was stored, so the identifier still reads as 0.
    EXPECT_EQ(GetTarnID(), 0u);
}

}  // namespace
