/*
 * Builds the update tool's path beside the program, says whether that file is there, starts the
 * tool through the process layer and waits for it, and turns the way a run ended into one line of
 * the text table.
 */
#include "core/device/update_tool.h"

#include <system_error>

#include "core/base/files.h"

namespace cartavo::device {

fs::path update_tool_path(const fs::path& exe_dir) {
#if defined(_WIN32)
    return exe_dir / "Ethernet_Update.exe";
#else
    return exe_dir / "Ethernet_Update";
#endif
}

bool update_tool_installed(const fs::path& tool) {
    // The error-code overload keeps a missing or unreadable path from throwing; any such error
    // reads as not installed.
    std::error_code ec;
    return fs::is_regular_file(tool, ec);
}

std::string update_tool_missing_message(const fs::path& tool) {
    return "update tool not installed (expected at " + path_utf8(tool) + ")";
}

os::ProcessRun Start_Program(const fs::path& NomeSW, const std::vector<std::string>& Parameter,
                             bool tipo, std::chrono::milliseconds limit,
                             const os::WaitCallback& between_polls) {
    return os::run_and_wait(NomeSW, Parameter, tipo, limit, kToolPollInterval, between_polls);
}

std::string tool_end_text(const os::ProcessRun& run, const text::TextTable& texts) {
    switch (run.end) {
    case os::ProcessEnd::Ended:
        // A nonzero signal is checked before the exit code, so a killed tool is reported by its
        // signal rather than by a status.
        if (run.signal != 0)
            return texts.with_args(
                3211, {os::signal_name(run.signal) + " (" + std::to_string(run.signal) + ")"});
        return texts.with_args(3210, {std::to_string(run.exit_code)});
    case os::ProcessEnd::TimedOut:
        // Whole seconds, truncated: a wait of 150000 ms shows 150.
        return texts.with_args(3212, {std::to_string(run.waited.count() / 1000)});
    case os::ProcessEnd::NotStarted:
        break;
    }
    return texts.with_args(3213, {run.error});
}

} // namespace cartavo::device
