/*
 * Counts each query, chooses one of three answers for its source, and replies within
 * kStrangerReplyFactor times the query's length. The master and cookie bearers are answered whole
 * at once. Every other source passes the per-address limiter, then the shared buckets of whole and
 * cookie replies.
 */
#include "server/queries.h"

#include "net/messages.h"
#include "net/packet_header.h"

#include <algorithm>

namespace va {

void Queries::answer(size_t received) {
    StrangerTraffic& traffic = m_context.traffic;
    ++traffic.queries;
    const DatagramSource& from = m_context.net->source();
    const Answer answer = choose(from);
    // The same budget caps both the cookie reply and the whole one.
    const size_t budget = kStrangerReplyFactor * received;
    switch (answer) {
    case Answer::kNone:
        ++traffic.queriesRefused;
        break;
    case Answer::kCookie:
        ++traffic.queriesCookie;
        m_context.messages->reply(
            S2C_QUERYREPLY, VarStore(), budget,
            {kExtensionQueryCookie, m_proofs.cookie(from.address, m_context.now)});
        break;
    case Answer::kWhole:
        answerWhole(budget);
        break;
    }
}

void Queries::answerWhole(size_t budget) {
    const int players = m_sessions.connectedCount();
    const int maxClients = m_sessions.maxClients();
    // With 8 slots this reports 6; with 4 slots it reports 4.
    const int shown = maxClients < 7 ? maxClients : 6;
    std::string name = m_serverName.get();
    VarStore reply = queryReplyParams(m_map.get(), players, shown, name);
    // A long name is cut to what the budget leaves.
    const size_t length = kPacketHeaderSize + 1 + reply.serializedSize();
    if (length > budget) {
        name.resize(name.size() - std::min(name.size(), length - budget));
        reply = queryReplyParams(m_map.get(), players, shown, name);
    }
    m_context.messages->reply(S2C_QUERYREPLY, reply, budget);
}

// A browser that brought the cookie back receives at its address and port: it is answered as
// often as it asks, which floods nobody but itself.
Queries::Answer Queries::choose(const DatagramSource& from) {
    const uint32_t now = m_context.now;
    // Port 0 means no master was set, so the check matches nobody.
    if (m_master.port() != 0 && from.address == m_master) return Answer::kWhole;
    if (from.extension.tag == kExtensionQueryCookie &&
        m_proofs.cookieValid(from.address, from.extension.value, now))
        return Answer::kWhole;
    const uint32_t address = from.address.networkAddress();
    // Sources refused here take nothing from the shared buckets.
    if (!m_byAddress.allows(address, now)) return Answer::kNone;
    Answer answer = Answer::kNone;
    // Players' addresses skip the whole-reply bucket. Strangers fall back to cookies once the
    // second's whole replies are used up.
    if (m_sessions.holdsAddress(address) || m_wholeReplies.take(now))
        answer = Answer::kWhole;
    else if (m_cookieReplies.take(now))
        answer = Answer::kCookie;
    if (answer != Answer::kNone) m_byAddress.allow(address, now);
    return answer;
}

}  // namespace va
