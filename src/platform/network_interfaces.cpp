/*
 * Lists the up, non-loopback IPv4 interfaces through getifaddrs, copying each address, netmask
 * and, where the interface broadcasts, its broadcast address as four bytes. A failing getifaddrs
 * yields an empty list; otherwise the list is freed before returning.
 */
#include "platform/network_interfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

namespace va {
namespace {

std::array<uint8_t, 4> bytesOf(const sockaddr* address) {
    std::array<uint8_t, 4> bytes{};
    // A null or non-IPv4 sockaddr leaves the four bytes zero.
    if (address && address->sa_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        // s_addr is in network order, so bytes[0] is the first octet.
        std::memcpy(bytes.data(), &ipv4->sin_addr.s_addr, bytes.size());
    }
    return bytes;
}

}  // namespace

std::vector<Ipv4Network> localIpv4Networks() {
    std::vector<Ipv4Network> networks;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return networks;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        Ipv4Network network;
        network.interfaceName = entry->ifa_name ? entry->ifa_name : "";
        network.address = bytesOf(entry->ifa_addr);
        network.netmask = bytesOf(entry->ifa_netmask);
        // Both the flag and a non-null address are needed; otherwise broadcast stays zero.
        network.canBroadcast = (entry->ifa_flags & IFF_BROADCAST) && entry->ifa_broadaddr;
        if (network.canBroadcast) network.broadcast = bytesOf(entry->ifa_broadaddr);
        networks.push_back(network);
    }
    ::freeifaddrs(list);
    return networks;
}

}  // namespace va
