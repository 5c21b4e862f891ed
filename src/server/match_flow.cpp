// The match cycle on top of the simulation: warm-up, ready check, five-second countdown, match,
// end by time or frag limit, scoreboard; and the player/spectator switch for the join policies.
#include "server/server_app.h"

#include "console/number_text.h"
#include "game/game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace va {

void ServerApp::match_flow() {
    const float inaccuracy = float(m_botInaccuracy.get());
    std::ostream* debug = m_debugBots.on() ? &std::cerr : nullptr;
    for (int bot = 0; bot < m_bots; ++bot)
        bot_think(m_gs, m_world, kFirstBotSlot + bot, m_botMemory[size_t(bot)], inaccuracy, debug);

    if (m_gs.match_on) {
        const GameVars& v = m_gs.vars;
        const float minutes = float(m_gs.game_time - m_gs.match_start) / 60000.0f;
        const bool timeUp = v.g_timelimit > 0 && minutes >= float(v.g_timelimit);
        int topFrags = std::numeric_limits<int>::min();
        for (int id = 0; id < kSlots; ++id)
            if (m_gs.ent[id].head.type == kEntPlayer)
                topFrags = std::max(topFrags, int(m_gs.ent[id].pl.frags));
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
    if (m_gs.countdown_end != 0) {
        if (m_gs.game_time >= m_gs.countdown_end) {
            m_gs.countdown_end = 0;
            m_game->event(m_gs, m_world, kEvStartMatch, 0, 0, 0, nullptr);
            sendText("Match has begun.", text_info::kMajor, -1);
        } else if (!all_ready()) {
            sendText("Match aborted.", text_info::kMajor, -1);
            m_gs.countdown_end = 0;
        }
    } else if (all_ready()) {
        sendText("Match begins in 5.", text_info::kMajor, -1);
        m_gs.countdown_end = m_gs.game_time + 5000;
    }
}

// At least two players (bots count, spectators do not) and every one of them ready.
bool ServerApp::all_ready() const {
    int players = 0;
    for (int id = 0; id < kSlots; ++id) {
        if (m_gs.ent[id].head.type != kEntPlayer) continue;
        if (!(m_gs.input[id].flags & input::kReady)) return false;
        ++players;
    }
    return players >= 2;
}

// The connected player with the fewest frags, the lowest slot on ties; bots never lose.
int ServerApp::findLoser() const {
    int loser = -1;
    for (int id = 0; id < kSlots; ++id) {
        if (!m_slots[size_t(id)].connected || m_gs.ent[id].head.type != kEntPlayer) continue;
        if (loser < 0 || m_gs.ent[id].pl.frags < m_gs.ent[loser].pl.frags) loser = id;
    }
    return loser;
}

void ServerApp::end_match() {
    printScores();
    m_game->event(m_gs, m_world, kEvEndMatch, 0, 0, 0, nullptr);
    sendText("Match has ended.", text_info::kMajor, -1);
}

void ServerApp::restartMatch() {
    m_gs.countdown_end = 0;
    if (m_gs.match_on)
        end_match();
    else
        m_game->event(m_gs, m_world, kEvEndMatch, 0, 0, 0, nullptr);
}

void ServerApp::printScores() {
    to_everyone("score name             time ");
    to_everyone(std::string(28, '-'));
    std::vector<int> order;
    for (int id = 0; id < kSlots; ++id)
        if (m_gs.ent[id].head.type == kEntPlayer) order.push_back(id);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_gs.ent[a].pl.frags > m_gs.ent[b].pl.frags; });
    for (const int id : order) {
        const PlayerEnt& p = m_gs.ent[id].pl;
        const uint32_t seconds = (m_gs.game_time - p.join_time) / 1000;
        char time[16], line[64];
        std::snprintf(time, sizeof time, "%02u:%02u", (seconds / 60) % 60, seconds % 60);
        std::snprintf(line, sizeof line, "%5d %-16s %s\n", int(p.frags), playerName(id).c_str(),
                      time);
        to_everyone(line);
    }
}

// Ready changes come from accepted inputs only and are told from the frame, at most one line
// per client every kReadyRepeatMs: toggling faster shows the others only where it ended up.
void ServerApp::announceReadyChanges() {
    constexpr uint32_t kReadyRepeatMs = 500;
    for (int id = 0; id < kMaxHumanClients; ++id) {
        Slot& slot = m_slots[size_t(id)];
        if (!slot.connected) continue;
        const bool ready = m_gs.input[id].flags & input::kReady;
        if (m_gs.match_on) {
            slot.readyShown = ready;  // no announcements during a match
            continue;
        }
        if (ready == slot.readyShown || m_serverTime < slot.readyTime) continue;
        slot.readyShown = ready;
        slot.readyTime = m_serverTime + kReadyRepeatMs;
        to_everyone("'" + playerName(id) + (ready ? "' is ready." : "' is no longer ready."));
    }
}

// A ping sample is the time from sending a state to receiving the first input that acknowledges
// it, both on the server's clock; the client's own time field plays no part.
void ServerApp::measurePing(int id, const InputCmd& cmd) {
    Slot& slot = m_slots[size_t(id)];
    const SentState& sent = m_sentStates[cmd.gameseq % kSentStates];
    if (cmd.gameseq == 0 || cmd.gameseq <= slot.pingAckSeq || sent.gameseq != cmd.gameseq) return;
    slot.pingAckSeq = cmd.gameseq;
    const uint32_t sample = std::min<uint32_t>(m_serverTime - sent.time, 9999) * 16;
    // Smoothed over about eight samples; the first one stands alone.
    slot.pingMs = slot.pingMs == 0 ? sample : slot.pingMs - slot.pingMs / 8 + sample / 8;
}

// After the step, which would otherwise derive pings from the clients' own clocks.
void ServerApp::publishPings() {
    for (int id = 0; id < kSlots; ++id) {
        const Slot& slot = m_slots[size_t(id)];
        m_gs.player[id].ping = slot.connected ? uint16_t((slot.pingMs + 8) / 16) : 0;
    }
}

int ServerApp::getClientState(int id) {
    if (!is_connected(id)) {
        std::cerr << "getClientState() called with " << id << std::endl;
        std::exit(1);
    }
    const uint16_t type = m_gs.ent[id].head.type;
    if (type == kEntPlayer) return kStatePlayer;
    if (type == kEntSpectator) return kStateSpectator;
    std::cerr << "getClientState() messed up: " << id << " " << type << std::endl;
    std::exit(1);
}

void ServerApp::setClientState(int id, int state) {
    gent_t& e = m_gs.ent[id];
    if (state == kStatePlayer) {
        if (e.head.type == kEntPlayer) return;
        e.head.type = kEntPlayer;
        e.pl.frags = 0;
        e.pl.join_time = m_gs.game_time;
        m_game->event(m_gs, m_world, kEvSpawn, id, 0, 0, nullptr);
        to_everyone("Spectator '" + playerName(id) + "' has become a player.");
    } else if (state == kStateSpectator) {
        if (e.head.type == kEntSpectator) return;
        e.head.type = kEntSpectator;
        to_everyone("Player '" + playerName(id) + "' has become a spectator.");
    } else {
        std::cerr << "setClientState() messed up: " << id << " " << state << std::endl;
        std::exit(1);
    }
}

}  // namespace va
