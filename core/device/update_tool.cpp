#include "core/device/update_tool.h"

#include <array>
#include <system_error>
#include <utility>

#include "core/base/files.h"
#include "core/text/text_args.h"

namespace cartavo::device {

fs::path update_tool_path(const fs::path& exe_dir) {
#if defined(_WIN32)
    return exe_dir / "Ethernet_Update.exe";
#else
    return exe_dir / "Ethernet_Update";
#endif
}

bool update_tool_installed(const fs::path& tool) {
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

std::string signal_name(int signal) {
    // The numbers are the same on every system the configurator runs on.
    static constexpr std::array<std::pair<int, const char*>, 15> names = {{{1, "SIGHUP"},
                                                                           {2, "SIGINT"},
                                                                           {3, "SIGQUIT"},
                                                                           {4, "SIGILL"},
                                                                           {5, "SIGTRAP"},
                                                                           {6, "SIGABRT"},
                                                                           {7, "SIGBUS"},
                                                                           {8, "SIGFPE"},
                                                                           {9, "SIGKILL"},
                                                                           {10, "SIGUSR1"},
                                                                           {11, "SIGSEGV"},
                                                                           {12, "SIGUSR2"},
                                                                           {13, "SIGPIPE"},
                                                                           {14, "SIGALRM"},
                                                                           {15, "SIGTERM"}}};
    for (const auto& [number, name] : names)
        if (number == signal)
            return name;
    return "signal " + std::to_string(signal);
}

std::string tool_end_text(const os::ProcessRun& run) {
    switch (run.end) {
    case os::ProcessEnd::Ended:
        if (run.signal != 0)
            return text::tr_args(
                3211, {signal_name(run.signal) + " (" + std::to_string(run.signal) + ")"});
        return text::tr_args(3210, {std::to_string(run.exit_code)});
    case os::ProcessEnd::TimedOut:
        return text::tr_args(3212, {std::to_string(run.waited.count() / 1000)});
    case os::ProcessEnd::NotStarted:
        break;
    }
    return text::tr_args(3213, {run.error});
}

} // namespace cartavo::device
