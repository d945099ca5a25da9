#include "device/device_access.h"

// Placeholder until the device-access core lands.
namespace cartavo::gui {

PingOutcome ping_device(const std::string&, const std::function<void()>&) { return PingOutcome::Error; }
bool valid_ip(std::string_view, std::array<std::string, 4>&) { return false; }
std::string proposed_ping_address(const app::AppValues&) { return "255.255.255.255"; }
std::string write_update_job(const app::AppValues&, const std::string&, const UpdateOptions&) {
    return "not available";
}
std::filesystem::path update_job_file(const app::AppValues& v) { return v.Exe_Dir / "Ethernet_Update.xml"; }
std::filesystem::path update_tool_file(const app::AppValues& v) { return v.Exe_Dir / "Ethernet_Update"; }
bool run_update_tool(const app::AppValues&, const std::function<void()>&) { return false; }

} // namespace cartavo::gui
