// The cost of a client frame's steps that draw nothing (pump, clocks, input, deferred commands,
// interpolation fraction, prediction and render position), for a client connected to the real
// server on the default map in a busy game: two bots and five scripted players running about.
#include "bench_game.h"
#include "playing_client.h"
#include "support/scripted_client.h"
#include "support/server_process.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

// Five players that run, turn and jump at 125 Hz until stopped.
class BusyPlayers {
public:
    explicit BusyPlayers(uint16_t port) {
        for (int i = 0; i < 5; ++i) {
            m_players.push_back(std::make_unique<va::test::ScriptedClient>(port));
            m_players.back()->connect("busy" + std::to_string(i));
        }
        m_thread = std::thread([this] {
            for (int tick = 0; !m_stop; ++tick) {
                for (size_t i = 0; i < m_players.size(); ++i) {
                    const uint32_t keys =
                        (tick / 60 + i) % 2 ? va::input::kForward : va::input::kLeft;
                    m_players[i]->sendInput(keys | (tick % 50 == 0 ? va::input::kJump : 0u),
                                            uint16_t(tick * 97 + i * 9000));
                    m_players[i]->pump(0);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(8));
            }
        });
    }
    ~BusyPlayers() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::vector<std::unique_ptr<va::test::ScriptedClient>> m_players;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_ClientFrameStepsBusyGame(benchmark::State& state) {
    va::test::TempDir dir;
    va::bench::copyShippedMap(dir, "vamap1");
    va::test::ServerProcess server(dir, "set g_timelimit 0\naddbot\naddbot\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    BusyPlayers players(server.port());
    va::bench::PlayingClient player(dir, server.port());
    if (!player.good2go()) {
        state.SkipWithError("the client did not get going");
        return;
    }
    va::ClientApp& client = player.client;
    // A frame every 8 ms, as at the default vid_maxfps: each one finds about a snapshot's worth
    // of datagrams and a command to send.
    for (auto _ : state) {
        client.frame();
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClientFrameStepsBusyGame)
    ->Iterations(500)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
