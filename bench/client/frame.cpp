// The cost of a client frame's steps that draw nothing (pump, clocks, input, deferred commands,
// interpolation fraction, prediction and render position), for a client connected to the real
// server on the default map in a busy game: two bots and five scripted players running about.
#include "support/rooted_files.h"
#include "support/scripted_client.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

#include "client/client_app.h"
#include "game/game.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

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
                    const uint32_t keys = (tick / 60 + i) % 2 ? va::input::kForward : va::input::kLeft;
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
    std::ifstream map(std::string(VARENA_GAME_DIR) + "/vamap1", std::ios::binary);
    std::ostringstream text;
    text << map.rdbuf();
    dir.write("vamap1", text.str());
    va::test::ServerProcess server(dir, "set g_timelimit 0\naddbot\naddbot\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    BusyPlayers players(server.port());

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
