// The server browser: asks the master for the list of servers, then asks each server for its
// name, map and players, timing the answer as the ping. Runs in the client's frame; every
// failure prints a line and drops only the query it concerns.
//
// The master may be hostile: the list is cut to entries that can be game servers, each once,
// and capped, and the queries in flight are capped. Our master answers a stranger with a short
// list and a cookie in the header extension; the browser sends the cookie back once for the
// whole list and falls back to the short one when the whole one does not come.
//
// Beside the master's servers a refresh lists what a search of the local networks finds (marked
// LAN) and the player's saved servers (favourites and the last ones joined), which are listed
// even when they do not answer.
#pragma once

#include "client/lan_discovery.h"
#include "client/saved_servers.h"
#include "console/var_store.h"
#include "net/net_client.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace va {

// Whether a listed address can be a game server on the internet or a LAN. Never: port 0,
// "this network" (0/8), link-local, the documentation, benchmarking and protocol nets,
// multicast, reserved and broadcast; loopback only when the master is on this machine too.
// Private nets stay: LAN games use them.
bool mayBeGameServer(const Ipv4Address& server, bool masterIsLocal);

// A master's list as the browser takes it: the usable entries in their order, each once, at
// most maxServers; skipped counts the others.
struct UsableServers {
    std::vector<Ipv4Address> servers;
    size_t skipped = 0;
};
UsableServers usableServers(const uint8_t* payload, int32_t length, bool masterIsLocal,
                            size_t maxServers);

// The orders the menu shows the list in, and what it may leave out.
enum class ServerSort { Ping, Players, Name };
// "ping", "players" or "name"; anything else is ping.
ServerSort serverSortNamed(const std::string& name);
struct ServerListView {
    ServerSort sort = ServerSort::Ping;
    bool hideEmpty = false, hideFull = false;
};

class ServerBrowser {
public:
    // The master's reply and hostile servers decide how much there is to query: the list, the
    // queue and the queries in flight (each holds a socket) are capped.
    static constexpr size_t kMaxListed = 1024;
    static constexpr size_t kMaxQueued = kMaxListed;
    static constexpr size_t kMaxPending = 64;

    ServerBrowser();
    ~ServerBrowser();

    // refresh without an address: asks the master named by net_master ("host", or "host:port"
    // for a master on another port than 15049) for the list, waiting up to timeout ms.
    void queryMaster(const std::string& master, uint32_t now, uint32_t timeout, std::ostream& out);
    // refresh with an address ("host" or "host:port"): that server alone.
    void refreshServer(const std::string& address);
    // A server on this machine joins the list when it answers within kProbeMillis; nothing is
    // said when none does.
    static constexpr uint32_t kProbeMillis = 500;
    void probeServer(const std::string& address);
    // Each saved server, as refresh with its address would; one that does not answer (or cannot
    // be asked) is listed as not answering.
    void refreshSaved();
    // Searches these networks for servers (LanDiscovery) as part of the refresh.
    void searchLan(const std::vector<LocalNetwork>& networks, uint32_t now, std::ostream& out);
    // The frame's step: a master reply, up to queryRate new queries, the queries in flight, and
    // the list printed once a refresh is complete. It never waits: one poll over every socket
    // tells which have something to read.
    void step(uint32_t now, uint32_t timeout, int queryRate, std::ostream& out);

    bool refreshing() const { return m_refreshing; }
    size_t queuedCount() const { return m_queue.size(); }
    size_t pendingCount() const { return m_pending.size(); }

    // The servers found, sorted by ping, smallest first, once a refresh finished: one reply
    // block each, holding the server's "name", "map", "players", "maxplayers" and "version"
    // (printable text of at most 64 characters) plus "hostname" (the address queried) and
    // "ping" (milliseconds).
    size_t serverCount() const { return m_servers.size(); }
    const VarStore& server(size_t index) const { return *m_servers[index]; }
    // A saved server that did not answer is listed with its address alone, after the others.
    bool answering(size_t index) const { return server(index).get("answering") != "0"; }
    bool onLan(size_t index) const { return server(index).get("lan") == "1"; }
    // The console's line for a server: "%20s %3dms %8s %d/%d v%d %-22s".
    std::string consoleLine(size_t index) const;
    // The menu's row for a server: name, map, players and ping, apart by tabs (its columns), and
    // its marks (LAN, favourite, recent) when it has any. A server that did not answer shows its
    // address and "not answering".
    std::string menuLabel(size_t index) const;
    // The indexes of the servers the menu shows, in its order; servers that did not answer
    // come last and are never hidden.
    std::vector<size_t> shownOrder(const ServerListView& view) const;

    SavedServers& saved() { return m_saved; }
    const SavedServers& saved() const { return m_saved; }
    // A refresh has finished since the client started; the master did not answer the last one.
    bool listed() const { return m_listed; }
    bool masterSilent() const { return m_masterSilent; }
    // Appends a server's reply block (the reply handler, and tests that stand in for one).
    void addServer(std::unique_ptr<VarStore> block) {
        m_servers.push_back(std::move(block));
        m_listed = true;
    }

private:
    struct Queued {
        std::string address;
        bool probe = false;  // quiet, and answered within kProbeMillis or not at all
        bool saved = false;  // listed as not answering when it does not answer
    };
    struct Pending {
        std::string address;
        bool probe = false;
        bool saved = false;
        uint32_t sent = 0, deadline = 0;
        std::unique_ptr<NetClient> net;
        bool readable = false;  // a datagram waits (this frame's poll)
        bool answered = false;
        bool cookieSent = false;          // asked again with the server's cookie
        std::unique_ptr<VarStore> reply;  // set when the answer was a readable reply
    };
    class MasterReplies;
    class QueryReplies;

    void pollSockets();
    void pollMaster(uint32_t now, std::ostream& out);
    void takeMasterDatagram(const uint8_t* payload, int32_t length, std::ostream& out);
    void takeMasterReply(const uint8_t* payload, int32_t length, std::ostream& out);
    std::ostream& toldTo(const Pending& query, std::ostream& out) const;
    void queue(const Queued& queued);
    void takeLanAnswers(uint32_t now);
    void list(std::unique_ptr<VarStore> block);
    void listSilent(const std::string& address);
    void startQuery(const Queued& queued, uint32_t now, uint32_t timeout, std::ostream& out);
    void pollPending(uint32_t now, std::ostream& out);
    void takeAnswer(Pending& query, uint32_t now);
    void finishRefresh(std::ostream& out);

    std::unique_ptr<std::ostream> m_transportLog;  // warnings about strangers, discarded
    std::unique_ptr<NetClient> m_master;
    uint32_t m_masterDeadline = 0;
    bool m_masterReadable = false;
    bool m_cookieSent = false;
    std::optional<std::vector<uint8_t>> m_shortList;  // kept while the whole list is asked for
    std::deque<Queued> m_queue;
    std::vector<Pending> m_pending;
    std::vector<std::unique_ptr<VarStore>> m_servers;
    bool m_refreshing = false;
    bool m_listed = false;
    bool m_masterSilent = false;
    LanDiscovery m_lan;
    std::set<std::string> m_lanFound;  // this refresh's, marked LAN whoever else lists them
    std::set<uint16_t> m_lanOwnPorts;  // servers on this machine that the search found
    SavedServers m_saved;
};

}  // namespace va
