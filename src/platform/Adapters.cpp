/*
 * Lists the 6-byte hardware addresses of the machine's non-loopback interfaces, in the order
 * getifaddrs gives them; an empty list when getifaddrs fails.
 */
#include "platform/Adapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstring>

namespace Platform {

std::vector<THardwareAddress> QueryNetworkAdapterAddresses() {
    std::vector<THardwareAddress> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return result;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // Only AF_PACKET entries carry a sockaddr_ll with the link-layer address; entries of other
        // families and entries without an address are skipped.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // Only a 6-byte address fits THardwareAddress, so the memcpy below copies exactly the
        // address.
        if (link->sll_halen != 6) continue;
        THardwareAddress address{};
        std::memcpy(address.data(), link->sll_addr, address.size());
        result.push_back(address);
    }
    ::freeifaddrs(list);
    return result;
}

}  // namespace Platform
