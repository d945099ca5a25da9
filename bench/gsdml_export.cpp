// The GSDML document and the update job for the largest networks: 126 slaves with the
// diagnostic module.
#include <benchmark/benchmark.h>

#include "core/device/update_job.h"
#include "core/gsdml/gsdml_export.h"

namespace {

// Slaves are added from address 126 down to 1, each with the values 32 and 32, and then passed
// through sort_slaves, so render_document receives them in the order sort_slaves gives.
cartavo::gsdml::ExportInput full_network() {
    cartavo::gsdml::ExportInput in;
    in.diagnostic = true;
    in.extended_diagnostic = true;
    for (int a = 126; a >= 1; --a)
        in.slaves.push_back({static_cast<std::uint8_t>(a), 32, 32});
    cartavo::gsdml::sort_slaves(in.slaves);
    return in;
}

void BM_RenderGsdml126Slaves(benchmark::State& state) {
    auto in = full_network();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string doc = cartavo::gsdml::render_document(in);
        // Only the last document's size is kept, and it is reported as the "bytes" counter after
        // the loop.
        bytes = doc.size();
        // DoNotOptimize keeps the compiler from dropping the rendered document as unused.
        benchmark::DoNotOptimize(doc);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderGsdml126Slaves);

void BM_RenderUpdateJob(benchmark::State& state) {
    // The job's last member is left empty ({}), and the same job is rendered on every iteration.
    cartavo::device::UpdateJob job{
        "192.168.2.205", "/opt/cartavo/MASTER", "/opt/cartavo/PROJECTS/Line3", {}};
    for (auto _ : state) {
        std::string doc = cartavo::device::render_update_job(job);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_RenderUpdateJob);

} // namespace
BENCHMARK_MAIN();
