/*
 * Shared test helpers: a byte comparison that reports where two buffers first differ, a temporary
 * directory removed with its contents, whole-file read and write, lookup of the shared sample
 * directories, a shell command run with stdout and stderr captured, and crash simulation during
 * file commits. run_until_commit_step and count_commit_steps both install the process-wide commit
 * hook. The first installs it only in a forked child. The second clears it again after f returns.
 */
#include "tests/support/test_support.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "core/os/file_commit.h"

namespace cartavo::test {

::testing::AssertionResult bytes_equal(std::string_view expected, std::string_view actual) {
    // The common prefix is scanned first, so a differing byte inside it is reported before any
    // size difference; "abc" against "ab" passes the loop and reports first 2 bytes equal,
    // difference from offset 0x2.
    std::size_t n = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (expected[i] != actual[i]) {
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "first difference at offset 0x%zX: expected 0x%02X, got 0x%02X "
                          "(sizes %zu and %zu)",
                          i, static_cast<unsigned char>(expected[i]),
                          static_cast<unsigned char>(actual[i]), expected.size(), actual.size());
            return ::testing::AssertionFailure() << buf;
        }
    }
    if (expected.size() != actual.size()) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "sizes differ: expected %zu bytes, got %zu (first %zu bytes equal, "
                      "difference from offset 0x%zX)",
                      expected.size(), actual.size(), n, n);
        return ::testing::AssertionFailure() << buf;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult bytes_equal(const std::vector<std::uint8_t>& expected,
                                       const std::vector<std::uint8_t>& actual) {
    return bytes_equal(
        std::string_view(reinterpret_cast<const char*>(expected.data()), expected.size()),
        std::string_view(reinterpret_cast<const char*>(actual.data()), actual.size()));
}

TempDir::TempDir() {
    std::random_device rd;
    // A taken name makes create_directory return false, so a new random suffix is drawn until a
    // directory is actually created.
    for (;;) {
        auto p = fs::temp_directory_path() / ("cartavo-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            break;
        }
    }
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void write_text(const fs::path& path, std::string_view data) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path shared_dir() {
    fs::path p = CARTAVO_SHARED_DIR;
    std::error_code ec;
    // An empty path means the configured directory is absent, which callers test with empty().
    return fs::is_directory(p, ec) ? p : fs::path();
}

fs::path gsd_samples_dir() {
    auto s = shared_dir();
    if (s.empty())
        return {};
    std::error_code ec;
    return fs::is_directory(s / "gsd-samples", ec) ? s / "gsd-samples" : fs::path();
}

int run_command(const std::string& command, std::string* out, std::string* err) {
    std::string cmd = command;
    TempDir errdir;
    auto errfile = errdir / "stderr";
    // Stdout comes back through the pipe, while stderr is redirected to a file in a private
    // temporary directory and read after pclose.
    cmd += " 2>'" + errfile.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    std::array<char, 4096> buf;
    std::string o;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        o.append(buf.data(), n);
    int status = pclose(p);
    if (out)
        *out = o;
    if (err)
        *err = read_text(errfile);
    // -1 covers both a failed popen and a command that did not exit normally, such as one killed
    // by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool run_until_commit_step(int stop, const std::function<void()>& f) {
    // Flushing before fork keeps buffered output from being written a second time by the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child kills itself at step stop to simulate a crash mid-commit; true is returned
        // only when it died of SIGKILL, so a run that never reaches stop returns false.
        os::set_commit_hook([stop](int step, std::string_view) {
            if (step == stop)
                ::raise(SIGKILL);
        });
        f();
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int count_commit_steps(const std::function<void()>& f) {
    int steps = 0;
    // Each call overwrites the count, so steps reported as 0, 1, 2 give 3.
    os::set_commit_hook([&](int step, std::string_view) { steps = step + 1; });
    f();
    os::set_commit_hook({});
    return steps;
}

// The bank files are written only if building the images succeeded; the first error is returned.
Result<image::CompileSummary> compile_project(const fs::path& project_dir) {
    auto images = image::Build_Bank_Images(project_dir);
    if (!images)
        return images.error();
    if (auto written = image::Write_Bank_Files(project_dir, *images); !written)
        return written.error();
    return std::move(images->summary);
}

} // namespace cartavo::test
