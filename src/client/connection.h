// The client's side of the connection: the state machine, the connect procedure, the receive
// pump and every server message; the held state and the world it is played in; and the game
// clock kept in step with the server's game time. The client's parts hold one, pump it once per
// frame and from the idle loop, and hear what follows a message through ConnectionEvents.
#pragma once

#include "client/client_component.h"
#include "client/net_stats.h"
#include "console/command_table.h"
#include "console/console.h"
#include "console/var_store.h"
#include "game/game_state.h"
#include "net/snapshot_client.h"
#include "net/transport.h"
#include "platform/stopwatch.h"
#include "world/world.h"

#include <array>
#include <sstream>
#include <string>

namespace va {

class FileSystem;

// The name a new player has until the server gives them one.
inline constexpr const char* kDefaultPlayerName = "Player";

enum ConnectionState { kDisconnected = 0, kConnected = 1, kPlayback = 2 };

// What the rest of the client does when the connection moves on.
class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    // A game or a demo was left: everything held for it goes.
    virtual void leftGame() = 0;
    // A line from the server, with its info: "chat", "major", "forceready" or none.
    virtual void serverText(const std::string& text, const std::string& info) = 0;
    // A snapshot replaced the held state.
    virtual void stateReplaced(const uint8_t* state) = 0;
    // After every snapshot that passed the order check and decoded, once the clock is in step.
    virtual void snapshotApplied() = 0;
    // A connect to address is about to leave whatever game was played (a reconnect too).
    virtual void connecting(const std::string& address) = 0;
    // The password the server at address wants, when the client knows it better than the
    // player's password variable (a game it hosts itself); empty otherwise.
    virtual std::string knownPassword(const std::string& address) const = 0;
    // The server at address accepted the connection.
    virtual void joinedServer(const std::string& address) = 0;
    // The player left the server with disconnect.
    virtual void disconnectedByPlayer() = 0;
};

class Connection : public ClientComponent, public NetClientHandler, public SnapshotHooks {
public:
    Connection(Console& console, VarStore& vars, InputCmd& outgoing, ConnectionEvents& events);

    void start(const ClientStart& start) override;
    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;
    // The frame's share: a pending map loads, a silent server is left, and the frame's time is
    // the game clock (a demo's own time while one plays).
    void frame(const FrameStep& step) override;
    // cl_follow: the slot a spectator or a demo follows (the next playing one from there).
    const IntVar& follow() const { return m_follow; }

    ConnectionState state() const { return m_state; }
    void setState(ConnectionState next);
    void connect(const std::string& address);
    // Leaves the game or demo; already disconnected, drops what a half-read demo loaded.
    void leaveAll();
    // Reads what has arrived, within a budget of messages and time.
    void pump();
    bool handleDatagram(const uint8_t* data, int32_t length) override;
    // Loads the last map change of the previous pump (a pump may run on the window's worker).
    void loadPendingMap();
    // A server that has gone silent for net_servertimeout is left.
    void leaveSilentServer();
    bool loadWorld(const std::string& name);
    // A demo takes the place of a game: its recorder's slot, and the held state it starts from.
    void startPlayback(int localId);
    void sendParams(int type, const VarStore& params);
    void send(int type, const uint8_t* message, size_t length);

    // The held state and what the server said about this client.
    bool haveState() const { return m_snapshots.haveState(); }
    const GameState& gameState() const {
        return *reinterpret_cast<const GameState*>(m_snapshots.state().data());
    }
    const GameState* previousState() const;
    // No older state, or the held state began a new match or map since the newest old one.
    bool stateWasReset(const GameState& held) const;
    SnapshotReceiver& snapshots() { return m_snapshots; }
    const SnapshotReceiver& snapshots() const { return m_snapshots; }
    // What the link did in the latest frames (the frame and the prediction add to it).
    NetStats& netStats() { return m_netStats; }
    const NetStats& netStats() const { return m_netStats; }
    int localId() const { return m_localId; }
    bool validLocalId() const { return m_localId >= 0 && m_localId < kMaxPlayers; }
    // good2go: the held state answers the player's own input, so the game is live (prediction
    // runs, sound and chat beeps play). The connection owns it and clears it whenever the held
    // state is dropped (leaving, a new connection, a demo's start); only two things set it: the
    // prediction, once the server's state acknowledges one of the player's commands, and a
    // demo's first applied state.
    bool good2go() const { return m_good2go; }
    void setGood2go() { m_good2go = true; }
    World& world() { return m_world; }
    const World& world() const { return m_world; }
    const std::string& worldName() const { return m_worldName; }
    uint64_t worldGeneration() const { return m_worldGeneration; }
    // The server's frame length in milliseconds, from the held state (30 fps before one).
    uint32_t frameInterval() const;

    // The game clock, and the time of this frame: the game clock read once per frame, or the
    // demo's time during playback.
    uint32_t gameClock() const { return m_gameClock.elapsed(); }
    uint32_t frameTime() const { return m_frameTime; }
    void setFrameTime(uint32_t time) { m_frameTime = time; }

