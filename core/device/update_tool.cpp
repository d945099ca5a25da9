#include "core/device/update_tool.h"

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

} // namespace cartavo::device
