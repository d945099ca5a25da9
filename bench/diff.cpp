// Two 126-slave projects compared (the largest networks the model allows, 24 modules and 237
// parameter bytes per slave): reading both projects, decoding their GSD copies, comparing slave by
// slave with the parameters by name, and compiling the bank files of both in memory.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_project.h"
#include "core/diff/project_diff.h"
#include "core/network/network_model.h"

namespace {

namespace fs = std::filesystem;
using namespace cartavo;

// Argument 0: number of distinct GSD files among the 126 slaves. Argument 1: 0 for an identical
// copy, 1 for a copy with a slave removed, module pairs swapped and parameters changed in every
// tenth slave.
void compare(benchmark::State& state) {
    const int gsd_files = static_cast<int>(state.range(0));
    const fs::path a = bench::make_project(gsd_files, "cartavo-bench-diff");
    const fs::path b = bench::make_project(gsd_files, "cartavo-bench-diff");
    if (state.range(1) != 0) {
        network::Network n;
        if (auto loaded = network::Carica_XML(b, n); !loaded)
            state.SkipWithError(format_finding(loaded.error()).c_str());
        n.Devices.erase(n.Devices.begin() + 5);
        for (std::size_t i = 0; i < n.Devices.size(); i += 10) {
            auto& d = n.Devices[i];
            std::swap(d.Mod_Sel[0], d.Mod_Sel[1]);
            std::swap(d.Prm_Data_Module[0], d.Prm_Data_Module[1]);
            d.Prm_Data_Modify[0] ^= 1;
        }
        if (auto saved = network::Salva_XML(n, b); !saved)
            state.SkipWithError(finding_text(saved.error()).c_str());
    }
    std::size_t changes = 0;
    const text::TextTable texts;
    for (auto _ : state) {
        auto d = diff::compare_projects(a, b, texts);
        if (!d) {
            state.SkipWithError(d.error().message.c_str());
            break;
        }
        changes = d->changes.size();
        benchmark::DoNotOptimize(d);
    }
    state.counters["changes"] = static_cast<double>(changes);
    fs::remove_all(a);
    fs::remove_all(b);
}

BENCHMARK(compare)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({126, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
