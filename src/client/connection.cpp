// The client's side of the connection: the state machine, the connect procedure, the receive
// pump, every server message, and the game clock kept in step with the server's game time.
#include "client/client_app.h"

#include "console/file_system.h"
#include "console/number_text.h"
#include "net/host_port.h"
#include "net/messages.h"
#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace va {
namespace {

// One receive pump reads at most this many messages, for at most this long: a server that sends
// faster than the client handles its messages (or loads maps) cannot hold a frame, the worker
// that pumps during the buffer swap, or the player's quit.
constexpr int kPumpMessages = 64;
constexpr uint32_t kPumpMillis = 4;

// The clock-correction samples (how far the local clock was ahead), shared by the whole program.
std::array<uint32_t, 20> g_samples{};
int g_sampleCount = 0;

}  // namespace

void ClientApp::setClientState(int next) {
    std::ostream& out = m_console.out();
    switch (m_state) {
    case kDisconnected:
        if (next == kDisconnected) {
            m_net->shutdown();
            m_net->clearError();
        } else {
            m_snapshots.forgetHeldState();
            m_good2go = false;
        }
        break;
    case kConnected:
        if (next == kDisconnected) {
            sendParams(C2S_DISCONNECT, disconnectParams());
            if (!m_net->shutdown()) {
                out << "Couldn't destroy client (D2D): " << m_net->errorText() << std::flush;
                m_net->clearError();
            }
            reset();
        } else {
            out << (next == kConnected ? "Warning: c2c transition not expected." : "Warning: c2p transition not allowed.")
                << std::flush;
        }
        break;
    case kPlayback:
        if (next == kDisconnected)
            reset();
        else
            out << (next == kConnected ? "Warning: p2c transition not allowed." : "Warning: p2p transition not expected.")
                << std::flush;
        break;
    }
    m_state = next;
}

void ClientApp::reset() {
    m_good2go = false;
    m_snapshots.reset();
    m_c2sList.clear();
    m_input = InputCmd{};
    m_unsentPresses = m_lateReleases = 0;
    m_localId = -1;
    m_errorVec = Vec3{0, 0, 0};
    m_world.clear();
    m_worldName.clear();
    m_demoReader.close();
    m_demoStates.clear();
    m_demoMessages.clear();
    m_mapChangePending = false;
}

void ClientApp::connect(const std::string& address) {
    setClientState(kDisconnected);
    const HostPort server = splitHostPort(address, kDefaultServerPort);
    std::ostream& out = m_console.out();
    if (!m_net->init(server.host, server.port)) {
        out << "Couldn't connect: " << m_net->errorText() << std::flush;
        m_net->clearError();
        return;
    }
    sendParams(C2S_CONNECT, connectParams(m_vars));
    m_connectDeadline = nowMillis() + uint32_t(m_vars.getInt("net_timeout"));
    if (!m_net->loop(*this)) {
        out << "Couldn't connect: " << m_net->errorText() << std::flush;
        m_net->clearError();
    } else if (m_state == kConnected) {
        m_vars.set("net_lastconnect", address);
    } else {
        out << "Couldn't connect." << std::flush;
    }
}

void ClientApp::pump() {
    m_snapshots.startPump();
    m_pumpMessages = 0;
    m_pumpStart = nowMillis();
    if (m_state == kPlayback) playbackStep();
    if (m_state == kConnected && !m_net->loop(*this)) {
        m_console.out() << "Error reading from connection: " << m_net->errorText() << std::flush;
        m_net->clearError();
    }
}

void ClientApp::sendParams(int type, const VarStore& params) {
    uint8_t buffer[kMessageBufferSize];
    const size_t length = writeParamsMessage(uint8_t(type), params, buffer, sizeof buffer);
    if (length == 0 || !m_net->send(buffer, length)) {
        m_console.out() << "Couldn't send message (type " << type << "): " << m_net->errorText() << std::flush;
        m_net->clearError();
    }
}