    // SnapshotHooks.
    void stateReplaced(const uint8_t* state) override;
    void synchronizeClock(const uint8_t* state) override;
    void updatePrediction(const uint8_t* state) override;
    bool traceDeltas() const override { return m_debugGsOld.on(); }
    bool traceFiling() const override { return m_debugDemo.on(); }

private:
    // Everything held for the game goes, and the other components hear that it was left.
    void forgetGame();
    void sendConnect();
    void handleInit(const uint8_t* data, int32_t length);
    void handleDrop(const uint8_t* data, int32_t length);
    void handleText(const uint8_t* data, int32_t length);
    void handleMapChange(const uint8_t* data, int32_t length);
    void adoptServerName(const GameState& gs);
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue,
                             const std::string& newValue);

    bool requireConnected(const Tokens& tokens);
    void sendJoined(int type, const char* key, const Tokens& tokens);
    void cmdSendLine(const Tokens& tokens);  // admin, rc, spec, play
    void cmdSay(const Tokens& tokens);
    void cmdVote(const Tokens& tokens);
    void cmdConnect(const Tokens& tokens);
    void cmdDisconnect(const Tokens& tokens);
    void cmdReconnect(const Tokens& tokens);
    void cmdListPlayers(const Tokens& tokens);

    Console& m_console;
    VarStore& m_vars;
    ConnectionEvents& m_events;
    FileSystem* m_files = nullptr;
    ClientTransport* m_net = nullptr;

    ConnectionState m_state = kDisconnected;
    int m_localId = -1;
    bool m_good2go = false;
    uint32_t m_connectDeadline = 0;
    uint32_t m_connectSent = 0;     // when the last C2S_CONNECT went out
    std::string m_connectPassword;  // the server's password the client knows, for this connect
    uint32_t m_lastHeard = 0;       // the last message from the server
    int m_pumpMessages = 0;         // messages read by the current pump
    uint32_t m_pumpStart = 0;
    std::string m_pendingMap;  // the last map change of this frame, loaded by the next frame
    bool m_mapChangePending = false;
    World m_world;
    std::string m_worldName;
    uint64_t m_worldGeneration = 0;  // counts loaded worlds
    std::ostringstream m_log;        // transport and snapshot diagnostics that belong to no console
    SnapshotReceiver m_snapshots;
    NetStats m_netStats;
    Stopwatch m_gameClock;
    uint32_t m_frameTime = 0;
    // The clock-correction samples: how far the local clock was ahead.
    std::array<uint32_t, 20> m_clockSamples{};
    int m_clockSampleCount = 0;

    MemberVarListener<Connection> m_watch{this, &Connection::onWatchedVarChanged};
    VarTable m_table{&m_watch};
    const TextVar& m_name = m_table.add<TextVar>(
        {"name", kDefaultPlayerName, var_flags::kWatched, "Your name, as other players see it."});
    const TextVar& m_bodyColour =
        m_table.add<TextVar>({"cl_color_body", "1.0 0.3 0.3", var_flags::kWatched,
                              "Your ball's colour: red green blue, each 0 to 1."});
    const TextVar& m_eyeColour =
        m_table.add<TextVar>({"cl_color_eye", "0.8 0.8 0.8", var_flags::kWatched,
                              "Your ball's eye colour: red green blue, each 0 to 1."});
    const IntVar& m_follow = m_table.add<IntVar>(
        {"cl_follow", "0", var_flags::kWatched,
         "The slot a spectator or a demo follows; fire and jump move on to the next player."});
    const TextVar& m_password =
        m_table.add<TextVar>({"password", "", 0, "The password sent to servers that ask for one."});
    const TextVar& m_lastConnect = m_table.add<TextVar>(
        {"net_lastconnect", "localhost", 0, "The last server connected to, for reconnect."});
    const IntVar& m_connectTimeout = m_table.add<IntVar>(
        {"net_timeout", "3000", 0, "How long (milliseconds) to wait for a server's answer."});
    // Shorter than the server's own 20 s, longer than a passing outage.
    const IntVar& m_serverTimeout = m_table.add<IntVar>(
        {"net_servertimeout", "10000", 0,
         "A server that sends nothing for this long (milliseconds) is left; 0 never."});
    const IntVar& m_debugLocalTimer =
        m_table.add<IntVar>({"debuglocaltimer", "0", var_flags::kNotSaved,
                             "1: the game clock takes every server time as it comes."});
    const IntVar& m_debugDt =
        m_table.add<IntVar>({"debugdt", "0", var_flags::kNotSaved,
                             "Prints clock corrections of at least this many milliseconds."});
    const IntVar& m_debugGsOld = m_table.add<IntVar>(
        {"debuggsold", "0", var_flags::kNotSaved, "1: traces each snapshot delta and its base."});
    const IntVar& m_debugDemo = m_table.use<IntVar>("debugdemo");
    const TextVar& m_mapColours = m_table.add<TextVar>(
        {"vid_mapcolors", "0.2 0.2 0.2 0.4 0.4 0.4", var_flags::kWatched,
         "The range of the walls' flat colours: lowest red green blue, then highest."});
    const IntVar& m_menuDown = m_table.use<IntVar>("ui_menudown");
    const IntVar& m_consoleDown = m_table.use<IntVar>("ui_condown");
    CommandSet m_commands;
};

// The first slot from cl_follow upwards whose player is playing (the last tried when none).
int nextPlayingSlot(const GameState& gs, int follow);

}  // namespace va
