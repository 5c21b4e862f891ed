// The dedicated server. It owns the authoritative game state, the client slots, the snapshot
// history and its console, and drives everything from the transport's loop: each received
// datagram and each idle pass calls handleDatagram, which also runs the frame and the heartbeat
// when they are due. There is no keyboard: the command line, "server.cfg", votes and remote
// commands of administrators steer it. Everything its console prints also goes to standard error.
#pragma once

#include "console/builtins.h"
#include "console/command_table.h"
#include "console/console.h"
#include "console/text_stream.h"
#include "console/var_store.h"
#include "console/var_table.h"
#include "game/bots.h"
#include "game/game_state.h"
#include "game/game_vars.h"
#include "net/address_proofs.h"
#include "net/message_sender.h"
#include "net/messages.h"
#include "net/snapshot_server.h"
#include "net/transport.h"
#include "platform/stopwatch.h"
#include "server/address_book.h"
#include "server/join_policy.h"
#include "server/newcomers.h"
#include "server/vote_box.h"
#include "world/world.h"

#include <array>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace va {

class FileSystem;
class Game;

// The built-in default and the shipped example: never accepted as an admin password.
bool isPublicAdminPassword(const std::string& password);

class ServerApp : public NetServerHandler, public ClientControl {
public:
    static constexpr int kSlots = 8;
    static constexpr int kMaxHumanClients = 6;  // ids 6 and 7 belong to the bots
    static constexpr uint32_t kMinClientTimeoutMs = 1000;
    static constexpr uint32_t kHeartbeatMs = 15000;
    // The first gameseq lies between this and twice this (2^28: at 1000 frames a second it
    // still takes over a month to reach the end of 32 bits).
    static constexpr uint32_t kFirstGameseq = 1u << 28;

    ServerApp();
    ~ServerApp() override;

    // Runs until a socket error (false, with errorText) or the quit command (process exit).
    bool run(Game& game, FileSystem& files, ServerTransport& net, VarStore& settings);

    // The stream the game writes its kill messages to: every flush goes to all clients.
    std::ostream& broadcast() { return m_broadcast; }
    std::string errorText() const { return m_error.str(); }
    Console& console() { return m_console; }
    VarStore& vars() { return m_vars; }

    bool handleDatagram(const uint8_t* data, int32_t length, uint32_t clientId) override;
    uint32_t idleWaitMicros() override;

    // ClientControl, for the join policies.
    int max_clients() const override { return kSlots; }
    bool is_connected(int id) const override;
    int getClientState(int id) override;
    void setClientState(int id, int state) override;
    bool match_on() const override { return m_gs.match_on != 0; }
    void end_match() override;
    void to_everyone(const std::string& text) override;
    void to_client(int id, const std::string& text) override;

private:
    struct Slot {
        bool connected = false;
        bool admin = false;
        uint32_t deadline = 0xffffffffu;
        uint32_t inputTime = 0;  // when the last command was accepted
        uint32_t teamTime = 0, voteTime = 0, chatTime = 0, renameTime = 0;
        bool readyShown = false;  // the ready state the others were last told
        uint32_t readyTime = 0;   // earliest next ready announcement
        uint32_t pingAckSeq = 0;  // the newest acknowledged state that gave a ping sample
        uint32_t pingMs = 0;      // smoothed, in 1/16 ms
    };
    // When each recent state went out, to measure pings on the server's own clock.
    struct SentState {
        uint32_t gameseq = 0, time = 0;
    };
    static constexpr size_t kSentStates = 128;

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
    void installPolicy(int mode);
    void chooseAdminPassword();
    void cmdAddBot(const Tokens& tokens);
    void cmdRemBot(const Tokens& tokens);
    void cmdMapRestart(const Tokens& tokens);
    void cmdQuit(const Tokens& tokens);
    void cmdReadyAll(const Tokens& tokens);
    void cmdSay(const Tokens& tokens);
    void cmdKick(const Tokens& tokens);

    // server_loop.cpp: bandwidth, frames, heartbeats, slot check, snapshots.
    void accountBandwidth();
    void runFrameIfDue();
    void runFrame(uint32_t ms);
    void sendHeartbeatIfDue();
    void checkSlots();
    uint32_t frameInterval() const;
    uint32_t clientTimeout() const;