bool ClientApp::handleDatagram(const uint8_t* data, int32_t length) {
    if (m_state == kDisconnected && int32_t(nowMillis() - m_connectDeadline) > 0) {
        m_console.out() << "Connection attempt timed out." << std::flush;
        return false;
    }
    if (length <= 0) return m_state != kConnected;
    m_lastHeard = nowMillis();
    const bool keepReading = m_state != kConnected || (++m_pumpMessages < kPumpMessages &&
                                                       m_lastHeard - m_pumpStart < kPumpMillis);
    int type = 0;
    if (!readMessageType(data, length, type)) return keepReading;
    switch (type) {
    case S2C_INIT:
        handleInit(data, length);
        return keepReading;
    case S2C_DROP:
        handleDrop(data, length);
        return false;
    case S2C_GAMESTATE:
        if (m_state == kConnected) m_snapshots.apply(data, length, m_localId);
        return keepReading;
    case S2C_TEXT:
        handleText(data, length);
        return keepReading;
    case S2C_MAPCHANGE:
        handleMapChange(data, length);
        return keepReading;
    default:
        return keepReading;
    }
}

bool ClientApp::loadWorld(const std::string& name) {
    std::ostream& out = m_console.out();
    World fresh;
    std::unique_ptr<std::istream> in;
    if (FileSystem::staysInside(name)) in = m_files->openRead(name);  // a server's choice
    if (!in || in->fail()) {
        out << "Error loading world file '" << name << "': can't open it" << std::flush;
        return false;
    }
    if (!fresh.load(*in)) {
        out << "Error loading world file '" << name << "': " << fresh.errorText() << std::flush;
        return false;
    }
    m_world = std::move(fresh);
    m_worldName = name;
    ++m_worldGeneration;
    recomputeMapColours(m_world, m_vars.get("vid_mapcolors"));
    return true;
}

void ClientApp::handleInit(const uint8_t* data, int32_t length) {
    std::ostream& out = m_console.out();
    if (m_state == kConnected) {
        out << "Unexpected S2C_INIT." << std::flush;
        return;
    }
    VarStore params;
    const bool readable = readParams(data, length, params);
    const int localId = parseIntPrefix(params.get("localid"));
    if (!readable || localId < 0 || localId >= kMaxPlayers) {  // a slot that indexes nothing
        out << "Couldn't read server params" << std::flush;
        setClientState(kDisconnected);
        return;
    }
    if (!loadWorld(params.get("g_map"))) {
        out << "Connection failed." << std::flush;
        setClientState(kDisconnected);
        return;
    }
    out << "Connected accepted." << std::flush;
    m_lastHeard = nowMillis();
    if (m_state == kDisconnected) {
        m_snapshots.forgetHeldState();
        m_good2go = false;
    } else {
        out << "Warning: p2c transition not allowed." << std::flush;
    }
    m_state = kConnected;
    m_localId = localId;
    // The player came to play: the menu or console they connected from gives way to the game.
    m_vars.set("ui_menudown", "0");
    m_vars.set("ui_condown", "0");
}

void ClientApp::handleDrop(const uint8_t* data, int32_t length) {
    m_console.out() << "Dropped from server." << std::flush;
    VarStore params;
    if (readParams(data, length, params)) m_console.out() << params.get("msg") << std::flush;
    setClientState(kDisconnected);
}

void ClientApp::handleText(const uint8_t* data, int32_t length) {
    VarStore params;
    if (!readParams(data, length, params)) {
        m_console.out() << "Couldn't read server params." << std::flush;
        return;
    }
    const std::string& msg = params.get("msg");
    const std::string& info = params.get("info");
    if (info == "chat") queueChatBeep();
    if (info == "major") showBigMessage(msg);
    if (info == "forceready") m_input.flags |= input::kReady;
    printServerText(msg);
}

// Server text is drawn in its own colour, and goes into a demo being recorded.
void ClientApp::printServerText(const std::string& text) {
    m_console.setLineClass(1);
    m_console.out() << text << std::flush;
    m_console.setLineClass(0);
    recordMessage(text);
}

// The map is loaded by the next frame, not here: the pump may run on the worker during the
// buffer swap, and of several changes within a frame only the last one matters.
void ClientApp::handleMapChange(const uint8_t* data, int32_t length) {
    VarStore params;
    if (!readParams(data, length, params)) {
        m_console.out() << "Couldn't read server params." << std::flush;
        return;
    }
    m_pendingMap = params.get("g_map");
    m_mapChangePending = true;
}

void ClientApp::loadPendingMap() {
    if (!m_mapChangePending) return;
    m_mapChangePending = false;
    if (m_state == kConnected) loadWorld(m_pendingMap);
}

