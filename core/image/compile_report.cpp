/*
 * Turns a BankImages summary into report lines. Each line is a numbered text of the given table
 * with its arguments filled in.
 */
#include "core/image/compile_report.h"

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/text/text_table.h"

namespace cartavo::image {
namespace {

std::string number(std::size_t n) {
    return std::to_string(n);
}

} // namespace

std::vector<std::string> compile_report(const fs::path& project_dir, const BankImages& images,
                                        const text::TextTable& texts) {
    const CompileSummary& s = images.summary;
    std::vector<std::string> lines;
    lines.push_back(texts.with_args(3200, {path_utf8(bin_dir(project_dir))}));
    lines.push_back(texts.with_args(3201, {number(s.slaves.size())}));
    // One line per slave in the summary's order, indented two spaces. A missing GSD copy appends
    // text 3203 to that same line rather than adding a line of its own.
    for (const SlaveSummary& sl : s.slaves) {
        std::string line = "  " + texts.with_args(3202, {std::to_string(sl.address), sl.model,
                                                         number(sl.prm_bytes), number(sl.cfg_bytes),
                                                         number(sl.out_bytes)});
        if (!sl.gsd_found)
            line += " - " + texts[3203];
        lines.push_back(std::move(line));
    }
    // Sizes are those of the buffers as built. bank2_MK64.bin has no checksum line below because
    // it holds no parameter block.
    const std::pair<const char*, std::size_t> files[] = {
        {kBankFile, images.bank.size()},
        {kBank1Mk64File, images.bank1_mk64.size()},
        {kBank2Mk64File, images.bank2_mk64.size()}};
    for (const auto& [name, size] : files)
        lines.push_back(
            texts.with_args(3204, {std::string(kBinFolderName) + "/" + name, number(size)}));
    // Both checksums are padded to eight hex digits.
    lines.push_back(texts.with_args(3205, {kBankFile, hex_text(s.checksum_main, 8)}));
    lines.push_back(texts.with_args(3205, {kBank1Mk64File, hex_text(s.checksum_mk64, 8)}));
    // Text 3206 appears only when there are no warnings, so the report always has at least one
    // line after the checksums.
    if (s.warnings.empty())
        lines.push_back(texts[3206]);
    for (const std::string& w : s.warnings)
        lines.push_back(texts.with_args(3207, {w}));
    return lines;
}

} // namespace cartavo::image
