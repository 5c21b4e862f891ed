/*
 * Runs the match on top of a join policy: MatchFlow is the ClientControl handed to makeJoinPolicy,
 * so the policy moves clients by changing their entity types here. install must come before
 * joined, left or requestSide, which call the policy unchecked. Each frame step announces ready
 * changes, then checks a running match's limits, or waits out the warm-up end_match set and clears
 * scores, or runs the five-second countdown once all players are ready.
 */
#include "server/match_flow.h"

#include "console/number_text.h"
#include "game/game.h"
#include "net/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace va {

namespace {

// Least gap between two side requests of one client, kept in its kTeam cooldown.
constexpr uint32_t kTeamChangeMs = 1000;
constexpr uint32_t kReadyRepeatMs = 500;

}  // namespace

void MatchFlow::registerCommands(HelpTable& help) {
    static const CommandRow<MatchFlow> kRows[] = {
        {"maprestart", 1, &MatchFlow::cmdMapRestart, nullptr,
         "Usage: maprestart\nStarts the match again."},
        {"readyall", 1, &MatchFlow::cmdReadyAll, nullptr,
         "Usage: readyall\nDeclares every player ready, so that the match starts."},
    };
    m_commands.add<MatchFlow>(m_context.console, help, this, kRows);
}

void MatchFlow::cmdMapRestart(const Tokens&) {
    restart();
    m_context.console.print("The map restarts: warm-up, with the scores cleared.");
}

void MatchFlow::cmdReadyAll(const Tokens&) {
    const GameState& gs = m_context.gs;
    int asked = 0;
    // Nobody is made ready here: each connected, unready player gets a kForceReady text, and the
    // count is of those texts; bots, not connected clients, get none.
    for (int id = 0; id < Sessions::kSlots; ++id)
        if (m_sessions.connected(id) && gs.ent[id].head.type == kEntPlayer &&
            !(gs.input[id].flags & input::kReady)) {
            m_sessions.sendText("An admin has issued the 'readyall' command.",
                                text_info::kForceReady, id);
            ++asked;
        }
    m_context.console.print(asked == 0 ? "Every player is ready already."
                                       : "Players declared ready: " + std::to_string(asked) + ".");
}

void MatchFlow::install(int mode) {
    // The old policy, with its line, is gone before the new one derives its state in activate.
    m_policy.reset();
    m_policy = makeJoinPolicy(mode, *this);
    m_policy->activate();
}

void MatchFlow::activate() {
    if (m_policy) m_policy->activate();
}

void MatchFlow::joined(int id) {
    m_readiness[size_t(id)] = Readiness{};
    m_policy->on_connect(id);
}

void MatchFlow::left(int id) {
    m_readiness[size_t(id)] = Readiness{};
    m_policy->on_disconnect(id);
}

void MatchFlow::requestSide(int id, JoinState want) {
    if (m_sessions.takeTurn(id, Cooldowns::kTeam, kTeamChangeMs, "change teams"))
        m_policy->on_request(id, want);
}

void MatchFlow::step() {
    announceReadyChanges();
    GameState& gs = m_context.gs;
    if (gs.match_on) {
        const GameVars& v = gs.vars;
        // game_time counts milliseconds: 600000 after match_start is 10 minutes, which meets a
        // g_timelimit of 10.
        const float minutes = float(gs.game_time - gs.match_start) / 60000.0f;
        const bool timeUp = v.g_timelimit > 0 && minutes >= float(v.g_timelimit);
        // With no players topFrags stays at the lowest int, so a positive frag limit is not hit.
        int topFrags = std::numeric_limits<int>::min();
        for (int id = 0; id < Sessions::kSlots; ++id)
            if (gs.ent[id].head.type == kEntPlayer)
                topFrags = std::max(topFrags, int(gs.ent[id].pl.frags));
        const bool fragsUp = v.g_fraglimit > 0 && topFrags >= int(v.g_fraglimit);
        if (timeUp) {
            to_everyone("Timelimit hit.");
            m_policy->on_match_over(findLoser());
        }
        if (fragsUp) {
            to_everyone("Fraglimit hit.");
            m_policy->on_match_over(findLoser());
        }
        return;
    }
    if (m_warmupAt) {
        // The signed difference keeps the comparison right when game_time wraps; until the
        // deadline step returns before the countdown, so no match starts during warm-up.
        if (int32_t(gs.game_time - *m_warmupAt) < 0) return;
        m_warmupAt.reset();
        clearScores();
    }
    // A nonzero countdown_end is a running countdown; one player no longer ready aborts it.
    if (gs.countdown_end != 0) {
        if (gs.game_time >= gs.countdown_end) {
            gs.countdown_end = 0;
            m_context.game->event(gs, m_context.world, kEvStartMatch, 0, 0, 0, nullptr);
            m_sessions.sendText("Match has begun.", text_info::kMajor, -1);
        } else if (!all_ready()) {
            m_sessions.sendText("Match aborted.", text_info::kMajor, -1);
            gs.countdown_end = 0;
        }
    } else if (all_ready()) {
        m_sessions.sendText("Match begins in 5.", text_info::kMajor, -1);
        gs.countdown_end = gs.game_time + 5000;
    }
}

// At least two players (bots count, spectators do not) and every one of them ready.
bool MatchFlow::all_ready() const {
    const GameState& gs = m_context.gs;
    int players = 0;
    for (int id = 0; id < Sessions::kSlots; ++id) {
        if (gs.ent[id].head.type != kEntPlayer) continue;
        // The first unready player ends the check; no players or only one also gives false.
        if (!(gs.input[id].flags & input::kReady)) return false;
        ++players;
    }
    return players >= 2;
}

