// Traffic for the master on loopback, shared by its tests and benchmarks: datagrams as the wire
// carries them, sockets on any 127.0.0.x address (a sender on 127.0.0.2 stands for a forged
// source: it never answers what the master sends there), and stand-ins for game servers that
// beat and answer the master's challenge.
#pragma once

#include "net/messages.h"
#include "net/packet_header.h"
#include "platform/clock.h"
#include "support/datagram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace va::test {

// A non-blocking UDP socket bound to 127.0.0.last, on a port the system picks.
class LoopbackSocket {
public:
    explicit LoopbackSocket(uint8_t last = 1) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address = loopback(last, 0);
        socklen_t size = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~LoopbackSocket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool ok() const { return m_port != 0; }
    int fd() const { return m_fd; }
    uint16_t port() const { return m_port; }

    bool sendTo(const std::vector<uint8_t>& bytes, uint16_t port, uint8_t last = 1) const {
        const sockaddr_in to = loopback(last, port);
        return ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                        sizeof to) == ssize_t(bytes.size());
    }
    // One waiting datagram, or false; fromPort is its source port.
    bool receive(std::vector<uint8_t>& bytes, uint16_t& fromPort) const {
        bytes.resize(65536);
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, bytes.data(), bytes.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) return false;
        bytes.resize(size_t(n));
        fromPort = ntohs(from.sin_port);
        return true;
    }
    // Every datagram that arrives within ms (0: those already waiting).
    std::vector<std::vector<uint8_t>> receiveFor(int ms) const {
        std::vector<std::vector<uint8_t>> datagrams;
        std::vector<uint8_t> bytes;
        uint16_t from = 0;
        const uint32_t until = nowMillis() + uint32_t(ms);
        do {
            pollfd waiting{m_fd, POLLIN, 0};
            ::poll(&waiting, 1, ms > 0 ? 5 : 0);
            while (receive(bytes, from)) datagrams.push_back(bytes);
        } while (int32_t(nowMillis() - until) < 0);
        return datagrams;
    }

private:
    static sockaddr_in loopback(uint8_t last, uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7f000000u | last);
        address.sin_port = htons(port);
        return address;
    }

    int m_fd = -1;
    uint16_t m_port = 0;
};

// Game servers on 127.0.0.1 as the master sees them: all beat at once when they start, then
// each every beatEveryMs (0: never again), spread evenly over that time, each from its own
// socket. A query from the master gets a query reply that echoes its connection number; nobody
// else is answered, so a client's query to them times out. One thread serves them all until
// they go.
class StandInServers {
public:
    StandInServers(uint16_t masterPort, size_t count, int beatEveryMs) : m_masterPort(masterPort) {
        for (size_t i = 0; i < count; ++i) m_sockets.push_back(std::make_unique<LoopbackSocket>());
        uint8_t reply[512];
        const size_t length = writeParamsMessage(
            S2C_QUERYREPLY, queryReplyParams("arena", 0, 6, "stand-in"), reply, sizeof reply);
        m_reply.assign(reply, reply + length);
        m_thread = std::thread([this, beatEveryMs] { serve(beatEveryMs); });
    }
    ~StandInServers() {
        m_stop = true;
        m_thread.join();
    }

    bool ok() const {
        for (const auto& socket : m_sockets)
            if (!socket->ok()) return false;
        return true;
    }
    std::vector<uint16_t> ports() const {
        std::vector<uint16_t> ports;
        for (const auto& socket : m_sockets) ports.push_back(socket->port());
        return ports;
    }

private:
    void beat(const LoopbackSocket& socket) {
        uint8_t message[3];
        writeHeartbeat(socket.port(), message, sizeof message);
        socket.sendTo(datagram({message, message + 3}, 1), m_masterPort);
    }
    void serve(int beatEveryMs) {
        std::vector<pollfd> fds;
        for (const auto& socket : m_sockets) fds.push_back({socket->fd(), POLLIN, 0});
        std::vector<uint8_t> bytes;
        for (const auto& socket : m_sockets) beat(*socket);
        const uint32_t start = nowMillis();
        uint64_t beats = 0;
        while (!m_stop) {
            const uint64_t due = beatEveryMs > 0 ? uint64_t(nowMillis() - start) *
                                                       m_sockets.size() / uint64_t(beatEveryMs)
                                                 : 0;
            for (; beats < due; ++beats) beat(*m_sockets[beats % m_sockets.size()]);
            if (::poll(fds.data(), fds.size(), 5) <= 0) continue;
            for (size_t i = 0; i < fds.size(); ++i) {
                uint16_t from = 0;
                while (fds[i].revents && m_sockets[i]->receive(bytes, from)) {
                    PacketHeader header;
                    if (from != m_masterPort ||
                        !readPacketHeader(bytes.data(), bytes.size(), header) ||
                        bytes.size() != kPacketHeaderSize + 1 || bytes.back() != C2S_QUERY)
                        continue;
                    m_sockets[i]->sendTo(datagram(m_reply, header.connNumber), m_masterPort);
                }
            }
        }
    }

    uint16_t m_masterPort;
    std::vector<std::unique_ptr<LoopbackSocket>> m_sockets;
    std::vector<uint8_t> m_reply;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace va::test
