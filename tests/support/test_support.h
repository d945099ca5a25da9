#pragma once
// Helpers shared by every test program, core and window tests alike.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/image/bank_files.h"
#include "core/base/finding.h"

namespace cartavo::test {

namespace fs = std::filesystem;

// Compares two byte images; on a difference the message names the first differing offset in
// hex, both bytes there, and the two sizes. Use as EXPECT_TRUE(bytes_equal(a, b)).
::testing::AssertionResult bytes_equal(std::string_view expected, std::string_view actual);
::testing::AssertionResult bytes_equal(const std::vector<std::uint8_t>& expected,
                                       const std::vector<std::uint8_t>& actual);

// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / fs::path(name); }

private:
    fs::path path_;
};

// What a failed call says, empty when it succeeded: failure in the compiler's form
// (format_finding), failure_short in the short form (finding_text).
template <class R> std::string failure(const R& r) {
    return r ? std::string() : format_finding(r.error());
}
template <class R> std::string failure_short(const R& r) {
    return r ? std::string() : finding_text(r.error());
}
// The same for a reader that gives a value even when it fails and holds the failure beside it.
inline std::string failure(const std::optional<Finding>& f) {
    return f ? format_finding(*f) : std::string();
}
inline std::string failure_short(const std::optional<Finding>& f) {
    return f ? finding_text(*f) : std::string();
}

void write_text(const fs::path& path, std::string_view data);
std::string read_text(const fs::path& path);

// The folder of shared material beside the checkout (../shared); empty when absent.
fs::path shared_dir();
// ../shared/gsd-samples, or empty when absent: tests call GTEST_SKIP() with a message then.
fs::path gsd_samples_dir();

// Runs a shell command, returns its exit status and captures stdout (stderr to err if given).
int run_command(const std::string& command, std::string* out, std::string* err = nullptr);

// The whole compile of a project folder as Update Device and the command line run it: the bank
// images built, then the three bank files written; otherwise the finding of the step that failed.
Result<image::CompileSummary> compile_project(const fs::path& project_dir);

// Crash injection for the file commit (core/os/file_commit.h): runs f in a child process that
// the commit hook ends with SIGKILL before step `stop`, leaving on disk what a crash there would
// leave. True when the child was ended there.
bool run_until_commit_step(int stop, const std::function<void()>& f);
// The number of commit steps f takes (run in this process).
int count_commit_steps(const std::function<void()>& f);

} // namespace cartavo::test
