// A game on this machine, started from the menu: the client runs the game's own server as its
// child (this very program, "varena server"), hands it its settings and a fresh admin password
// through a pipe, waits until it answers, joins it, logs in as its administrator, declares
// itself ready and adds the bots. "play against bots" serves this machine alone on a free port;
// "host a game" serves the networks on net_port (the next free port up to 15059, the ports the
// server list looks at on a LAN) and names the addresses friends type to join.
//
// The server belongs to the game: it ends when the player leaves it (disconnect, a connect
// elsewhere, another local game, quit), a hosted one only at quit when the host chose to keep it
// running; and with the client however that ends, through the child's parent-death signal. The
// client keeps the admin password in memory alone and logs in again after every reconnect.
#pragma once

#include "client/client_component.h"
#include "console/command_table.h"
#include "console/var_table.h"
#include "net/net_client.h"
#include "platform/child_process.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace va {

class Connection;
class FileSystem;

// What a local game is set up with (the cl_game_ and cl_host_ variables, as the menu sets them).
struct LocalGameSettings {
    std::string map;
    int mode = 0;  // 0 free for all, 1 one-on-one
    int bots = 2;  // 0 to 2
    int botInaccuracy = 350;
    int timelimit = 10;    // minutes, 0 none
    int fraglimit = 20;    // 0 none
    bool host = false;     // serve the networks, not this machine alone
    std::string name;      // the server's name
    std::string password;  // players' password, hosting only
    int players = 6;
};

// The server's configuration for a game: settings and the admin password as console lines.
// False plus the reason when a typed value cannot be written into a configuration (a double
// quote or a line break in the name or password).
bool localServerConfig(const LocalGameSettings& settings, const std::string& adminPassword,
                       std::string& config, std::string& error);

// The map files in the game's folders: names of files that begin as a map does, each once, in
// order of name, at most kMaxListedMaps.
constexpr size_t kMaxListedMaps = 64;
std::vector<std::string> listMaps(const std::vector<std::string>& folders);

class LocalGame : public ClientComponent {
public:
    // How long the server may take to answer once started.
    static constexpr uint32_t kAnswerMillis = 8000;
    // The ports a hosted game takes, the first free one from net_port.
    static constexpr int kHostPorts = 10;

    LocalGame(Console& console, Connection& connection);
    ~LocalGame();

    // cl_startgame from the command line is taken here and cleared, and runs at the first frame
    // (after the start-up configurations).
    void start(const ClientStart& start) override;
    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;
    // The frame's step: the server's answer while it starts, its end while it runs.
    void frame(const FrameStep& step) override;

    // What the connection does, for the game's sake.
    void connecting(const std::string& address);
    void joined(const std::string& address);
    void disconnectedByPlayer();
    // The server at address is this game's, running or starting (by its port, at this machine's
    // loopback or LAN addresses).
    bool isThisGame(const std::string& address) const { return running() && isOwnAddress(address); }
    // The players' password of the game at address when it is this game ("" otherwise).
    std::string playersPassword(const std::string& address) const;

    bool running() const { return m_phase != Phase::Idle; }
    // Ends the game's server; the client leaves it first when it is there.
    void end();

private:
    enum class Phase { Idle, Starting, Running };

    // A command line's one-time start: "bots" or "host", then the start command's pairs.
    void startFromCommandLine(const std::string& request);
    // The server's answer while it starts, its end while it runs.
    void step(uint32_t now);
    void cmdStartGame(const Tokens& tokens);
    void cmdHostGame(const Tokens& tokens);
    void cmdStopGame(const Tokens& tokens);
    void begin(const Tokens& tokens, bool host);
    bool applyPairs(const Tokens& tokens, size_t first, bool host);
    LocalGameSettings currentSettings(bool host) const;
    bool mapLoads(const std::string& map);
    int choosePort(bool host);
    bool launch(const LocalGameSettings& settings, const std::string& config, int port);
    void askServer(uint32_t now);
    void checkAnswer();
    void joinServer();
    void fail(const std::string& why);
    void say(const std::string& status);
    std::string serverLogTail() const;
    std::string joinAddresses() const;
    bool isOwnAddress(const std::string& address) const;

    Console& m_console;
    Connection& m_connection;
    FileSystem* m_files = nullptr;
    std::string m_startingRequest;  // cl_startgame, until the first frame

    Phase m_phase = Phase::Idle;
    ChildProcess m_server;
    std::string m_password;         // the server's admin password, in this process alone
    std::string m_playersPassword;  // a hosted game's password for players
    std::string m_address;
    int m_port = 0;
    bool m_hosting = false;
    bool m_keepRunning = false;
    bool m_firstJoin = true;
    bool m_inside = false;  // the client is in the game's server now
    int m_bots = 0;
    uint32_t m_startedAt = 0, m_lastAsked = 0;
    std::unique_ptr<std::ostream> m_transportLog;
    std::unique_ptr<NetClient> m_probe;

    VarTable m_table;
    const TextVar& m_map =
        m_table.add<TextVar>({"cl_game_map", "vamap1", 0, "The map of a game you start."});
    const IntVar& m_mode = m_table.add<IntVar>(
        {"cl_game_mode", "0", 0, "The mode of a game you start: 0 free for all, 1 one-on-one."});
    const IntVar& m_botCount =
        m_table.add<IntVar>({"cl_game_bots", "2", 0, "Bots in a game you start (0 to 2)."});
    const IntVar& m_skill = m_table.add<IntVar>(
        {"cl_game_skill", "350", 0,
         "How far the bots of a game you start miss: 500 easy, 350 medium, 200 hard."});
    const IntVar& m_timelimit = m_table.add<IntVar>(
        {"cl_game_timelimit", "10", 0, "The time limit of a game you start, in minutes (0 none)."});
    const IntVar& m_fraglimit = m_table.add<IntVar>(
        {"cl_game_fraglimit", "20", 0, "The frag limit of a game you start (0 none)."});
    const TextVar& m_hostName = m_table.add<TextVar>(
        {"cl_host_name", "", 0, "The name of a game you host; empty: your name's game."});
    const TextVar& m_hostPassword = m_table.add<TextVar>(
        {"cl_host_password", "", 0, "The password players need for a game you host (optional)."});
    const IntVar& m_hostPlayers = m_table.add<IntVar>(
        {"cl_host_players", "6", 0, "Players a game you host takes at once (2 to 6)."});
    const IntVar& m_hostKeep = m_table.add<IntVar>(
        {"cl_host_keep", "0", 0,
         "1: a game you host keeps running when you leave it, until you quit."});
    const IntVar& m_hostPort = m_table.add<IntVar>(
        {"net_port", "15050", 0,
         "The UDP port a game you host serves on (the next free one when it is taken)."});
    const TextVar& m_status = m_table.add<TextVar>(
        {"ui_gamestatus", "", var_flags::kNotSaved, "How the game you started is (a read-out)."});
    // "bots" or "host" and the start command's pairs, from the command line: a game started once
    // the start-up configurations ran. Cleared at start, so no saved configuration starts one.
    const TextVar& m_startRequest = m_table.add<TextVar>(
        {"cl_startgame", "", 0,
         "Starts a game at start (given on the command line): bots or host, then pairs."});
    const TextVar& m_playerName = m_table.use<TextVar>("name");
    const TextVar& m_master = m_table.use<TextVar>("net_master");
    CommandSet m_commands;
};

}  // namespace va
