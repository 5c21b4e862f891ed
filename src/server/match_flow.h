// The match cycle on top of the simulation: warm-up with its ready announcements, the ready check,
// the five-second countdown, the match, its end by time or frag limit, and the scoreboard. It
// holds the join policy of the game mode and is the ClientControl the policy moves clients with
// between playing and spectating. Its commands are maprestart and readyall. An ended match's
// scores stand for kMatchEndMillis before warm-up starts from cleared scores.
#pragma once

#include "console/command_table.h"
#include "server/join_policy.h"
#include "server/server_context.h"
#include "server/sessions.h"

#include <array>
#include <memory>
#include <optional>

namespace va {

class MatchFlow : public ClientControl {
public:
    MatchFlow(ServerContext& context, Sessions& sessions)
        : m_context(context), m_sessions(sessions) {}

    void registerCommands(HelpTable& help);
    // Installs the policy of g_mode 0 or 1 (the old one goes) and activates it.
    void install(int mode);
    // A map was loaded: the policy places the clients again.
    void activate();
    // Once per frame, before the simulation step.
    void step();
    // Back to warm-up at once: the match ends, a countdown stops, the scores are cleared.
    void restart();

    void joined(int id);
    void left(int id);
    // A client asks to play or to spectate: taken at most once a second.
    void requestSide(int id, JoinState want);

    // ClientControl, for the join policies.
    int max_clients() const override { return Sessions::kSlots; }
    bool is_connected(int id) const override { return m_sessions.connected(id); }
    JoinState getClientState(int id) override;
    void setClientState(int id, JoinState state) override;
    bool match_on() const override { return m_context.gs.match_on != 0; }
    void end_match() override;
    void to_everyone(const std::string& text) override { m_sessions.toEveryone(text); }
    void to_client(int id, const std::string& text) override { m_sessions.toClient(id, text); }

private:
    // The ready state the others were last told, and the earliest next announcement.
    struct Readiness {
        bool shown = false;
        uint32_t nextLine = 0;
    };

    void announceReadyChanges();
    bool all_ready() const;
    int findLoser() const;
    void printScores();
    // Warm-up begins from nothing: every slot's frags go.
    void clearScores();
    void cmdMapRestart(const Tokens& tokens);
    void cmdReadyAll(const Tokens& tokens);

    ServerContext& m_context;
    Sessions& m_sessions;
    std::unique_ptr<JoinPolicy> m_policy;
    std::array<Readiness, Sessions::kSlots> m_readiness{};
    CommandSet m_commands;
    // While set, the ended match's scores stand until this game time (kMatchEndMillis after its
    // end); then warm-up clears them.
    std::optional<uint32_t> m_warmupAt;
};

}  // namespace va
