/*
 * Starts small shell scripts through Start_Program and checks how the returned os::ProcessRun
 * tells the end: an exit code, the killing signal, a time-out after the wait limit, or a program
 * that could not start. tool_end_text turns such a run into the message for the user. Some tests
 * therefore build a run by hand, such as a TimedOut run with a waited time, instead of really
 * waiting. The callback given to Start_Program runs between polls while it waits, and it is not
 * called when the program never starts. A timed-out program is still running afterwards, so the
 * test that causes one kills and reaps it itself.
 */
#include "core/device/update_tool.h"

#include <csignal>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/support/test_support.h"

namespace cartavo::device {
namespace {

using cartavo::test::TempDir;
using namespace std::chrono_literals;

// Writes an executable sh script with the given body. A second call with the same name overwrites
// the first, which the loop over cases below relies on.
fs::path script(const TempDir& dir, const char* name, const std::string& body) {
    fs::path p = dir / name;
    cartavo::test::write_text(p, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), 0755);
    return p;
}

TEST(StartProgram, WaitsForAProgramThatEnds) {
    TempDir dir;
    // The script writes its first argument to "ran" beside itself and exits 3, so the test sees
    // both that the argument arrived and that the exit code comes back.
    fs::path tool =
        script(dir, "Ethernet_Update", "echo \"$1\" > \"$(dirname \"$0\")/ran\"\nexit 3\n");
    int polls = 0;
    os::ProcessRun run = Start_Program(tool, {"job"}, false, kToolWaitLimit,
                                       [&](std::chrono::milliseconds) { ++polls; });
    EXPECT_EQ(run.end, os::ProcessEnd::Ended) << run.error;
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(cartavo::test::read_text(dir / "ran"), "job\n");
    // update_tool_path of a folder gives the Ethernet_Update file inside it.
    EXPECT_EQ(update_tool_path(dir.path()), tool);
}

TEST(StartProgram, TheToolsEndIsAnExitStatusOrTheSignalsName) {
    TempDir dir;
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {"exit 3\n", "The update tool ended with exit status 3."},
        {"exit 0\n", "The update tool ended with exit status 0."},
        {"kill -SEGV $$\n", "The update tool was ended by signal SIGSEGV (11)."},
        {"kill -KILL $$\n", "The update tool was ended by signal SIGKILL (9)."},
    };
    // Each case overwrites the same script and waits for it to end. A signal is told by name with
    // its number, and exit status 0 is reported like any other status.
    for (const auto& c : cases) {
        const os::ProcessRun run =
            Start_Program(script(dir, "Ethernet_Update", c.body), {}, false, kToolWaitLimit);
        EXPECT_EQ(tool_end_text(run, text::TextTable{}), c.text) << c.body;
    }
    // Only whole seconds appear in the text: 150004 ms is told as 150 s.
    os::ProcessRun late;
    late.end = os::ProcessEnd::TimedOut;
    late.waited = std::chrono::milliseconds(150004);
    EXPECT_EQ(tool_end_text(late, text::TextTable{})
                  .rfind("The update tool is still running after 150 s", 0),
              0u);
}

TEST(StartProgram, ReturnsAfterTheLimitWhenTheProgramDoesNotEnd) {
    TempDir dir;
    // The script loops forever, so only the 300 ms limit can end the wait.
    fs::path tool = script(dir, "never_ends", "while true; do sleep 1; done\n");
    int polls = 0;
    os::ProcessRun run =
        Start_Program(tool, {}, false, 300ms, [&](std::chrono::milliseconds) { ++polls; });
    EXPECT_EQ(run.end, os::ProcessEnd::TimedOut);
    EXPECT_GE(run.waited, 300ms);
    // The callback must have run at least once while waiting.
    EXPECT_GT(polls, 0) << "the window callback runs between polls";
    // The tool keeps running after the wait; the test ends it.
    ASSERT_GT(run.pid, 0);
    ::kill(static_cast<pid_t>(run.pid), SIGKILL);
    ::waitpid(static_cast<pid_t>(run.pid), nullptr, 0);
}

TEST(StartProgram, AProgramThatCannotBeStartedReturnsAtOnce) {
    TempDir dir;
    int polls = 0;
    auto counting = [&](std::chrono::milliseconds) { ++polls; };
    // A missing file comes back NotStarted at once, and the error names the missing program.
    os::ProcessRun missing =
        Start_Program(dir / "Ethernet_Update", {}, false, kToolWaitLimit, counting);
    EXPECT_EQ(missing.end, os::ProcessEnd::NotStarted);
    EXPECT_NE(missing.error.find("Ethernet_Update"), std::string::npos) << missing.error;

    // Written without chmod, so the file lacks execute permission and cannot be started either.
    cartavo::test::write_text(dir / "not_executable", "#!/bin/sh\nexit 0\n");
    os::ProcessRun refused =
        Start_Program(dir / "not_executable", {}, false, kToolWaitLimit, counting);
    EXPECT_EQ(refused.end, os::ProcessEnd::NotStarted);
    // Neither failed start runs the poll callback.
    EXPECT_EQ(polls, 0);
}

// How the tool ended is told as it is: the exit status, the signal by name, the time-out, or
// why it did not start.
TEST(ToolEndText, StatusSignalTimeOutAndStart) {
    TempDir dir;
    // Called with three arguments only, so no wait limit or callback is passed here.
    os::ProcessRun exited = Start_Program(script(dir, "exits", "exit 3\n"), {}, false);
    EXPECT_EQ(exited.signal, 0);
    EXPECT_EQ(tool_end_text(exited, text::TextTable{}),
              "The update tool ended with exit status 3.");
    os::ProcessRun fine = Start_Program(script(dir, "fine", "exit 0\n"), {}, false);
    EXPECT_EQ(tool_end_text(fine, text::TextTable{}), "The update tool ended with exit status 0.");

    os::ProcessRun killed = Start_Program(script(dir, "killed", "kill -KILL $$\n"), {}, false);
    ASSERT_EQ(killed.end, os::ProcessEnd::Ended) << killed.error;
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(tool_end_text(killed, text::TextTable{}),
              "The update tool was ended by signal SIGKILL (9).");
    // A known signal gets its usual name, and an unknown number is told as "signal N".
    EXPECT_EQ(os::signal_name(SIGTERM), "SIGTERM");
    EXPECT_EQ(os::signal_name(200), "signal 200");

    os::ProcessRun waited;
    waited.end = os::ProcessEnd::TimedOut;
    // A run that waited the whole kToolWaitLimit is told as 150 s, followed by a note that the
    // tool's own window shows the progress.
    waited.waited = kToolWaitLimit;
    EXPECT_EQ(tool_end_text(waited, text::TextTable{}),
              "The update tool is still running after 150 s: the configurator no longer waits "
              "for it. Its own window shows how the update goes.");

    os::ProcessRun missing = Start_Program(dir / "Ethernet_Update", {}, false);
    EXPECT_EQ(tool_end_text(missing, text::TextTable{}),
              "The update tool could not be started: " + missing.error);
}

} // namespace
} // namespace cartavo::device
