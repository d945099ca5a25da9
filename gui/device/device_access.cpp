/*
 * Thin adapters between the windows and core/device. Each fills a core options or job struct from
 * its arguments and the application values, then calls the core function and hands back its
 * result. The job, the tool path and the tool run all start from the same Exe_Dir, so the job that
 * write_update_job writes lies beside the tool that run_update_tool starts.
 */
#include "gui/device/device_access.h"

#include "core/device/update_tool.h"

namespace cartavo::gui {

PingOutcome ping_device(const std::string& host, const std::function<void()>& between_polls,
                        std::string* detail) {
    device::PingOptions o;
    o.between_polls = between_polls;
    const device::PingResult r = device::ping_device(host, o);
    // detail may be null, and then the reason is dropped.
    if (detail)
        *detail = r.detail;
    return r.outcome;
}

bool valid_ip(std::string_view text, std::array<std::string, 4>& parts) {
    const device::IpParts p = device::Valid_IP(text);
    // parts is left untouched when the text is not an address, so callers keep what it held.
    if (p.valid)
        parts = p.parts;
    return p.valid;
}

std::string proposed_ping_address(const app::AppValues& v) {
    return device::proposed_ping_address(v.Project_Dir);
}

Status write_update_job(const app::AppValues& v, const std::string& ip, const UpdateOptions& o) {
    device::UpdateJob job;
    job.ip_address = ip;
    job.master_dir = v.Master_Dir;
    job.project_dir = v.Project_Dir;
    job.options = o;
    return device::Compile_XML_Parameter_MK60_MK64(job, v.Exe_Dir);
}

std::filesystem::path update_job_file(const app::AppValues& v) {
    return v.Exe_Dir / std::string(device::kUpdateJobFileName);
}

std::filesystem::path update_tool_file(const app::AppValues& v) {
    return device::update_tool_path(v.Exe_Dir);
}

os::ProcessRun run_update_tool(const app::AppValues& v,
                               const std::function<void()>& between_polls) {
    // The wrapper lets between_polls be empty and ignores the elapsed time that Start_Program
    // passes.
    return device::Start_Program(update_tool_file(v), {}, false, device::kToolWaitLimit,
                                 [&](std::chrono::milliseconds) {
                                     if (between_polls)
                                         between_polls();
                                 });
}

} // namespace cartavo::gui
