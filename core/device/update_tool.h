#pragma once
// Starting the external update tool and waiting for it. The tool reads Ethernet_Update.xml
// beside itself and carries out its operations against the device; the configurator relies on
// no result from it.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/os/process.h"
#include "core/text/text_table.h"

namespace cartavo::device {

namespace fs = std::filesystem;

// The longest wait for the tool's end.
inline constexpr std::chrono::milliseconds kToolWaitLimit{150000};
// The step between two looks at the tool's exit status.
inline constexpr std::chrono::milliseconds kToolPollInterval{10};

// "Ethernet_Update" beside the program file ("Ethernet_Update.exe" on Windows).
fs::path update_tool_path(const fs::path& exe_dir);

// Whether the update tool is there to be started. A package ships no tool: the engineer puts the
// maker's tool into the workspace.
bool update_tool_installed(const fs::path& tool);

// "update tool not installed (expected at PATH)".
std::string update_tool_missing_message(const fs::path& tool);

// Starts NomeSW with Parameter (its arguments) in a normal window (tipo false) or a hidden one
// (tipo true), then waits for its end, polling every 10 ms for at most limit; between_polls runs
// between two polls so a window can stay alive. Shows nothing; the result tells the caller what
// happened (ended, still running after the limit, or not started) should it want to say so.
os::ProcessRun Start_Program(const fs::path& NomeSW, const std::vector<std::string>& Parameter,
                             bool tipo, std::chrono::milliseconds limit = kToolWaitLimit,
                             const os::WaitCallback& between_polls = {});

// How the tool's run ended, in the engineer's words, for information only: the configurator
// does not judge the update from it (the tool's own window says how the update went).
// The one wording of a tool's end, used by the command line and the update dialog.
//   ended by itself   text 3210 with the exit status
//   ended by a signal text 3211 with the signal's name and number ("SIGKILL (9)")
//   still running     text 3212 with the seconds waited (the wait's limit)
//   not started       text 3213 with the reason
std::string tool_end_text(const os::ProcessRun& run, const text::TextTable& texts);

} // namespace cartavo::device
