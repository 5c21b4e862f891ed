/*
 * Searches the local networks for servers by broadcast. broadcastNetworks turns the interface list
 * into networks with their broadcast addresses. start opens a non-blocking broadcast socket, picks
 * a fresh connection number and sends one query per distinct broadcast address and port. poll then
 * drains the socket each frame through take until the deadline closes it. take filters each
 * datagram, keeps per-server state in m_peers, asks a cookie-only answerer once more at its own
 * address, and turns a full answer into a Found with its ping.
 */
#include "client/lan_discovery.h"

#include "net/messages.h"
#include "platform/network_interfaces.h"
#include "platform/secure_random.h"
#include "platform/winsock_errors.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>

namespace va {
namespace {

// Compares the difference as a signed number so the 32-bit clock may wrap: now 5 against a
// deadline of 0xFFFFFFF0 gives 21, which counts as reached.
bool reached(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// Copies the bytes as they lie in memory, so network order is kept without any conversion.
Ipv4Address addressOf(uint32_t networkOrder, uint16_t port) {
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &networkOrder, 4);
    return Ipv4Address(bytes, port);
}

uint32_t networkOrder(const std::array<uint8_t, 4>& bytes) {
    uint32_t value;
    std::memcpy(&value, bytes.data(), 4);
    return value;
}

}  // namespace

std::vector<LocalNetwork> broadcastNetworks(size_t most) {
    std::vector<LocalNetwork> networks;
    for (const Ipv4Network& found : localIpv4Networks()) {
        // With most set to 0 this breaks on the first network and returns nothing.
        if (networks.size() == most) break;
        // A /31 or /32 has no broadcast address of its own.
        if (!found.canBroadcast || (found.netmask[3] & 0x03) == 0x03) continue;
        LocalNetwork network{networkOrder(found.address), networkOrder(found.netmask), 0};
        // The network's own broadcast address, whatever the interface was told: one set up
        // without it reports 0.0.0.0, which would reach this machine alone.
        network.broadcast = (network.address & network.mask) | ~network.mask;
        networks.push_back(network);
    }
    return networks;
}

bool LanDiscovery::start(const std::vector<LocalNetwork>& networks, uint32_t now,
                         std::ostream& out) {
    // A new search drops the old socket and its peers, so answers to the earlier search are never
    // mixed in.
    m_socket.close();
    m_peers.clear();
    // Networks past kMaxNetworks are ignored.
    m_networks.assign(networks.begin(), networks.begin() + std::min(networks.size(), kMaxNetworks));
    if (m_networks.empty()) return false;
    if (!(m_socket.open() && m_socket.setNonBlocking() && m_socket.enableBroadcast() &&
          m_socket.bind(0))) {
        out << "Couldn't search the local network: " << wsaErrorName(m_socket.lastError())
            << std::flush;
        if (m_socket.isOpen()) m_socket.close();
        return false;
    }
    uint32_t previous = m_connNumber;
    while (m_connNumber == previous || m_connNumber == 0) m_connNumber = secureRandom32();
    m_buffer.resize(kDatagramBufferSize);
    bool sent = false;
    std::set<uint32_t> asked;  // two addresses on one network: one query for both
    for (const LocalNetwork& network : m_networks) {
        if (!asked.insert(network.broadcast).second) continue;
        for (uint16_t port = kFirstPort; port < kFirstPort + kPortCount; ++port)
            sent = sendQuery(addressOf(network.broadcast, port), {}) || sent;
    }
    if (!sent) {
        out << "Couldn't search the local network: " << wsaErrorName(m_socket.lastError())
            << std::flush;
        m_socket.close();
        return false;
    }
    // Pings are measured from here, and the search ends kListenMillis later.
    m_sent = now;
    m_deadline = now + kListenMillis;
    return true;
}

bool LanDiscovery::sendQuery(const Ipv4Address& to, const HeaderExtension& extension) {
    // The packet header followed by a single message-type byte.
    uint8_t datagram[kPacketHeaderSize + 1];
    PacketHeader header{};
    header.connNumber = m_connNumber;
    header.extension = extension;
    writePacketHeader(header, datagram);
    datagram[kPacketHeaderSize] = C2S_QUERY;
    // True when the socket reports the send succeeded.
    return m_socket.send(datagram, sizeof datagram, to);
}

std::vector<LanDiscovery::Found> LanDiscovery::poll(uint32_t now) {
    std::vector<Found> found;
    if (!searching()) return found;
    for (int i = 0; i < kMostPerPoll; ++i) {
        Ipv4Address from;
        const int length = m_socket.receive(m_buffer.data(), m_buffer.size(), from);
        // A negative length ends the reading for this poll.
        if (length < 0) break;
        take(m_buffer.data(), size_t(length), from, now, found);
    }
    // The socket closes only after this poll's datagrams are read, so answers already waiting at
    // the deadline still count. searching() is false from then on.
    if (reached(now, m_deadline)) m_socket.close();
    return found;
}

bool LanDiscovery::fromSearchedNetwork(const Ipv4Address& from) const {
    // Only the ports queried, 15050 to 15059, are accepted.
    if (from.port() < kFirstPort || from.port() >= kFirstPort + kPortCount) return false;
    return std::any_of(m_networks.begin(), m_networks.end(), [&](const LocalNetwork& network) {
        return network.holdsHost(from.networkAddress());
    });
}

void LanDiscovery::take(const uint8_t* datagram, size_t size, const Ipv4Address& from, uint32_t now,
                        std::vector<Found>& found) {
    PacketHeader header;
    // The header is read before any of its fields is checked, and a size above the header size
    // guarantees the message-type byte exists.
    if (!fromSearchedNetwork(from) || !readPacketHeader(datagram, size, header) ||
        header.connNumber != m_connNumber || header.fragmented || size <= kPacketHeaderSize ||
        datagram[kPacketHeaderSize] != S2C_QUERYREPLY)
        return;
    auto peer = m_peers.find(from);
    if (peer == m_peers.end()) {
        // A new server beyond kMaxServers is dropped, while servers already known are still
        // handled.
        if (m_peers.size() >= kMaxServers) return;
        peer = m_peers.emplace(from, Peer{}).first;
    }
    Peer& state = peer->second;
    // A server already done ignores every later datagram, so duplicates and repeats are never
    // listed twice.
    if (state.done) return;
    // A server flooded with queries answers strangers with its cookie alone; the cookie holds
    // for our address and port, so it goes back from this socket.
    if (header.extension.tag == kExtensionQueryCookie) {
        // Only one cookie round per server: a second cookie-only answer is ignored.
        if (state.cookieAsked) return;
        state.cookieAsked = true;
        state.askedAt = now;
        // This goes to the server's own address, never to a broadcast address.
        sendQuery(from, header.extension);
        return;
    }
    // Set before parsing, so an unreadable answer is not waited on again.
    state.done = true;
    Found answer;
    answer.server = from;
    if (!readParams(datagram + kPacketHeaderSize, int32_t(size - kPacketHeaderSize), answer.reply))
        return;
    // Sent at 1000 and answered at 1012 gives a ping of 12. Asked again with the cookie at 1030
    // and answered at 1034 gives 4.
    answer.ping = now - (state.cookieAsked ? state.askedAt : m_sent);
    found.push_back(std::move(answer));
}

bool LanDiscovery::isOwnAddress(const Ipv4Address& server) const {
    return std::any_of(m_networks.begin(), m_networks.end(), [&](const LocalNetwork& network) {
        // Matches this machine's own address on each network, not every host the network holds.
        return network.address == server.networkAddress();
    });
}

}  // namespace va
