// The dedicated server. It owns the server's console and variables, the state its components
// share (ServerContext) and the components themselves, and drives everything from the transport's
// loop: each received datagram is dispatched to the component it concerns, and each idle pass
// runs the frame and the heartbeat when they are due. There is no keyboard: the command line,
// "server.cfg", votes and remote commands of administrators steer it. Everything its console
// prints also goes to standard error. The components, each with its own state, variables and
// commands:
//   Sessions    the client slots: joining, names and colours, inputs and pings, cooldowns,
//               silence and drops, texts to clients; the address book
//   Admission   newcomers proving their address before they get a slot; what strangers send
//   Queries     answers to server queries within their budgets; sv_name
//   MatchFlow   warm-up, ready check, countdown, match and its limits, the join policy
//   BotPlayers  the computer players
//   Votes       the clients' votes and what passes
//   RemoteAdmin the admin password, logins and remote commands
#pragma once

#include "console/builtins.h"
#include "console/command_table.h"
#include "console/console.h"
#include "console/text_stream.h"
#include "console/var_store.h"
#include "console/var_table.h"
#include "game/game_vars.h"
#include "net/transport.h"
#include "platform/console_input.h"
#include "platform/stopwatch.h"
#include "server/admission.h"
#include "server/bot_players.h"
#include "server/match_flow.h"
#include "server/queries.h"
#include "server/remote_admin.h"
#include "server/server_context.h"
#include "server/sessions.h"
#include "server/votes.h"

#include <memory>
#include <sstream>
#include <string>

namespace va {

class FileSystem;
class Game;

class ServerApp : public NetServerHandler, private SessionEvents {
public:
    static constexpr uint32_t kHeartbeatMs = 15000;
    // The first gameseq lies between this and twice this (2^28: at 1000 frames a second it
    // still takes over a month to reach the end of 32 bits).
    static constexpr uint32_t kFirstGameseq = 1u << 28;

    ServerApp();
    ~ServerApp() override;

    // Runs until a socket error (false, with errorText) or the quit command (true).
    bool run(Game& game, FileSystem& files, ServerTransport& net, VarStore& settings);

    // The stream the game writes its kill messages to: every flush goes to all clients.
    std::ostream& broadcast() { return m_broadcast; }
    std::string errorText() const { return m_error.str(); }
    Console& console() { return m_console; }
    VarStore& vars() { return m_vars; }

    // False once quit ran: the loop ends and run returns.
    bool handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) override;
    uint32_t idleWaitMicros() override;
    int wakeDescriptor() override { return m_consoleInput.descriptor(); }
    // The program's own server (not a test's) takes console lines from a terminal or a pipe on
    // standard input, as from server.cfg; a stop signal quits it as quit does.
    void readConsoleInput() { m_consoleInput.open(); }

private:
    // SessionEvents: the other components' share of a client's coming and going.
    void joined(int id) override;
    void left(int id) override;

    // server_app.cpp: set-up, variables, commands, map and mode changes.
    void registerVars();
    void keepGivenOverPreset(const VarStore& settings);
    void runStartConfig();
    void registerCommands(FileSystem& files);
    void syncGameVars();
    bool loadWorld(std::istream& in);
    void onGameVarChanged(const std::string& name, const std::string& oldValue,
                          const std::string& newValue);
    void onMapChanged(const std::string& name, const std::string& oldValue,
                      const std::string& newValue);
    void onModeChanged(const std::string& name, const std::string& oldValue,
                       const std::string& newValue);
    void cmdQuit(const Tokens& tokens);
    void cmdStatus(const Tokens& tokens);
    // One line for the operator: name, address and port, map, mode, slots, master, and whether
    // the admin password was chosen or made up (never the password itself).
    void announceStart();
    void runConsoleInput();

    // server_loop.cpp: bandwidth, frames, heartbeats.
    void accountBandwidth();
    void runFrameIfDue();
    void sendHeartbeatIfDue();
    uint32_t frameInterval() const;

    // dispatch.cpp: decode, validate, hand to the component.
    void dispatch(const uint8_t* data, int32_t length, uint32_t id);

    VarStore m_vars;
    Console m_console;
    std::ostringstream m_error;
    TextStream m_broadcast;
    ServerContext m_context{m_console};

    // The components, in the order they are built: each takes the ones before it.
    Sessions m_sessions{m_context, *this};
    Queries m_queries{m_context, m_sessions};
    Admission m_admission{m_context, m_sessions};
    MatchFlow m_match{m_context, m_sessions};
    BotPlayers m_bots{m_context, m_sessions};
    Votes m_votes{m_context, m_sessions};
    RemoteAdmin m_admin{m_context, m_sessions};

    std::unique_ptr<ClientTransport> m_heartbeat;
    Stopwatch m_serverClock, m_frameClock, m_heartbeatClock;
    uint32_t m_lastCall = 0;
    uint64_t m_receivedBytes = 0, m_sentBytes = 0, m_measuredMs = 0;
    uint16_t m_port = 0;
    bool m_revertingVar = false;  // a refused g_map or g_mode is being set back
    bool m_quit = false;
    ConsoleInput m_consoleInput;

    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{serverHelpTable()};
    MemberVarListener<ServerApp> m_gameVarListener{this, &ServerApp::onGameVarChanged};
    MemberVarListener<ServerApp> m_mapListener{this, &ServerApp::onMapChanged};
    MemberVarListener<ServerApp> m_modeListener{this, &ServerApp::onModeChanged};
    GameVarTable m_gameVars{&m_gameVarListener};
    CommandSet m_commands;

    // The server's own variables; the g_ ones are the game's (game_vars.h), the rest belong to
    // the components.
    VarTable m_table{&m_mapListener};
    const IntVar& m_portVar =
        m_table.add<IntVar>({"net_port", "15050", 0, "The UDP port the server serves on."});
    const TextVar& m_localHost = m_table.add<TextVar>(
        {"net_ip", "", 0,
         "The local address the server serves on (127.0.0.1: this machine only); empty: all."});
    const TextVar& m_master = m_table.add<TextVar>(
        {"net_master", "localhost", 0, "The master server the server announces itself to."});
    // A game the client starts for its player hands its whole configuration over here, so that
    // no server.cfg of the machine's service or of the player's changes its map or its port.
    const TextVar& m_startConfig = m_table.add<TextVar>(
        {"sv_config", "server.cfg", 0, "The configuration run at start (on the command line)."});
    const TextVar& m_map = m_table.add<TextVar>(
        {"g_map", "vamap1", var_flags::kWatched, "The map played; setting it changes the map."});
    const TextVar& m_bandwidth =
        m_table.add<TextVar>({"bandwidth", "0 up, 0 down", var_flags::kNotSaved,
                              "Bytes per second sent and received (a read-out)."});
    const IntVar& m_debugMap = m_table.add<IntVar>(
        {"debugmap", "0", var_flags::kNotSaved, "1: a map change keeps the match running."});
    const IntVar& m_mode = m_table.use<IntVar>("g_mode");
};

}  // namespace va