// A server that has gone silent is left, as one that dropped us would be.
void ClientApp::leaveSilentServer() {
    if (m_state != kConnected) return;
    const uint32_t silence = nowMillis() - m_lastHeard;
    const int limit = m_vars.getInt("net_servertimeout");
    if (limit <= 0 || silence < uint32_t(limit)) return;
    m_console.out() << "Server timed out (nothing received for " << (silence + 500) / 1000 << " s)."
                    << std::flush;
    setClientState(kDisconnected);
}

void ClientApp::showBigMessage(const std::string& text) {
    m_bigMessage = text;
    m_bigMessageEnd = nowMillis() + uint32_t(m_vars.getInt("ui_bigmsgtime"));
}

// The client's game clock never lags behind a server time it has seen; it is pulled back only
// once every 20 late snapshots, by the smallest lead it had. Game times are unsigned and wrap
// after 49 days of a server's uptime: they are compared by their difference, never as signed
// values of their own.
void ClientApp::synchronizeClock(const uint8_t* bytes) {
    const GameState& held = *reinterpret_cast<const GameState*>(bytes);
    const uint32_t server = held.game_time;
    const uint32_t local = m_gameClock.elapsed();
    uint32_t chosen = local;
    if (m_vars.getInt("debuglocaltimer") != 0) {
        chosen = server;
    } else if (stateWasReset(held)) {
        chosen = server;
        g_sampleCount = 0;
    } else if (int32_t(server - local) >= 0) {
        chosen = server;
    } else {
        g_samples[size_t(g_sampleCount++)] = local - server;
        if (g_sampleCount == int(g_samples.size())) {
            const uint32_t lead = *std::min_element(g_samples.begin(), g_samples.end());
            chosen = int32_t(server - (local - lead)) > 0 ? server : local - lead;
            g_sampleCount = 0;
        }
    }
    const int32_t threshold = m_vars.getInt("debugdt");
    const int32_t correction = int32_t(local - chosen);
    if (threshold != 0 && correction >= threshold)
        m_console.out() << "local:" << local << " server:" << server << " chosen:" << chosen
                        << " correction:" << correction << std::flush;
    m_gameClock.start(chosen);
}

// No older state, or the held state began a new match or map since the newest old one.
bool ClientApp::stateWasReset(const GameState& held) const {
    const GameState* previous = previousState();
    return !previous || held.match_start > previous->match_start;
}

const GameState* ClientApp::previousState() const {
    const StateHistory& history = m_snapshots.history();
    return history.empty() ? nullptr : reinterpret_cast<const GameState*>(history.back().data());
}

void ClientApp::stateReplaced(const uint8_t* state) {
    const GameState& gs = *reinterpret_cast<const GameState*>(state);
    followServerTurn(gs);
    adoptServerName(gs);
    recordState(state);
}

// A player who kept the default name gets one from the server: that is their name from now on,
// shown by the menu and saved, so the next game starts with it too.
void ClientApp::adoptServerName(const GameState& gs) {
    if (m_state != kConnected || m_localId < 0 || m_vars.get("name") != kDefaultPlayerName) return;
    if (gs.ent[m_localId].head.type == kEntFree) return;
    const std::string given = playerName(gs, m_localId);
    if (!given.empty() && given != kDefaultPlayerName) m_vars.set("name", given);
}

void ClientApp::onWatchedVarChanged(const std::string& name, const std::string&, const std::string& value) {
    if (name == "name" || name == "cl_color_body" || name == "cl_color_eye") {
        if (m_state == kConnected) sendParams(C2S_USERINFO, userInfoParams(name, value));
    } else if (name == "ui_condown" || name == "ui_menudown") {
        releaseHeldInputs();
    } else if (name == "weapon") {
        moveFireBit();
    } else if (name == "vid_mapcolors") {
        if (m_world.loaded()) recomputeMapColours(m_world, value);
    } else if (name.starts_with("s_")) {
        m_sound.applySettings(soundSettings());
    } else if (name == "cl_follow") {
        if (m_state == kDisconnected || !haveState()) return;
        const int slot = nextPlayingSlot();
        if (m_state == kConnected) sendParams(C2S_USERINFO, userInfoParams("cl_follow", std::to_string(slot)));
    }
}

int ClientApp::nextPlayingSlot() const {
    const int start = ((m_vars.getInt("cl_follow") % kMaxPlayers) + kMaxPlayers) % kMaxPlayers;
    int slot = start;
    for (int i = 0; i < kMaxPlayers; ++i) {
        slot = (start + i) % kMaxPlayers;
        if (state().ent[slot].head.type == kEntPlayer) return slot;
    }
    return slot;
}

}  // namespace va
