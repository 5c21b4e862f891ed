// One snapshot each way, next to a plain copy of the same 16,952 bytes measured in the same run:
// the server XORs the state against the state one frame older in a game of 8 moving players
// and run-length codes it; the client decodes it and XORs it onto its base. The goals are
// ratios to the copy: encoding at most 50 times it, decoding at most 10 times it.
#include "net/snapshot.h"
#include "net/run_length.h"

#include "played_game.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using va::StateBytes;

// Two successive states after the game has run for a while.
struct Frames {
    Frames() {
        va::test::PlayedGame game;
        for (int i = 0; i < 100; ++i) game.step();
        older = game.state();
        game.step();
        newer = game.state();
        va::xorStates(newer.data(), older.data(), diff.data());
        code.resize(va::runLengthMaxEncodedSize(va::kGameStateSize));
        code.resize(va::runLengthEncode(diff.data(), diff.size(), code.data()));
    }
    StateBytes older{}, newer{}, diff{};
    std::vector<uint8_t> code;
};

const Frames& frames() {
    static const Frames f;
    return f;
}

void BM_CopyState(benchmark::State& state) {
    const Frames& f = frames();
    StateBytes copy;
    for (auto _ : state) {
        std::memcpy(copy.data(), f.newer.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(va::kGameStateSize));
}
BENCHMARK(BM_CopyState);

void BM_EncodeSnapshot(benchmark::State& state) {
    const Frames& f = frames();
    StateBytes diff;
    std::vector<uint8_t> code(va::runLengthMaxEncodedSize(va::kGameStateSize));
    size_t size = 0;
    for (auto _ : state) {
        va::xorStates(f.newer.data(), f.older.data(), diff.data());
        size = va::runLengthEncode(diff.data(), diff.size(), code.data());
        benchmark::DoNotOptimize(code.data());
        benchmark::ClobberMemory();
    }
    state.counters["encoded_bytes"] = double(size);
}
BENCHMARK(BM_EncodeSnapshot);

void BM_DecodeSnapshot(benchmark::State& state) {
    const Frames& f = frames();
    StateBytes decoded, rebuilt;
    for (auto _ : state) {
        size_t written = 0;
        va::runLengthDecode(f.code.data(), f.code.size(), decoded.data(), decoded.size(), written);
        va::xorStates(decoded.data(), f.older.data(), rebuilt.data());
        benchmark::DoNotOptimize(rebuilt.data());
        benchmark::ClobberMemory();
    }
    if (rebuilt != f.newer) state.SkipWithError("the decoded state differs");
    state.counters["encoded_bytes"] = double(f.code.size());
}
BENCHMARK(BM_DecodeSnapshot);

// A whole state, as the first snapshot after connecting.
void BM_EncodeWholeState(benchmark::State& state) {
    const Frames& f = frames();
    std::vector<uint8_t> code(va::runLengthMaxEncodedSize(va::kGameStateSize));
    size_t size = 0;
    for (auto _ : state) {
        size = va::runLengthEncode(f.newer.data(), f.newer.size(), code.data());
        benchmark::DoNotOptimize(code.data());
        benchmark::ClobberMemory();
    }
    state.counters["encoded_bytes"] = double(size);
}
BENCHMARK(BM_EncodeWholeState);

}  // namespace
