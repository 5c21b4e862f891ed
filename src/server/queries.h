// Answers to server queries (C2S_QUERY), for anyone, whatever slot its address holds, within the
// reflection budget. The master's challenges and browsers that brought back the cookie of an
// earlier reply are answered whole; other sources a few times a second per address, players'
// addresses whole, strangers whole while the second's whole replies last, then with the cookie
// alone (a reply no longer than the query), so that a browser among a flood of forged queries
// asks again with it and is answered. The server's name (sv_name) is its row.
#pragma once

#include "console/var_table.h"
#include "net/address_proofs.h"
#include "net/rate_limiter.h"
#include "server/server_context.h"
#include "server/sessions.h"

#include <cstddef>

namespace va {

class Queries {
public:
    // Queries answered each second from one address; whole replies to strangers who brought no
    // cookie, then cookie replies, each second for all of them. What a flood of forged queries
    // costs stays within these, from however many addresses.
    static constexpr int kQueriesPerAddress = 4;
    static constexpr int kWholeRepliesPerSecond = 100;
    static constexpr int kCookieRepliesPerSecond = 1000;

    Queries(ServerContext& context, Sessions& sessions)
        : m_context(context), m_sessions(sessions) {}

    VarTable& table() { return m_table; }
    const std::string& serverName() const { return m_serverName.get(); }
    // Where net_master's challenges come from, once its name was looked up.
    void setMaster(const Ipv4Address& master) { m_master = master; }
    // Answers the query being handled; received is its length, header included.
    void answer(size_t received);

private:
    enum class Answer { kNone, kWhole, kCookie };
    Answer choose(const DatagramSource& from);
    void answerWhole(size_t budget);

    ServerContext& m_context;
    Sessions& m_sessions;
    AddressProofs m_proofs;  // the cookies
    Ipv4Address m_master;
    // Only answered addresses take from their bucket: the table holds the addresses of about a
    // second's replies.
    AddressRateLimiter m_byAddress{kQueriesPerAddress, kQueriesPerAddress,
                                   4 * (kWholeRepliesPerSecond + kCookieRepliesPerSecond)};
    TokenBucket m_wholeReplies{kWholeRepliesPerSecond, kWholeRepliesPerSecond, 0};
    TokenBucket m_cookieReplies{kCookieRepliesPerSecond, kCookieRepliesPerSecond, 0};

    VarTable m_table;
    const TextVar& m_serverName =
        m_table.add<TextVar>({"sv_name", "VA Server", 0, "The server's name in server lists."});
    const TextVar& m_map = m_table.use<TextVar>("g_map");
};

}  // namespace va
