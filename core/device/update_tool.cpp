#include "core/device/update_tool.h"

#include "core/text/text_table.h"

namespace cartavo::device {

fs::path update_tool_path(const fs::path& exe_dir) {
#if defined(_WIN32)
    return exe_dir / "Ethernet_Update.exe";
#else
    return exe_dir / "Ethernet_Update";
#endif
}

os::ProcessRun Start_Program(const fs::path& NomeSW, const std::vector<std::string>& Parameter,
                             bool tipo, std::chrono::milliseconds limit,
                             const os::WaitCallback& between_polls) {
    return os::run_and_wait(NomeSW, Parameter, tipo, limit, kToolPollInterval, between_polls);
}

std::string tool_end_text(const os::ProcessRun& run) {
    switch (run.end) {
    case os::ProcessEnd::NotStarted:
        return run.error;
    case os::ProcessEnd::TimedOut:
        return text::tr(3052) + " " + std::to_string(run.waited.count() / 1000) + " s";
    case os::ProcessEnd::Ended:
        break;
    }
    if (run.signal != 0)
        return text::tr(3051) + " " + os::signal_name(run.signal);
    return text::tr(3050) + " " + std::to_string(run.exit_code);
}

} // namespace cartavo::device
