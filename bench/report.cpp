// The configuration report of the largest network the model allows (126 slaves of 24 modules,
// every parameter described): reading the project, the compile's checks, the I/O map and the
// text, in this process; and the whole "cartavo-cli report" process, start to end.
#include <cstdlib>
#include <sys/resource.h>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "core/report/report.h"
#include "core/report/report_render.h"

#include "bench/bench_project.h"

namespace {

namespace fs = std::filesystem;
using namespace cartavo;

void report_text(benchmark::State& state) {
    const fs::path dir = bench::make_project(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    const text::TextTable texts;
    for (auto _ : state) {
        auto sources = report::read_sources(dir);
        auto r = sources ? report::build_report(*sources, {{}, gsdml::Date{2025, 1, 31}}, texts)
                         : Result<report::Report>(sources.error());
        if (!r) {
            state.SkipWithError(format_finding(r.error()).c_str());
            break;
        }
        const std::string text = report::render_text(*r, texts);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
    fs::remove_all(dir);
}

double children_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// The program as a script runs it: start, report as text to a file, end. child_cpu_ms is the
// processor time of the shell and the program per run (the machine may be shared).
void report_process(benchmark::State& state) {
    const fs::path dir = bench::make_project(static_cast<int>(state.range(0)));
    const double cpu_before = children_cpu_ms();
    const std::string command = std::string("'") + CARTAVO_CLI_PATH + "' report '" + dir.string() +
                                "' --date 20250131 > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cartavo-cli report failed");
            break;
        }
    }
    state.counters["child_cpu_ms"] =
        (children_cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
    fs::remove_all(dir);
}

// Argument: number of distinct GSD files among the 126 slaves.
BENCHMARK(report_text)
    ->Arg(3)
    ->Arg(126)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(report_process)
    ->Arg(3)
    ->Arg(126)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
