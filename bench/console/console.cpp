// The interpreter runs key bindings, menu actions and configuration files; variables are read by
// name every time a setting is needed.
#include "console/console.h"
#include "console/builtins.h"
#include "console/var_store.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Names run var_0 to var_{count-1}, each holding i * 0.5 as std::to_string writes it, so var_3
// holds "1.500000".
void fillVariables(va::VarStore& vars, int count) {
    for (int i = 0; i < count; ++i) vars.set("var_" + std::to_string(i), std::to_string(i * 0.5));
}

void BM_ExecuteLineWithReferences(benchmark::State& state) {
    va::VarStore vars;
    fillVariables(vars, 300);
    va::Console console(256);
    console.setVariables(&vars);
    va::registerSharedBuiltins(console);
    // Three commands in one line, split on semicolons, the first reading var_10 through a $
    // reference, so each run also pays for the splitting and the lookups.
    for (auto _ : state) console.execute("set a $var_10;cat b var_20 var_30;cycle c 0 0.5 1", true);
}
BENCHMARK(BM_ExecuteLineWithReferences);

void BM_GetFloat(benchmark::State& state) {
    va::VarStore vars;
    fillVariables(vars, 300);
    // var_150 sits midway through the 300 names and holds "75.000000".
    for (auto _ : state) benchmark::DoNotOptimize(vars.getFloat("var_150"));
}
BENCHMARK(BM_GetFloat);

void BM_SerializeAndDeserialize(benchmark::State& state) {
    va::VarStore vars;
    fillVariables(vars, 20);
    std::vector<uint8_t> buffer(4096);
    for (auto _ : state) {
        const size_t size = vars.serialize(buffer.data(), buffer.size());
        // A fresh store each run, so every deserialize starts empty and reads back only the size
        // bytes just written.
        va::VarStore copy;
        benchmark::DoNotOptimize(copy.deserialize(buffer.data(), size));
    }
}
BENCHMARK(BM_SerializeAndDeserialize);

}  // namespace
