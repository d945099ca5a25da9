// The whole compile of the largest network the model allows: 126 slaves, each with its GSD's
// maximum of modules and parameter bytes, from reading pargen.xml, Net_Profi.xml, Profi_Opt.xml
// and the GSD copies to the three bank files on disk.
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "core/image/bank_files.h"
#include "core/network/network_model.h"

#include "bench/bench_project.h"

namespace {

namespace fs = std::filesystem;
using namespace cartavo;

using bench::make_project;

void run_compile(benchmark::State& state) {
    const fs::path dir = make_project(static_cast<int>(state.range(0)));
    std::size_t bank_size = 0;
    for (auto _ : state) {
        std::string error;
        auto summary = image::compile_project(dir, &error);
        if (!summary) {
            state.SkipWithError(error.c_str());
            break;
        }
        bank_size = fs::file_size(dir / "bin" / "bank.bin");
        benchmark::DoNotOptimize(summary);
    }
    state.counters["bank_bin_bytes"] = static_cast<double>(bank_size);
    state.counters["net_profi_bytes"] = static_cast<double>(fs::file_size(dir / "Net_Profi.xml"));
    fs::remove_all(dir);
}

// The two steps apart: reading and building in memory, and replacing the three files (written to
// temporary files, flushed to disk, renamed).
void build_images(benchmark::State& state) {
    const fs::path dir = make_project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        auto images = image::Build_Bank_Images(dir, &error);
        if (!images) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(images);
    }
    fs::remove_all(dir);
}

void write_bank_files(benchmark::State& state) {
    const fs::path dir = make_project(3);
    std::string error;
    auto images = image::Build_Bank_Images(dir, &error);
    for (auto _ : state) {
        if (!images || !image::Write_Bank_Files(dir, *images).empty()) {
            state.SkipWithError("compile failed");
            break;
        }
    }
    fs::remove_all(dir);
}

BENCHMARK(build_images)
    ->Arg(3)
    ->Arg(126)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(write_bank_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Argument: number of distinct GSD files among the 126 slaves.
BENCHMARK(run_compile)
    ->Arg(3)
    ->Arg(126)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
