// The application's own commands: quitting, the server list refresh, screenshots and the saved
// configuration. Every other command belongs to the component whose state it changes.
#include "client/client_app.h"

#include "client/written_files.h"
#include "console/config_text.h"
#include "console/file_system.h"
#include "console/printable_text.h"
#include "platform/clock.h"
#include "render/screenshot.h"

#include <iostream>
#include <set>

namespace va {
void ClientApp::cmdQuit(const Tokens&) {
    if (m_connection.state() != kDisconnected) m_connection.setState(kDisconnected);
    m_sound.stop();
    if (m_autoConfig.on()) m_console.execute("writecfg vaconfig.cfg", true);
    m_quitRequested = true;
    requestQuit();
}

// refresh: the whole list from the master, the saved servers, a server on this machine
// (net_localport) when one answers and the servers on the local networks (net_lan), or one
// server.
void ClientApp::cmdRefresh(const Tokens& tokens) {
    if (tokens.size() > 1) {
        m_browser.refreshServer(tokens[1]);
        return;
    }
    m_browser.queryMaster(m_master.get(), nowMillis(),
                          uint32_t(std::max(m_connectTimeout.get(), 0)), m_console.out());
    m_browser.refreshSaved();
    const int localPort = m_localPort.get();
    if (localPort > 0 && localPort <= 65535)
        m_browser.probeServer("127.0.0.1:" + std::to_string(localPort));
    if (m_searchLan.on())
        m_browser.searchLan(broadcastNetworks(LanDiscovery::kMaxNetworks), nowMillis(),
                            m_console.out());
}

void ClientApp::cmdScreenshot(const Tokens& tokens) {
    std::string name = tokens.size() > 1 ? tokens[1] : std::string();
    std::ostream& out = m_console.out();
    if (!name.empty() &&
        refusedOutside(out, name, "error: couldn't write screenshot '" + name + "'."))
        return;
    if (name.empty() && !nextScreenshotName(m_files->writePath("."), ".jpg", name)) {
        out << "error: no free screenshot name." << std::flush;
        return;
    }
    m_pendingScreenshot = name;  // taken when this frame is drawn
}

void ClientApp::cmdWriteCfg(const Tokens& tokens) {
    if (writeConfig(tokens[1]))
        m_console.out() << "Wrote config to '" << tokens[1] << "'." << std::flush;
}

// The bindings and every variable, as lines that exec runs back. The file holds the password, so
// only its owner may read it; it replaces the old one in a single rename, so a failed write
// leaves the old file as it was.
bool ClientApp::writeConfig(const std::string& name) {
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

void ClientApp::leftOut(const std::string& what) {
    m_console.out()
        << "writecfg: left out " << printableText(what)
        << ": it holds a double quote, a line break or a character that is not a name's."
        << std::flush;
}

}  // namespace va
