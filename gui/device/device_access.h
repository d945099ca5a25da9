#pragma once
// The device-access operations the ping and update dialogs use, in the windows' terms. Each
// one hands over to core/device and core/os (the rules live there); between_polls is called
// between the 10 ms polls of a wait so the windows stay responsive.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/app/app_values.h"
#include "core/device/ping.h"
#include "core/device/update_job.h"
#include "core/os/process.h"

namespace cartavo::gui {

using PingOutcome = device::PingOutcome;
using UpdateOptions = device::UpdateOptions;

// One ICMP echo with the usual payload; waits at most 10,000 ms. detail (when given) receives
// the reason of an error.
PingOutcome ping_device(const std::string& host, const std::function<void()>& between_polls,
                        std::string* detail = nullptr);

// Valid_IP: the four part texts of a dotted address, or false.
bool valid_ip(std::string_view text, std::array<std::string, 4>& parts);

// The address the ping dialog proposes: Eth_IP1..4 of pargen.xml ("255" for a missing one),
// "255.255.255.255" without the file.
std::string proposed_ping_address(const app::AppValues& v);

// Compile_XML_Parameter_MK60_MK64: writes Ethernet_Update.xml beside the program. The finding
// names the file.
Status write_update_job(const app::AppValues& v, const std::string& ip, const UpdateOptions& o);
std::filesystem::path update_job_file(const app::AppValues& v);
std::filesystem::path update_tool_file(const app::AppValues& v);

// Start_Program: starts the update tool and waits for its end (at most 150,000 ms), calling
// between_polls between the polls. How the run ended (not started, ended, still running).
os::ProcessRun run_update_tool(const app::AppValues& v, const std::function<void()>& between_polls);

} // namespace cartavo::gui
