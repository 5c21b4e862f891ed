// The client's CPU use while it sits in the menu, connected to a real server, with vid_maxfps at
// its default: the real client process in a window on its own Xvfb display. Reported as a share
// of one core over ten seconds (the goal is under 10%).
#include "bench_game.h"
#include "support/client_process.h"
#include "support/server_process.h"
#include "support/xvfb.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ClientInMenuConnected(benchmark::State& state) {
    va::test::XvfbDisplay display;
    if (!va::test::missingDisplaySupport(display).empty()) {
        state.SkipWithError(va::test::missingDisplaySupport(display).c_str());
        return;
    }
    va::test::TempDir dir;
    va::bench::copyShippedMap(dir, "vamap1");
    va::test::ServerProcess server(dir, "set g_timelimit 0\naddbot\naddbot\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    dir.write("autoexec.cfg", "connect 127.0.0.1:" + std::to_string(server.port()) + "\n");
    va::test::ClientProcess client(display, dir, {"vid_fullscreen", "0", "debugconsole", "1"});
    if (!client.waitForLog("Connected accepted.", 10000)) {
        state.SkipWithError("the client did not connect");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) state.counters["cpu_percent"] = va::bench::cpuShare(client.pid(), 10);
}
BENCHMARK(BM_ClientInMenuConnected)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
