// The master server under load on loopback: the real varena-master process with 1,000 servers
// registered (heartbeats from many source ports). Reported: full list replies per second to
// many clients with the rate limits raised out of the way, the master's CPU time per reply, and
// its CPU share while 1,000 servers beat every 15 s and nobody asks.
#include "support/background_process.h"
#include "support/temp_dir.h"

#include "net/messages.h"
#include "net/packet_header.h"
#include "platform/clock.h"
#include "platform/udp_socket.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kServers = 1000;

uint16_t freePort() {
    va::UdpSocket probe;
    probe.open();
    probe.bind(0);
    return probe.localPort();
}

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
    va::Ipv4Address address() const { return va::Ipv4Address::loopback(m_port); }
    // The servers the master has added so far.
    int listed() const {
        const std::string log = m_process.log();
        int n = 0;
        for (size_t at = 0; (at = log.find("added ", at)) != std::string::npos; ++at) ++n;
        return n;
    }

private:
    va::test::TempDir m_dir;
    uint16_t m_port;
    va::test::BackgroundProcess m_process;
    bool m_ok = false;
};

std::vector<uint8_t> datagram(const std::vector<uint8_t>& payload, uint32_t connNumber = 1) {
    std::vector<uint8_t> bytes(va::kPacketHeaderSize);
    va::PacketHeader header{};
    header.connNumber = connNumber;
    va::writePacketHeader(header, bytes.data());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Heartbeats for servers 20000 + n, from ten source sockets.
class Beaters {
public:
    Beaters() {
        for (auto& socket : m_sockets) {
            socket.open();
            socket.bind(0);
        }
    }
    void beat(const Master& master, int first, int count) {
        for (int i = first; i < first + count; ++i) {
            uint8_t message[3];
            va::writeHeartbeat(uint16_t(20000 + i % kServers), message, sizeof message);
            const auto bytes = datagram({message, message + 3});
            m_sockets[size_t(i) % m_sockets.size()].send(bytes.data(), bytes.size(),
                                                         master.address());
        }
    }

private:
    std::array<va::UdpSocket, 10> m_sockets;
};

uint64_t cpuNanos(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    uint64_t nanos = 0;
    in >> nanos;
    return nanos;
}

const std::vector<std::string> kRaisedLimits = {
    "maxperaddress", "4096", "queryrate", "1000000", "addressqueryrate", "1000000",
    "heartbeatrate", "1000000", "addressheartbeatrate", "1000000"};

void registerServers(benchmark::State& state, Master& master) {
    if (!master.ok()) {
        state.SkipWithError("the master did not start");
        return;
    }
    Beaters beaters;
    for (int tries = 0; tries < 50 && master.listed() < kServers; ++tries) {
        beaters.beat(master, 0, kServers);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (master.listed() < kServers) state.SkipWithError("not every server was listed");
}

// Clients on 16 sockets keep a few queries each in flight and count the replies that arrive
// whole (every piece of 1,000 x 6 bytes).
void BM_MasterListReplies(benchmark::State& state) {
    Master master(kRaisedLimits);
    registerServers(state, master);
    if (state.error_occurred()) return;
    constexpr int kClients = 16, kInFlight = 2;
    struct Client {
        va::UdpSocket socket;
        int inFlight = 0;
        size_t bytes = 0;
    };
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Client>());
        clients.back()->socket.open();
        clients.back()->socket.setNonBlocking();
        clients.back()->socket.bind(0);
    }
    const auto query = datagram({va::C2M_LISTQUERY});
    const size_t replyBytes = size_t(kServers) * 6;
    uint64_t replies = 0;
    double cpuPerReplyUs = 0, perSecond = 0;
    for (auto _ : state) {
        const uint64_t cpuBefore = cpuNanos(master.pid());
        const uint32_t start = va::nowMillis();
        uint8_t buffer[2048];
        va::Ipv4Address from;
        while (va::nowMillis() - start < 3000) {
            for (auto& c : clients) {
                // A lost piece loses its reply: after a while the client asks again.
                while (c->inFlight < kInFlight) {
                    c->socket.send(query.data(), query.size(), master.address());
                    ++c->inFlight;
                }
                for (int n; (n = c->socket.receive(buffer, sizeof buffer, from)) > 0;) {
                    c->bytes += size_t(n) - va::kPacketHeaderSize;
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

// 1,000 servers beating every 15 s: 67 heartbeats a second, spread evenly, for 10 s.
void BM_MasterBeatsOnly(benchmark::State& state) {
    Master master(kRaisedLimits);  // the servers' addresses are all 127.0.0.1 here
    registerServers(state, master);
    if (state.error_occurred()) return;
    Beaters beaters;
    double share = 0;
    for (auto _ : state) {
        const uint64_t cpuBefore = cpuNanos(master.pid());
        const uint32_t start = va::nowMillis();
        int sent = 0;
        while (va::nowMillis() - start < 10000) {
            const int due = int(uint64_t(va::nowMillis() - start) * kServers / 15000);
            if (sent < due) {
                beaters.beat(master, sent, due - sent);
                sent = due;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        share = 100.0 * double(cpuNanos(master.pid()) - cpuBefore) / 1e6 /
                double(va::nowMillis() - start);
    }
    state.counters["cpu_percent"] = share;
}
BENCHMARK(BM_MasterBeatsOnly)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
