#include "client/client_app.h"

#include "console/file_system.h"
#include "game/game.h"

#include <cstdlib>
#include <iostream>

namespace va {

ClientApp::ClientApp() : m_console(256) { m_console.setVariables(&m_vars); }

ClientApp::~ClientApp() = default;

bool ClientApp::run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    start(game, files, net, settings);
    const WindowSettings& window = m_parts.window;
    run("velkor arena", window.width(), window.height(), window.fullscreen(), true);
    // A closed window leaves the server at once rather than by its timeout.
    if (m_parts.connection.state() != kDisconnected) m_parts.connection.setState(kDisconnected);
    return true;
}

void ClientApp::start(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    settings.copyAll(m_vars);
    registerCommands(files);
    m_parts.setUp({game, files, net}, m_vars, m_help.table());
}

void ClientApp::registerCommands(FileSystem& files) {
    m_exec = std::make_unique<ExecCommand>(files);
    static const CommandRow<ClientApp> kRows[] = {
        {"quit", 1, &ClientApp::cmdQuit, nullptr, "Usage: quit\nCloses the client program."},
    };
    m_commands.add<ClientApp>(m_console, m_help.table(), this, kRows);
    m_console.registerCommand("exec", m_exec.get());
    m_console.registerCommand("help", &m_help);
    m_console.registerCommand("sum", &sumCommand());
    m_console.registerCommand("product", &productCommand());
    registerSharedBuiltins(m_console);
}

void ClientApp::cmdQuit(const Tokens&) {
    if (m_parts.connection.state() != kDisconnected) m_parts.connection.setState(kDisconnected);
    m_parts.sound.stop();
    m_parts.configFiles.saveAtQuit();
    m_quitRequested = true;
    requestQuit();
}

bool ClientApp::handleDatagram(const uint8_t* data, int32_t length) {
    return m_parts.connection.handleDatagram(data, length);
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

}  // namespace va
