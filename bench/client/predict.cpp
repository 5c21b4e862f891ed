// Client prediction of the own ball over 500 ms (16 steps at g_fps 30) on the default map, with
// two bots and the own player running: the client's held state comes from the real server.
#include "bench_game.h"
#include "playing_client.h"
#include "support/server_process.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PredictMovement500Ms(benchmark::State& state) {
    va::test::TempDir dir;
    va::bench::copyShippedMap(dir, "vamap1");
    va::test::ServerProcess server(dir, "addbot\naddbot\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    va::bench::PlayingClient player(dir, server.port());
    if (!player.good2go()) {
        state.SkipWithError("the client did not get going");
        return;
    }
    va::ClientApp& client = player.client;
    // From the acknowledged command on, as the frame predicts: every step finds its command.
    const va::GameState held = client.parts().connection.gameState();
    const uint32_t from = client.parts().prediction.sentCommands().front().time;
    const uint64_t linesBefore = client.console().linesAdded();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            client.parts().prediction.predictMovement(held, from, from + 500, 33, 0));
    if (client.console().linesAdded() != linesBefore)
        state.SkipWithError("prediction printed warnings");
}
BENCHMARK(BM_PredictMovement500Ms)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
