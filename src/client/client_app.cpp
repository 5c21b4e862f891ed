#include "client/client_app.h"

#include "console/file_system.h"
#include "game/game.h"
#include "render/world_renderer.h"

#include <cstdlib>
#include <iostream>

namespace va {
namespace {

// The application's own variables: the window, the view, the scene's colours and the frame caps.
const VarDefault kVars[] = {
    {"fov", "90.0"},
    {"ui_condown", "0"},
    {"ui_menudown", "1"},
    {"net_queryrate", "1"},
    {"net_master", "localhost"},
    {"vid_width", "1024"},
    {"vid_height", "768"},
    {"vid_fullscreen", "1"},
    {"cg_smoothshaft", "1"},
    {"cg_shaftoffset", "100 -100 -50"},
    {"cg_railoffset", "100 -100 -50"},
    {"cg_forcecolors", "0"},
    {"cg_enemycolors", "0.25 1 0.25 1 0 0"},
    {"vid_mapcolors", "0.2 0.2 0.2 0.4 0.4 0.4"},
    {"vid_strongshaftcolors", "1 0 0 0 0 0"},
    {"vid_weakshaftcolors", "0.8 1.0 1.0 0.2 1.0 1.0"},
    {"vid_strongrailcolors", "1.0 1.0 0.0 1.0 0.0 0.0"},
    {"vid_weakrailcolors", "1.0 1.0 1.0 0.0 1.0 1.0"},
    {"vid_strongrocketcolors", "1.0 0.75 0.0 1.0 0.5 0.0"},
    {"vid_weakrocketcolors", "1.0 0.75 1.0 0.0 0.5 1.0"},
    {"vid_strongexplosioncolors", "1.0 0.75 0.0 1.0 0.5 0.0"},
    {"vid_weakexplosioncolors", "1.0 0.75 1.0 0.0 0.5 1.0"},
    {"vid_particlesparsity", "1.0"},
    {"ui_autocfg", "1"},
    {"vid_maxfps", "125"},  // frames per second at most; 0 for no limit
    // Lower caps while nobody watches: in the title menu, without the focus, minimised.
    {"vid_maxfps_idle", "20"},
    {"vid_maxfps_unfocused", "20"},
    {"vid_maxfps_minimized", "10"},
    // An address given on the command line: connected to once the start-up configurations ran,
    // and a configuration run once that connection is made (a local game's admin login). Both
    // are cleared at start-up (registerVars), so a saved configuration never connects by itself.
    {"cl_connect", ""},
    {"cl_connectcfg", ""},
};

}  // namespace

ClientApp::ClientApp() : m_console(256) { m_console.setVariables(&m_vars); }

ClientApp::~ClientApp() = default;

bool ClientApp::run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    start(game, files, net, settings);
    run(1, "velkor arena", m_vars.getInt("vid_width"), m_vars.getInt("vid_height"),
        m_vars.getInt("vid_fullscreen") != 0, true);
    // A closed window leaves the server at once rather than by its timeout.
    if (m_connection.state() != kDisconnected) m_connection.setState(kDisconnected);
    return true;
}

void ClientApp::start(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    m_game = &game;
    m_files = &files;
    settings.copyAll(m_vars);
    m_startupAddress = m_vars.exists("cl_connect") ? m_vars.get("cl_connect") : std::string();
    m_startupConfig = m_vars.exists("cl_connectcfg") ? m_vars.get("cl_connectcfg") : std::string();
    m_connection.start(files, net);
    m_prediction.start(game);
    m_editorBridge.start(files);
    m_demos.start(files);
    m_queryClock.start(1000);  // the first frame starts queries at once
    registerVars();
    registerCommands(files);
    m_sound.start(files);
}

// Defaults first, the application's before the components' (whose listeners would otherwise
// create the variables they watch without their defaults).
void ClientApp::registerVars() {
    registerDefaults(m_vars, kVars);
    m_connection.registerVars();
    m_input.registerVars();
    m_prediction.registerVars();
    m_bindings.registerVars();
    m_overlay.registerVars();
    m_demos.registerVars();
    m_sound.registerVars();
    m_vars.set("cl_connect", "");  // taken by start(); one-time requests, never saved
    m_vars.set("cl_connectcfg", "");
    m_vars.setListener("vid_mapcolors", &m_watch);
}

void ClientApp::registerCommands(FileSystem& files) {
    m_exec = std::make_unique<ExecCommand>(files);
    static const CommandRow<ClientApp> kRows[] = {
        {"quit", 1, &ClientApp::cmdQuit, nullptr},
        {"refresh", 1, &ClientApp::cmdRefresh, nullptr},
        {"screenshot", 1, &ClientApp::cmdScreenshot, nullptr},
        {"writecfg", 2, &ClientApp::cmdWriteCfg, nullptr},
    };
    m_commands.add<ClientApp>(m_console, this, kRows);
    m_console.registerCommand("exec", m_exec.get());
    m_console.registerCommand("help", &m_help);
    m_console.registerCommand("sum", &sumCommand());
    m_console.registerCommand("product", &productCommand());
    m_connection.registerCommands();
    m_input.registerCommands();
    m_bindings.registerCommands();
    m_overlay.registerCommands();
    m_editorBridge.registerCommands();
    m_demos.registerCommands();
    registerSharedBuiltins(m_console);
    m_deferred.push_back("exec autoexec.cfg");
    if (m_vars.getInt("ui_autocfg") != 0) m_deferred.push_back(kRunSavedConfig);
}

void ClientApp::onWatchedVarChanged(const std::string&, const std::string&, const std::string& value) {
    World& world = m_connection.world();
    if (world.loaded()) recomputeMapColours(world, value);  // vid_mapcolors
}

void ClientApp::leftGame() {
    m_input.reset();
    m_prediction.reset();
    m_demos.reset();
}

void ClientApp::serverText(const std::string& text, const std::string& info) {
    if (info == "chat") m_sound.queueChatBeep(m_connection.haveState() && m_connection.good2go());
    if (info == "major") m_overlay.showBigMessage(text);
    if (info == "forceready") m_input.forceReady();
    m_demos.printServerText(text);
}

void ClientApp::stateReplaced(const uint8_t* state) {
    m_input.followServerTurn(*reinterpret_cast<const GameState*>(state));
    m_demos.recordState(state);
}

void ClientApp::snapshotApplied() { m_prediction.updatePrediction(); }

bool ClientApp::handleDatagram(const uint8_t* data, int32_t length) {
    return m_connection.handleDatagram(data, length);
}

// The window's worker pumps the connection while the main thread waits in the buffer swap; at
// every other time only the main thread may touch the client. A call from the wrong thread is a
// fault in the program, never the player's: it ends here rather than racing on the state.
void ClientApp::checkStateOwner() const {
    if (ownsAppState()) return;
    std::cerr << "client state touched from a thread that does not own it (fatal programming error)"
              << std::endl;
    std::abort();
}

ScreenArea ClientApp::screenArea() const {
    ScreenArea area;
    area.viewport[0] = viewportX();
    area.viewport[1] = viewportY();
    area.viewport[2] = viewportWidth();
    area.viewport[3] = viewportHeight();
    area.centreX = centerX();
    area.centreY = centerY();
    return area;
}

void ClientApp::updateEditorReadouts() {
    m_editorBridge.updateReadouts(m_prediction.renderPos(), m_prediction.renderYaw(), m_prediction.renderPitch());
}

}  // namespace va
