// This machine's IPv4 networks as getifaddrs lists them: the addresses others on a LAN reach it
// at, and where a broadcast to each network goes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace va {

struct Ipv4Network {
    std::string interfaceName;
    std::array<uint8_t, 4> address{};  // network order: address[0] is a of a.b.c.d
    std::array<uint8_t, 4> netmask{};
    std::array<uint8_t, 4> broadcast{};
    bool canBroadcast = false;
};

// The up, non-loopback interfaces' IPv4 networks, in the order the system lists them.
std::vector<Ipv4Network> localIpv4Networks();

}  // namespace va
