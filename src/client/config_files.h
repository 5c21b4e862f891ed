// The configuration files: autoexec.cfg and the settings saved at the last quit (vaconfig.cfg,
// with ui_autocfg) run at the first frame, writecfg writes the bindings and settings, and quit
// saves them. After those files ran, the command line's one-time cl_connect connects (and
// cl_connectcfg runs once that connection is made).
#pragma once

#include "client/client_component.h"
#include "console/command_table.h"
#include "console/var_table.h"

#include <deque>
#include <string>
#include <vector>

namespace va {

class Bindings;
class Connection;

// The start-up line that runs the configuration saved at the last quit, when there is one.
inline constexpr const char* kRunSavedConfig = "exec vaconfig.cfg";

class ConfigFiles : public ClientComponent {
public:
    ConfigFiles(Console& console, VarStore& vars, const Bindings& bindings, Connection& connection)
        : m_console(console), m_vars(vars), m_bindings(bindings), m_connection(connection) {}

    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;
    void start(const ClientStart& start) override;
    void frame(const FrameStep& step) override;

    // quit: the settings are saved when ui_autocfg asks for it.
    void saveAtQuit();

private:
    void cmdWriteCfg(const Tokens& tokens);
    bool writeConfig(const std::string& name);
    void leftOut(const std::string& what);

    Console& m_console;
    VarStore& m_vars;
    const Bindings& m_bindings;
    Connection& m_connection;
    FileSystem* m_files = nullptr;
    std::deque<std::string> m_startLines;  // run at the first frame
    std::string m_startAddress;            // cl_connect, until the first frame
    std::string m_startConfig;             // cl_connectcfg: run once that connection is made
    CommandSet m_commands;
    VarTable m_table;
    const IntVar& m_autoConfig = m_table.add<IntVar>(
        {"ui_autocfg", "1", 0,
         "1: settings are saved to vaconfig.cfg at quit and read back at start."});
    // Both are cleared at start, so a saved configuration never connects by itself.
    const TextVar& m_connect = m_table.add<TextVar>(
        {"cl_connect", "", 0, "A server to connect to at start (given on the command line)."});
    const TextVar& m_connectConfig = m_table.add<TextVar>(
        {"cl_connectcfg", "", 0, "A configuration run once that connection is made."});
};

}  // namespace va
