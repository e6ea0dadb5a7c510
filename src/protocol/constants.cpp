/*
 * Turns the TARNEL_SERVER text into a host and port, falling back to the defaults when the
 * variable is unset or its value does not parse.
 */
#include "protocol/constants.h"

#include <cstdlib>

namespace Protocol {

std::optional<ServerAddress> ParseServerAddress(const std::string& text) {
    ServerAddress address;
    auto colon = text.rfind(':');
    address.host = text.substr(0, colon);
    if (address.host.empty()) return std::nullopt;
    if (colon == std::string::npos) return address;

    std::string port = text.substr(colon + 1);
    // Five digits at most keep the value below 100000, so the uint32_t sum cannot overflow before
    // the range check; "h:70000" still fails below.
    if (port.empty() || port.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    address.port = static_cast<uint16_t>(value);
    return address;
}

ServerAddress ServerAddressFromEnvironment() {
    const char* value = std::getenv(kServerEnvironment);
    if (value == nullptr) return {};
    return ParseServerAddress(value).value_or(ServerAddress{});
}

}  // namespace Protocol
