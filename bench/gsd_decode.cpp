// Decoding speed of the GSD reader over the real sample files (../shared/gsd-samples):
// MB/s of GSD text and files/s, for all samples in turn and for one typical file of about 30 KB;
// the same for the check of GSD files (core/check), which runs beside the decode.
// The files are read into memory once; the timed part is the decode alone (all passes and the
// default steps).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/base/files.h"
#include "core/check/gsd_check.h"
#include "core/gsd/gsd_file.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    std::string name;
    std::string bytes;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> list = [] {
        std::vector<Sample> out;
        fs::path dir = fs::path(CARTAVO_SHARED_DIR) / "gsd-samples";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            auto ext = e.path().extension().string();
            for (auto& c : ext)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext.size() != 4 || ext.substr(0, 3) != ".gs")
                continue; // .gsd, .gse, .gsg ... ; not SOURCES.tsv
            if (auto data = cartavo::read_file(e.path()))
                out.push_back({e.path().filename().string(), std::move(*data)});
        }
        return out;
    }();
    return list;
}

void BM_DecodeAllSamples(benchmark::State& state) {
    const auto& list = samples();
    if (list.empty()) {
        state.SkipWithError("../shared/gsd-samples is not present");
        return;
    }
    std::int64_t bytes = 0;
    for (const auto& s : list)
        bytes += static_cast<std::int64_t>(s.bytes.size());
    for (auto _ : state) {
        for (const auto& s : list) {
            cartavo::gsd::TGSD_File g;
            g.Decode_Content(s.bytes);
            benchmark::DoNotOptimize(g.Modules_List.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
    state.SetLabel(std::to_string(list.size()) + " files, " + std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_DecodeAllSamples)->Unit(benchmark::kMillisecond);

// The sample nearest to 30 KB.
void BM_DecodeTypicalFile(benchmark::State& state) {
    const auto& list = samples();
    if (list.empty()) {
        state.SkipWithError("../shared/gsd-samples is not present");
        return;
    }
    const Sample* best = &list.front();
    for (const auto& s : list)
        if (std::labs(static_cast<long>(s.bytes.size()) - 30000) <
            std::labs(static_cast<long>(best->bytes.size()) - 30000))
            best = &s;
    for (auto _ : state) {
        cartavo::gsd::TGSD_File g;
        g.Decode_Content(best->bytes);
        benchmark::DoNotOptimize(g.Modules_List.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(best->bytes.size()));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(best->name + ", " + std::to_string(best->bytes.size()) + " bytes");
}
BENCHMARK(BM_DecodeTypicalFile)->Unit(benchmark::kMicrosecond);

// The largest sample, read from disk through Decode_File.
void BM_DecodeFileFromDisk(benchmark::State& state) {
    const auto& list = samples();
    if (list.empty()) {
        state.SkipWithError("../shared/gsd-samples is not present");
        return;
    }
    const Sample* big = &list.front();
    for (const auto& s : list)
        if (s.bytes.size() > big->bytes.size())
            big = &s;
    auto path = (fs::path(CARTAVO_SHARED_DIR) / "gsd-samples" / big->name).string();
    for (auto _ : state) {
        cartavo::gsd::TGSD_File g;
        g.NameFile_GSD = path;
        if (!g.Decode_File())
            state.SkipWithError("cannot read the sample");
        benchmark::DoNotOptimize(g.Modules_List.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(big->bytes.size()));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(big->name);
}
BENCHMARK(BM_DecodeFileFromDisk)->Unit(benchmark::kMicrosecond);

// A large, hostile description: thousands of definitions sharing reference numbers, device and
// module references to them, PrmText blocks, and one logical line continued over thousands of
// file lines. Decoding must stay linear (MB/s close to the real files).
std::string hostile_file(int scale) {
    std::string t;
    for (int i = 0; i < scale; ++i) {
        t += "ExtUserPrmData = " + std::to_string(i % 997) + " \"P" + std::to_string(i) + "\"\n";
        t += i % 2 ? "BitArea(1-3) 5 0-7\n" : "Unsigned16 1000 0-65535\n";
        t += "Prm_Text_Ref = 1\nEndExtUserPrmData\n";
        t += "Ext_User_Prm_Data_Ref(" + std::to_string(i % 250) +
             ") = " + std::to_string(i % 1200) + "\n";
        t += "PrmText = 1\nText(" + std::to_string(i) + ") = \"t\"\nEndPrmText\n";
    }
    for (int m = 0; m < scale / 10; ++m) {
        t += "Module = \"M" + std::to_string(m) + "\" 0x10,0x20,0xC0,0x41,0x03\n";
        t += "Ext_Module_Prm_Data_Len = 10\nExt_User_Prm_Data_Const(0) = 1,2,3,4,5,6,7,8,9,10\n";
        for (int r = 0; r < 10; ++r)
            t += "Ext_User_Prm_Data_Ref(" + std::to_string(r) + ") = " + std::to_string(r * 7) +
                 "\n";
        t += "EndModule\n";
    }
    t += "User_Prm_Data = 1";
    for (int i = 0; i < scale; ++i)
        t += ",\\\n 2";
    t += "\n";
    return t;
}

void BM_DecodeHostileFile(benchmark::State& state) {
    const std::string text = hostile_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cartavo::gsd::TGSD_File g;
        g.Decode_Content(text);
        benchmark::DoNotOptimize(g.Modules_List.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_DecodeHostileFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CheckAllSamples(benchmark::State& state) {
    const auto& list = samples();
    if (list.empty()) {
        state.SkipWithError("../shared/gsd-samples is not present");
        return;
    }
    std::int64_t bytes = 0;
    for (const auto& s : list)
        bytes += static_cast<std::int64_t>(s.bytes.size());
    for (auto _ : state)
        for (const auto& s : list)
            benchmark::DoNotOptimize(cartavo::check::check_gsd_content(s.bytes, s.name).size());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_CheckAllSamples)->Unit(benchmark::kMillisecond);

// The check stays linear on the hostile file too (about the MB/s of the real files).
void BM_CheckHostileFile(benchmark::State& state) {
    const std::string text = "#Profibus_DP\n" + hostile_file(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(cartavo::check::check_gsd_content(text, "h.gsd").size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_CheckHostileFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
