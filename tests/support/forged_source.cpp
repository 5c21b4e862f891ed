#include "support/forged_source.h"

#include "support/wait.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace va::test {

bool enterPrivateNetwork(const std::vector<std::string>& addresses) {
    if (::unshare(CLONE_NEWNET) != 0) return false;
    std::string command = "ip link set lo up";
    for (const std::string& address : addresses)
        command += " && ip addr add " + address + " dev lo";
    return std::system(command.c_str()) == 0;
}

bool routeToNowhere(const std::string& net) {
    const std::string command =
        "ip link add va-out type veth peer name va-void && ip link set va-out up && "
        "ip link set va-void up && "
        "ip neigh add 169.254.0.1 lladdr 02:00:00:00:00:01 dev va-out nud permanent && "
        "ip route add " +
        net + " via 169.254.0.1 dev va-out onlink";
    return std::system(command.c_str()) == 0;
}

namespace {

// Whether the link is up and carries packets (its operational state is up).
bool running(const char* link) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, link, IFNAMSIZ - 1);
    const bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_RUNNING);
    ::close(fd);
    return up;
}

}  // namespace

bool makeLan(const std::string& address, const std::string& peerAddress) {
    const std::string command =
        "ip link add va-lan0 type veth peer name va-lan1 && ip addr add " + address +
        " brd + dev va-lan0 && ip addr add " + peerAddress +
        " brd + dev va-lan1 && ip link set va-lan0 up && ip link set va-lan1 up";
    if (std::system(command.c_str()) != 0) return false;
    // The kernel turns a fresh link on a moment after it was set up; a broadcast sent before
    // then is lost.
    return waitUntil([] { return running("va-lan0") && running("va-lan1"); });
}

ForgedSender::ForgedSender() { m_fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_RAW); }

ForgedSender::~ForgedSender() {
    if (m_fd >= 0) ::close(m_fd);
}

// IPv4 header (20 bytes, no options) and UDP header (8 bytes); the kernel fills in the IP
// checksum, and a UDP checksum of 0 means none.
bool ForgedSender::send(const Ipv4Address& from, const Ipv4Address& to,
                        const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> packet(28 + payload.size());
    const uint16_t total = uint16_t(packet.size());
    const uint16_t udpLength = uint16_t(8 + payload.size());
    const uint32_t source = from.networkAddress(), destination = to.networkAddress();
    packet[0] = 0x45;  // version 4, 5 words of header
    packet[2] = uint8_t(total >> 8);
    packet[3] = uint8_t(total);
    packet[4] = uint8_t(m_ipId >> 8);
    packet[5] = uint8_t(m_ipId++);
    packet[8] = 64;           // time to live
    packet[9] = IPPROTO_UDP;  // protocol
    std::memcpy(&packet[12], &source, 4);
    std::memcpy(&packet[16], &destination, 4);
    packet[20] = uint8_t(from.port() >> 8);
    packet[21] = uint8_t(from.port());
    packet[22] = uint8_t(to.port() >> 8);
    packet[23] = uint8_t(to.port());
    packet[24] = uint8_t(udpLength >> 8);
    packet[25] = uint8_t(udpLength);
    std::memcpy(&packet[28], payload.data(), payload.size());
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    std::memcpy(&sa.sin_addr, &destination, 4);
    return ::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&sa),
                    sizeof sa) == ssize_t(packet.size());
}

}  // namespace va::test
