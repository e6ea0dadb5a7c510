#pragma once
#include <vector>

#include "platform/platform.h"

namespace Platform {
/// Hardware addresses of the link-layer interfaces that are up or down, loopback excluded, in the
/// system's order; interfaces without a 6-byte address (tunnels) are left out.
std::vector<THardwareAddress> QueryNetworkAdapterAddresses();
}  // namespace Platform
