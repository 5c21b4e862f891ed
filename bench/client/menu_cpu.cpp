// The client's CPU use with the frame caps at their defaults: the real client process, with the
// game's textures and fonts, in a window on its own Xvfb display. In the title menu connected to
// nothing and minimised while connected to a real server nobody looks at it, and the goal is
// under 10% of a core; in the menu while connected the world is drawn behind it at the full frame
// rate. Reported as a share of one core over ten seconds, every thread of the process counted.
#include "bench_game.h"
#include "support/client_process.h"
#include "support/server_process.h"
#include "support/xvfb.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// User and system time of every thread the process has had, in seconds: the client's worker
// threads and Mesa's rendering threads included, which the main thread's own figures leave out.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t nameEnd = stat.rfind(')');  // the program name may hold blanks
    if (nameEnd == std::string::npos) return 0.0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;  // state ... cmajflt
    double userTicks = 0, systemTicks = 0;
    fields >> userTicks >> systemTicks;
    return (userTicks + systemTicks) / double(sysconf(_SC_CLK_TCK));
}

// The process's CPU time over the next seconds, as a percentage of one core.
double processCpuShare(pid_t pid, int seconds) {
    const double before = processCpuSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return 100.0 * (processCpuSeconds(pid) - before) / wall.count();
}

enum class Scene { menuConnected, titleMenu, minimisedConnected };

void BM_ClientCpu(benchmark::State& state, Scene scene) {
    va::test::XvfbDisplay display;
    if (!va::test::missingDisplaySupport(display).empty()) {
        state.SkipWithError(va::test::missingDisplaySupport(display).c_str());
        return;
    }
    va::test::TempDir dir;
    va::bench::copyGameDirectory(dir);  // textures and fonts: the menu draws what a player sees
    std::unique_ptr<va::test::ServerProcess> server;
    if (scene != Scene::titleMenu) {
        server =
            std::make_unique<va::test::ServerProcess>(dir, "set g_timelimit 0\naddbot\naddbot\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        dir.write("autoexec.cfg", "connect 127.0.0.1:" + std::to_string(server->port()) + "\n");
    }
    va::test::ClientProcess client(display, dir, {.width = 1024, .height = 768});
    if (server && !client.waitForLog("Connected accepted.", 10000)) {
        state.SkipWithError("the client did not connect");
        return;
    }
    if (!va::test::waitForWindow(display, "velkor arena")) {
        state.SkipWithError("the client's window did not appear");
        return;
    }
    // Unmapping is what minimising looks like to the client.
    if (scene == Scene::minimisedConnected &&
        !va::test::xdotool(display, {"search", "--name", "velkor arena", "windowunmap", "%@"})) {
        state.SkipWithError("the client's window could not be unmapped");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) state.counters["cpu_percent"] = processCpuShare(client.pid(), 10);
}
BENCHMARK_CAPTURE(BM_ClientCpu, InMenuConnected, Scene::menuConnected)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ClientCpu, InTitleMenu, Scene::titleMenu)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ClientCpu, MinimisedConnected, Scene::minimisedConnected)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
