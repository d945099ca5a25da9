#pragma once
// Starting an external program and waiting for its end without ever blocking for good: the one
// place that talks to the operating system about processes.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cartavo::os {

enum class ProcessEnd {
    Ended,      // the program ended within the limit (exit_code holds its status)
    TimedOut,   // still running when the limit passed; it keeps running
    NotStarted, // could not be started (error says why)
};

struct ProcessRun {
    ProcessEnd end = ProcessEnd::NotStarted;
    int exit_code = -1; // exit status of a program that ended on its own (-1 otherwise)
    int signal = 0;     // the signal that ended it (0 when it ended on its own)
    long long pid = 0;  // process id when started (0 otherwise)
    std::string error;  // why the start failed
    std::chrono::milliseconds waited{0};
};

// The name of a signal ("SIGSEGV"), or "signal N" for a number the system does not name.
std::string signal_name(int signal);

// Called between two polls with the time waited so far; lets a window keep itself alive.
using WaitCallback = std::function<void(std::chrono::milliseconds waited)>;

// Starts program with args (no shell, no word splitting), then reads its exit status every
// poll_interval until it has ended (then waits one more interval) or limit has passed since the
// start. hidden asks for no window where the system has windows for programs; it has no effect
// on Linux.
ProcessRun run_and_wait(const std::filesystem::path& program, const std::vector<std::string>& args,
                        bool hidden, std::chrono::milliseconds limit,
                        std::chrono::milliseconds poll_interval = std::chrono::milliseconds(10),
                        const WaitCallback& between_polls = {});

} // namespace cartavo::os
