/*
 * Runs the client's link to a server, or the pretend one of a demo, through three states that
 * setState moves between. The network layer's loop hands each read to handleDatagram, which routes
 * init, drop, text, map change and game state messages to their handlers; game states go to the
 * snapshot keeper built with this object, whose replaced states reach stateReplaced and the
 * events. Map changes wait for the next frame, and frame also drops a silent server and sets frame
 * time from the game clock. start must run first, since nearly every method reaches the network or
 * the files through it.
 */
#include "client/connection.h"

#include "console/file_system.h"
#include "console/number_text.h"
#include "game/vote_keys.h"
#include "net/host_port.h"
#include "net/messages.h"
#include "platform/clock.h"
#include "render/world_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace va {
namespace {

// One receive pump reads at most this many messages, for at most this long: a server that sends
// faster than the client handles its messages (or loads maps) cannot hold a frame, the worker
// that pumps during the buffer swap, or the player's quit.
constexpr int kPumpMessages = 64;
constexpr uint32_t kPumpMillis = 4;
// While a connect goes unanswered, an empty read after this long sends the connect again.
constexpr uint32_t kConnectRepeatMillis = 500;

}  // namespace

// Slot to follow: follow wraps into 0..kMaxPlayers-1 (so -1 starts at the last slot), and the scan
// goes forward from there, wrapping round.
int nextPlayingSlot(const GameState& gs, int follow) {
    const int start = ((follow % kMaxPlayers) + kMaxPlayers) % kMaxPlayers;
    int slot = start;
    for (int i = 0; i < kMaxPlayers; ++i) {
        slot = (start + i) % kMaxPlayers;
        if (gs.ent[slot].head.type == kEntPlayer) return slot;
    }
    // With no player at all, the result is the slot just before start, the last one looked at.
    return slot;
}

Connection::Connection(Console& console, VarStore& vars, InputCmd& outgoing,
                       ConnectionEvents& events)
    : m_console(console), m_vars(vars), m_events(events),
      m_snapshots(console.out(), m_log, outgoing, *this) {}

// Only here do m_files and m_net get set; the game clock starts from 0 until a server's time
// arrives.
void Connection::start(const ClientStart& start) {
    m_files = &start.files;
    m_net = &start.net;
    m_gameClock.start(0);
}

void Connection::frame(const FrameStep&) {
    loadPendingMap();
    leaveSilentServer();
    // In playback the frame time is not taken from this game clock.
    if (m_state != kPlayback) setFrameTime(gameClock());
}

void Connection::registerCommands(HelpTable& help) {
    // Static so that the c_str the vote row keeps stays valid as long as the static table does.
    static const std::string kVoteHelp =
        "Usage: vote [key] [val]*\nSends a vote to the server; a value that more than half "
        "of the players vote for passes.\nThe keys and their values:\n" +
        voteKeyLines();
    static const CommandRow<Connection> kRows[] = {
        {"admin", 2, &Connection::cmdSendLine, nullptr,
         "Usage: admin [password]\nGain admin privileges on the server.\nSee also: rc."},
        {"connect", 2, &Connection::cmdConnect, nullptr,
         "Usage: connect [hostname]<:port>\nJoin a game-hosting server."},
        {"disconnect", 1, &Connection::cmdDisconnect, nullptr,
         "Usage: disconnect\nLeave the server."},
        {"lp", 1, &Connection::cmdListPlayers, nullptr,
         "Usage: lp\nDisplay a list of clients connected to the server."},
        {"play", 1, &Connection::cmdSendLine, nullptr,
         "Usage: play\nIndicate to the server that you wish to play, as opposed to spectate."},
        {"rc", 2, &Connection::cmdSendLine, nullptr,
         "Usage: rc [command]\nExecutes a command on the server console ('remote console').\n"
         "Note: use 'admin' to gain privileges first."},
        {"reconnect", 1, &Connection::cmdReconnect, nullptr,
         "Usage: reconnect\nReconnect to the most recent server.\nEquivalent to 'connect "
         "$net_lastconnect'."},
        {"say", 2, &Connection::cmdSay, nullptr,
         "Usage: say [text]+\nBroadcast a line of text to other players."},
        {"spec", 1, &Connection::cmdSendLine, nullptr,
         "Usage: spec\nRequest to become a spectator.\nIf already a spectator, removes oneself "
         "from the\n"
         "spectator queue."},
        {"vote", 3, &Connection::cmdVote, nullptr, kVoteHelp.c_str()},
    };
    // The second field is the fewest tokens: connect, admin, rc and say need an argument, vote
    // two, so the handlers may index tokens[1] and tokens[2].
    m_commands.add<Connection>(m_console, help, this, kRows);
}

