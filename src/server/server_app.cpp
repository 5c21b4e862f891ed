#include "server/server_app.h"

#include "console/file_system.h"
#include "console/number_text.h"
#include "console/printable_text.h"
#include "game/game.h"
#include "game/game_vars.h"
#include "platform/secure_random.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace va {

ServerApp::ServerApp()
    : m_console(256), m_broadcast([this](const std::string& text) {
          // Kill messages end with a line break; the text sent is the line.
          const size_t end = text.find_last_not_of("\r\n");
          if (end != std::string::npos) m_sessions.toEveryone(text.substr(0, end + 1));
      }) {
    m_console.setVariables(&m_vars);
    m_console.setMirror(&std::cerr);
}

ServerApp::~ServerApp() = default;

bool ServerApp::run(Game& game, FileSystem& files, ServerTransport& net, VarStore& settings) {
    m_context.game = &game;
    m_context.files = &files;
    m_context.net = &net;
    m_context.messages = std::make_unique<ServerMessages>(net, std::cerr);
    m_context.snapshots = std::make_unique<SnapshotServer>(*m_context.messages);
    settings.copyAll(m_vars);

    m_frameClock.start(0);
    m_heartbeatClock.start(kHeartbeatMs);  // the first heartbeat goes out at once
    m_serverClock.start(0);
    // A random start, as a TCP sequence number has one: the newcomers' challenges are drawn
    // below it (admission.cpp), and in millions nobody can try them all.
    m_context.gs.gameseq = kFirstGameseq + secureRandom32() % kFirstGameseq;

    registerVars();
    registerCommands(files);
    const int mode = m_mode.get();
    m_match.install(mode);
    m_console.execute(mode == 0 ? "do mode_ffa" : "do mode_1v1", true);
    keepGivenOverPreset(settings);
    runStartConfig();
    if (m_quit) return true;  // server.cfg said quit
    m_admin.choosePassword();

    auto map = files.openRead(m_map.get());
    if (map && !map->fail())
        loadWorld(*map);
    else
        std::cerr << "error, can't load world...crap" << std::endl;
    m_bots.joinPending();

    m_port = uint16_t(m_portVar.get());
    if (!net.init(m_port, m_localHost.get())) {
        m_error << "Error running server: " << net.errorText();
        return false;
    }
    announceStart();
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
    VarTable* const tables[] = {&m_table,           &m_sessions.table(),
                                &m_queries.table(), &m_admission.table(),
                                &m_bots.table(),    &m_admin.table()};
    for (VarTable* table : tables) table->registerAll(m_vars);
    m_gameVars.registerAll(m_vars);
    for (VarTable* table : tables) table->bindAll(m_vars);
    for (VarTable* table : tables) table->addHelp(m_help.table());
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
        {"quit", 1, &ServerApp::cmdQuit, nullptr, "Usage: quit\nCloses the Server program."},
        {"status", 1, &ServerApp::cmdStatus, nullptr,
         "Usage: status\nWhat the server does now: its port, map, mode and match,\n"
         "the players with their pings and addresses, and the\ndatagrams it refused since it "
         "started."},
    };
    m_commands.add<ServerApp>(m_console, m_help.table(), this, kRows);
    m_sessions.registerCommands(m_help.table());
    m_match.registerCommands(m_help.table());
    m_bots.registerCommands(m_help.table());
}

void ServerApp::syncGameVars() { load_game_vars(m_vars, m_context.gs); }

bool ServerApp::loadWorld(std::istream& in) {
    World fresh;
    if (!fresh.load(in)) {
        m_console.out() << "Error loading world file: " << fresh.errorText() << std::flush;
        return false;
    }
    m_context.world = std::move(fresh);
    m_context.game->event(m_context.gs, m_context.world, kEvResetMap, 0, 0, 0, nullptr);
    m_match.activate();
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
    if (!m_context.remoteCommand || FileSystem::staysInside(newValue))
        in = m_context.files->openRead(newValue);
    // loadWorld reads into a fresh world and touches the running game only once it loaded.
    const bool opened = in && !in->fail();
    if (!opened || !loadWorld(*in)) {
        m_revertingVar = true;
        m_vars.set(name, oldValue);
        m_revertingVar = false;
        m_console.out() << "Couldn't change map.: failbit " << 2 << std::flush;
        return;
    }
    if (!m_debugMap.on()) m_match.restart();
    m_context.messages->sendToAll(m_sessions.connectedFlags(), S2C_MAPCHANGE,
                                  mapChangeParams(newValue));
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
    m_match.install(mode);
    m_sessions.toEveryone(std::string("Game mode changed to '") +
                          (mode == 0 ? "free for all" : "tournament") + "'.");
    m_console.execute(mode == 0 ? "do mode_ffa" : "do mode_1v1", true);
}

// The loop ends after this datagram or pass; nothing after quit runs, in its line or its file.
void ServerApp::cmdQuit(const Tokens&) {
    m_quit = true;
    m_console.abandonLine();
}

void ServerApp::joined(int id) {
    m_votes.forget(id);
    m_admin.forget(id);
    m_match.joined(id);
}

void ServerApp::left(int id) {
    m_match.left(id);
    m_votes.forget(id);
    m_admin.forget(id);
}

}  // namespace va
