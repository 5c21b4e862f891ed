#include "client/client_app.h"

#include "console/file_system.h"
#include "game/game.h"
#include "render/world_renderer.h"

#include <cstdlib>
#include <iostream>

namespace va {

ClientApp::ClientApp() : m_console(256) { m_console.setVariables(&m_vars); }

ClientApp::~ClientApp() = default;

bool ClientApp::run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    start(game, files, net, settings);
    run("velkor arena", m_width.get(), m_height.get(), m_fullscreen.on(), true);
    // A closed window leaves the server at once rather than by its timeout.
    if (m_connection.state() != kDisconnected) m_connection.setState(kDisconnected);
    return true;
}

void ClientApp::start(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    m_files = &files;
    settings.copyAll(m_vars);
    m_connection.start(files, net);
    m_prediction.start(game);
    m_editorBridge.start(files);
    m_demos.start(files);
    m_localGame.start(files);
    m_menu.setMaps(m_localGame.maps());
    m_overlay.readFontsFrom(files.folders());
    m_queryClock.start(1000);  // the first frame starts queries at once
    registerVars();
    registerCommands(files);
    m_favourites.start(files);
    m_sound.start(files);
}

// Every table registers its rows before any handle looks a variable up: components read
// variables that others declare.
void ClientApp::registerVars() {
    VarTable* const tables[] = {
        &m_table,
        &m_sceneSettings.varTable(),
        &m_connection.varTable(),
        &m_input.varTable(),
        &m_prediction.varTable(),
        &m_bindings.varTable(),
        &m_overlay.varTable(),
        &m_editorBridge.varTable(),
        &m_demos.varTable(),
        &m_sound.varTable(),
        &m_localGame.varTable(),
        &m_menu.varTable(),
    };
    for (VarTable* table : tables) table->registerAll(m_vars);
    for (VarTable* table : tables) table->bindAll(m_vars);
    for (VarTable* table : tables) table->addHelp(m_help.table());
    // One-time requests from the command line, taken here and never saved.
    m_startupAddress = m_connect.get();
    m_startupConfig = m_connectConfig.get();
    m_startupGame = m_localGame.takeStartRequest();
    m_connect.set("");
    m_connectConfig.set("");
}

void ClientApp::registerCommands(FileSystem& files) {
    m_exec = std::make_unique<ExecCommand>(files);
    static const CommandRow<ClientApp> kRows[] = {
        {"quit", 1, &ClientApp::cmdQuit, nullptr, "Usage: quit\nCloses the client program."},
        {"refresh", 1, &ClientApp::cmdRefresh, nullptr,
         "Usage: refresh [address]?\nIf no argument is provided, updates the server list from\n"
         "the master server and refreshes all servers, sorting by\n"
         "ping.  If an argument is provided, refreshes that server\nalone."},
        {"screenshot", 1, &ClientApp::cmdScreenshot, nullptr,
         "Usage: screenshot [file]?\nSaves the next frame as a JPEG picture."},
        {"writecfg", 2, &ClientApp::cmdWriteCfg, nullptr,
         "Usage: writecfg [cfgfile]\nWrites a config with your binds and settings to cfgfile."},
    };
    HelpTable& help = m_help.table();
    m_commands.add<ClientApp>(m_console, help, this, kRows);
    m_console.registerCommand("exec", m_exec.get());
    m_console.registerCommand("help", &m_help);
    m_console.registerCommand("sum", &sumCommand());
    m_console.registerCommand("product", &productCommand());
    m_connection.registerCommands(help);
    m_input.registerCommands(help);
    m_bindings.registerCommands(help);
    m_overlay.registerCommands(help);
    m_editorBridge.registerCommands(help);
    m_demos.registerCommands(help);
    m_question.registerCommands(help);
    m_localGame.registerCommands(help);
    m_favourites.registerCommands(help);
    registerSharedBuiltins(m_console);
    m_deferred.push_back("exec autoexec.cfg");
    if (m_autoConfig.on()) m_deferred.push_back(kRunSavedConfig);
}

void ClientApp::onWatchedVarChanged(const std::string& name, const std::string&,
                                    const std::string& value) {
    if (name == m_mapColours.name()) {
        World& world = m_connection.world();
        if (world.loaded()) recomputeMapColours(world, value);
    } else {
        m_input.releaseHeldInputs();
    }
}

void ClientApp::leftGame() {
    m_favourites.left();
    m_input.reset();
    m_prediction.reset();
    m_demos.reset();
}

void ClientApp::serverText(const std::string& text, const std::string& info) {
    if (info == "chat") m_sound.queueChatBeep(m_connection.haveState() && m_connection.good2go());
    if (info == "major") m_overlay.showBigMessage(text);
    m_overlay.noteServerText(text);
    if (info == "forceready") m_input.forceReady();
    m_demos.printServerText(text);
}

void ClientApp::connecting(const std::string& address) { m_localGame.connecting(address); }

std::string ClientApp::knownPassword(const std::string& address) const {
    return m_localGame.playersPassword(address);
}

void ClientApp::joinedServer(const std::string& address) {
    // The player's own local game is no server to come back to: it ends when they leave it.
    m_localGame.joined(address);
    m_favourites.joined(address, !m_localGame.isThisGame(address));
}

void ClientApp::disconnectedByPlayer() { m_localGame.disconnectedByPlayer(); }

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
    m_editorBridge.updateReadouts(m_prediction.renderPos(), m_prediction.renderYaw(),
                                  m_prediction.renderPitch());
}

}  // namespace va
