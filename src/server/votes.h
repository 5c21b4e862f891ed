// Votes of the connected clients: each request is limited in rate, its value checked for its key
// before it is recorded or announced (a refusal reaches the voter alone), and what passes runs
// its console line as a client's line. The counting itself is the VoteBox's.
#pragma once

#include "console/var_store.h"
#include "game/vote_keys.h"
#include "server/server_context.h"
#include "server/sessions.h"
#include "server/vote_box.h"

#include <string>

namespace va {

class Votes {
public:
    Votes(ServerContext& context, Sessions& sessions) : m_context(context), m_sessions(sessions) {}

    void vote(int id, const VarStore& block);
    // The slot's client came or went: it holds no votes.
    void forget(int id) { m_box.clear(id); }

private:
    // A vote's value checked for its key; normalized is the value to record, why the refusal.
    bool check(const VoteKey& key, const std::string& value, std::string& normalized,
               std::string& why);
    bool mapLoads(const std::string& name);

    ServerContext& m_context;
    Sessions& m_sessions;
    VoteBox m_box;
};

}  // namespace va
