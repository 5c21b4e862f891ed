// The client's CPU use while it sits in the menu, connected to a real server, with vid_maxfps at
// its default: the real client process in a window on its own Xvfb display. Reported as a share
// of one core over ten seconds (the goal is under 10%).
#include "support/client_process.h"
#include "support/scripted_client.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <thread>

namespace {

uint64_t cpuNanos(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    uint64_t nanos = 0;
    in >> nanos;
    return nanos;
}

double cpuShare(pid_t pid, int seconds) {
    const uint64_t cpuBefore = cpuNanos(pid);
    const uint32_t wallBefore = va::nowMillis();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 100.0 * double(cpuNanos(pid) - cpuBefore) / 1e6 / double(va::nowMillis() - wallBefore);
}

void BM_ClientInMenuConnected(benchmark::State& state) {
    va::test::XvfbDisplay display;
    if (!va::test::missingDisplaySupport(display).empty()) {
        state.SkipWithError(va::test::missingDisplaySupport(display).c_str());
        return;
    }
    va::test::TempDir dir;
    std::ifstream map(std::string(VARENA_GAME_DIR) + "/vamap1", std::ios::binary);
    std::ostringstream text;
    text << map.rdbuf();
    dir.write("vamap1", text.str());
    va::test::ServerProcess server(dir, "set g_timelimit 0\naddbot\naddbot\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    dir.write("autoexec.cfg", "connect 127.0.0.1:" + std::to_string(server.port()) + "\n");
    va::test::ClientProcess client(display, dir, {"vid_fullscreen", "0", "debugconsole", "1"});
    if (!client.waitForLog("Connected accepted.", 10000)) {
        state.SkipWithError("the client did not connect");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) state.counters["cpu_percent"] = cpuShare(client.pid(), 10);
}
BENCHMARK(BM_ClientInMenuConnected)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
