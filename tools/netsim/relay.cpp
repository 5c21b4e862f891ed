/*
 * Runs the relay on its own thread: a poll loop reads datagrams from the clients' port and from
 * each client's upstream socket, asks that client's link model when and how often each should
 * arrive, and queues the copies by due time until deliverDue sends them. peerFor finds or adds
 * clients by address. Sends through a model and additions to the peer list happen under
 * m_countsMutex, which counts() shares; the queue and the read buffer belong to the relay's thread
 * alone.
 */
#include "netsim/relay.h"

#include "net/host_port.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace va::netsim {
namespace {

constexpr size_t kDatagramMax = 65536;

void addCounts(LinkCounts& sum, const LinkCounts& more) {
    sum.sent += more.sent;
    sum.lost += more.lost;
    sum.duplicated += more.duplicated;
    sum.reordered += more.reordered;
    sum.inOutage += more.inOutage;
}

}  // namespace

bool Relay::start(const RelaySettings& settings, std::string& error) {
    // Stopping first lets start be called again: the old thread is joined and its peers and queued
    // datagrams are dropped.
    stop();
    m_settings = settings;
    const HostPort target = splitHostPort(settings.target, 0);
    std::array<uint8_t, 4> address{};
    int code = 0;
    if (target.port == 0 || !lookupIpv4Host(target.host, address, code)) {
        error = "no server at '" + settings.target + "'";
        return false;
    }
    m_target = Ipv4Address(address, target.port);
    if (!m_listen.open() || !m_listen.setNonBlocking() || !m_listen.bind(settings.listenPort)) {
        error = "cannot listen on port " + std::to_string(settings.listenPort);
        m_listen.close();
        return false;
    }
    m_buffer.assign(kDatagramMax, 0);
    m_started = std::chrono::steady_clock::now();
    // Cleared before the thread starts, or a previous stop() would end the new loop at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void Relay::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_listen.close();
    m_peers.clear();
    m_peerIndex.clear();
    // std::priority_queue has no clear(), so an empty queue is assigned instead.
    m_waiting = {};
}

RelayCounts Relay::counts() const {
    const std::lock_guard<std::mutex> lock(m_countsMutex);
    RelayCounts counts;
    counts.clients = m_peers.size();
    for (const auto& peer : m_peers) {
        addCounts(counts.up, peer->up.counts());
        addCounts(counts.down, peer->down.counts());
    }
    return counts;
}

uint32_t Relay::nowMs() const {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - m_started)
                        .count());
}

// Until the next datagram is due, and never long, so that stop() is heard.
int Relay::waitMillis() const {
    if (m_waiting.empty()) return 20;
    const uint32_t now = nowMs(), due = m_waiting.top().atMs;
    // E.g. at now 1040: due 1050 gives 10, due 1100 is capped at 20, due 1030 gives 0 so poll
    // returns at once.
    return due <= now ? 0 : int(std::min<uint32_t>(due - now, 20));
}

void Relay::run() {
    while (!m_stop) {
        // Rebuilt each pass since readClients can add peers; pollfd i (from 1) belongs to
        // m_peers[i - 1], which readServer relies on.
        std::vector<pollfd> sockets{{m_listen.descriptor(), POLLIN, 0}};
        for (const auto& peer : m_peers)
            sockets.push_back({peer->upstream.descriptor(), POLLIN, 0});
        ::poll(sockets.data(), nfds_t(sockets.size()), waitMillis());
        if (sockets[0].revents) readClients();
        for (size_t i = 1; i < sockets.size(); ++i)
            if (sockets[i].revents) readServer(i - 1);
        deliverDue();
    }
}

Relay::Peer* Relay::peerFor(const Ipv4Address& client) {
    const auto found = m_peerIndex.find(client);
    if (found != m_peerIndex.end()) return m_peers[found->second].get();
    if (m_peers.size() >= kMaxClients) return nullptr;
    // Each client's links draw from their own seed: another client joining changes nothing.
    const uint64_t seed = m_settings.seed + 0x9e3779b97f4a7c15ull * (m_peers.size() + 1);
    auto peer = std::make_unique<Peer>(client, m_settings, seed);
    // On failure the peer is not recorded, so the next datagram from that address tries again.
    if (!peer->upstream.open() || !peer->upstream.setNonBlocking() || !peer->upstream.bind(0))
        return nullptr;
    const std::lock_guard<std::mutex> lock(m_countsMutex);
    m_peerIndex[client] = m_peers.size();
    m_peers.push_back(std::move(peer));
    return m_peers.back().get();
}

void Relay::readClients() {
    Ipv4Address from;
    // Reads until receive returns a negative length, handling every datagram already waiting in
    // one pass.
    for (int length; (length = m_listen.receive(m_buffer.data(), m_buffer.size(), from)) >= 0;) {
        Peer* peer = peerFor(from);
        if (!peer) continue;
        const size_t index = m_peerIndex[from];
        Delivery delivery;
        {
            const std::lock_guard<std::mutex> lock(m_countsMutex);
            // Under the lock because the model's counts are read by counts() on another thread.
            delivery = peer->up.send(nowMs(), m_down);
        }
        // m_buffer is reused by the next receive, so schedule copies the bytes out.
        schedule(delivery, index, true, m_buffer.data(), size_t(length));
    }
}

void Relay::readServer(size_t index) {
    Peer& peer = *m_peers[index];
    Ipv4Address from;
    for (int length;
         (length = peer.upstream.receive(m_buffer.data(), m_buffer.size(), from)) >= 0;) {
        if (from != m_target) continue;  // only the server speaks to a client's socket
        Delivery delivery;
        {
            const std::lock_guard<std::mutex> lock(m_countsMutex);
            delivery = peer.down.send(nowMs(), m_down);
        }
        schedule(delivery, index, false, m_buffer.data(), size_t(length));
    }
}

void Relay::schedule(const Delivery& delivery, size_t peer, bool toServer, const uint8_t* data,
                     size_t size) {
    for (int copy = 0; copy < delivery.copies && m_waiting.size() < kMaxWaiting; ++copy)
        m_waiting.push({delivery.atMs[copy], m_order++, peer, toServer,
                        std::vector<uint8_t>(data, data + size)});
}

void Relay::deliverDue() {
    const uint32_t now = nowMs();
    while (!m_waiting.empty() && m_waiting.top().atMs <= now) {
        const Waiting& next = m_waiting.top();
        Peer& peer = *m_peers[next.peer];
        // To the server from the client's own socket, so each client has its own address there;
        // back to the client from the listening port it wrote to.
        if (next.toServer)
            peer.upstream.send(next.bytes.data(), next.bytes.size(), m_target);
        else
            m_listen.send(next.bytes.data(), next.bytes.size(), peer.client);
        m_waiting.pop();
    }
}

}  // namespace va::netsim
