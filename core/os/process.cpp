/*
 * Starts a program without a shell and polls its exit status until it ends or a time limit passes,
 * calling back between polls. A program that outlives its limit is left running. Its id goes into
 * a process-wide list, and each later start first collects those that have ended. On Windows
 * nothing is started and an error is returned.
 */
#include "core/os/process.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <cerrno>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace cartavo::os {

#if !defined(_WIN32)
namespace {

// Programs still running when their wait ended: collected later so that they leave no zombie
// process behind once they end.
std::vector<pid_t>& abandoned() {
    // Held in a function-local static so the list exists on first use and lasts for the whole
    // process.
    static std::vector<pid_t> pids;
    return pids;
}

void reap_abandoned() {
    auto& pids = abandoned();
    for (auto it = pids.begin(); it != pids.end();) {
        // 0 means still running, so the id is kept. An ended child (now collected) or an id no
        // longer waitable is dropped from the list.
        pid_t r = waitpid(*it, nullptr, WNOHANG);
        it = (r == 0) ? it + 1 : pids.erase(it);
    }
}

} // namespace
#endif

std::string signal_name(int signal) {
#if !defined(_WIN32) && defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
    if (const char* abbrev = sigabbrev_np(signal))
        return std::string("SIG") + abbrev;
#endif
    return "signal " + std::to_string(signal);
}

ProcessRun run_and_wait(const std::filesystem::path& program, const std::vector<std::string>& args,
                        bool hidden, std::chrono::milliseconds limit,
                        std::chrono::milliseconds poll_interval,
                        const WaitCallback& between_polls) {
    (void)hidden;
    ProcessRun run;
#if defined(_WIN32)
    (void)program;
    (void)args;
    (void)limit;
    (void)poll_interval;
    (void)between_polls;
    run.error = "starting programs is not implemented on this system yet";
    return run;
#else
    reap_abandoned();
    std::string path = program.string();
    std::vector<char*> argv;
    argv.push_back(path.data());
    // posix_spawn takes non-const char pointers, so the arguments are copied into strings this
    // call owns. The array ends with the null pointer it requires.
    std::vector<std::string> copies(args);
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno, hence strerror(rc).
    int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        run.error = path + ": cannot start program: " + std::strerror(rc);
        return run;
    }
    run.pid = pid;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // After the end is seen, one more interval is waited before returning.
            std::this_thread::sleep_for(poll_interval);
            run.end = ProcessEnd::Ended;
            // A program ended by a signal gets exit_code -1 and the signal's number. One that
            // exited on its own gets its status and signal 0.
            run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            break;
        }
        if (r < 0 && errno != EINTR) {
            // The child is no longer ours to wait for (reaped elsewhere): it has ended.
            run.end = ProcessEnd::Ended;
            break;
        }
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
        // The limit is checked after each poll. A timed-out child keeps running and is added to
        // the list that later starts collect.
        if (waited >= limit) {
            run.end = ProcessEnd::TimedOut;
            abandoned().push_back(pid);
            break;
        }
        if (between_polls)
            between_polls(waited);
        std::this_thread::sleep_for(poll_interval);
    }
    run.waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
    return run;
#endif
}

} // namespace cartavo::os
