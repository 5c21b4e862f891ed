// Sources without a client id: newcomers proving their address before they get a slot, and
// whatever else strangers send. Its rows are the join checks judged once the address is proven
// (sv_password, sv_forceversion).
#pragma once

#include "console/var_table.h"
#include "net/address_proofs.h"
#include "net/rate_limiter.h"
#include "server/newcomers.h"
#include "server/server_context.h"
#include "server/sessions.h"

#include <cstdint>
#include <vector>

namespace va {

class Admission {
public:
    // S2C_INITs to connects each second, for all strangers together.
    static constexpr int kConnectRepliesPerSecond = 1000;

    // A newcomer that became a client: its id, and what it sent before it was proven, to be
    // handled now in order (id -1: nobody was admitted).
    struct Admitted {
        int id = -1;
        std::vector<std::vector<uint8_t>> held;
    };

    Admission(ServerContext& context, Sessions& sessions)
        : m_context(context), m_sessions(sessions) {}

    VarTable& table() { return m_table; }
    // A message from a source that holds no client id, a query excepted.
    Admitted handle(int type, const uint8_t* data, int32_t length);
    // Forgets newcomers that never proved their address.
    void expire() { m_newcomers.expire(m_context.now); }
    bool waiting() const { return m_newcomers.size() != 0; }

private:
    void connect(const uint8_t* data, int32_t length, size_t received);
    Admitted input(Newcomer& newcomer, const uint8_t* data, int32_t length);
    // The slot a newcomer is offered: the lowest free one that no other newcomer was given, else
    // the lowest free one; -1 when the server is full.
    int offeredSlot() const;
    uint32_t drawChallenge();
    void sendInit(Newcomer& newcomer);
    Admitted admit(Newcomer newcomer);

    ServerContext& m_context;
    Sessions& m_sessions;
    Newcomers m_newcomers;
    AddressProofs m_proofs;  // the challenges
    uint32_t m_challengesDrawn = 0;
    TokenBucket m_connectReplies{kConnectRepliesPerSecond, kConnectRepliesPerSecond, 0};

    VarTable m_table;
    const TextVar& m_password = m_table.add<TextVar>(
        {"sv_password", "", 0, "A password players must give to join; empty for none."});
    const IntVar& m_forceVersion =
        m_table.add<IntVar>({"sv_forceversion", "0", 0,
                             "1: old clients are refused; 0: the first three may still play."});
    const TextVar& m_map = m_table.use<TextVar>("g_map");
};

}  // namespace va
