// Finds game servers on the local networks without a master: one query to the broadcast address
// of each network this machine is on, at each port servers take by default (15050 to 15059), and
// the answers that come within kListenMillis. The server browser runs it with each refresh and
// lists what it finds beside the master's servers.
//
// Anyone on a LAN can answer and anyone can forge an answer. Only an answer from a host address
// of a network we asked, from one of those ports, with this search's connection number counts;
// each server once, at most kMaxServers of them. Nothing but the one query per network and port
// goes to a broadcast address: a server that answers with its cookie alone is asked again at its
// own address, once, and its whole answer taken then.
#pragma once

#include "console/var_store.h"
#include "net/packet_header.h"
#include "platform/udp_socket.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

namespace va {

// A network this machine is on, as the search takes it. Addresses in network order, as
// Ipv4Address::networkAddress gives them: masking works on them as they are.
struct LocalNetwork {
    uint32_t address = 0;  // this machine's address on it
    uint32_t mask = 0;
    uint32_t broadcast = 0;

    // An address another host on this network can have: neither the network's own address nor
    // its broadcast address.
    bool holdsHost(uint32_t host) const {
        return (host & mask) == (address & mask) && host != broadcast && (host & ~mask) != 0;
    }
};

// This machine's networks that can carry a broadcast, at most `most`: one for each address it has
// on one (two addresses on one network share its broadcast address).
std::vector<LocalNetwork> broadcastNetworks(size_t most);

class LanDiscovery {
public:
    static constexpr uint16_t kFirstPort = 15050;
    static constexpr uint16_t kPortCount = 10;
    static constexpr uint32_t kListenMillis = 500;
    static constexpr size_t kMaxNetworks = 16;
    // As many as a master's list may name in one refresh.
    static constexpr size_t kMaxServers = 1024;
    // Datagrams taken per poll: a flood waits for the next frame instead of holding this one.
    static constexpr int kMostPerPoll = 256;

    struct Found {
        Ipv4Address server;
        VarStore reply;     // the query reply's parameters, unchecked
        uint32_t ping = 0;  // from the question it answered
    };

    // A new search on these networks (broadcastNetworks in the client; a test's own), replacing
    // one still running. What cannot be sent is said on out. False when nothing was sent.
    bool start(const std::vector<LocalNetwork>& networks, uint32_t now, std::ostream& out);
    bool searching() const { return m_socket.isOpen(); }
    // Takes what came, at most kMostPerPoll datagrams, and ends the search once its time is up.
    std::vector<Found> poll(uint32_t now);
    // One of this machine's own addresses on the networks searched: a server on this machine.
    bool isOwnAddress(const Ipv4Address& server) const;
    uint32_t connNumber() const { return m_connNumber; }

private:
    struct Peer {
        bool done = false;         // listed, or its answer was unreadable
        bool cookieAsked = false;  // asked again at its address with its cookie
        uint32_t askedAt = 0;
    };

    bool fromSearchedNetwork(const Ipv4Address& from) const;
    bool sendQuery(const Ipv4Address& to, const HeaderExtension& extension);
    void take(const uint8_t* datagram, size_t size, const Ipv4Address& from, uint32_t now,
              std::vector<Found>& found);

    UdpSocket m_socket;
    std::vector<LocalNetwork> m_networks;
    uint32_t m_connNumber = 0;
    uint32_t m_sent = 0, m_deadline = 0;
    std::map<Ipv4Address, Peer> m_peers;
    std::vector<uint8_t> m_buffer;
};

}  // namespace va
