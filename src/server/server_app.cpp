#include "server/server_app.h"

#include <cstdlib>
#include <iostream>

namespace va {

ServerApp::ServerApp() : m_console(256) {
    m_console.setVariables(&m_vars);
    m_console.setMirror(&std::cerr);
}

ServerApp::~ServerApp() = default;

void ServerApp::registerCommands(FileSystem& files) {
    registerSharedBuiltins(m_console);
    m_exec = std::make_unique<ExecCommand>(files);
    m_console.registerCommand("exec", m_exec.get());
    m_console.registerCommand("help", &m_help);
    m_console.registerCommand("quit", &m_quit);
}

void ServerApp::quit(const Tokens&, bool down) {
    if (down) std::exit(0);
}

bool ServerApp::run(FileSystem& files, VarStore& settings) {
    settings.copyAll(m_vars);
    registerCommands(files);
    m_console.execute("exec server.cfg", true);
    // The game, the map and the transport join here as they are built; until then the server
    // reads its configuration and ends.
    m_console.out() << "varena server: configured; the game loop is not built yet." << std::flush;
    return true;
}

}  // namespace va
