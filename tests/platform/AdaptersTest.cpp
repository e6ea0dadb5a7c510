/*
 * Compares Platform::QueryNetworkAdapterAddresses against the interfaces the kernel lists under
 * /sys/class/net. For each interface, FromSysfs reads the address length, the hex flags and the
 * textual address. It keeps the interfaces with 6-byte addresses that are not loopback. Both lists
 * are sorted before comparison, so enumeration order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Adapters.h"

namespace {

// The kernel's own list in /sys/class/net: every interface with a 6-byte address except loopback.
std::vector<Platform::THardwareAddress> FromSysfs() {
    std::vector<Platform::THardwareAddress> result;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
        int length = 0;
        unsigned flags = 0;
        std::ifstream(entry.path() / "addr_len") >> length;
        std::ifstream(entry.path() / "flags") >> std::hex >> flags;
        if (length != 6 || (flags & 0x8) != 0) continue;  // 0x8: IFF_LOOPBACK
        std::string text;
        std::ifstream(entry.path() / "address") >> text;
        Platform::THardwareAddress address{};
        unsigned b[6];
        // An address that does not parse as six colon-separated hex fields is skipped.
        if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) continue;
        for (int i = 0; i < 6; ++i) address[i] = static_cast<uint8_t>(b[i]);
        result.push_back(address);
    }
    std::sort(result.begin(), result.end());
    return result;
}

TEST(NetworkAdapters, MatchTheKernelsListWithoutLoopback) {
    // Systems without sysfs skip the test rather than fail it.
    if (!std::filesystem::exists("/sys/class/net")) GTEST_SKIP() << "no /sys/class/net";
    auto found = Platform::QueryNetworkAdapterAddresses();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, FromSysfs());
}

}  // namespace
