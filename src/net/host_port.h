// "host" or "host:port", as players type server addresses and as net_master may name the
// master: the text after the first colon is read as a number the way the console reads one.
#pragma once

#include <cstdint>
#include <string>

namespace va {

struct HostPort {
    std::string host;
    uint16_t port;
};

HostPort splitHostPort(const std::string& address, uint16_t defaultPort);

}  // namespace va
