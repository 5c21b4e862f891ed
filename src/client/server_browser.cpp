/*
 * Keeps the server list. A master's list, the saved servers and a LAN search each feed addresses
 * or answers into it, and step, called once a pass with a millisecond clock, drives everything.
 * Addresses wait in m_queue and move to m_pending at most queryRate a step, never past
 * kMaxPending. Each answer or silence then becomes one VarStore block in m_servers, keyed by its
 * "hostname". pollSockets runs first in each step, because the master and query loops only read
 * the sockets it marked readable, and a refresh finishes, sorted and printed, once nothing is left
 * waiting.
 */
#include "client/server_browser.h"

#include "console/printable_text.h"

#include "net/host_port.h"
#include "net/messages.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>

namespace va {

namespace {

// A query that has heard nothing for this long is sent again, until its deadline.
constexpr uint32_t kQueryRepeatMillis = 500;

// The single byte C2S_QUERY is the whole question; false when the send failed and the NetClient
// holds the error.
bool ask(NetClient& server) {
    const uint8_t query = C2S_QUERY;
    return server.send(&query, 1);
}

// Compares wrapping millisecond clocks through a signed difference: a deadline of 0xFFFFFFF0 is
// reached at now 0x10, since the difference is 0x20.
bool reached(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// A reply's text as the list shows it: printable characters only, and not a screen of them.
std::string listText(const std::string& value) {
    std::string text;
    for (char c : value) {
        // At most 64 characters are kept. Characters below 32 and DEL are dropped before they are
        // counted, so "a\tb" gives "ab", while bytes from 128 up are kept.
        if (text.size() == 64) break;
        if (static_cast<unsigned char>(c) >= 32 && c != 127) text += c;
    }
    return text;
}

// Only these five keys pass from a reply into the list, each through listText; anything else the
// server sent is dropped.
std::unique_ptr<VarStore> listedBlock(const VarStore& reply) {
    auto block = std::make_unique<VarStore>();
    for (const char* key : {"name", "map", "players", "maxplayers", "version"})
        block->set(key, listText(reply.get(key)));
    return block;
}

// a.b.c.d as one number, a in the top byte.
uint32_t hostOrder(const Ipv4Address& address) {
    const uint32_t network = address.networkAddress();
    uint8_t b[4];
    std::memcpy(b, &network, sizeof b);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

bool isLoopback(const Ipv4Address& address) { return hostOrder(address) >> 24 == 127; }

std::string addressText(const Ipv4Address& server) {
    return server.dotted() + ":" + std::to_string(server.port());
}

// Works byte by byte through std::tolower, for the name sort in shownOrder, so "Arena" and "arena"
// tie.
std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// An unknown or empty name falls back to sorting by ping.
ServerSort serverSortNamed(const std::string& name) {
    if (name == "players") return ServerSort::Players;
    if (name == "name") return ServerSort::Name;
    return ServerSort::Ping;
}

// Port 0 never passes. Loopback passes only when the master is local; any other address passes
// unless it falls in one of the ranges below.
bool mayBeGameServer(const Ipv4Address& server, bool masterIsLocal) {
    struct Net {
        uint32_t base;
        int bits;
    };
    // Each entry is a base address in host order and a prefix length.
    static constexpr Net kNeverServers[] = {
        {0x00000000, 8},   // "this network", 0.0.0.0 among it
        {0xa9fe0000, 16},  // link-local, where cloud hosts answer questions about themselves
        {0xc0000000, 24},  // protocol assignments
        {0xc0000200, 24},  // documentation
        {0xc6120000, 15},  // benchmarking
        {0xc6336400, 24},  // documentation
        {0xcb007100, 24},  // documentation
        {0xe0000000, 4},   // multicast
        {0xf0000000, 4},   // reserved, and the broadcast address
    };
    if (server.port() == 0) return false;
    const uint32_t address = hostOrder(server);
    if (isLoopback(server)) return masterIsLocal;
    return std::none_of(std::begin(kNeverServers), std::end(kNeverServers), [&](const Net& net) {
        return (address ^ net.base) >> (32 - net.bits) == 0;
    });
}

// Walks the master's list in order and keeps addresses that may be game servers and have not been
// seen before, up to maxServers. Every other entry counts in skipped.
UsableServers usableServers(const uint8_t* payload, int32_t length, bool masterIsLocal,
                            size_t maxServers) {
    UsableServers usable;
    std::set<Ipv4Address> seen;
    for (const Ipv4Address& server : readServerList(payload, length)) {
        // The cap is tested first. Once it is reached, no address enters seen, and each later
        // entry is skipped, repeated or not.
        if (usable.servers.size() < maxServers && mayBeGameServer(server, masterIsLocal) &&
            seen.insert(server).second)
            usable.servers.push_back(server);
        else
            ++usable.skipped;
    }
    return usable;
}

// The master's reply is handled once; every call is one pass of the master's loop.
class ServerBrowser::MasterReplies : public NetClientHandler {
public:
    MasterReplies(ServerBrowser& browser, std::ostream& out) : m_browser(browser), m_out(out) {}
    bool handleDatagram(const uint8_t* data, int32_t length) override {
        // A negative length carries no datagram and is not passed on.
        if (length >= 0) m_browser.takeMasterDatagram(data, length, m_out);
        return false;
    }

private:
    ServerBrowser& m_browser;
    std::ostream& m_out;
};

class ServerBrowser::QueryReplies : public NetClientHandler {
public:
    // now is the step's time; it restarts the ping when the cookie is sent back.
    QueryReplies(Pending& query, uint32_t now, std::ostream& out)
        : m_query(query), m_now(now), m_out(out) {}
    bool handleDatagram(const uint8_t* data, int32_t length) override {
        // An empty datagram has no type byte and is ignored, so the query keeps waiting.
        if (length <= 0) return false;
        // A server flooded with queries answers strangers with a cookie alone: asked again with
        // it, once, it answers whole.
        const HeaderExtension& extension = m_query.net->receivedExtension();
        if (data[0] == S2C_QUERYREPLY && extension.tag == kExtensionQueryCookie &&
            !m_query.cookieSent) {
            m_query.cookieSent = true;
            m_query.net->setHeaderExtension(extension);
            // The ping now counts from the second question.
            m_query.sent = m_now;
            // When the resend goes out, the query stays unanswered and waits for the whole reply.
            // When the resend fails, this cookie-only reply is taken as the answer below.
            if (ask(*m_query.net)) return false;
            m_query.net->clearError();
        }
        // Past this point the query is over. A wrong type or unreadable params leave reply empty,
        // so takeAnswer lists nothing for it.
        m_query.answered = true;
        if (data[0] != S2C_QUERYREPLY) {
            m_out << "Unexpected '" << int(int8_t(data[0])) << "' message received when listening "
                  << "for server query response." << std::flush;
            return false;
        }
        VarStore reply;
        if (!readParams(data, length, reply)) {
            m_out << "Couldn't read server params." << std::flush;
            return false;
        }
        m_query.reply = listedBlock(reply);
        return false;
    }

private:
    Pending& m_query;
    uint32_t m_now;
    std::ostream& m_out;
};

// A stream with no buffer: whatever is written to it goes nowhere. Probes and the transports write
// to it.
ServerBrowser::ServerBrowser() : m_transportLog(std::make_unique<std::ostream>(nullptr)) {}
ServerBrowser::~ServerBrowser() = default;

// Starts a new master query in place of any earlier one. The old list and the LAN finds are
// cleared only after the question is sent; a failure before that leaves them as they were, with no
// master kept.
void ServerBrowser::queryMaster(const std::string& master, uint32_t now, uint32_t timeout,
                                std::ostream& out) {
    m_master = std::make_unique<NetClient>(*m_transportLog);
    // The cookie may be sent back once per master query.
    m_cookieSent = false;
    m_shortList.reset();
    const HostPort address = splitHostPort(master, kMasterPort);
    if (!m_master->init(address.host, address.port)) {
        out << "Couldn't query master (init): " << m_master->errorText() << std::flush;
        m_master.reset();
        return;
    }
    const uint8_t query = C2M_LISTQUERY;
    if (!m_master->send(&query, 1)) {
        out << "Couldn't query master (send): " << m_master->errorText() << std::flush;
        m_master.reset();
        return;
    }
    out << "Sent query to master." << std::flush;
    // takeMasterReply sets this to 0 once a reply is taken, so reaching 0 in pollMaster reports no
    // silence.
    m_masterDeadline = now + timeout;
    m_masterSilent = false;
    m_servers.clear();
    m_lanFound.clear();
}

// A full queue drops the address but still marks a refresh as under way, so the list is still
// finished and printed.
void ServerBrowser::queue(const Queued& queued) {
    if (m_queue.size() < kMaxQueued) m_queue.push_back(queued);
    m_refreshing = true;
}

void ServerBrowser::refreshServer(const std::string& address) { queue({address}); }

// A probe reports nothing to the player and waits at most kProbeMillis.
void ServerBrowser::probeServer(const std::string& address) { queue({address, true}); }

// Queues every saved server that is not already queued or pending, marked saved so that silence
// lists it as not answering.
void ServerBrowser::refreshSaved() {
    std::set<std::string> waiting;
    for (const Queued& queued : m_queue) waiting.insert(queued.address);
    for (const Pending& query : m_pending) waiting.insert(query.address);
    for (const std::string& address : m_saved.all())
        if (waiting.insert(address).second) queue({address, false, true});
}

void ServerBrowser::searchLan(const std::vector<LocalNetwork>& networks, uint32_t now,
                              std::ostream& out) {
    m_lanFound.clear();
    m_lanOwnPorts.clear();
    // A refresh is marked as under way only when the search actually started.
    if (m_lan.start(networks, now, out)) m_refreshing = true;
}

// Order matters. Sockets are marked before the master and query loops read them, and queries
// started in this step are checked by pollPending in the same step.
void ServerBrowser::step(uint32_t now, uint32_t timeout, int queryRate, std::ostream& out) {
    pollSockets();
    pollMaster(now, out);
    takeLanAnswers(now);
    // A rate below one would never finish a refresh: it counts as one.
    for (int sent = 0; sent < std::max(queryRate, 1) && !m_queue.empty(); ++sent) {
        // Queries stay queued while kMaxPending are open.
        if (m_pending.size() >= kMaxPending) break;
        const Queued queued = m_queue.front();
        m_queue.pop_front();
        startQuery(queued, now, timeout, out);
    }
    pollPending(now, out);
    // The list is complete once the master's servers (when it was asked) have answered too.
    if (m_refreshing && !m_master && !m_lan.searching() && m_queue.empty() && m_pending.empty())
        finishRefresh(out);
}

void ServerBrowser::takeLanAnswers(uint32_t now) {
    for (const LanDiscovery::Found& found : m_lan.poll(now)) {
        const std::string address = addressText(found.server);
        m_lanFound.insert(address);
        if (m_lan.isOwnAddress(found.server)) m_lanOwnPorts.insert(found.server.port());
        std::unique_ptr<VarStore> block = listedBlock(found.reply);
        block->set("hostname", address);
        block->setInt("ping", int(found.ping));
        list(std::move(block));
    }
}

// A transport's loop waits up to 500 us when nothing has come, so only sockets with something
// to read are looped: one poll over all of them, which does not wait.
void ServerBrowser::pollSockets() {
    // Cleared first, so a step without a master reads nothing from it.
    m_masterReadable = false;
    if (!m_master && m_pending.empty()) return;
    std::vector<pollfd> sockets;
    // Pending queries come first, in order, and the master last, so index i matches m_pending[i]
    // and back() is the master.
    for (const Pending& query : m_pending) sockets.push_back({query.net->descriptor(), POLLIN, 0});
    if (m_master) sockets.push_back({m_master->descriptor(), POLLIN, 0});
    if (::poll(sockets.data(), nfds_t(sockets.size()), 0) < 0) {
        for (pollfd& socket : sockets) socket.revents = POLLIN;  // let the loops find out
    }
    for (size_t i = 0; i < m_pending.size(); ++i) m_pending[i].readable = sockets[i].revents != 0;
    if (m_master) m_masterReadable = sockets.back().revents != 0;
}

void ServerBrowser::pollMaster(uint32_t now, std::ostream& out) {
    if (!m_master) return;
    // Once the deadline is reached, the master is let go whether or not it answered.
    if (reached(now, m_masterDeadline)) {
        // The whole list did not come: the short one is the answer.
        if (m_shortList) {
            const std::vector<uint8_t> shortList = std::move(*m_shortList);
            takeMasterReply(shortList.data(), int32_t(shortList.size()), out);
        } else if (m_masterDeadline != 0) {
            out << "No answer from the master." << std::flush;
            m_masterSilent = true;
            m_listed = true;
        }
        m_master.reset();
        return;
    }
    if (!m_masterReadable) return;
    // Each datagram the loop reads goes to takeMasterDatagram.
    MasterReplies handler(*this, out);
    if (!m_master->loop(handler)) {
        out << "Couldn't check for master replies (loop): " << m_master->errorText() << std::flush;
        m_master->clearError();
    }
}

// A short list with a cookie: the master gives the whole list to those who send the cookie
// back. It is asked once; a second short list is the answer.
void ServerBrowser::takeMasterDatagram(const uint8_t* payload, int32_t length, std::ostream& out) {
    // The cookie path sends the same question again with the master's extension echoed back. If
    // that send fails, the short list is taken at once instead.
    const HeaderExtension& extension = m_master->receivedExtension();
    if (extension.tag == kExtensionListCookie && !m_cookieSent) {
        m_cookieSent = true;
        // Kept so that pollMaster can fall back on it at the deadline.
        m_shortList.emplace(payload, payload + length);
        m_master->setHeaderExtension(extension);
        const uint8_t query = C2M_LISTQUERY;
        if (m_master->send(&query, 1)) return;
        m_master->clearError();
    }
    takeMasterReply(payload, length, out);
}

// The list was emptied when the master was asked: servers that answered since (a probe) stay.
void ServerBrowser::takeMasterReply(const uint8_t* payload, int32_t length, std::ostream& out) {
    m_masterDeadline = 0;  // one reply is the answer; the master is let go at the next step
    // Loopback servers are kept only when the master itself is on loopback.
    const bool masterIsLocal = m_master && isLoopback(m_master->serverAddress());
    const UsableServers list = usableServers(payload, length, masterIsLocal, kMaxListed);
    // Once any list is taken, the short list is no longer needed.
    m_shortList.reset();
    out << "Updating server list..." << std::flush;
    const size_t n = list.servers.size();
    out << n << " server" << (n == 1 ? "" : "s") << " found." << std::flush;
    // An address still waiting from an earlier refresh is not queried twice.
    std::set<std::string> waiting;
    for (const Queued& queued : m_queue) waiting.insert(queued.address);
    for (const Pending& query : m_pending) waiting.insert(query.address);
    for (const Ipv4Address& server : list.servers) {
        const std::string address = addressText(server);
        out << "  " << address << std::flush;
        // Servers are queued as plain queries, neither probes nor saved; past kMaxQueued they are
        // printed but not queued.
        if (m_queue.size() < kMaxQueued && waiting.insert(address).second)
            m_queue.push_back({address, false});
    }
    // skipped counts only what usableServers refused, not what the full queue dropped.
    if (list.skipped > 0)
        out << "Left out " << list.skipped << " entr" << (list.skipped == 1 ? "y" : "ies")
            << " that cannot be game servers, came again or went past " << kMaxListed << "."
            << std::flush;
    out << "Refreshing server list..." << std::flush;
    m_refreshing = true;
}

// A probe is quiet: what goes wrong with it is nobody's business.
std::ostream& ServerBrowser::toldTo(const Pending& query, std::ostream& out) const {
    return query.probe ? *m_transportLog : out;
}

// A query that cannot be set up never enters m_pending; a saved server is then listed as not
// answering at once.
void ServerBrowser::startQuery(const Queued& queued, uint32_t now, uint32_t timeout,
                               std::ostream& out) {
    Pending query;
    query.address = queued.address;
    query.probe = queued.probe;
    query.saved = queued.saved;
    query.net = std::make_unique<NetClient>(*m_transportLog);
    const HostPort server = splitHostPort(queued.address, kDefaultServerPort);
    std::ostream& said = toldTo(query, out);
    if (!query.net->init(server.host, server.port)) {
        said << "Couldn't query server (init): " << query.net->errorText() << std::flush;
        if (query.saved) listSilent(query.address);
        return;
    }
    if (!ask(*query.net)) {
        said << "Couldn't query server (send): " << query.net->errorText() << std::flush;
        if (query.saved) listSilent(query.address);
        return;
    }
    query.sent = now;
    // A probe waits the shorter of timeout and kProbeMillis.
    query.deadline = now + (query.probe ? std::min(timeout, kProbeMillis) : timeout);
    m_pending.push_back(std::move(query));
}

// Each step checks each query in this order: its deadline, a resend when nothing is readable, then
// a read.
void ServerBrowser::pollPending(uint32_t now, std::ostream& out) {
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        Pending& query = *it;
        std::ostream& said = toldTo(query, out);
        bool done = false;
        // The deadline comes before reading, so data that arrives in the deadline's step is not
        // read.
        if (reached(now, query.deadline)) {
            said << "Query to '" << query.address << "' timed out." << std::flush;
            if (query.saved) listSilent(query.address);
            done = true;
        } else if (!query.readable && now - query.sent >= kQueryRepeatMillis) {
            // Lost, or left unanswered by a server that answers strangers only so often: asked
            // again, and the ping counts from the question that was answered.
            query.sent = now;
            // A failed send is cleared, and the next repeat or the deadline deals with it.
            // Example: asked at 1000 and again at 1500, answered at 1540, gives a ping of 40.
            if (!ask(*query.net)) query.net->clearError();
        } else if (query.readable) {
            QueryReplies handler(query, now, said);
            // A loop error ends the query without listing it, saved or not.
            if (!query.net->loop(handler)) {
                said << "Couldn't check for server reply (loop):" << query.net->errorText()
                     << std::flush;
                done = true;
            } else if (query.answered) {
                takeAnswer(query, now);
                done = true;
            }
        }
        // erase returns the next element, so no query is skipped.
        it = done ? m_pending.erase(it) : it + 1;
    }
}

// A readable reply joins the list, in place of an older answer from the same address; an
// unreadable one leaves the server out.
void ServerBrowser::takeAnswer(Pending& query, uint32_t now) {
    // reply is null after a wrong message type or unreadable params.
    if (!query.reply) return;
    query.reply->set("hostname", query.address);
    // The difference is unsigned, so a clock that wrapped between question and answer still gives
    // the right ping.
    query.reply->setInt("ping", int(now - query.sent));
    list(std::move(query.reply));
}

// A server's newest answer, marked LAN when the search found it whoever else lists it.
void ServerBrowser::list(std::unique_ptr<VarStore> block) {
    const std::string address = block->get("hostname");
    // The LAN mark depends on m_lanFound as it stands when the block is listed.
    if (m_lanFound.contains(address)) block->set("lan", "1");
    // One block per hostname: the older one is removed, and the newest goes to the end.
    std::erase_if(m_servers, [&](const auto& s) { return s->get("hostname") == address; });
    m_servers.push_back(std::move(block));
}

// A saved server that did not answer: its address alone, unless an answer listed it already.
void ServerBrowser::listSilent(const std::string& address) {
    // A block already listed, answering or silent, keeps its place.
    if (std::any_of(m_servers.begin(), m_servers.end(),
                    [&](const auto& s) { return s->get("hostname") == address; }))
        return;
    auto block = std::make_unique<VarStore>();
    block->set("hostname", address);
    block->set("answering", "0");
    m_servers.push_back(std::move(block));
}

void ServerBrowser::finishRefresh(std::ostream& out) {
    m_refreshing = false;
    // The search found the servers on this machine at its own addresses: the probe's answer at
    // 127.0.0.1 is the same server.
    for (const uint16_t port : m_lanOwnPorts) {
        const std::string probed = "127.0.0.1:" + std::to_string(port);
        std::erase_if(m_servers, [&](const auto& s) { return s->get("hostname") == probed; });
    }
    // The sort is stable: silent servers go last, answering ones go by ping, and ties keep the
    // order they were listed in.
    std::stable_sort(m_servers.begin(), m_servers.end(), [](const auto& a, const auto& b) {
        const bool aSilent = a->get("answering") == "0", bSilent = b->get("answering") == "0";
        // a goes first exactly when b is silent and a is not.
        if (aSilent != bSilent) return bSilent;
        return a->getInt("ping") < b->getInt("ping");
    });
    for (size_t i = 0; i < m_servers.size(); ++i) out << consoleLine(i) << std::flush;
    if (m_servers.empty()) out << "No servers found." << std::flush;
    m_listed = true;
}

// Fixed-width columns. The name is cut to 20 characters, and snprintf cuts anything past 511.
std::string ServerBrowser::consoleLine(size_t index) const {
    const VarStore& s = server(index);
    char line[512];
    if (!answering(index)) {
        std::snprintf(line, sizeof line, "%20s %-22s", "(not answering)",
                      s.get("hostname").c_str());
        return line;
    }
    std::snprintf(line, sizeof line, "%20s %3dms %8s %d/%d v%d %-22s",
                  s.get("name").substr(0, 20).c_str(), s.getInt("ping"), s.get("map").c_str(),
                  s.getInt("players"), s.getInt("maxplayers"), s.getInt("version"),
                  s.get("hostname").c_str());
    return line;
}

// Tab-separated columns for the menu. Both kinds of row have four, so the marks land in a fifth;
// an answering LAN favourite ends in "\tLAN fav".
std::string ServerBrowser::menuLabel(size_t index) const {
    const VarStore& s = server(index);
    const std::string address = printableText(s.get("hostname"));
    std::string marks;
    const auto mark = [&](bool has, const char* word) {
        if (has) marks += (marks.empty() ? "" : " ") + std::string(word);
    };
    mark(onLan(index), "LAN");
    mark(m_saved.isFavourite(address), "fav");
    // recent is shown only for a server that is not also a favourite.
    mark(!m_saved.isFavourite(address) && m_saved.isRecent(address), "recent");
    std::string row;
    if (!answering(index))
        row = address.substr(0, 32) + "\tnot answering\t\t";
    else
        row = printableText(s.get("name")).substr(0, 32) + "\t" +
              printableText(s.get("map")).substr(0, 16) + "\t" +
              std::to_string(s.getInt("players")) + "/" + std::to_string(s.getInt("maxplayers")) +
              "\t" + std::to_string(s.getInt("ping")) + " ms";
    return marks.empty() ? row : row + "\t" + marks;
}

// Returns indices into m_servers in display order; m_servers itself keeps its order.
std::vector<size_t> ServerBrowser::shownOrder(const ServerListView& view) const {
    std::vector<size_t> shown;
    for (size_t i = 0; i < m_servers.size(); ++i) {
        const VarStore& s = server(i);
        const int players = s.getInt("players"), most = s.getInt("maxplayers");
        // The filters apply only to answering servers, and a maxplayers of 0 or less is never
        // full: 8/8 is hidden by hideFull, 3/0 is not.
        const bool hidden = answering(i) && ((view.hideEmpty && players <= 0) ||
                                             (view.hideFull && most > 0 && players >= most));
        if (!hidden) shown.push_back(i);
    }
    const auto before = [&](size_t a, size_t b) {
        const VarStore &x = server(a), &y = server(b);
        // Answering servers come first, whatever the sort.
        if (answering(a) != answering(b)) return answering(a);
        switch (view.sort) {
        case ServerSort::Players:
            // Most players first, and the name sort ignores case. Any tie, and the ping sort
            // itself, falls to the lower ping.
            if (x.getInt("players") != y.getInt("players"))
                return x.getInt("players") > y.getInt("players");
            break;
        case ServerSort::Name:
            if (lowerCase(x.get("name")) != lowerCase(y.get("name")))
                return lowerCase(x.get("name")) < lowerCase(y.get("name"));
            break;
        case ServerSort::Ping:
            break;
        }
        return x.getInt("ping") < y.getInt("ping");
    };
    std::stable_sort(shown.begin(), shown.end(), before);
    return shown;
}

}  // namespace va
