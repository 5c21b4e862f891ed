#include "server/server_app.h"

#include "console/file_system.h"
#include "console/number_text.h"
#include "console/printable_text.h"
#include "game/game.h"
#include "game/game_vars.h"
#include "game/world_access.h"
#include "platform/secure_random.h"
#include "server/player_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <utility>

namespace va {
namespace {

// The built-in admin password and the example in the shipped server.cfg: both are in public
// files, so a server never accepts them.
const char* const kPublicAdminPasswords[] = {"dqvrnel", "change me"};

std::string randomPassword() {
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string password;
    for (int i = 0; i < 12; ++i) password += kAlphabet[pick(device)];
    return password;
}

}  // namespace

bool isPublicAdminPassword(const std::string& password) {
    for (const char* known : kPublicAdminPasswords)
        if (password == known) return true;
    return false;
}

ServerApp::ServerApp()
    : m_console(256), m_broadcast([this](const std::string& text) {
          // Kill messages end with a line break; the text sent is the line.
          const size_t end = text.find_last_not_of("\r\n");
          if (end != std::string::npos) to_everyone(text.substr(0, end + 1));
      }) {
    m_console.setVariables(&m_vars);
    m_console.setMirror(&std::cerr);
}

ServerApp::~ServerApp() = default;

bool ServerApp::run(Game& game, FileSystem& files, ServerTransport& net, VarStore& settings) {
    m_game = &game;
    m_files = &files;
    m_net = &net;
    m_messages = std::make_unique<ServerMessages>(net, std::cerr);
    m_snapshots = std::make_unique<SnapshotServer>(*m_messages);
    settings.copyAll(m_vars);

    m_frameClock.start(0);
    m_heartbeatClock.start(kHeartbeatMs);  // the first heartbeat goes out at once
    m_serverClock.start(0);
    // A random start, as a TCP sequence number has one: the newcomers' challenges are drawn
    // below it (admission.cpp), and in millions nobody can try them all.
    m_gs.gameseq = kFirstGameseq + secureRandom32() % kFirstGameseq;

    registerVars();
    registerCommands(files);
    const int mode = m_mode.get();
    installPolicy(mode);
    m_console.execute(mode == 0 ? "do mode_ffa" : "do mode_1v1", true);
    keepGivenOverPreset(settings);
    runStartConfig();
    chooseAdminPassword();

    auto map = files.openRead(m_map.get());
    if (map && !map->fail())
        loadWorld(*map);
    else
        std::cerr << "error, can't load world...crap" << std::endl;
    const int pendingBots = std::exchange(m_pendingBots, 0);
    for (int i = 0; i < pendingBots && worldq::loaded(m_world); ++i)
        m_console.execute("addbot", true);

    m_port = uint16_t(m_portVar.get());
    if (!net.init(m_port, m_localHost.get())) {
        m_error << "Error running server: " << net.errorText();
        return false;
    }
    m_console.out() << "Serving '" << m_serverName.get() << "' on UDP port " << m_port << ", map '"
                    << m_map.get() << "'." << std::flush;
    if (!net.loop(*this)) {
        m_error << "Error running server: " << net.errorText();
        net.clearError();
        return false;
    }
    if (!net.shutdown()) {
        m_error << "Error running server: " << net.errorText();
        return false;
    }
    return true;
}

// The operator names the file on the command line; a name the language would read otherwise
// (blanks, quotes, ';', a comment's "//") is refused rather than run as something else.
void ServerApp::runStartConfig() {
    const std::string name = m_startConfig.get();
    if (name.empty() || name.find_first_of(" \t\r\n;$\"") != std::string::npos ||
        name.find("//") != std::string::npos) {
        m_console.out() << "Not a configuration file name: sv_config " << printableText(name)
                        << std::flush;
        return;
    }
    m_console.execute("exec " + name, true);
}

// Values given on the command line win over the defaults; server.cfg still runs after them.
void ServerApp::registerVars() {
    m_table.registerAll(m_vars);
    m_gameVars.registerAll(m_vars);
    m_table.bindAll(m_vars);
    m_table.addHelp(m_help.table());
    m_gameVars.addHelp(m_help.table());
    if (m_mode.get() != 0 && m_mode.get() != 1) m_mode.set(0);
    m_bandwidth.set("0 up, 0 down");
    m_vars.setListener(m_mode.name(), &m_modeListener);
    syncGameVars();
}

// The mode's preset sets the start equipment; what the command line gave for it still wins.
void ServerApp::keepGivenOverPreset(const VarStore& settings) {
    std::set<std::string> names;
    settings.collectNames(names);
    for (const std::string& name : names)
        if (m_vars.get(name) != settings.get(name)) m_vars.set(name, settings.get(name));
}

void ServerApp::registerCommands(FileSystem& files) {
    registerSharedBuiltins(m_console);
    m_exec = std::make_unique<ExecCommand>(files);
    m_console.registerCommand("exec", m_exec.get());
    m_console.registerCommand("help", &m_help);
    static const CommandRow<ServerApp> kRows[] = {
        {"addbot", 1, &ServerApp::cmdAddBot, nullptr,
         "Usage: addbot\nA bot joins the game (two at most)."},
        {"kick", 2, &ServerApp::cmdKick, nullptr,
         "Usage: kick [id]\nDrops the client in that slot."},
        {"maprestart", 1, &ServerApp::cmdMapRestart, nullptr,
         "Usage: maprestart\nStarts the match again."},
        {"quit", 1, &ServerApp::cmdQuit, nullptr, "Usage: quit\nCloses the Server program."},
        {"readyall", 1, &ServerApp::cmdReadyAll, nullptr,
         "Usage: readyall\nDeclares every player ready, so that the match starts."},
        {"rembot", 1, &ServerApp::cmdRemBot, nullptr,
         "Usage: rembot\nThe last bot to join leaves."},
        {"say", 2, &ServerApp::cmdSay, nullptr,
         "Usage: say [text]+\nBroadcast a line of text to other players."},
    };
    m_commands.add<ServerApp>(m_console, m_help.table(), this, kRows);
}

// An operator who set sv_adminpass gets exactly that; otherwise this run gets a random one,
// printed once on standard error only (never through the console, whose lines rc returns).
void ServerApp::chooseAdminPassword() {
    const std::string& set = m_adminPassword.get();
    if (!set.empty() && !isPublicAdminPassword(set)) return;
    const std::string password = randomPassword();
    m_adminPassword.set(password);
    std::cerr << "sv_adminpass is not set: the admin password of this run is '" << password
              << "'.\nTo choose your own, put a line like this in server.cfg: "
              << "set sv_adminpass \"<password>\"" << std::endl;
}

void ServerApp::syncGameVars() { load_game_vars(m_vars, m_gs); }

bool ServerApp::loadWorld(std::istream& in) {
    World fresh;
    if (!fresh.load(in)) {
        m_console.out() << "Error loading world file: " << fresh.errorText() << std::flush;
        return false;
    }
    m_world = std::move(fresh);
    m_game->event(m_gs, m_world, kEvResetMap, 0, 0, 0, nullptr);
    if (m_policy) m_policy->activate();
    return true;
}

void ServerApp::onGameVarChanged(const std::string&, const std::string&, const std::string&) {
    syncGameVars();
}

void ServerApp::onMapChanged(const std::string& name, const std::string& oldValue,
                             const std::string& newValue) {
    if (m_revertingVar) return;
    std::unique_ptr<std::istream> in;
    // A map named by a client (a vote, a remote command) stays inside the game directory.
    if (!m_remoteCommand || FileSystem::staysInside(newValue)) in = m_files->openRead(newValue);
    // loadWorld reads into a fresh world and touches the running game only once it loaded.
    const bool opened = in && !in->fail();
    if (!opened || !loadWorld(*in)) {
        m_revertingVar = true;
        m_vars.set(name, oldValue);
        m_revertingVar = false;
        m_console.out() << "Couldn't change map.: failbit " << 2 << std::flush;
        return;
    }
    if (!m_debugMap.on()) restartMatch();
    m_messages->sendToAll(connectedFlags(), S2C_MAPCHANGE, mapChangeParams(newValue));
}

void ServerApp::onModeChanged(const std::string& name, const std::string& oldValue,
                              const std::string& newValue) {
    if (m_revertingVar) return;
    const int mode = parseIntPrefix(newValue);
    if (mode != 0 && mode != 1) {
        m_revertingVar = true;
        m_vars.set(name, oldValue);
        m_revertingVar = false;
        m_console.out() << "Couldn't change mode: invalid mode." << std::flush;
        return;
    }
    syncGameVars();
    installPolicy(mode);
    to_everyone(std::string("Game mode changed to '") +
                (mode == 0 ? "free for all" : "tournament") + "'.");
    m_console.execute(mode == 0 ? "do mode_ffa" : "do mode_1v1", true);
}

void ServerApp::installPolicy(int mode) {
    m_policy.reset();
    m_policy = makeJoinPolicy(mode, *this);
    m_policy->activate();
}

void ServerApp::cmdAddBot(const Tokens&) {
    if (m_bots >= kMaxBots) return;
    // server.cfg runs before the map is loaded: its bots join once it is.
    if (!worldq::loaded(m_world)) {
        if (m_bots + m_pendingBots < kMaxBots) ++m_pendingBots;
        return;
    }
    const int slot = kFirstBotSlot + m_bots;
    const BotIdentity& bot = botIdentity(slot);
    player_info_t& info = m_gs.player[slot];
    // A bot's name is unique among the players like anyone's.
    const std::string name = distinctName(
        bot.name, [&](const std::string& candidate) { return nameTaken(candidate, slot); });
    std::memset(info.name, 0, sizeof info.name);
    std::memcpy(info.name, name.data(), std::min(name.size(), sizeof info.name - 1));
    std::memcpy(info.body_color, bot.body, 3);
    std::memcpy(info.eye_color, bot.eye, 3);
    if (!m_game->create_player(m_gs, m_world, slot)) {
        std::cerr << "couldn't add bot: " << m_game->errorText() << std::endl;
        m_game->clearError();
        if (m_gs.ent[slot].head.type != kEntFree) m_game->destroy_player(m_gs, m_world, slot);
        m_gs.player[slot] = player_info_t{};
        return;
    }
    m_botMemory[size_t(m_bots)] = BotMemory{};
    ++m_bots;
}

void ServerApp::cmdRemBot(const Tokens&) {
    if (m_bots == 0) return;
    --m_bots;
    m_game->destroy_player(m_gs, m_world, kFirstBotSlot + m_bots);
}

void ServerApp::cmdMapRestart(const Tokens&) { restartMatch(); }

void ServerApp::cmdQuit(const Tokens&) { std::exit(0); }

void ServerApp::cmdReadyAll(const Tokens&) {
    for (int id = 0; id < kSlots; ++id)
        if (m_slots[size_t(id)].connected && m_gs.ent[id].head.type == kEntPlayer &&
            !(m_gs.input[id].flags & input::kReady))
            sendText("An admin has issued the 'readyall' command.", text_info::kForceReady, id);
}

void ServerApp::cmdSay(const Tokens& tokens) { to_everyone(joinTokens(tokens, 1)); }

void ServerApp::cmdKick(const Tokens& tokens) {
    const int id = parseIntPrefix(tokens[1]);
    if (id >= 0 && id < kSlots && m_slots[size_t(id)].connected)
        dropClient(id, DropReason::kKicked);
}

}  // namespace va
