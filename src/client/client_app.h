// The client application: connection, prediction, window, input, menus and the editor attach to
// it as they are built.
#pragma once

#include "console/builtins.h"
#include "console/console.h"
#include "console/var_store.h"

#include <sstream>
#include <string>

namespace va {

class ClientTransport;
class FileSystem;
class Game;

class ClientApp {
public:
    ClientApp();
    virtual ~ClientApp();

    // Runs the client until its window closes; false with errorText() on failure.
    bool run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings);

    std::string errorText() const { return m_error.str(); }
    Console& console() { return m_console; }
    VarStore& vars() { return m_vars; }

private:
    void registerCommands(FileSystem& files);

    VarStore m_vars;
    Console m_console;
    std::ostringstream m_error;
    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{clientHelpTable()};
};

}  // namespace va
