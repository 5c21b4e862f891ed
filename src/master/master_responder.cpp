/*
 * Applies the master's rules to one decoded request. answer() dispatches by kind to a list reply,
 * a challenge or taking a proof, and returns at most one message. The address proofs, the server
 * registry, the per-address limiters and the shared token buckets carry state between calls, all
 * on the caller's millisecond clock. A query reply lists its sender only after it echoes the keyed
 * connection number of an earlier challenge, and expire() logs each server the registry drops.
 */
#include "master/master_responder.h"

#include "net/messages.h"

#include <cstring>
#include <ostream>

namespace va {

namespace {

// The game server a heartbeat from `from` announces.
Ipv4Address announced(const Ipv4Address& from, uint16_t gamePort) {
    // Keeps the source's IPv4 address bytes as they are and only replaces the port, so a heartbeat
    // can announce a server at its own address alone.
    const uint32_t address = from.networkAddress();
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &address, bytes.size());
    return Ipv4Address(bytes, gamePort);
}

ListedServer listedAs(const Ipv4Address& server) {
    return ListedServer{server.networkAddress(), server.port()};
}

}  // namespace

MasterResponder::MasterResponder(const MasterLimits& limits, std::ostream& log, uint32_t now)
    : m_log(log), m_registry(limits.maxServers, limits.maxServersPerAddress, limits.expiryMillis),
      m_queriesByAddress(limits.queriesPerAddressPerSecond, limits.queryBurstPerAddress,
                         limits.maxTrackedAddresses),
      m_heartbeatsByAddress(limits.heartbeatsPerAddressPerSecond, limits.heartbeatBurstPerAddress,
                            limits.maxTrackedAddresses),
      m_queries(limits.queriesPerSecond, limits.queryBurst, now),
      m_heartbeats(limits.heartbeatsPerSecond, limits.heartbeatBurst, now) {}

MasterAnswer MasterResponder::answer(const Ipv4Address& from, const MasterRequest& request,
                                     uint32_t now) {
    switch (request.kind) {
    case MasterRequest::Kind::kListQuery:
        return listReply(from, request, now);
    case MasterRequest::Kind::kHeartbeat:
        return challenge(from, request, now);
    case MasterRequest::Kind::kQueryReply:
        takeProof(from, request, now);
        return {};
    case MasterRequest::Kind::kIgnored:
        break;
    }
    // Any kind that falls out of the switch is counted as ignored.
    ++m_counters.ignored;
    return {};
}

MasterAnswer MasterResponder::listReply(const Ipv4Address& from, const MasterRequest& request,
                                        uint32_t now) {
    // The reply goes back to the query's source and echoes its connection number.
    MasterAnswer reply{.send = true, .to = from, .connNumber = request.connNumber};
    const bool cookieBack = request.extension.tag == kExtensionListCookie &&
                            m_proofs.cookieValid(from, request.extension.value, now);
    // The limits only meet addresses that proved themselves: a flood from forged addresses
    // never empties a bucket that real clients need.
    if (cookieBack && m_queriesByAddress.allow(from.networkAddress(), now) && m_queries.take(now)) {
        reply.proven = true;
        reply.payload = m_registry.listReply(kMaxListedPerReply);
        ++m_counters.listReplies;
        return reply;
    }
    if (cookieBack) ++m_counters.limited;
    const size_t budget = kStrangerReplyFactor * request.received;
    // Each listed server takes six bytes. If the budget were 40 bytes with a 10-byte header, (40 -
    // 10) / 6 would give 5 servers; a budget no larger than the header gives none.
    const size_t entries = budget > kPacketHeaderSize ? (budget - kPacketHeaderSize) / 6 : 0;
    reply.payload = m_registry.shortReply(entries);
    // A limited client takes the short list as its answer instead of asking again.
    if (!cookieBack && m_registry.size() > entries)
        reply.extension = {kExtensionListCookie, m_proofs.cookie(from, now)};
    ++m_counters.shortReplies;
    return reply;
}

MasterAnswer MasterResponder::challenge(const Ipv4Address& from, const MasterRequest& request,
                                        uint32_t now) {
    const Ipv4Address server = announced(from, request.gamePort);
    // Listed servers have their own gap between challenges, so strangers filling the limiter's
    // table or the shared bucket cannot let a listing run out.
    const bool allowed =
        m_registry.listed(listedAs(server))
            ? m_registry.takeChallenge(listedAs(server), now)
            : m_heartbeatsByAddress.allow(from.networkAddress(), now) && m_heartbeats.take(now);
    // A refused heartbeat gets no answer at all, only a count.
    if (!allowed) {
        ++m_counters.limited;
        return {};
    }
    ++m_counters.challenges;
    // Static, so the returned payload span stays valid after the call.
    static const uint8_t kQuery = C2S_QUERY;
    return MasterAnswer{.send = true,
                        .to = server,
                        .connNumber = m_proofs.challenge(server, now),
                        .payload = {&kQuery, 1}};
}

void MasterResponder::takeProof(const Ipv4Address& from, const MasterRequest& request,
                                uint32_t now) {
    // AddressProofs checks the echoed connection number against the reply's own source, in the
    // same Ipv4Address form the challenge was made for.
    if (!m_proofs.answersChallenge(from, request.connNumber, now)) {
        ++m_counters.ignored;
        return;
    }
    ++m_counters.proofs;
    // Listed under the reply's source address and port, the same form that challenge() passed to
    // listedAs.
    const ListedServer server = listedAs(from);
    switch (m_registry.prove(server, now)) {
    case ServerRegistry::Proof::kAdded:
        m_log << "added " << listedServerText(server) << " (" << m_registry.size() << " listed)"
              << std::endl;
        break;
    case ServerRegistry::Proof::kRefused:
        ++m_counters.limited;
        break;
    case ServerRegistry::Proof::kRenewed:
        break;
    }
}

void MasterResponder::expire(uint32_t now) {
    // The callback logs each server the registry drops, with the count the registry reports.
    m_registry.expire(now, [this](const ListedServer& server) {
        m_log << "removed " << listedServerText(server) << " (no answer; " << m_registry.size()
              << " listed)" << std::endl;
    });
}

}  // namespace va
