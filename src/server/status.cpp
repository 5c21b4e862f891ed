// status: what the server does now, for its operator (its terminal, server.cfg, or an admin's
// rc): where it serves, the map and mode, the match's phase and time left, who is on with pings
// and addresses, and the datagrams it refused since it started.
#include "server/server_app.h"

#include "game/bots.h"
#include "platform/udp_socket.h"
#include "server/printable.h"

#include <cstring>

namespace va {
namespace {

std::string dottedAddress(uint32_t networkOrder) {
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &networkOrder, 4);
    return Ipv4Address(bytes, 0).dotted();
}

std::string matchPhase(const GameState& gs) {
    if (!gs.match_on) return gs.countdown_end > gs.game_time ? "countdown" : "warm-up";
    const uint32_t limit = uint32_t(gs.vars.g_timelimit) * 60000u;
    if (limit == 0) return "on, no time limit";
    const uint32_t played = gs.game_time - gs.match_start;
    const uint32_t left = (limit > played ? limit - played : 0) / 1000;
    const std::string seconds = std::to_string(left % 60);
    return "on, " + std::to_string(left / 60) + ":" + (seconds.size() < 2 ? "0" : "") + seconds +
           " left";
}

}  // namespace

void ServerApp::announceStart() {
    const std::string& address = m_localHost.get();
    const bool thisMachineOnly = address.starts_with("127.");
    m_console.out() << "Serving '" << m_queries.serverName() << "' on UDP port " << m_port << " of "
                    << (address.empty() ? "all addresses" : printable(address)) << ", map '"
                    << m_map.get() << "'"
                    << (m_context.gs.vars.g_mode == 0 ? ", free for all, " : ", one on one, ")
                    << m_sessions.maxClients() << " slots, "
                    << (thisMachineOnly ? std::string("no master (this machine only)")
                                        : "master '" + printable(m_master.get()) + "'")
                    << ", admin password "
                    << (m_admin.passwordMadeUp() ? "made up for this run"
                                                 : "chosen by the operator")
                    << "." << std::flush;
}

void ServerApp::cmdStatus(const Tokens&) {
    const GameState& gs = m_context.gs;
    std::ostream& out = m_console.out();
    out << "Serving '" << m_queries.serverName() << "' on UDP port " << m_port << ", map '"
        << m_map.get() << "', " << (gs.vars.g_mode == 0 ? "free for all" : "one on one")
        << "; match " << matchPhase(gs) << "." << std::flush;
    out << "Players " << m_sessions.connectedCount() << " of " << m_sessions.maxClients() << ":"
        << std::flush;
    for (int id = 0; id < kMaxPlayers; ++id) {
        const uint16_t type = gs.ent[id].head.type;
        if (type != kEntPlayer && type != kEntSpectator) continue;
        out << "  " << id << " '" << playerName(gs, id) << "' ";
        if (id >= kFirstBotSlot) {
            out << "bot";
        } else {
            const std::optional<uint32_t> address = m_sessions.address(id);
            out << gs.player[id].ping << " ms " << (address ? dottedAddress(*address) : "-");
        }
        out << (type == kEntSpectator ? " (spectating)" : "") << std::flush;
    }
    out << "Refused since start: " << m_context.traffic.refusedSinceStart() << " datagrams."
        << std::flush;
}

}  // namespace va
