// Where the server list looks: the refresh command asks the master, the saved servers, a server
// on this machine and the local networks; each frame then sends the next queries and reads the
// answers.
#pragma once

#include "client/client_component.h"
#include "console/command_table.h"
#include "console/var_table.h"

namespace va {

class ServerBrowser;

class ServerSearch : public ClientComponent {
public:
    ServerSearch(Console& console, ServerBrowser& browser)
        : m_console(console), m_browser(browser) {}

    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;
    void frame(const FrameStep& step) override;

private:
    void cmdRefresh(const Tokens& tokens);
    uint32_t timeout() const;

    Console& m_console;
    ServerBrowser& m_browser;
    CommandSet m_commands;
    VarTable m_table;
    const IntVar& m_queryRate = m_table.add<IntVar>(
        {"net_queryrate", "1", 0, "Servers the browser asks per frame while it refreshes."});
    const TextVar& m_master = m_table.add<TextVar>(
        {"net_master", "localhost", 0, "The master server that lists the game's servers."});
    const IntVar& m_localPort = m_table.add<IntVar>(
        {"net_localport", "15050", 0,
         "The server list also asks this port on this machine (1 to 65535; 0: it does not)."});
    const IntVar& m_searchLan = m_table.add<IntVar>(
        {"net_lan", "1", 0,
         "1: the server list also looks for servers on the local networks (a broadcast to ports "
         "15050 to 15059)."});
    const IntVar& m_timeout = m_table.use<IntVar>("net_timeout");
};

}  // namespace va
