// The server browser's step in a client's frame while queries wait for servers that stay
// silent: what it adds to every frame with 1, 16 and 64 (the cap) queries in flight.
#include "client/server_browser.h"
#include "master/master_traffic.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

void BM_BrowserStepWithQuietQueries(benchmark::State& state) {
    const size_t quiet = size_t(state.range(0));
    std::vector<std::unique_ptr<va::test::LoopbackSocket>> silent;
    va::ServerBrowser browser;
    std::ostringstream out;
    for (size_t i = 0; i < quiet; ++i) {
        silent.push_back(std::make_unique<va::test::LoopbackSocket>());
        browser.refreshServer("127.0.0.1:" + std::to_string(silent.back()->port()));
    }
    const uint32_t now = 1000, timeout = 1000000;  // nothing times out while this runs
    browser.step(now, timeout, int(quiet), out);
    if (browser.pendingCount() != quiet) state.SkipWithError("not every query went out");
    for (auto _ : state) browser.step(now, timeout, 1, out);
    state.counters["in_flight"] = double(browser.pendingCount());
}
BENCHMARK(BM_BrowserStepWithQuietQueries)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
