// The master server under load on loopback: the real varena-master process with 1,000 servers
// listed (stand-ins that beat and answer its challenge). Reported: whole-list replies per
// second to clients that brought their cookie back, with the rate limits raised out of the way,
// and the master's CPU time per reply; the bytes a stranger gets back per byte it sent, for list
// queries and for heartbeats (to the address they name); and the master's CPU share while
// 1,000 servers beat every 15 s and nobody asks.
#include "master/master_traffic.h"
#include "support/background_process.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using va::test::datagram;
using va::test::LoopbackSocket;
using va::test::StandInServers;

constexpr int kServers = 1000;

uint16_t freePort() { return LoopbackSocket().port(); }

class Master {
public:
    explicit Master(const std::vector<std::string>& limits) : m_port(freePort()) {
        std::vector<std::string> argv = {VARENA_MASTER_BINARY, "port", std::to_string(m_port)};
        argv.insert(argv.end(), limits.begin(), limits.end());
        m_process.start(argv, m_dir.file("master.log"), {});
        m_ok = m_process.waitForLog("listening");
    }
    bool ok() const { return m_ok; }
    pid_t pid() const { return m_process.pid(); }
    uint16_t port() const { return m_port; }
    bool waitForLog(const std::string& text, int ms) const {
        return m_process.waitForLog(text, ms);
    }

private:
    va::test::TempDir m_dir;
    uint16_t m_port;
    va::test::BackgroundProcess m_process;
    bool m_ok = false;
};

uint64_t cpuNanos(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    uint64_t nanos = 0;
    in >> nanos;
    return nanos;
}

const std::vector<std::string> kRaisedLimits = {
    "maxperaddress",        "4096",    "queryrate",     "1000000",
    "addressqueryrate",     "1000000", "heartbeatrate", "1000000",
    "addressheartbeatrate", "1000000"};

// 1,000 stand-ins beating every beatEveryMs; empty when the master did not list them all.
std::unique_ptr<StandInServers> listServers(benchmark::State& state, const Master& master,
                                            int beatEveryMs) {
    if (!master.ok()) {
        state.SkipWithError("the master did not start");
        return nullptr;
    }
    auto servers = std::make_unique<StandInServers>(master.port(), kServers, beatEveryMs);
    if (!master.waitForLog("(" + std::to_string(kServers) + " listed)", 30000)) {
        state.SkipWithError("not every server was listed");
        return nullptr;
    }
    return servers;
}

// A client that asked once and keeps the cookie it got with the short list.
struct ProvenClient {
    LoopbackSocket socket;
    va::HeaderExtension cookie{};
    int inFlight = 0;
    size_t bytes = 0;

    bool askForCookie(uint16_t masterPort) {
        socket.sendTo(datagram({va::C2M_LISTQUERY}, 1), masterPort);
        for (const auto& reply : socket.receiveFor(200)) {
            va::PacketHeader header;
            if (va::readPacketHeader(reply.data(), reply.size(), header)) cookie = header.extension;
        }
        return cookie.tag == va::kExtensionListCookie;
    }
};

