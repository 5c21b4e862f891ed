// Client prediction of the own ball over 500 ms (16 steps at g_fps 30) on the default map, with
// two bots and the own player running: the client's held state comes from the real server.
#include "support/rooted_files.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

#include "client/client_app.h"
#include "game/game.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

void BM_PredictMovement500Ms(benchmark::State& state) {
    va::test::TempDir dir;
    std::ifstream map(std::string(VARENA_GAME_DIR) + "/vamap1", std::ios::binary);
    std::ostringstream text;
    text << map.rdbuf();
    dir.write("vamap1", text.str());
    va::test::ServerProcess server(dir, "addbot\naddbot\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    va::test::RootedFiles files(dir.path());
    std::ostringstream log, messages;
    auto net = va::makeNetClient(log);
    auto game = va::createGame(&messages);
    va::VarStore settings;
    va::ClientApp client;
    client.start(*game, files, *net, settings);
    client.connect("127.0.0.1:" + std::to_string(server.port()));
    client.outgoing().flags = va::input::kForward | va::input::kJump | va::input::kLeft;
    for (int i = 0; i < 200; ++i) {
        client.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!client.good2go()) {
        state.SkipWithError("the client did not get going");
        return;
    }
    // From the acknowledged command on, as the frame predicts: every step finds its command.
    const va::GameState held = client.state();
    const uint32_t from = client.sentCommands().front().time;
    const uint64_t linesBefore = client.console().linesAdded();
    for (auto _ : state) benchmark::DoNotOptimize(client.predictMovement(held, from, from + 500, 33, 0));
    if (client.console().linesAdded() != linesBefore) state.SkipWithError("prediction printed warnings");
}
BENCHMARK(BM_PredictMovement500Ms)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
