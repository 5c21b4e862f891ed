#include "client/client_app.h"

#include <iostream>

namespace va {

ClientApp::ClientApp() : m_console(256) { m_console.setVariables(&m_vars); }

ClientApp::~ClientApp() = default;

void ClientApp::registerCommands(FileSystem& files) {
    m_exec = std::make_unique<ExecCommand>(files);
    m_console.registerCommand("exec", m_exec.get());
    m_console.registerCommand("help", &m_help);
    m_console.registerCommand("sum", &sumCommand());
    m_console.registerCommand("product", &productCommand());
    registerSharedBuiltins(m_console);
}

bool ClientApp::run(Game&, FileSystem& files, ClientTransport&, VarStore& settings) {
    settings.copyAll(m_vars);
    registerCommands(files);
    // The window and the frame loop join here as they are built.
    std::cerr << "varena client: the window is not built yet." << std::endl;
    return true;
}

}  // namespace va
