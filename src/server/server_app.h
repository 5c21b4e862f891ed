// The dedicated server application. Its console has no keyboard: it is steered by the command
// line, "server.cfg", votes and remote commands, and everything it prints also goes to standard
// error for the operator.
#pragma once

#include "console/builtins.h"
#include "console/console.h"
#include "console/var_store.h"

#include <sstream>
#include <string>

namespace va {

class FileSystem;

class ServerApp {
public:
    ServerApp();
    virtual ~ServerApp();

    // Runs the server until it ends; false with errorText() on failure.
    bool run(FileSystem& files, VarStore& settings);

    std::string errorText() const { return m_error.str(); }
    Console& console() { return m_console; }
    VarStore& vars() { return m_vars; }

private:
    void registerCommands(FileSystem& files);
    void quit(const Tokens& tokens, bool down);

    VarStore m_vars;
    Console m_console;
    std::ostringstream m_error;
    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{serverHelpTable()};
    AppCommand<ServerApp> m_quit{this, &ServerApp::quit};
};

}  // namespace va