// Clients on 16 sockets keep a few cookie-bearing queries each in flight and count the replies
// that arrive whole (every piece of 1,000 x 6 bytes).
void BM_MasterListReplies(benchmark::State& state) {
    Master master(kRaisedLimits);
    const auto servers = listServers(state, master, 15000);
    if (!servers) return;
    constexpr int kClients = 16, kInFlight = 2;
    std::vector<std::unique_ptr<ProvenClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<ProvenClient>());
        if (!clients.back()->askForCookie(master.port())) {
            state.SkipWithError("no cookie came with the short list");
            return;
        }
    }
    const size_t replyBytes = size_t(kServers) * 6;
    uint64_t replies = 0;
    double cpuPerReplyUs = 0, perSecond = 0;
    std::vector<uint8_t> bytes;
    uint16_t from = 0;
    for (auto _ : state) {
        const uint64_t cpuBefore = cpuNanos(master.pid());
        const uint32_t start = va::nowMillis();
        while (va::nowMillis() - start < 3000) {
            for (auto& c : clients) {
                // A lost piece loses its reply: after a while the client asks again.
                const auto query = datagram({va::C2M_LISTQUERY}, 1, c->cookie);
                for (; c->inFlight < kInFlight; ++c->inFlight)
                    c->socket.sendTo(query, master.port());
                while (c->socket.receive(bytes, from)) {
                    c->bytes += bytes.size() - va::kPacketHeaderSize;
                    if (c->bytes >= replyBytes) {
                        c->bytes -= replyBytes;
                        --c->inFlight;
                        ++replies;
                    }
                }
            }
        }
        const double seconds = double(va::nowMillis() - start) / 1000.0;
        perSecond = double(replies) / seconds;
        cpuPerReplyUs = double(cpuNanos(master.pid()) - cpuBefore) / 1000.0 / double(replies);
    }
    state.counters["replies_per_s"] = perSecond;
    state.counters["master_cpu_us_per_reply"] = cpuPerReplyUs;
}
BENCHMARK(BM_MasterListReplies)->Iterations(1)->Unit(benchmark::kSecond);

// What a stranger's bytes make the master send, counted as whole datagrams: 2,000 plain list
// queries answered to the stranger itself, and 2,000 heartbeats from 127.0.0.2 naming a port
// there, whose challenges go to that address (the victim of a forged heartbeat).
void BM_MasterStrangerReplyBytes(benchmark::State& state) {
    Master master(kRaisedLimits);  // every heartbeat brings a challenge: the worst case
    const auto servers = listServers(state, master, 15000);
    if (!servers) return;
    constexpr int kRequests = 2000;
    double queryRatio = 0, heartbeatRatio = 0;
    for (auto _ : state) {
        LoopbackSocket stranger, forger(2), victim(2);
        const auto query = datagram({va::C2M_LISTQUERY}, 1);
        uint8_t beat[3];
        va::writeHeartbeat(victim.port(), beat, sizeof beat);
        const auto heartbeat = datagram({beat, beat + 3}, 1);
        size_t queryReplies = 0, challenges = 0;
        for (int i = 0; i < kRequests; ++i) {
            stranger.sendTo(query, master.port());
            forger.sendTo(heartbeat, master.port());
            if (i % 50 == 49) {
                for (const auto& reply : stranger.receiveFor(2)) queryReplies += reply.size();
                for (const auto& challenge : victim.receiveFor(0)) challenges += challenge.size();
            }
        }
        for (const auto& reply : stranger.receiveFor(300)) queryReplies += reply.size();
        for (const auto& challenge : victim.receiveFor(0)) challenges += challenge.size();
        queryRatio = double(queryReplies) / double(kRequests * query.size());
        heartbeatRatio = double(challenges) / double(kRequests * heartbeat.size());
    }
    state.counters["reply_bytes_per_query_byte"] = queryRatio;
    state.counters["challenge_bytes_per_heartbeat_byte"] = heartbeatRatio;
}
BENCHMARK(BM_MasterStrangerReplyBytes)->Iterations(1)->Unit(benchmark::kSecond);

// 1,000 servers beating every 15 s (67 heartbeats a second, spread evenly), each answering its
// challenge, for 10 s.
void BM_MasterBeatsOnly(benchmark::State& state) {
    Master master(kRaisedLimits);  // the servers' addresses are all 127.0.0.1 here
    const auto servers = listServers(state, master, 15000);
    if (!servers) return;
    double share = 0;
    for (auto _ : state) {
        const uint64_t cpuBefore = cpuNanos(master.pid());
        const uint32_t start = va::nowMillis();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        share = 100.0 * double(cpuNanos(master.pid()) - cpuBefore) / 1e6 /
                double(va::nowMillis() - start);
    }
    state.counters["cpu_percent"] = share;
}
BENCHMARK(BM_MasterBeatsOnly)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