// The connected player with the fewest frags, the lowest slot on ties; bots never lose.
int MatchFlow::findLoser() const {
    const GameState& gs = m_context.gs;
    int loser = -1;
    for (int id = 0; id < Sessions::kSlots; ++id) {
        if (!m_sessions.connected(id) || gs.ent[id].head.type != kEntPlayer) continue;
        // Strict less keeps the lower slot on ties; the result is -1 when no connected client
        // plays.
        if (loser < 0 || gs.ent[id].pl.frags < gs.ent[loser].pl.frags) loser = id;
    }
    return loser;
}

void MatchFlow::end_match() {
    GameState& gs = m_context.gs;
    // Scores are printed before the end event and before any clearing, while they still hold.
    printScores();
    m_context.game->event(gs, m_context.world, kEvEndMatch, 0, 0, 0, nullptr);
    m_sessions.sendText("Match has ended.", text_info::kMajor, -1);
    m_warmupAt = gs.game_time + kMatchEndMillis;
}

void MatchFlow::restart() {
    GameState& gs = m_context.gs;
    gs.countdown_end = 0;
    if (gs.match_on)
        end_match();
    else
        m_context.game->event(gs, m_context.world, kEvEndMatch, 0, 0, 0, nullptr);
    // Cleared after end_match set it, so the warm-up wait is skipped and scores are cleared at
    // once; without a running match the end event still fires.
    m_warmupAt.reset();
    clearScores();
}

void MatchFlow::clearScores() {
    GameState& gs = m_context.gs;
    for (int id = 0; id < Sessions::kSlots; ++id) {
        PlayerEnt& player = gs.ent[id].pl;
        if (player.type == kEntPlayer || player.type == kEntSpectator) player.frags = 0;
    }
}

void MatchFlow::printScores() {
    const GameState& gs = m_context.gs;
    to_everyone("score name             time ");
    // 28 is a row's width without its newline: 5 for the score, 16 for the name, 5 for the time
    // and two spaces.
    to_everyone(std::string(28, '-'));
    std::vector<int> order;
    for (int id = 0; id < Sessions::kSlots; ++id)
        if (gs.ent[id].head.type == kEntPlayer) order.push_back(id);
    std::stable_sort(order.begin(), order.end(),
                     [&gs](int a, int b) { return gs.ent[a].pl.frags > gs.ent[b].pl.frags; });
    for (const int id : order) {
        const PlayerEnt& p = gs.ent[id].pl;
        const uint32_t seconds = (gs.game_time - p.join_time) / 1000;
        char time[16], line[64];
        // Hours are dropped: 3725 seconds show as 02:05.
        std::snprintf(time, sizeof time, "%02u:%02u", (seconds / 60) % 60, seconds % 60);
        std::snprintf(line, sizeof line, "%5d %-16s %s\n", int(p.frags),
                      m_sessions.playerName(id).c_str(), time);
        to_everyone(line);
    }
}

// Ready changes come from accepted inputs only and are told from the frame, at most one line
// per client every kReadyRepeatMs: toggling faster shows the others only where it ended up.
void MatchFlow::announceReadyChanges() {
    const GameState& gs = m_context.gs;
    for (int id = 0; id < Sessions::kMaxHumanClients; ++id) {
        if (!m_sessions.connected(id)) continue;
        Readiness& readiness = m_readiness[size_t(id)];
        const bool ready = gs.input[id].flags & input::kReady;
        if (gs.match_on) {
            // Tracking the state during a match keeps changes made in it from being announced when
            // it ends.
            readiness.shown = ready;  // no announcements during a match
            continue;
        }
        // A change waits for nextLine: ready at 0, not ready at 100 and ready at 200 ms gives one
        // line at 0, and none at 500 because the state then matches what was shown.
        if (ready == readiness.shown || m_context.now < readiness.nextLine) continue;
        readiness.shown = ready;
        readiness.nextLine = m_context.now + kReadyRepeatMs;
        to_everyone("'" + m_sessions.playerName(id) +
                    (ready ? "' is ready." : "' is no longer ready."));
    }
}

JoinState MatchFlow::getClientState(int id) {
    // The process exits when the id is not connected or its entity is neither player nor
    // spectator.
    if (!is_connected(id)) {
        std::cerr << "getClientState() called with " << id << std::endl;
        std::exit(1);
    }
    const uint16_t type = m_context.gs.ent[id].head.type;
    if (type == kEntPlayer) return JoinState::kPlayer;
    if (type == kEntSpectator) return JoinState::kSpectator;
    std::cerr << "getClientState() messed up: " << id << " " << type << std::endl;
    std::exit(1);
}

void MatchFlow::setClientState(int id, JoinState state) {
    GameState& gs = m_context.gs;
    gent_t& e = gs.ent[id];
    switch (state) {
    case JoinState::kPlayer:
        // Setting the state a client already has does nothing; becoming a player zeroes frags,
        // stamps join_time for the score table and fires the spawn event.
        if (e.head.type == kEntPlayer) return;
        e.head.type = kEntPlayer;
        e.pl.frags = 0;
        e.pl.join_time = gs.game_time;
        m_context.game->event(gs, m_context.world, kEvSpawn, id, 0, 0, nullptr);
        to_everyone("Spectator '" + m_sessions.playerName(id) + "' has become a player.");
        break;
    case JoinState::kSpectator:
        if (e.head.type == kEntSpectator) return;
        e.head.type = kEntSpectator;
        to_everyone("Player '" + m_sessions.playerName(id) + "' has become a spectator.");
        break;
    }
}

}  // namespace va
