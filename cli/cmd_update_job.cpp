// cartavo-cli update-job PROJECT_DIR --ip A.B.C.D [--workspace DIR] [--no-firmware]
// [--no-project] [--no-read-firmware] [--no-read-project] [--run]: the options page of the
// update dialog without the dialog. Writes Ethernet_Update.xml into the workspace (the program's
// folder unless --workspace is given) and, with --run, starts the update tool beside it and
// waits for its end (at most 150 s).
#include <filesystem>
#include <iostream>
#include <string>

#include "core/app/app_values.h"
#include "core/base/escape.h"
#include "core/base/files.h"
#include "core/device/update_job.h"
#include "core/device/update_tool.h"

#include "cli/commands.h"

namespace cartavo::cli {
namespace {

int usage_error(const std::string& what) {
    std::cerr << "cartavo-cli update-job: " << what
              << "\nTry 'cartavo-cli update-job --help' for more information.\n";
    return kExitUsage;
}

} // namespace

int cmd_update_job(const UpdateJobOptions& args) {
    namespace fs = std::filesystem;
    const std::string& project = args.project;
    const std::string& ip = args.ip;
    const std::string& workspace = args.workspace;
    const bool run = args.run;
    device::UpdateOptions options;
    options.firmware = args.firmware;
    options.project = args.project_files;
    options.read_firmware = args.read_firmware;
    options.read_project = args.read_project;
    device::IpParts parts = device::Valid_IP(ip);
    if (!parts.valid)
        return usage_error("--ip \"" + ip + "\": not an IPv4 address (four numbers 0..255)");

    std::error_code ec;
    if (!fs::is_directory(project, ec)) {
        std::cerr << "cartavo-cli update-job: " << project << ": no such project folder\n";
        return 1;
    }
    fs::path exe_dir;
    if (workspace.empty()) {
        auto resolved = open_workspace("update-job", std::nullopt);
        if (!resolved)
            return 1;
        exe_dir = *resolved;
    } else {
        exe_dir = workspace;
        if (!fs::is_directory(exe_dir, ec)) {
            std::cerr << "cartavo-cli update-job: " << path_utf8(exe_dir)
                      << ": no such workspace\n";
            return 1;
        }
    }
    exe_dir = fs::absolute(exe_dir, ec);

    device::UpdateJob job{device::join_ip(parts.parts), exe_dir / std::string(app::kMasterFolder),
                          fs::path(project), options};
    if (const Status written = device::Compile_XML_Parameter_MK60_MK64(job, exe_dir); !written) {
        std::cerr << "cartavo-cli update-job: " << escape_controls(finding_text(written.error()))
                  << "\n";
        return 1;
    }
    std::cout << path_utf8(exe_dir / std::string(device::kUpdateJobFileName)) << "\n";

    // The job names its files whether they exist or not (the tool reports its own errors);
    // here the engineer at least hears of a missing one.
    auto warn_missing = [&](const fs::path& p) {
        if (!fs::exists(p, ec))
            std::cerr << "cartavo-cli update-job: warning: " << path_utf8(p) << " does not exist\n";
    };
    if (options.firmware) {
        warn_missing(job.master_dir / std::string(device::kMainFirmwareFile));
        warn_missing(job.master_dir / std::string(device::kSecondFirmwareFile));
    }
    if (options.project)
        for (const char* bank : {"bank.bin", "bank1_MK64.bin", "bank2_MK64.bin"})
            warn_missing(job.project_dir / "bin" / bank);

    if (!run)
        return 0;
    fs::path tool = device::update_tool_path(exe_dir);
    if (!device::update_tool_installed(tool)) {
        std::cerr << "cartavo-cli update-job: " << device::update_tool_missing_message(tool)
                  << "\n";
        return 1;
    }
    std::cout << "starting " << path_utf8(tool) << std::endl;
    os::ProcessRun r = device::Start_Program(tool, {}, false);
    switch (r.end) {
    case os::ProcessEnd::NotStarted:
        std::cerr << "cartavo-cli update-job: "
                  << escape_controls(device::tool_end_text(r, texts())) << "\n";
        return 1;
    case os::ProcessEnd::TimedOut:
        std::cerr << "cartavo-cli update-job: "
                  << escape_controls(device::tool_end_text(r, texts())) << "\n";
        return 1;
    case os::ProcessEnd::Ended:
        break;
    }
    std::cout << escape_controls(device::tool_end_text(r, texts())) << "\n";
    return r.exit_code == 0 ? 0 : 1;
}

} // namespace cartavo::cli
