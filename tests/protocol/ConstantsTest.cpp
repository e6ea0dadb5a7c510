/*
 * Checks that "host[:port]" server addresses parse, and that the environment variable overrides
 * the default address or falls back to it when unset or unparsable.
 */
#include "protocol/constants.h"

#include <gtest/gtest.h>

TEST(ServerAddress, ParsesHostAndOptionalPort) {
    struct Case {
        const char* text;
        bool valid;
        const char* host;
        uint16_t port;
    };
    // text                  valid  host            port
    const Case kCases[] = {
        {"example.org", true, "example.org", 4610},
        {"10.0.0.2:5000", true, "10.0.0.2", 5000},
        {"localhost:65535", true, "localhost", 65535},
        {"localhost:1", true, "localhost", 1},
        {"", false, "", 0},
        {":4610", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:123456", false, "", 0},
        {"host:12a", false, "", 0},
        {"host:-5", false, "", 0},
    };
    // The port defaults to 4610 when absent and must otherwise be decimal digits in 1 to 65535; an
    // empty host or an empty port is invalid.
    for (const auto& c : kCases) {
        auto parsed = Protocol::ParseServerAddress(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(parsed->host, c.host) << c.text;
        EXPECT_EQ(parsed->port, c.port) << c.text;
    }
}

TEST(ServerAddress, EnvironmentOverridesAndFallsBack) {
    ::setenv(Protocol::kServerEnvironment, "192.168.1.9:7000", 1);
    auto set = Protocol::ServerAddressFromEnvironment();
    EXPECT_EQ(set.host, "192.168.1.9");
    EXPECT_EQ(set.port, 7000);

    ::setenv(Protocol::kServerEnvironment, "bad:port", 1);
    auto bad = Protocol::ServerAddressFromEnvironment();
    EXPECT_EQ(bad.host, "127.0.0.1");
    EXPECT_EQ(bad.port, 4610);

    ::unsetenv(Protocol::kServerEnvironment);
    auto unset = Protocol::ServerAddressFromEnvironment();
    EXPECT_EQ(unset.host, "127.0.0.1");
    EXPECT_EQ(unset.port, 4610);
}
