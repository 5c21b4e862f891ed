// The dedicated server's cost: the real server process on the default map with 2 bots and 6
// scripted clients sending input at 125 Hz, g_fps 30. Reported: the server's CPU time as a share
// of one core while playing and while nobody is connected, and the bytes it sends each client
// per second (the server's own "bandwidth" figure divided among the clients).
#include "bench_game.h"
#include "support/scripted_client.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using va::test::ScriptedClient;

void startServer(va::test::TempDir& dir, std::unique_ptr<va::test::ServerProcess>& server) {
    va::bench::copyShippedMap(dir, "vamap1");
    server = std::make_unique<va::test::ServerProcess>(
        dir, "set g_fps 30\nset sv_adminpass bench\nset g_timelimit 0\naddbot\naddbot\n");
}

void BM_ServerIdle(benchmark::State& state) {
    va::test::TempDir dir;
    std::unique_ptr<va::test::ServerProcess> server;
    startServer(dir, server);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) state.counters["cpu_percent"] = va::bench::cpuShare(server->pid(), 15);
}
BENCHMARK(BM_ServerIdle)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ServerSixClientsTwoBots(benchmark::State& state) {
    va::test::TempDir dir;
    std::unique_ptr<va::test::ServerProcess> server;
    startServer(dir, server);
    std::vector<std::unique_ptr<ScriptedClient>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<ScriptedClient>(server->port()));
        if (!clients.back()->connect("bench" + std::to_string(i))) {
            state.SkipWithError("a client could not connect");
            return;
        }
    }
    clients[0]->send(va::C2S_ADMIN, [] {
        va::VarStore p;
        p.set("arg", "bench");
        return p;
    }());
    for (auto _ : state) {
        // Measured in a thread of its own while this one plays at 125 Hz.
        double share = 0.0;
        std::thread measure([&] { share = va::bench::cpuShare(server->pid(), 30); });
        const uint32_t end = va::nowMillis() + 30200;
        uint32_t next = va::nowMillis();
        int tick = 0;
        while (va::nowMillis() < end) {
            for (size_t i = 0; i < clients.size(); ++i) {
                const uint32_t keys = (tick / 60 + i) % 2 ? va::input::kForward : va::input::kLeft;
                clients[i]->sendInput(keys | (tick % 50 == 0 ? va::input::kJump : 0u),
                                      uint16_t(tick * 97 + i * 9000));
                clients[i]->pump(0);
            }
            ++tick;
            next += 8;
            const uint32_t now = va::nowMillis();
            if (next > now) std::this_thread::sleep_for(std::chrono::milliseconds(next - now));
        }
        measure.join();
        const size_t before = clients[0]->texts().size();
        clients[0]->send(va::C2S_RCON, [] {
            va::VarStore p;
            p.set("cmd", "bandwidth");
            return p;
        }());
        clients[0]->waitFor([&] { return clients[0]->texts().size() > before; }, 2000);
        double sentPerSecond = 0.0;
        for (size_t i = before; i < clients[0]->texts().size(); ++i) {
            const std::string& msg = clients[0]->texts()[i].msg;
            if (msg.rfind("'bandwidth' -> '", 0) == 0) sentPerSecond = std::stod(msg.substr(16));
        }
        state.counters["cpu_percent"] = share;
        state.counters["bytes_per_client_per_s"] = sentPerSecond / double(clients.size());
        state.counters["snapshots_client0"] = clients[0]->snapshots();
    }
}
BENCHMARK(BM_ServerSixClientsTwoBots)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
