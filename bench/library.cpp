// The GSD library's index: built from scratch (every file read, summed and scanned for its
// catalogue keys) and opened through its cache (the catalogue's opening: the cache read, every
// file's size and time compared, nothing re-read).
//
// The folder is CARTAVO_BENCH_LIBRARY when set; otherwise a folder of 330 files made from the
// twelve samples of ../shared/gsd-samples (each copy with a comment line of its own, so that no
// two files are the same).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "core/base/files.h"
#include "core/gsd/gsd_walker.h"
#include "core/library/library_index.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMadeFiles = 330;

// The folder to index, and a cache file beside it that the benchmark may overwrite.
struct Folder {
    fs::path library;
    fs::path cache;
    std::string error;
};

const Folder& folder() {
    static const Folder f = [] {
        Folder out;
        const fs::path scratch = fs::temp_directory_path() / "cartavo_bench_library";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        out.cache = scratch / "gsd_library.json";
        if (const char* given = std::getenv("CARTAVO_BENCH_LIBRARY"); given && *given) {
            out.library = given;
            return out;
        }
        out.library = scratch / "GSD_LIBRARY";
        const auto samples =
            cartavo::gsd::find_gsd_files(fs::path(CARTAVO_SHARED_DIR) / "gsd-samples").files;
        if (samples.empty()) {
            out.error = "no CARTAVO_BENCH_LIBRARY and no ../shared/gsd-samples";
            return out;
        }
        for (int i = 0; i < kMadeFiles; ++i) {
            const fs::path& s = samples[static_cast<std::size_t>(i) % samples.size()];
            const auto bytes = cartavo::read_file(s);
            const fs::path dir = out.library / ("maker" + std::to_string(i % 19));
            fs::create_directories(dir);
            cartavo::write_file_atomic(dir / (std::to_string(i) + "_" + s.filename().string()),
                                       *bytes + "\r\n; copy " + std::to_string(i) + "\r\n");
        }
        return out;
    }();
    return f;
}

void BM_IndexFromScratch(benchmark::State& state) {
    const Folder& f = folder();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::size_t files = 0;
    for (auto _ : state) {
        const auto index = cartavo::library::index_library(f.library);
        files = index.entries.size();
        benchmark::DoNotOptimize(index.entries.data());
    }
    state.counters["files"] = static_cast<double>(files);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files));
}
BENCHMARK(BM_IndexFromScratch)->Unit(benchmark::kMillisecond);

void BM_OpenWithCache(benchmark::State& state) {
    const Folder& f = folder();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    fs::remove(f.cache);
    cartavo::library::index_library(f.library, f.cache); // writes the cache
    std::size_t read = 0, files = 0;
    for (auto _ : state) {
        const auto index = cartavo::library::index_library(f.library, f.cache);
        read += index.files_read;
        files = index.entries.size();
        benchmark::DoNotOptimize(index.entries.data());
    }
    if (read != 0)
        state.SkipWithError("files were read again although none changed");
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_OpenWithCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
