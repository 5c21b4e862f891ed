// What a flood of forged datagrams costs the real server while one real player plays on it: the
// server process on the default map at g_fps 30, one scripted client sending input at 125 Hz, and
// a forger sending 10,000 datagrams a second from random addresses of a network namespace of the
// bench's own (a raw socket writes their sources). What the server sends those addresses leaves
// by a link where nobody answers, as on the internet. Three runs of the same length: the player
// alone, then junk beside it (unknown types, runts, bare headers and queries in turn), then forged
// connects. Reported for each: the server's CPU time as a share of one core and the ping the
// server measures for the player (milliseconds, averaged over the states the player received).
// What a real player costs is the first run's share; the goal is that a flood costs no more than
// three times that on top, and that the ping stays within 5 ms of the first run's.
#include "bench_game.h"
#include "support/datagram.h"
#include "support/forged_source.h"
#include "support/scripted_client.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

#include "net/messages.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

using va::test::datagram;

constexpr int kSeconds = 10;
constexpr int kPerSecond = 10000;

enum class Flood { kNone, kJunk, kConnects };

std::vector<std::vector<uint8_t>> floodMessages(Flood flood) {
    if (flood == Flood::kConnects) {
        va::VarStore block;
        block.set("name", "forger");
        block.set("version", va::kProtocolVersion);
        block.set("cl_color_body", "1 0 0");
        block.set("cl_color_eye", "1 1 1");
        block.set("password", "");
        std::vector<uint8_t> message(va::kMessageBufferSize);
        message.resize(
            va::writeParamsMessage(va::C2S_CONNECT, block, message.data(), message.size()));
        return {datagram(message, 1)};
    }
    return {datagram({0x63, 1, 2, 3}, 1), std::vector<uint8_t>(10, 7), datagram({}, 1),
            datagram({va::C2S_QUERY}, 1)};
}

// Sends kPerSecond of the flood's datagrams a second, each from a random address in 10/8, until
// told to stop.
void forge(Flood flood, uint16_t serverPort, const std::atomic<bool>& stop) {
    va::test::ForgedSender sender;
    const auto messages = floodMessages(flood);
    const va::Ipv4Address server = va::Ipv4Address::loopback(serverPort);
    std::mt19937 random(42);
    uint32_t sent = 0;
    const uint32_t start = va::nowMillis();
    while (!stop.load()) {
        const uint32_t due = (va::nowMillis() - start) * (kPerSecond / 1000);
        for (; sent < due; ++sent) {
            const uint32_t bits = random();
            const va::Ipv4Address from(
                {10, uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8 | 1)},
                uint16_t(1024 + bits % 60000));
            sender.send(from, server, messages[sent % messages.size()]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void BM_ServerFlood(benchmark::State& state) {
    const Flood flood = Flood(state.range(0));
    if (!va::test::enterPrivateNetwork() || !va::test::routeToNowhere("10.0.0.0/8")) {
        state.SkipWithError("no network namespace of our own (run as root)");
        return;
    }
    va::test::TempDir dir;
    va::bench::copyShippedMap(dir, "vamap1");
    va::test::ServerProcess server(dir, "set g_fps 30\nset g_timelimit 0\n");
    va::test::ScriptedClient player(server.port());
    if (!player.connect("player")) {
        state.SkipWithError("the player could not connect");
        return;
    }
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread forger;
        if (flood != Flood::kNone) forger = std::thread([&] { forge(flood, server.port(), stop); });
        double share = 0.0;
        std::thread measure([&] { share = va::bench::cpuShare(server.pid(), kSeconds); });
        const uint32_t end = va::nowMillis() + uint32_t(kSeconds) * 1000;
        const int slot = player.localId();
        uint64_t pingSum = 0, pings = 0;
        uint32_t lastSeq = 0;
        while (va::nowMillis() < end) {
            player.sendInput(va::input::kForward, uint16_t(va::nowMillis() * 7));
            player.pump(8);
            if (player.haveState() && player.state().gameseq != lastSeq) {
                lastSeq = player.state().gameseq;
                pingSum += player.state().player[slot].ping;
                ++pings;
            }
        }
        measure.join();
        stop = true;
        if (forger.joinable()) forger.join();
        state.counters["cpu_percent"] = share;
        state.counters["ping_ms"] = pings ? double(pingSum) / double(pings) : 0.0;
    }
}
BENCHMARK(BM_ServerFlood)
    ->ArgName("flood")
    ->Arg(int(Flood::kNone))
    ->Arg(int(Flood::kJunk))
    ->Arg(int(Flood::kConnects))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
