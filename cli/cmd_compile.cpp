// cartavo-cli compile PROJECT_DIR [--json]: the compile of "Update Device" without the update.
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/escape.h"
#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/image/bank_files.h"

#include "cli/commands.h"
#include "cli/json_output.h"

namespace cartavo::cli {
namespace {

// Only kKindSlaveFromDevice reads as "modules read from the device"; every other kind value,
// including an unknown one, reads as "modules from the GSD".
std::string kind_text(std::uint8_t kind) {
    return kind == image::kKindSlaveFromDevice ? "modules read from the device"
                                               : "modules from the GSD";
}

} // namespace

int cmd_compile(const CompileOptions& args) {
    const std::string& project = args.project;
    const bool json = args.json;
    const std::filesystem::path dir(project);
    // Passing ec means is_directory does not throw, and any error counts as "not a folder". For
    // example, a path to a plain file or to an unreadable location exits with status 1.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "cartavo-cli compile: " << project << ": no such project folder\n";
        // With --json, the error is printed on stdout as JSON as well as on stderr as text.
        if (json)
            print_json_error(Finding::error(project, "project.missing", "no such project folder"));
        return 1;
    }

    // All images are built before anything is written, so a compile failure returns before
    // Write_Bank_Files runs, which is what the message states.
    auto images = image::Build_Bank_Images(dir);
    if (!images) {
        const std::string error = format_finding(images.error());
        std::cerr << "cartavo-cli compile: " << escape_controls(error)
                  << "\nNo bank file was written.\n";
        if (json)
            print_json_error(Finding::error(project, "image.compile", error));
        return 1;
    }
    // Writing comes only after a successful build. On failure, the message tells the user that the
    // earlier bank files are unchanged, and the exit status is 1.
    if (const Status written = image::Write_Bank_Files(dir, *images); !written) {
        const std::string e = finding_text(written.error());
        std::cerr << "cartavo-cli compile: " << escape_controls(e)
                  << "\nThe earlier bank files are unchanged.\n";
        if (json)
            print_json_error(Finding::error(project, "image.write", e));
        return 1;
    }
    const auto& s = images->summary;
    // Each bank file name is paired with the size of its image, and both the JSON and the text
    // output walk this one table. They therefore list the same three files in the same order.
    const std::pair<const char*, std::size_t> files[] = {
        {image::kBankFile, images->bank.size()},
        {image::kBank1Mk64File, images->bank1_mk64.size()},
        {image::kBank2Mk64File, images->bank2_mk64.size()}};

    if (json) {
        nlohmann::json j;
        j["project"] = path_utf8(dir);
        j["pargen"] = s.has_pargen;
        j["master_address"] = s.master_address;
        j["master_address_mk64"] = s.master_address_mk64;
        // The two factors are emitted as a two-element JSON array, [watchdog1, watchdog2].
        j["watchdog_factors"] = {s.watchdog1, s.watchdog2};
        j["slaves"] = nlohmann::json::array();
        for (const auto& sl : s.slaves)
            j["slaves"].push_back({{"address", sl.address},
                                   {"model", sl.model},
                                   {"gsd", sl.gsd_name},
                                   {"gsd_found", sl.gsd_found},
                                   {"station_kind", sl.kind},
                                   {"prm_bytes", sl.prm_bytes},
                                   {"cfg_bytes", sl.cfg_bytes},
                                   {"out_bytes", sl.out_bytes}});
        j["files"] = nlohmann::json::array();
        for (const auto& [name, size] : files)
            j["files"].push_back({{"name", std::string("bin/") + name}, {"size", size}});
        // Checksums are given for only two of the three files. The second mk64 bank file has no
        // entry.
        j["checksums"] = {{image::kBankFile, s.checksum_main},
                          {image::kBank1Mk64File, s.checksum_mk64}};
        j["warnings"] = s.warnings;
        std::cout << j.dump(2) << "\n";
        // The JSON path returns here, so the text summary below is never printed together with the
        // JSON.
        return 0;
    }

    std::cout << "Compiled " << escape_controls(path_utf8(dir)) << "\n";
    // Without pargen the main address reads "none", but the second processor's address is still
    // printed. int() makes a one-byte value print as a number rather than as a character.
    std::cout << "Master address: "
              << (s.has_pargen ? std::to_string(s.master_address) : "none (no pargen.xml)")
              << " (main processor), " << int(s.master_address_mk64) << " (second processor)\n";
    std::cout << "Watchdog factors: " << int(s.watchdog1) << " x " << int(s.watchdog2) << "\n";
    std::cout << "Slaves: " << s.slaves.size() << "\n";
    for (const auto& sl : s.slaves) {
        std::cout << "  address " << sl.address << "  " << sl.model << "  parameter "
                  << sl.prm_bytes << " bytes, configuration " << sl.cfg_bytes << " bytes, output "
                  << sl.out_bytes << " bytes (" << kind_text(sl.kind)
                  << (sl.gsd_found ? "" : "; GSD copy missing") << ")\n";
    }
    std::cout << "Files:\n";
    for (const auto& [name, size] : files)
        std::cout << "  bin/" << name << "  " << size << " bytes\n";
    // Each checksum is printed as hex padded to 8 digits.
    std::cout << "Block checksums: " << image::kBankFile << " " << hex_text(s.checksum_main, 8)
              << ", " << image::kBank1Mk64File << " " << hex_text(s.checksum_mk64, 8) << "\n";
    // The Warnings heading appears only when there is at least one warning.
    if (!s.warnings.empty()) {
        std::cout << "Warnings:\n";
        for (const auto& w : s.warnings)
            std::cout << "  " << w << "\n";
    }
    return 0;
}

} // namespace cartavo::cli
