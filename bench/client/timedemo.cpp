// The client's frame rate: a busy game recorded (8 players on vamap1: two bots, five scripted
// players and the recording client, all running and firing rails, rockets and the shaft), then
// played by the real client at 1024x768 on its own Xvfb display with timedemo 1, every recorded
// state drawn once as fast as it can, at 1024x768 and at 1920x1080. Reported: the fps the client
// prints (goal: at least 150 at 1024x768).
#include "bench_game.h"
#include "playing_client.h"
#include "support/client_process.h"
#include "support/scripted_client.h"
#include "support/server_process.h"
#include "support/xvfb.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

// What scripted player i holds at tick: running in changing directions, firing each weapon in
// turn for two seconds.
uint32_t fightingButtons(int tick, size_t i) {
    const uint32_t weapons[] = {va::input::kFireRail, va::input::kFireRocket,
                                va::input::kFireShaft};
    const uint32_t run =
        (tick / 60 + i) % 2 ? va::input::kForward : va::input::kLeft | va::input::kBack;
    return run | weapons[(tick / 250 + i) % 3] | (tick % 45 == 0 ? va::input::kJump : 0u);
}

// Records seconds of the busy game into dir/name.
bool recordBusyGame(const va::test::TempDir& dir, const std::string& name, int seconds) {
    va::test::ServerProcess server(dir, "set g_timelimit 0\nset g_fraglimit 0\naddbot\naddbot\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<std::unique_ptr<va::test::ScriptedClient>> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(std::make_unique<va::test::ScriptedClient>(server.port()));
        if (!players.back()->connect("fighter" + std::to_string(i))) return false;
    }
    va::bench::PlayingClient recorder(dir, server.port());
    if (!recorder.good2go()) return false;
    recorder.client.console().execute("record " + name, true);
    const uint32_t end = va::nowMillis() + uint32_t(seconds) * 1000;
    for (int tick = 0; va::nowMillis() < end; ++tick) {
        for (size_t i = 0; i < players.size(); ++i) {
            players[i]->sendInput(fightingButtons(tick, i), uint16_t(tick * 131 + i * 11000),
                                  int16_t((tick % 200) * 20 - 2000));
            players[i]->pump(0);
        }
        recorder.client.parts().input.command().flags = fightingButtons(tick, 5);
        recorder.client.parts().input.command().yaw = uint16_t(tick * 97);
        recorder.client.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    recorder.client.console().execute("stop", true);
    return true;
}

// The busy game, recorded once for every size. VARENA_TIMEDEMO_DEMO names a demo to play in
// its place, so that two builds can be measured on the very same states; VARENA_TIMEDEMO_SAVE
// names where the recorded one is kept.
const std::string& busyGame(const va::test::TempDir& dir) {
    static std::string demo;
    static bool tried = false;
    if (tried) return demo;
    tried = true;
    std::string path = va::bench::environment("VARENA_TIMEDEMO_DEMO");
    if (path.empty()) {
        if (!recordBusyGame(dir, "busy.dem", 20)) return demo;
        path = dir.file("busy.dem");
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    demo = bytes.str();
    const std::string save = va::bench::environment("VARENA_TIMEDEMO_SAVE");
    if (!save.empty()) std::ofstream(save, std::ios::binary) << demo;
    return demo;
}

void timedemo(benchmark::State& state, int width, int height) {
    va::test::XvfbDisplay display(width, height);
    if (!va::test::missingDisplaySupport(display).empty()) {
        state.SkipWithError(va::test::missingDisplaySupport(display).c_str());
        return;
    }
    va::test::TempDir dir;
    va::bench::copyGameDirectory(dir);
    const std::string& demo = busyGame(dir);
    if (demo.empty()) {
        state.SkipWithError("the busy game could not be recorded");
        return;
    }
    dir.write("busy.dem", demo);
    for (auto _ : state) {
        dir.write("autoexec.cfg", "demo busy.dem\n");
        va::test::ClientProcess client(
            display, dir,
            {.width = width,
             .height = height,
             .pairs = {"timedemo", "1", "ui_menudown", "0", "ui_autocfg", "0"}});
        if (!client.waitForLog(" fps", 300000)) {
            state.SkipWithError("the timedemo did not finish");
            return;
        }
        std::smatch match;
        const std::string log = client.log();
        if (std::regex_search(log, match,
                              std::regex("(\\d+) frames ([0-9.]+) seconds ([0-9.]+) fps"))) {
            state.counters["frames"] = std::stod(match[1]);
            state.counters["seconds"] = std::stod(match[2]);
            state.counters["fps"] = std::stod(match[3]);
        }
    }
}

void BM_TimedemoBusyGame1024x768(benchmark::State& state) { timedemo(state, 1024, 768); }
BENCHMARK(BM_TimedemoBusyGame1024x768)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TimedemoBusyGame1920x1080(benchmark::State& state) { timedemo(state, 1920, 1080); }
BENCHMARK(BM_TimedemoBusyGame1920x1080)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
