#include "client/config_files.h"

#include "client/bindings.h"
#include "client/connection.h"
#include "client/written_files.h"
#include "console/config_text.h"
#include "console/file_system.h"
#include "console/printable_text.h"

#include <iostream>
#include <set>

namespace va {

void ConfigFiles::registerCommands(HelpTable& help) {
    static const CommandRow<ConfigFiles> kRows[] = {
        {"writecfg", 2, &ConfigFiles::cmdWriteCfg, nullptr,
         "Usage: writecfg [cfgfile]\nWrites a config with your binds and settings to cfgfile."},
    };
    m_commands.add<ConfigFiles>(m_console, help, this, kRows);
}

void ConfigFiles::start(const ClientStart& start) {
    m_files = &start.files;
    m_startLines.push_back("exec autoexec.cfg");
    if (m_autoConfig.on()) m_startLines.push_back(kRunSavedConfig);
    m_startAddress = m_connect.get();
    m_startConfig = m_connectConfig.get();
    m_connect.set("");
    m_connectConfig.set("");
}

void ConfigFiles::frame(const FrameStep&) {
    while (!m_startLines.empty()) {
        const std::string line = m_startLines.front();
        m_startLines.pop_front();
        // vaconfig.cfg is written at the first quit: before that there is nothing to run, and no
        // error to show a new player.
        if (line == kRunSavedConfig && m_files->openRead("vaconfig.cfg")->fail()) continue;
        m_console.execute(line, true);
    }
    // cl_connect from the command line, once the start-up configurations set name and colours.
    if (!m_startAddress.empty()) {
        const std::string address = m_startAddress;
        m_startAddress.clear();
        m_connection.connect(address);
        if (m_connection.state() == kConnected && !m_startConfig.empty())
            m_console.execute("exec \"" + m_startConfig + "\"", true);
    }
}

void ConfigFiles::saveAtQuit() {
    if (m_autoConfig.on()) m_console.execute("writecfg vaconfig.cfg", true);
}

void ConfigFiles::cmdWriteCfg(const Tokens& tokens) {
    if (writeConfig(tokens[1]))
        m_console.out() << "Wrote config to '" << tokens[1] << "'." << std::flush;
}

// The bindings and every variable, as lines that exec runs back. The file holds the password, so
// only its owner may read it; it replaces the old one in a single rename, so a failed write
// leaves the old file as it was.
bool ConfigFiles::writeConfig(const std::string& name) {
    if (refusedOutside(m_console.out(), name, "error: couldn't open '" + name + "'.")) return false;
    std::string text = "unbindall\n";
    std::vector<std::string> unquotable;
    m_bindings.writeConfig(text, unquotable);
    for (const std::string& what : unquotable) leftOut(what);
    std::set<std::string> names;
    m_vars.collectNames(names);
    for (const std::string& var : names) {
        // What the client shows at this moment is no setting: read-outs (the editor's are all
        // x_...), and whether the console or the menu is down.
        if ((m_vars.flags(var) & var_flags::kNotSaved) || var.starts_with("x_")) continue;
        if (plainName(var) && quotable(m_vars.get(var)))
            text += "set " + var + " \"" + quotedText(m_vars.get(var)) + "\"\n";
        else
            leftOut(var);
    }
    std::string error;
    if (!m_files->replaceFile(name, text, true, error)) {
        m_console.out() << "error: couldn't open '" << name << "'." << std::flush;
        std::cerr << "writecfg: " << error << std::endl;  // the reason, for the console log
        return false;
    }
    return true;
}

void ConfigFiles::leftOut(const std::string& what) {
    m_console.out()
        << "writecfg: left out " << printableText(what)
        << ": it holds a double quote, a line break or a character that is not a name's."
        << std::flush;
}

}  // namespace va
