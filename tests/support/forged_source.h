// Datagrams with any source address and port, as a forger on the internet sends them: a raw IPv4
// socket writes the IP and UDP headers itself. Only inside a network namespace of the test's own
// (enterPrivateNetwork), where nothing it sends can leave the machine; both need the rights a
// root test process has and are skipped where they are missing.
#pragma once

#include "platform/udp_socket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace va::test {

// Moves this process (and the processes it starts from now on) into a network namespace of its
// own with loopback up and the given addresses ("10.0.0.0/8") on it. False where namespaces are
// not allowed.
bool enterPrivateNetwork(const std::vector<std::string>& addresses = {});
// Inside it: what is sent to net ("10.0.0.0/8") leaves by a link where nobody answers, as replies
// to forged sources leave a server on the internet (no one here receives them or answers that
// nobody listens). False when the link cannot be made.
bool routeToNowhere(const std::string& net);
// Inside it: a LAN, a veth pair (va-lan0, va-lan1) up with the given addresses ("10.77.0.1/24"),
// so that a broadcast there reaches what listens on any address of this namespace and nothing
// outside it; it returns once the link carries packets. False when the link cannot be made.
bool makeLan(const std::string& address, const std::string& peerAddress);

class ForgedSender {
public:
    ForgedSender();
    ~ForgedSender();
    ForgedSender(const ForgedSender&) = delete;
    ForgedSender& operator=(const ForgedSender&) = delete;

    bool ok() const { return m_fd >= 0; }
    // One UDP datagram from `from` to `to`, whoever `from` is.
    bool send(const Ipv4Address& from, const Ipv4Address& to, const std::vector<uint8_t>& payload);

private:
    int m_fd = -1;
    uint16_t m_ipId = 1;
};

}  // namespace va::test
