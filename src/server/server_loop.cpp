// The server's loop: each datagram is dispatched as it comes; the timed work runs once per pass,
// after every pending datagram was handed over: bandwidth figures, frames at g_fps that keep
// their phase, heartbeats to the master server, newcomers who never proved their address, the
// report on strangers, and the check that slots and transport ids agree.
#include "server/server_app.h"

#include "game/game.h"
#include "net/host_port.h"
#include "net/messages.h"
#include "platform/stop_signals.h"

#include <algorithm>
#include <iostream>

namespace va {

bool ServerApp::handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) {
    if (length >= 0) {
        m_receivedBytes += uint64_t(length);
        m_context.now = m_serverClock.elapsed();
        dispatch(data, length, clientId);
    } else {
        runConsoleInput();
        accountBandwidth();
        runFrameIfDue();
        sendHeartbeatIfDue();
        m_admission.expire();
        m_context.traffic.reportIfDue(m_context.now, std::cerr);
        m_sessions.checkTransport();
    }
    m_context.net->clearError();
    return !m_quit;
}

// Lines typed into the server's terminal or piped to it run as server.cfg's do; Ctrl+C and
// SIGTERM run quit.
void ServerApp::runConsoleInput() {
    if (stopSignalled()) m_console.execute("quit", true);
    size_t dropped = 0;
    for (const std::string& line : m_consoleInput.takeLines(dropped)) {
        if (m_quit) break;
        m_console.execute(line, true);
    }
    if (dropped > 0)
        m_console.out() << "Left out " << dropped << " console line(s) longer than "
                        << ConsoleInput::kMaxLine << " characters." << std::flush;
}

// Nothing else happens until a datagram arrives or the next frame or heartbeat is due. With
// nobody connected there are no frames: the server sleeps until somebody comes or the master is
// due its heartbeat.
uint32_t ServerApp::idleWaitMicros() {
    const uint32_t heartbeatIn = kHeartbeatMs - std::min(kHeartbeatMs, m_heartbeatClock.elapsed());
    // Newcomers are forgotten on time even when nothing else is going on.
    const uint32_t newcomersIn =
        m_admission.waiting() ? Newcomers::kChallengeRepeatMs : kHeartbeatMs;
    if (!m_sessions.anyoneConnected()) return std::min(heartbeatIn, newcomersIn) * 1000u;
    const uint32_t interval = frameInterval();
    const uint32_t frameIn = interval - std::min(interval, m_frameClock.elapsed());
    return std::min(frameIn, heartbeatIn) * 1000u;
}

// The figures change once a second; so does the variable, which is not rewritten at every pass.
void ServerApp::accountBandwidth() {
    m_sentBytes += m_context.messages->takeSentBytes();
    const uint32_t now = m_serverClock.elapsed();
    m_measuredMs += now - m_lastCall;
    m_lastCall = now;
    m_context.now = now;
    if (m_measuredMs < 1000) return;
    const uint64_t receivedRate = m_receivedBytes * 1000 / m_measuredMs;
    const uint64_t sentRate = m_sentBytes * 1000 / m_measuredMs;
    m_receivedBytes = m_sentBytes = m_measuredMs = 0;
    m_bandwidth.set(std::to_string(sentRate) + " up, " + std::to_string(receivedRate) + " down");
}

// 1000 / g_fps milliseconds; g_fps 0 counts as 1, and an interval of 0 as 1 ms.
uint32_t ServerApp::frameInterval() const {
    const uint32_t fps = std::max<uint32_t>(m_context.gs.vars.g_fps, 1);
    return std::max<uint32_t>(1000 / fps, 1);
}

// The game stands still while nobody is connected (bots included): its clock, the match's time
// and every timer in game time resume where they stopped when somebody comes, one frame later.
void ServerApp::runFrameIfDue() {
    if (!m_sessions.anyoneConnected()) {
        m_frameClock.start(0);
        return;
    }
    const uint32_t interval = frameInterval();
    const uint32_t reading = m_frameClock.elapsed();
    if (reading < interval) return;
    // Keep the rhythm after a small delay; drop frames that were missed altogether.
    m_frameClock.start(reading < 2 * interval ? reading - interval : 0);

    m_sessions.dropSilent();
    GameState& gs = m_context.gs;
    Game& game = *m_context.game;
    m_bots.think();
    m_match.step();
    game.advance(gs, m_context.world, interval);
    m_sessions.publishPings();
    const std::string errors = game.errorText();
    if (!errors.empty()) {
        std::cerr << errors << std::endl;
        game.clearError();
    }

    ++gs.gameseq;
    m_sessions.stateSent(gs.gameseq);
    const auto* state = reinterpret_cast<const uint8_t*>(&gs);
    for (int id = 0; id < Sessions::kSlots; ++id) {
        if (m_sessions.connected(id) && !m_context.snapshots->sendState(uint32_t(id), state)) {
            std::cerr << "couldn't send state to client " << id << ": "
                      << m_context.net->errorText() << std::endl;
            m_context.net->clearError();
        }
    }
    m_context.snapshots->fileState(state);
}

void ServerApp::sendHeartbeatIfDue() {
    if (m_heartbeatClock.elapsed() < kHeartbeatMs) return;
    m_heartbeatClock.start(0);
    // A server for this machine alone (a player's game against bots) is nobody else's to list.
    if (m_localHost.get().starts_with("127.")) return;
    if (!m_heartbeat) {
        m_heartbeat = makeNetClient();
        // net_master names a host; "host:port" reaches a master on another port.
        const HostPort master = splitHostPort(m_master.get(), kMasterPort);
        if (!m_heartbeat->init(master.host, master.port)) {
            std::cerr << "couldn't send heartbeat to master (init): " << m_heartbeat->errorText()
                      << std::endl;
            m_heartbeat.reset();
            return;
        }
        // The master's challenges come from the port it listens on.
        std::array<uint8_t, 4> address{};
        int lookupError = 0;
        if (lookupIpv4Host(master.host, address, lookupError))
            m_queries.setMaster(Ipv4Address(address, master.port));
    }
    uint8_t message[3];
    const size_t length = writeHeartbeat(m_port, message, sizeof message);
    if (!m_heartbeat->send(message, length)) {
        std::cerr << "Couldn't send heartbeat to master (send): " << m_heartbeat->errorText()
                  << std::endl;
        m_heartbeat->clearError();
    }
}

}  // namespace va
