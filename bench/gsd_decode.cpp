// Decoding speed of the GSD reader: MB/s of GSD text and files/s over the real sample files
// (../shared/gsd-samples), over every GSD file below the folder named by the environment variable
// CARTAVO_BENCH_GSD_DIR (anyone can measure on their own collection), over one typical file of
// about 30 KB and over large generated files; the same for the check of GSD files (core/check),
// which runs beside the decode. The files are read into memory once; the timed part is the decode
// alone (all passes and the default steps). Beside each set, the newline count of the same bytes
// (what `wc -l` does) gives the pace of merely reading them in the same run.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/base/files.h"
#include "core/check/gsd_check.h"
#include "core/gsd/gsd_file.h"
#include "core/gsd/gsd_walker.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    std::string name;
    std::string bytes;
};

std::vector<Sample> load_folder(const fs::path& dir) {
    std::vector<Sample> out;
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec))
        return out;
    for (const auto& f : cartavo::gsd::find_gsd_files(dir).files)
        if (auto data = cartavo::read_file(f, cartavo::gsd::kMaxGsdFileSize))
            out.push_back({f.filename().string(), std::move(*data)});
    return out;
}

const std::vector<Sample>& samples() {
    static const std::vector<Sample> list =
        load_folder(fs::path(CARTAVO_SHARED_DIR) / "gsd-samples");
    return list;
}

const std::vector<Sample>& folder_files() {
    static const std::vector<Sample> list = [] {
        const char* dir = std::getenv("CARTAVO_BENCH_GSD_DIR");
        return load_folder(dir ? fs::path(dir) : fs::path());
    }();
    return list;
}

std::int64_t total_bytes(const std::vector<Sample>& list) {
    std::int64_t bytes = 0;
    for (const auto& s : list)
        bytes += static_cast<std::int64_t>(s.bytes.size());
    return bytes;
}

void decode_all(benchmark::State& state, const std::vector<Sample>& list) {
    const std::int64_t bytes = total_bytes(list);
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

// The newlines of every file counted with memchr, as `wc -l` counts them.
void count_lines_all(benchmark::State& state, const std::vector<Sample>& list) {
    const std::int64_t bytes = total_bytes(list);
    for (auto _ : state) {
        std::size_t lines = 0;
        for (const auto& s : list) {
            const char* p = s.bytes.data();
            const char* end = p + s.bytes.size();
            while ((p = static_cast<const char*>(
                        std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
                ++lines;
                ++p;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel(std::to_string(list.size()) + " files, " + std::to_string(bytes) + " bytes");
}

void BM_DecodeAllSamples(benchmark::State& state) {
    if (samples().empty()) {
        state.SkipWithError("../shared/gsd-samples is not present");
        return;
    }
    decode_all(state, samples());
}
BENCHMARK(BM_DecodeAllSamples)->Unit(benchmark::kMillisecond);

void BM_CountLinesAllSamples(benchmark::State& state) {
    if (samples().empty()) {
        state.SkipWithError("../shared/gsd-samples is not present");
        return;
    }
    count_lines_all(state, samples());
}
BENCHMARK(BM_CountLinesAllSamples)->Unit(benchmark::kMicrosecond);

void BM_DecodeFolder(benchmark::State& state) {
    if (folder_files().empty()) {
        state.SkipWithError("set CARTAVO_BENCH_GSD_DIR to a folder of GSD files");
        return;
    }
    decode_all(state, folder_files());
}
BENCHMARK(BM_DecodeFolder)->Unit(benchmark::kMillisecond);

void BM_CountLinesFolder(benchmark::State& state) {
    if (folder_files().empty()) {
        state.SkipWithError("set CARTAVO_BENCH_GSD_DIR to a folder of GSD files");
        return;
    }
    count_lines_all(state, folder_files());
}
BENCHMARK(BM_CountLinesFolder)->Unit(benchmark::kMicrosecond);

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

// Files of the largest size read (16 MiB) that are hard on a reader: one key whose value fills
// the file on one line (0), the same key continued over 16 MiB of short lines (1), nothing but
// empty lines (2), lines of one character (3), a module whose configuration list fills the file
// (4) and lines that are nothing but a comment (5). Each should decode at a pace near the real
// files'.
std::string large_file(int kind) {
    const std::size_t size = cartavo::gsd::kMaxGsdFileSize;
    std::string t;
    t.reserve(size + 64);
    switch (kind) {
    case 0:
        t = "User_Prm_Data = 1";
        while (t.size() + 4 < size)
            t += ",0x2";
        break;
    case 1:
        t = "User_Prm_Data = 1";
        while (t.size() + 8 < size)
            t += ",\\\n 0x2";
        break;
    case 2:
        t.assign(size, '\n');
        break;
    case 3:
        while (t.size() + 2 <= size)
            t += "a\n";
        break;
    case 4:
        t = "Module = \"M\" 0x10";
        while (t.size() + 6 < size)
            t += ",0x20";
        t += "\nEndModule\n";
        break;
    default:
        while (t.size() + 12 <= size)
            t += "; comment\r\n";
        break;
    }
    return t;
}

void BM_DecodeLargeFile(benchmark::State& state) {
    static const char* const kNames[] = {"one key, one line", "one key, continued",
                                         "empty lines",       "one-character lines",
                                         "one long module",   "comment lines"};
    const std::string text = large_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cartavo::gsd::TGSD_File g;
        g.Decode_Content(text);
        benchmark::DoNotOptimize(g.Modules_List.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(std::string(kNames[state.range(0)]) + ", " + std::to_string(text.size()) +
                   " bytes");
}
BENCHMARK(BM_DecodeLargeFile)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_CheckAllSamples(benchmark::State& state) {
    const auto& list = samples();
    if (list.empty()) {
        state.SkipWithError("../shared/gsd-samples is not present");
        return;
    }
    std::int64_t bytes = 0;
    for (const auto& s : list)
        bytes += static_cast<std::int64_t>(s.bytes.size());
    const cartavo::text::TextTable texts;
    for (auto _ : state)
        for (const auto& s : list)
            benchmark::DoNotOptimize(
                cartavo::check::check_gsd_content(s.bytes, s.name, texts).size());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_CheckAllSamples)->Unit(benchmark::kMillisecond);

// The check stays linear on the hostile file too (about the MB/s of the real files).
void BM_CheckHostileFile(benchmark::State& state) {
    const std::string text = "#Profibus_DP\n" + hostile_file(static_cast<int>(state.range(0)));
    const cartavo::text::TextTable texts;
    for (auto _ : state)
        benchmark::DoNotOptimize(cartavo::check::check_gsd_content(text, "h.gsd", texts).size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_CheckHostileFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