    // What strangers sent since the last report to the console log, which goes out at most
    // every kTrafficReportMs and only when some of it came to nothing.
    struct StrangerTraffic {
        uint64_t connects = 0, proven = 0, connectsRefused = 0;
        uint64_t queries = 0, queriesCookie = 0, queriesRefused = 0;
        uint64_t wrongConnection = 0;  // from a client's address with another connection number
        uint64_t ignored = 0;          // anything else strangers sent
        uint64_t farCommands = 0;      // clients' commands too far ahead of the last one
        uint32_t since = 0;
    };

    // dispatch.cpp: decode, validate, act.
    void dispatch(const uint8_t* data, int32_t length, uint32_t id);
    void handleAdmin(int id, const VarStore& block);
    void handleRcon(int id, const VarStore& block);
    void handleTeam(int id, int want);
    void handleVote(int id, const VarStore& block);
    void handleInput(int id, const InputCmd& cmd);
    void handleSay(int id, const VarStore& block);
    // A vote's value checked for its key; normalized is the value to record, why the refusal.
    bool checkVote(const std::string& key, const std::string& value, std::string& normalized,
                   std::string& why);
    bool mapLoads(const std::string& name);

    // admission.cpp: strangers, newcomers proving their address, queries.
    void handleStranger(int type, const uint8_t* data, int32_t length);
    void handleConnect(const uint8_t* data, int32_t length, size_t received);
    void handleNewcomerInput(Newcomer& newcomer, const uint8_t* data, int32_t length);
    // The slot a newcomer is offered: the lowest free one that no other newcomer was given, else
    // the lowest free one; -1 when the server is full.
    int offeredSlot() const;
    bool slotFree(int id) const;
    uint32_t drawChallenge();
    void sendInit(Newcomer& newcomer);
    void admitNewcomer(Newcomer newcomer);
    // Refuses a newcomer that proved its address: its reason, and a line to the others now and
    // then (name is the name its block asked for).
    void refuseNewcomer(DropReason reason, const std::string& name);
    void answerQuery(size_t received);
    enum class QueryAnswer { kNone, kWhole, kCookie };
    QueryAnswer queryAnswer(const DatagramSource& from);
    bool isPlayerAddress(uint32_t address) const;
    void reportStrangers();

    // sessions.cpp: connecting, dropping, names and colours.
    bool addClient(const VarStore& block, int id, bool guest);
    bool dropClient(int id, DropReason reason);
    AddressRecord* addressRecord(uint32_t id);
    void saveCooldowns(int id);
    bool mayAnnounceComing(int id);
    void applyUserInfo(const VarStore& block, int id, bool silent);
    bool nameTaken(const std::string& name, int except) const;
    std::string playerName(int id) const;
    void sendText(const std::string& text, const char* info, int target, bool log = true);
    std::array<bool, kSlots> connectedFlags() const;
    VoteBox::Voters voters() const;
    bool anyoneConnected() const;

    // match_flow.cpp: warm-up, ready check, countdown, limits, scoreboard, bots.
    void match_flow();
    bool all_ready() const;
    int findLoser() const;
    void printScores();
    void announceReadyChanges();
    void measurePing(int id, const InputCmd& cmd);
    void publishPings();
    void restartMatch();

    VarStore m_vars;
    Console m_console;
    std::ostringstream m_error;
    TextStream m_broadcast;

    Game* m_game = nullptr;
    FileSystem* m_files = nullptr;
    ServerTransport* m_net = nullptr;
    std::unique_ptr<ClientTransport> m_heartbeat;
    std::unique_ptr<ServerMessages> m_messages;
    std::unique_ptr<SnapshotServer> m_snapshots;

    Stopwatch m_serverClock, m_frameClock, m_heartbeatClock;
    uint32_t m_serverTime = 0;
    uint32_t m_lastCall = 0;
    uint64_t m_receivedBytes = 0, m_sentBytes = 0, m_measuredMs = 0;
    uint64_t m_receivedRate = 0, m_sentRate = 0;