void Connection::setState(ConnectionState next) {
    std::ostream& out = m_console.out();
    // The work done depends on where the state comes from; m_state takes next in every case, even
    // after a warning.
    switch (m_state) {
    case kDisconnected:
        if (next == kDisconnected) {
            // Leaving disconnected for disconnected closes any socket still open, which is how
            // connect starts from nothing.
            m_net->shutdown();
            m_net->clearError();
        } else {
            m_snapshots.forgetHeldState();
            m_good2go = false;
        }
        break;
    case kConnected:
        if (next == kDisconnected) {
            // The server is told first, while the link still exists, then the socket closes and
            // all game data goes.
            sendParams(C2S_DISCONNECT, disconnectParams());
            if (!m_net->shutdown()) {
                out << "Couldn't destroy client (D2D): " << m_net->errorText() << std::flush;
                m_net->clearError();
            }
            forgetGame();
        } else {
            out << (next == kConnected ? "Warning: c2c transition not expected."
                                       : "Warning: c2p transition not allowed.")
                << std::flush;
        }
        break;
    case kPlayback:
        if (next == kDisconnected)
            forgetGame();
        else
            out << (next == kConnected ? "Warning: p2c transition not allowed."
                                       : "Warning: p2p transition not expected.")
                << std::flush;
        break;
    }
    m_state = next;
}

// Drops everything learnt from one game, sets the local slot back to -1 and tells the events the
// player left.
void Connection::forgetGame() {
    m_good2go = false;
    m_netStats.restart();
    m_snapshots.reset();
    m_localId = -1;
    m_world.clear();
    m_worldName.clear();
    m_mapChangePending = false;
    m_events.leftGame();
}

void Connection::leaveAll() {
    // From kDisconnected, setState only closes the network, so the game data is forgotten here
    // instead.
    if (m_state != kDisconnected)
        setState(kDisconnected);
    else
        forgetGame();
}

void Connection::startPlayback(int localId) {
    // The slot is set before the state, and setState from kDisconnected forgets the held state.
    m_localId = localId;
    setState(kPlayback);
    m_good2go = false;
}

void Connection::connect(const std::string& address) {
    m_events.connecting(address);
    // Ends any earlier link first: a live connection is told and forgotten, an idle socket is
    // closed.
    setState(kDisconnected);
    const HostPort server = splitHostPort(address, kDefaultServerPort);
    std::ostream& out = m_console.out();
    if (!m_net->init(server.host, server.port)) {
        out << "Couldn't connect: " << m_net->errorText() << std::flush;
        m_net->clearError();
        return;
    }
    m_connectPassword = m_events.knownPassword(address);
    sendConnect();
    // Unsigned sum; handleDatagram compares it by signed difference, so a wrap of the millisecond
    // clock does not matter.
    m_connectDeadline = m_connectSent + uint32_t(m_connectTimeout.get());
    // The loop feeds reads to handleDatagram until it returns false; S2C_INIT is what turns the
    // state to kConnected.
    if (!m_net->loop(*this)) {
        out << "Couldn't connect: " << m_net->errorText() << std::flush;
        m_net->clearError();
    } else if (m_state == kConnected) {
        m_lastConnect.set(address);
        m_events.joinedServer(address);
    } else {
        out << "Couldn't connect." << std::flush;
    }
}

void Connection::sendConnect() {
    VarStore params = connectParams(m_vars);
    // The password goes along only when one is known for this address.
    if (!m_connectPassword.empty()) params.set("password", m_connectPassword);
    sendParams(C2S_CONNECT, params);
    // Stamped after each send, so repeats count from the latest connect, not the first.
    m_connectSent = nowMillis();
}

void Connection::pump() {
    m_snapshots.startPump();
    // The message and time budget of handleDatagram starts afresh with each pump.
    m_pumpMessages = 0;
    m_pumpStart = nowMillis();
    if (m_state == kConnected && !m_net->loop(*this)) {
        m_console.out() << "Error reading from connection: " << m_net->errorText() << std::flush;
        m_net->clearError();
    }
}

void Connection::sendParams(int type, const VarStore& params) {
    uint8_t buffer[kMessageBufferSize];
    const size_t length = writeParamsMessage(uint8_t(type), params, buffer, sizeof buffer);
    // A length of 0 means the message could not be written; both failures print the same way and
    // clear the error for the next message.
    if (length == 0 || !m_net->send(buffer, length)) {
        m_console.out() << "Couldn't send message (type " << type << "): " << m_net->errorText()
                        << std::flush;
        m_net->clearError();
    }
}

