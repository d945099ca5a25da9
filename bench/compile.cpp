// The whole compile of the largest network the model allows: 126 slaves, each with its GSD's
// maximum of modules and parameter bytes, from reading pargen.xml, Net_Profi.xml, Profi_Opt.xml
// and the GSD copies to the three bank files on disk. Once on generated GSD files, once on the
// real samples (../shared/gsd-samples): 126 slaves, each filled as the slave dialog's "All" fills
// it, taking the samples in turn from the one with the most modules; beside it the read and decode
// of the GSD files that network uses, which the compile cannot go below.
//
// CARTAVO_BENCH_KEEP_PROJECT=DIR makes the network of the real samples in DIR and keeps it there
// (to measure a whole `cartavo-cli compile DIR`, for example its peak memory).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <optional>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/gsd/gsd_walker.h"
#include "core/image/bank_files.h"
#include "core/network/net_profi_file.h"
#include "core/network/network_model.h"
#include "core/network/slave_modules.h"
#include "core/network/slave_session.h"

#include "bench/bench_project.h"

namespace {

namespace fs = std::filesystem;
using namespace cartavo;

using bench::make_project;

const char* const kPargen =
    "<Par_Gen><Profi_ID>1</Profi_ID><Profi_Baud>7</Profi_Baud><Profi_Sync>1</Profi_Sync>"
    "<Eth_IP1>192</Eth_IP1><Eth_IP2>168</Eth_IP2><Eth_IP3>0</Eth_IP3><Eth_IP4>5</Eth_IP4>"
    "<Eth_SM1>255</Eth_SM1><Eth_SM2>255</Eth_SM2><Eth_SM3>255</Eth_SM3><Eth_SM4>0</Eth_SM4>"
    "<Eth_EN_GAT>0</Eth_EN_GAT><Eth_GAT1>0</Eth_GAT1><Eth_GAT2>0</Eth_GAT2>"
    "<Eth_GAT3>0</Eth_GAT3><Eth_GAT4>0</Eth_GAT4><Eth_PORT>34964</Eth_PORT></Par_Gen>";

fs::path fresh_dir(const char* what) {
    std::random_device rd;
    return fs::temp_directory_path() /
           ("cartavo-bench-" + std::string(what) + "-" + std::to_string(rd()));
}

struct SampleProject {
    std::vector<fs::path> gsd_files; // the distinct GSD copies the slaves use
    std::size_t modules = 0;         // modules chosen over all slaves
};

// The network of the real samples in dir; no GSD files when the samples are absent.
SampleProject make_sample_project(const fs::path& dir) {
    SampleProject out;
    const auto samples = gsd::find_gsd_files(fs::path(CARTAVO_SHARED_DIR) / "gsd-samples").files;
    if (samples.empty())
        return out;
    struct Decoded {
        fs::path path;
        std::unique_ptr<gsd::TGSD_File> gsd;
    };
    std::vector<Decoded> list;
    for (const auto& p : samples) {
        auto g = std::make_unique<gsd::TGSD_File>();
        g->NameFile_GSD = p.string();
        if (g->Decode_File())
            list.push_back({p, std::move(g)});
    }
    std::stable_sort(list.begin(), list.end(), [](const Decoded& a, const Decoded& b) {
        return a.gsd->Modules_List.size() > b.gsd->Modules_List.size();
    });
    fs::create_directories(dir / "GSD_File");
    bench::write(dir / "pargen.xml", kPargen);
    network::Network net;
    for (int a = 2; a <= 127; ++a) {
        const Decoded& d = list[static_cast<std::size_t>(a - 2) % list.size()];
        const fs::path copy = dir / "GSD_File" / d.path.filename();
        if (std::find(out.gsd_files.begin(), out.gsd_files.end(), copy) == out.gsd_files.end()) {
            fs::copy_file(d.path, copy, fs::copy_options::overwrite_existing);
            out.gsd_files.push_back(copy);
        }
        network::SlaveSession s = network::new_session(*d.gsd);
        s.address = a;
        network::insert_all_modules(s, *d.gsd);
        network::Device dev;
        dev.Nome_GDS = d.path.filename().string();
        network::fill_device(dev, s, *d.gsd);
        out.modules += s.Selected_Modules.size();
        net.Devices.push_back(std::move(dev));
    }
    if (auto saved = network::Salva_XML(net, dir); !saved)
        throw std::runtime_error(finding_text(saved.error()));
    return out;
}

// The whole compile as Update Device and `cartavo-cli compile` run it: the images built, then
// the three bank files written; otherwise the finding of the step that failed.
Result<image::BankImages> compile(const fs::path& dir) {
    auto images = image::Build_Bank_Images(dir);
    if (!images)
        return images.error();
    if (auto written = image::Write_Bank_Files(dir, *images); !written)
        return written.error();
    return images;
}

// Skips the run when the samples are absent (no GSD files in the network).
bool skipped_without_samples(benchmark::State& state, const std::vector<fs::path>& gsd_files) {
    if (!gsd_files.empty())
        return false;
    state.SkipWithError("../shared/gsd-samples is not present");
    return true;
}

// The compile from the project files to the three bank files, processor time.

void compile_samples(benchmark::State& state) {
    const char* keep = std::getenv("CARTAVO_BENCH_KEEP_PROJECT");
    const fs::path dir = keep ? fs::path(keep) : fresh_dir("samples");
    const SampleProject project = make_sample_project(dir);
    if (skipped_without_samples(state, project.gsd_files))
        return;
    image::CompileSummary last;
    for (auto _ : state) {
        auto images = compile(dir);
        if (!images) {
            state.SkipWithError(format_finding(images.error()).c_str());
            break;
        }
        last = std::move(images->summary);
    }
    state.counters["modules"] = static_cast<double>(project.modules);
    state.counters["slaves"] = static_cast<double>(last.slaves.size());
    state.counters["gsd_files"] = static_cast<double>(last.gsd_files_decoded);
    state.counters["bank_bin_bytes"] = static_cast<double>(fs::file_size(dir / "bin" / "bank.bin"));
    state.counters["net_profi_bytes"] = static_cast<double>(fs::file_size(dir / "Net_Profi.xml"));
    if (!keep)
        fs::remove_all(dir);
}

// Reading and decoding the distinct GSD files of that network, as the compile does once each.
void decode_sample_gsd_files(benchmark::State& state) {
    const fs::path dir = fresh_dir("samples-gsd");
    const auto files = make_sample_project(dir).gsd_files;
    if (skipped_without_samples(state, files))
        return;
    for (auto _ : state) {
        for (const auto& f : files) {
            auto bytes = read_file(f, gsd::kMaxGsdFileSize);
            gsd::TGSD_File g;
            g.Decode_Content(*bytes);
            benchmark::DoNotOptimize(g.Modules_List.data());
        }
    }
    state.counters["gsd_files"] = static_cast<double>(files.size());
    fs::remove_all(dir);
}

// Two steps no compile of that network can leave out, beside the decode: the XML parser's pass
// over its Net_Profi.xml (the library alone, with the options the project files are read with,
// none of the reader's own checks), and the crash-proof write of its three bank files (temporary
// files flushed to disk, renamed, the folder flushed).
void parse_sample_net_profi(benchmark::State& state) {
    const fs::path dir = fresh_dir("samples-xml");
    if (skipped_without_samples(state, make_sample_project(dir).gsd_files))
        return;
    const auto bytes = read_file(dir / "Net_Profi.xml", std::size_t{64} << 20);
    const unsigned flags =
        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;
    for (auto _ : state) {
        pugi::xml_document doc;
        auto parsed = doc.load_buffer(bytes->data(), bytes->size(), flags, pugi::encoding_auto);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["net_profi_bytes"] = static_cast<double>(bytes->size());
    fs::remove_all(dir);
}

// The reader of that Net_Profi.xml: the parse, the reader's checks and the slave records.
void read_sample_net_profi(benchmark::State& state) {
    const fs::path dir = fresh_dir("samples-read");
    if (skipped_without_samples(state, make_sample_project(dir).gsd_files))
        return;
    for (auto _ : state) {
        auto read = network::read_net_profi_file(dir / "Net_Profi.xml");
        if (!read || !*read) {
            state.SkipWithError("Net_Profi.xml not read");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    fs::remove_all(dir);
}

void write_sample_bank_files(benchmark::State& state) {
    const fs::path dir = fresh_dir("samples-write");
    if (skipped_without_samples(state, make_sample_project(dir).gsd_files))
        return;
    auto images = image::Build_Bank_Images(dir);
    for (auto _ : state) {
        if (!images || !image::Write_Bank_Files(dir, *images)) {
            state.SkipWithError("compile failed");
            break;
        }
    }
    fs::remove_all(dir);
}

void run_compile(benchmark::State& state) {
    const fs::path dir = make_project(static_cast<int>(state.range(0)));
    std::size_t bank_size = 0;
    for (auto _ : state) {
        auto images = compile(dir);
        if (!images) {
            state.SkipWithError(format_finding(images.error()).c_str());
            break;
        }
        bank_size = fs::file_size(dir / "bin" / "bank.bin");
        benchmark::DoNotOptimize(images);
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
        auto images = image::Build_Bank_Images(dir);
        if (!images) {
            state.SkipWithError(format_finding(images.error()).c_str());
            break;
        }
        benchmark::DoNotOptimize(images);
    }
    fs::remove_all(dir);
}

void write_bank_files(benchmark::State& state) {
    const fs::path dir = make_project(3);
    auto images = image::Build_Bank_Images(dir);
    for (auto _ : state) {
        if (!images || !image::Write_Bank_Files(dir, *images)) {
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

// The network of the twelve real samples: each row in milliseconds of processor time, the
// median of 15 repeats.
void sample_row(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
}
BENCHMARK(compile_samples)->Apply(sample_row);
BENCHMARK(decode_sample_gsd_files)->Apply(sample_row);
BENCHMARK(parse_sample_net_profi)->Apply(sample_row);
BENCHMARK(read_sample_net_profi)->Apply(sample_row);
BENCHMARK(write_sample_bank_files)->Apply(sample_row);

} // namespace

BENCHMARK_MAIN();