    GameState m_gs{};
    World m_world;
    std::array<Slot, kSlots> m_slots;
    uint16_t m_port = 0;
    std::unique_ptr<JoinPolicy> m_policy;
    VoteBox m_votes;
    int m_bots = 0;
    int m_pendingBots = 0;  // asked for by server.cfg, before the map was loaded
    std::array<BotMemory, kMaxBots> m_botMemory{};
    bool m_remoteCommand = false;  // a vote or an admin's remote command is running
    bool m_revertingVar = false;   // a refused g_map or g_mode is being set back
    AddressBook m_addresses;
    Newcomers m_newcomers;
    AddressProofs m_proofs;  // challenges for newcomers, cookies for browsers
    uint32_t m_challengesDrawn = 0;
    StrangerTraffic m_traffic;
    Ipv4Address m_masterAddress;  // where net_master's challenges come from, once looked up
    std::array<SentState, kSentStates> m_sentStates{};
    // So many a second, counted afresh each second of the server clock.
    struct PerSecond {
        uint32_t second = 0;
        int used = 0;
        bool take(uint32_t now, int limit);
    };
    std::map<uint32_t, int> m_queryCounts;  // address -> replies in the current second
    uint32_t m_queryCountsSecond = 0;
    PerSecond m_wholeReplies, m_cookieReplies, m_connectReplies;

    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{serverHelpTable()};
    MemberVarListener<ServerApp> m_gameVarListener{this, &ServerApp::onGameVarChanged};
    MemberVarListener<ServerApp> m_mapListener{this, &ServerApp::onMapChanged};
    MemberVarListener<ServerApp> m_modeListener{this, &ServerApp::onModeChanged};
    GameVarTable m_gameVars{&m_gameVarListener};
    CommandSet m_commands;

    // The server's variables; the g_ ones are the game's (game_vars.h).
    VarTable m_table{&m_mapListener};
    // Replaced by a random one at start unless server.cfg sets another.
    const TextVar& m_adminPassword = m_table.add<TextVar>(
        {"sv_adminpass", "dqvrnel", 0,
         "The admin password. Left unset or set to a published one (such as the default),\n"
         "each run chooses a random one and prints it on standard error."});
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
    const TextVar& m_serverName =
        m_table.add<TextVar>({"sv_name", "VA Server", 0, "The server's name in server lists."});
    const IntVar& m_maxClients = m_table.add<IntVar>(
        {"sv_maxclients", "6", 0, "Players who may be connected at once (6 at most)."});
    const TextVar& m_password = m_table.add<TextVar>(
        {"sv_password", "", 0, "A password players must give to join; empty for none."});
    const IntVar& m_forceVersion =
        m_table.add<IntVar>({"sv_forceversion", "0", 0,
                             "1: old clients are refused; 0: the first three may still play."});
    const TextVar& m_website = m_table.add<TextVar>(
        {"sv_website", "https://varena.example.org", 0, "Where old clients are told to update."});
    // Below kMinClientTimeoutMs (a slip of the operator's) it counts as that.
    const IntVar& m_clientTimeout = m_table.add<IntVar>(
        {"sv_timeout", "20000", 0,
         "Milliseconds of silence before a client is dropped (1000 at least)."});
    const TextVar& m_map = m_table.add<TextVar>(
        {"g_map", "vamap1", var_flags::kWatched, "The map played; setting it changes the map."});
    const TextVar& m_bandwidth =
        m_table.add<TextVar>({"bandwidth", "0 up, 0 down", var_flags::kNotSaved,
                              "Bytes per second sent and received (a read-out)."});
    const IntVar& m_debugMap = m_table.add<IntVar>(
        {"debugmap", "0", var_flags::kNotSaved, "1: a map change keeps the match running."});
    const FloatVar& m_botInaccuracy = m_table.add<FloatVar>(
        {"bot_inacc", "0", 0,
         "How far bots aim off, in game units: 0 aims true, 200 is hard, 350 medium."});
    const IntVar& m_debugBots =
        m_table.add<IntVar>({"debugbot", "0", var_flags::kNotSaved,
                             "1: bots print what they decide on standard error."});
    const IntVar& m_mode = m_table.use<IntVar>("g_mode");
};

}  // namespace va
