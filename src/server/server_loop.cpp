// The server's loop: each datagram is dispatched as it comes; the timed work runs once per pass,
// after every pending datagram was handed over: bandwidth figures, frames at g_fps that keep
// their phase, heartbeats to the master server, newcomers who never proved their address, and
// the check that slots and transport ids agree.
#include "server/server_app.h"

#include "game/game.h"
#include "net/host_port.h"
#include "net/messages.h"

#include <algorithm>
#include <iostream>

namespace va {

bool ServerApp::handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) {
    if (length >= 0) {
        m_receivedBytes += uint64_t(length);
        m_serverTime = m_serverClock.elapsed();
        dispatch(data, length, clientId);
    } else {
        accountBandwidth();
        runFrameIfDue();
        sendHeartbeatIfDue();
        m_newcomers.expire(m_serverTime);
        reportStrangers();
        checkSlots();
    }
    m_net->clearError();
    return true;
}

// Nothing else happens until a datagram arrives or the next frame or heartbeat is due. With
// nobody connected there are no frames: the server sleeps until somebody comes or the master is
// due its heartbeat.
uint32_t ServerApp::idleWaitMicros() {
    const uint32_t heartbeatIn = kHeartbeatMs - std::min(kHeartbeatMs, m_heartbeatClock.elapsed());
    // Newcomers are forgotten on time even when nothing else is going on.
    const uint32_t newcomersIn = m_newcomers.size() ? Newcomers::kChallengeRepeatMs : kHeartbeatMs;
    if (!anyoneConnected()) return std::min(heartbeatIn, newcomersIn) * 1000u;
    const uint32_t interval = frameInterval();
    const uint32_t frameIn = interval - std::min(interval, m_frameClock.elapsed());
    return std::min(frameIn, heartbeatIn) * 1000u;
}

bool ServerApp::anyoneConnected() const {
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.connected; });
}

// The figures change once a second; so does the variable, which is not rewritten at every pass.
void ServerApp::accountBandwidth() {
    m_sentBytes += m_messages->takeSentBytes();
    const uint32_t now = m_serverClock.elapsed();
    m_measuredMs += now - m_lastCall;
    m_lastCall = now;
    m_serverTime = now;
    if (m_measuredMs < 1000) return;
    m_receivedRate = m_receivedBytes * 1000 / m_measuredMs;
    m_sentRate = m_sentBytes * 1000 / m_measuredMs;
    m_receivedBytes = m_sentBytes = m_measuredMs = 0;
    m_bandwidth.set(std::to_string(m_sentRate) + " up, " + std::to_string(m_receivedRate) +
                    " down");
}

// 1000 / g_fps milliseconds; g_fps 0 counts as 1, and an interval of 0 as 1 ms.
uint32_t ServerApp::frameInterval() const {
    const uint32_t fps = std::max<uint32_t>(m_gs.vars.g_fps, 1);
    return std::max<uint32_t>(1000 / fps, 1);
}

// sv_timeout milliseconds; below kMinClientTimeoutMs (a slip of the operator's) it counts as
// that, so a mistyped value never drops everybody at once.
uint32_t ServerApp::clientTimeout() const {
    return uint32_t(std::max<int64_t>(m_clientTimeout.get(), kMinClientTimeoutMs));
}

// The game stands still while nobody is connected (bots included): its clock, the match's time
// and every timer in game time resume where they stopped when somebody comes, one frame later.
void ServerApp::runFrameIfDue() {
    if (!anyoneConnected()) {
        m_frameClock.start(0);
        return;
    }
    const uint32_t interval = frameInterval();
    const uint32_t reading = m_frameClock.elapsed();
    if (reading < interval) return;
    // Keep the rhythm after a small delay; drop frames that were missed altogether.
    m_frameClock.start(reading < 2 * interval ? reading - interval : 0);

    for (int id = 0; id < kSlots; ++id) {
        if (m_slots[size_t(id)].connected && m_slots[size_t(id)].deadline <= m_serverTime &&
            !dropClient(id, DropReason::kTimedOut)) {
            std::cerr << "couldn't drop client: " << m_error.str() << std::endl;
            m_error.str("");
        }
    }
    runFrame(interval);
    ++m_gs.gameseq;
    m_sentStates[m_gs.gameseq % kSentStates] = {m_gs.gameseq, m_serverTime};
    const auto* state = reinterpret_cast<const uint8_t*>(&m_gs);
    for (uint32_t id = 0; id < kSlots; ++id) {
        if (m_slots[id].connected && !m_snapshots->sendState(id, state)) {
            std::cerr << "couldn't send state to client " << id << ": " << m_net->errorText()
                      << std::endl;
            m_net->clearError();
        }
    }
    m_snapshots->fileState(state);
}

void ServerApp::runFrame(uint32_t ms) {
    announceReadyChanges();
    match_flow();
    m_game->advance(m_gs, m_world, ms);
    publishPings();
    const std::string errors = m_game->errorText();
    if (!errors.empty()) {
        std::cerr << errors << std::endl;
        m_game->clearError();
    }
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
            m_masterAddress = Ipv4Address(address, master.port);
    }
    uint8_t message[3];
    const size_t length = writeHeartbeat(m_port, message, sizeof message);
    if (!m_heartbeat->send(message, length)) {
        std::cerr << "Couldn't send heartbeat to master (send): " << m_heartbeat->errorText()
                  << std::endl;
        m_heartbeat->clearError();
    }
}

void ServerApp::checkSlots() {
    for (uint32_t id = 0; id < kSlots; ++id) {
        uint32_t address = 0;
        const bool known = m_net->getaddr(id, address);
        if (m_slots[id].connected && !known) {
            std::cerr << "crap, client " << id << "not known, tell velkor" << std::endl;
        } else if (!m_slots[id].connected && known) {
            std::cerr << "crap, ghost client " << id << ", tell velkor" << std::endl;
            m_net->remove(id);
        }
    }
}

}  // namespace va
