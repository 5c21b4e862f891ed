#include "client/server_search.h"

#include "client/lan_discovery.h"
#include "client/server_browser.h"
#include "platform/clock.h"

#include <algorithm>

namespace va {

void ServerSearch::registerCommands(HelpTable& help) {
    static const CommandRow<ServerSearch> kRows[] = {
        {"refresh", 1, &ServerSearch::cmdRefresh, nullptr,
         "Usage: refresh [address]?\nIf no argument is provided, updates the server list from\n"
         "the master server and refreshes all servers, sorting by\n"
         "ping.  If an argument is provided, refreshes that server\nalone."},
    };
    m_commands.add<ServerSearch>(m_console, help, this, kRows);
}

uint32_t ServerSearch::timeout() const { return uint32_t(std::max(m_timeout.get(), 0)); }

// refresh: the whole list from the master, the saved servers, a server on this machine
// (net_localport) when one answers and the servers on the local networks (net_lan), or one
// server.
void ServerSearch::cmdRefresh(const Tokens& tokens) {
    if (tokens.size() > 1) {
        m_browser.refreshServer(tokens[1]);
        return;
    }
    m_browser.queryMaster(m_master.get(), nowMillis(), timeout(), m_console.out());
    m_browser.refreshSaved();
    const int localPort = m_localPort.get();
    if (localPort > 0 && localPort <= 65535)
        m_browser.probeServer("127.0.0.1:" + std::to_string(localPort));
    if (m_searchLan.on())
        m_browser.searchLan(broadcastNetworks(LanDiscovery::kMaxNetworks), nowMillis(),
                            m_console.out());
}

void ServerSearch::frame(const FrameStep&) {
    m_browser.step(nowMillis(), timeout(), m_queryRate.get(), m_console.out());
}

}  // namespace va