void Connection::send(int type, const uint8_t* message, size_t length) {
    if (m_net->send(message, length)) return;
    m_console.out() << "Couldn't send message (type " << type << "): " << m_net->errorText()
                    << std::flush;
    m_net->clearError();
}

bool Connection::handleDatagram(const uint8_t* data, int32_t length) {
    // Only while connecting: a deadline of 1000 and a time of 1001 give a difference of 1, and
    // reading stops.
    if (m_state == kDisconnected && int32_t(nowMillis() - m_connectDeadline) > 0) {
        m_console.out() << "Connection attempt timed out." << std::flush;
        return false;
    }
    if (length <= 0) {
        // A server that gets more connects than it answers (a flood of forged ones) answers
        // this one when it comes again.
        if (m_state == kDisconnected && nowMillis() - m_connectSent >= kConnectRepeatMillis)
            sendConnect();
        // Nothing read: a connect keeps waiting, a live connection ends this pump.
        return m_state != kConnected;
    }
    m_lastHeard = nowMillis();
    // While connecting every message keeps the loop going; once connected, the 64th message of a
    // pump, or one 4 ms after it began, is handled and then reading stops.
    const bool keepReading = m_state != kConnected || (++m_pumpMessages < kPumpMessages &&
                                                       m_lastHeard - m_pumpStart < kPumpMillis);
    int type = 0;
    // An unreadable type is skipped without ending the pump.
    if (!readMessageType(data, length, type)) return keepReading;
    switch (type) {
    case S2C_INIT:
        handleInit(data, length);
        return keepReading;
    case S2C_DROP:
        handleDrop(data, length);
        // A drop ends the reading at once.
        return false;
    case S2C_GAMESTATE:
        // States that come before S2C_INIT are dropped, since no slot is known yet.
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

bool Connection::loadWorld(const std::string& name) {
    std::ostream& out = m_console.out();
    // The map loads into a fresh world, so a failed load keeps the current one and its name.
    World fresh;
    std::unique_ptr<std::istream> in;
    // Only a name that stays inside the file system is opened; any other takes the can't open
    // path.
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
    // Counts successful loads, one per map taken.
    ++m_worldGeneration;
    recomputeMapColours(m_world, m_mapColours.get());
    return true;
}

void Connection::handleInit(const uint8_t* data, int32_t length) {
    std::ostream& out = m_console.out();
    // A second init on a live link changes nothing.
    if (m_state == kConnected) {
        out << "Unexpected S2C_INIT." << std::flush;
        return;
    }
    VarStore params;
    const bool readable = readParams(data, length, params);
    const int localId = parseIntPrefix(params.get("localid"));
    // A negative or too large slot would index outside the players, so the link is refused.
    if (!readable || localId < 0 || localId >= kMaxPlayers) {  // a slot that indexes nothing
        out << "Couldn't read server params" << std::flush;
        setState(kDisconnected);
        return;
    }
    // No world, no game: a map that fails to load disconnects.
    if (!loadWorld(params.get("g_map"))) {
        out << "Connection failed." << std::flush;
        setState(kDisconnected);
        return;
    }
    out << "Connected accepted." << std::flush;
    m_lastHeard = nowMillis();
    // Does by hand the kDisconnected branch of setState, since setState from a connect would not
    // do it without a state change.
    if (m_state == kDisconnected) {
        m_snapshots.forgetHeldState();
        m_good2go = false;
    } else {
        out << "Warning: p2c transition not allowed." << std::flush;
    }
    m_state = kConnected;
    m_localId = localId;
    // The player came to play: the menu or console they connected from gives way to the game.
    m_menuDown.set(0);
    m_consoleDown.set(0);
}

void Connection::handleDrop(const uint8_t* data, int32_t length) {
    m_console.out() << "Dropped from server." << std::flush;
    VarStore params;
    // The server's reason is printed only if its params can be read; the link drops either way.
    if (readParams(data, length, params)) m_console.out() << params.get("msg") << std::flush;
    setState(kDisconnected);
}

void Connection::handleText(const uint8_t* data, int32_t length) {
    VarStore params;
    if (!readParams(data, length, params)) {
        m_console.out() << "Couldn't read server params." << std::flush;
        return;
    }
    // Both msg and info reach the events, which pass them to the sound, the combat log and others.
    m_events.serverText(params.get("msg"), params.get("info"));
}

// The map is loaded by the next frame, not here: the pump may run on the worker during the
// buffer swap, and of several changes within a frame only the last one matters.
void Connection::handleMapChange(const uint8_t* data, int32_t length) {
    VarStore params;
    if (!readParams(data, length, params)) {
        m_console.out() << "Couldn't read server params." << std::flush;
        return;
    }
    // A later change in the same frame overwrites this one.
    m_pendingMap = params.get("g_map");
    m_mapChangePending = true;
}

void Connection::loadPendingMap() {
    if (!m_mapChangePending) return;
    m_mapChangePending = false;
    // A link lost before the frame drops the map; forgetGame also clears the flag.
    if (m_state == kConnected) loadWorld(m_pendingMap);
}

void Connection::leaveSilentServer() {
    if (m_state != kConnected) return;
    // Unsigned difference, right across a wrap; a limit of 0 or less never times out.
    const uint32_t silence = nowMillis() - m_lastHeard;
    const int limit = m_serverTimeout.get();
    if (limit <= 0 || silence < uint32_t(limit)) return;
    // Rounded to the nearest second: 12400 ms of silence prints 12 s.
    m_console.out() << "Server timed out (nothing received for " << (silence + 500) / 1000 << " s)."
                    << std::flush;
    setState(kDisconnected);
}

// The client's game clock never lags behind a server time it has seen; it is pulled back only
// once every 20 late snapshots, by the smallest lead it had. Game times are unsigned and wrap
// after 49 days of a server's uptime: they are compared by their difference, never as signed
// values of their own.
void Connection::synchronizeClock(const uint8_t* bytes) {
    const GameState& held = *reinterpret_cast<const GameState*>(bytes);
    // The sample is logged against the current frame interval before any correction.
    m_netStats.snapshotArrived(held.gameseq, nowMillis(), frameInterval());
    const uint32_t server = held.game_time;
    const uint32_t local = m_gameClock.elapsed();
    uint32_t chosen = local;
    // Debug mode always takes the server's time.
    if (m_debugLocalTimer.on()) {
        chosen = server;
    } else if (stateWasReset(held)) {
        chosen = server;
        m_clockSampleCount = 0;
    } else if (int32_t(server - local) >= 0) {
        chosen = server;
    } else {
        // The local clock leads: the lead is stored until the array is full, and until then chosen
        // stays local, so the clock is unchanged.
        m_clockSamples[size_t(m_clockSampleCount++)] = local - server;
        if (m_clockSampleCount == int(m_clockSamples.size())) {
            const uint32_t lead = *std::min_element(m_clockSamples.begin(), m_clockSamples.end());
            // Pull back by the smallest lead seen, but never behind this server time: leads of 10,
            // 6 and 8 with a local 5000 give 4994.
            chosen = int32_t(server - (local - lead)) > 0 ? server : local - lead;
            m_clockSampleCount = 0;
        }
    }
    const int32_t threshold = m_debugDt.get();
    const int32_t correction = int32_t(local - chosen);
    // correction is positive only for a pull back, so a positive threshold prints only pulls of at
    // least that many ms; 0 prints nothing.
    if (threshold != 0 && correction >= threshold)
        m_console.out() << "local:" << local << " server:" << server << " chosen:" << chosen
                        << " correction:" << correction << std::flush;
    m_gameClock.start(chosen);
}

uint32_t Connection::frameInterval() const {
    // g_fps of 0 counts as 1, and 30 is used with no state held.
    const uint32_t fps = haveState() ? std::max<uint32_t>(gameState().vars.g_fps, 1) : 30;
    // 30 fps gives 33 ms; above 1000 fps the division gives 0, which becomes 1.
    return std::max<uint32_t>(1000 / fps, 1);
}

bool Connection::stateWasReset(const GameState& held) const {
    const GameState* previous = previousState();
    // A match start later than the previous state's means a reset.
    return !previous || held.match_start > previous->match_start;
}

const GameState* Connection::previousState() const {
    const StateHistory& history = m_snapshots.history();
    // The latest entry in the snapshot history; null before any.
    return history.empty() ? nullptr : reinterpret_cast<const GameState*>(history.back().data());
}

void Connection::stateReplaced(const uint8_t* state) {
    // The name check sees each new state before the events get it.
    adoptServerName(*reinterpret_cast<const GameState*>(state));
    m_events.stateReplaced(state);
}

// The state bytes are unused; the events only learn that a snapshot was applied.
void Connection::updatePrediction(const uint8_t*) { m_events.snapshotApplied(); }

// A player who kept the default name gets one from the server: that is their name from now on,
// shown by the menu and saved, so the next game starts with it too.
void Connection::adoptServerName(const GameState& gs) {
    // Only while connected with a slot, and only for a player still on the default name.
    if (m_state != kConnected || m_localId < 0 || m_name.get() != kDefaultPlayerName) return;
    if (gs.ent[m_localId].head.type == kEntFree) return;
    const std::string given = playerName(gs, m_localId);
    // An empty name or the default one from the server is not taken.
    if (!given.empty() && given != kDefaultPlayerName) m_name.set(given);
}

void Connection::onWatchedVarChanged(const std::string& name, const std::string&,
                                     const std::string& value) {
    if (name == m_mapColours.name()) {
        // New colours apply only to a loaded world; the next loadWorld reads them anyway.
        if (m_world.loaded()) recomputeMapColours(m_world, value);
    } else if (name == "cl_follow") {
        if (m_state == kDisconnected || !haveState()) return;
        // The wanted slot becomes the next one holding a player, and is sent only while connected;
        // playback computes it but sends nothing.
        const int slot = nextPlayingSlot(gameState(), m_follow.get());
        if (m_state == kConnected)
            sendParams(C2S_USERINFO, userInfoParams("cl_follow", std::to_string(slot)));
    } else if (m_state == kConnected) {  // the name and the colours
        // Any other watched change reaches the server as user info while connected, and is dropped
        // otherwise.
        sendParams(C2S_USERINFO, userInfoParams(name, value));
    }
}

// --- Commands ---

bool Connection::requireConnected(const Tokens& tokens) {
    if (m_state == kConnected) return true;
    // tokens[0] is the command's own name, so the message names what failed.
    m_console.out() << "Can't '" << tokens[0] << "', not connected." << std::flush;
    return false;
}

void Connection::sendJoined(int type, const char* key, const Tokens& tokens) {
    VarStore params;
    // Every token after the command name, joined into one value.
    params.set(key, joinTokens(tokens, 1));
    sendParams(type, params);
}

// admin, rc, spec and play send the rest of their line in one entry of their message.
void Connection::cmdSendLine(const Tokens& tokens) {
    struct LineMessage {
        const char* command;
        int type;
        const char* key;
    };
    static const LineMessage kMessages[] = {
        {"admin", C2S_ADMIN, "arg"},
        {"rc", C2S_RCON, "cmd"},
        {"spec", C2S_SPEC, "arg"},
        {"play", C2S_PLAY, "arg"},
    };
    if (!requireConnected(tokens)) return;
    // Command names are distinct, so exactly one row matches and one message goes.
    for (const LineMessage& message : kMessages)
        if (tokens[0] == message.command) sendJoined(message.type, message.key, tokens);
}

void Connection::cmdSay(const Tokens& tokens) {
    if (m_state != kConnected) {
        m_console.out() << "Can't 'say', not connected." << std::flush;
        return;
    }
    sendJoined(C2S_SAY, "msg", tokens);
}

void Connection::cmdVote(const Tokens& tokens) {
    if (m_state != kConnected) {
        m_console.out() << "Can't 'vote', not connected." << std::flush;
        return;
    }
    // The vote row asks for three tokens, so the key and the value are always there.
    sendParams(C2S_VOTE, voteParams(tokens[1], tokens[2]));  // further tokens are not sent
}

// The row's two-token minimum makes sure an address is there.
void Connection::cmdConnect(const Tokens& tokens) { connect(tokens[1]); }

void Connection::cmdDisconnect(const Tokens&) {
    if (m_state == kDisconnected) {
        m_console.out() << "Already disconnected" << std::flush;
        return;
    }
    setState(kDisconnected);
    // The events hear of it only after the link is gone.
    m_events.disconnectedByPlayer();
}

void Connection::cmdReconnect(const Tokens&) {
    // Goes through the console, so an empty net_lastconnect gives a connect too short to run, and
    // the connect row's help shows instead.
    m_console.execute("connect " + m_lastConnect.get(), true);
}

void Connection::cmdListPlayers(const Tokens& tokens) {
    if (!requireConnected(tokens)) return;
    std::ostream& out = m_console.out();
    out << "Clients:" << std::flush;
    const GameState& gs = gameState();
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        const player_info_t& info = gs.player[slot];
        const uint16_t type = gs.ent[slot].head.type;
        const std::string name = playerName(gs, slot);
        char line[64];
        // Slot, A for a reserved seat, R for ready, then P, S or X for player, spectator or
        // neither, and the name right-aligned in 20 columns; snprintf cuts anything past 63
        // characters.
        std::snprintf(line, sizeof line, "%2d %c %c %c %20s", slot, info.reserved ? 'A' : ' ',
                      (gs.input[slot].flags & input::kReady) ? 'R' : ' ',
                      type == kEntPlayer      ? 'P'
                      : type == kEntSpectator ? 'S'
                                              : 'X',
                      name.c_str());
        out << line << std::flush;
    }
}

}  // namespace va
