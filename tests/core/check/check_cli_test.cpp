// cartavo-cli check on files, folders and projects: the line form, JSON and the exit status.
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/test_support.h"

namespace cartavo {
namespace {

namespace fs = std::filesystem;

// Runs the built CLI through the shell and returns its exit status. The path is single-quoted, so
// a build folder whose name has blanks still works.
int check(const std::string& args, std::string* out, std::string* err = nullptr) {
    return test::run_command(std::string("'") + CARTAVO_CLI_PATH + "' check " + args, out, err);
}

std::string q(const fs::path& p) {
    return "'" + p.string() + "'";
}

TEST(CheckCli, ExitStatusAndLines) {
    std::string out, err;
    EXPECT_EQ(check("/etc/passwd", &out), 1);
    EXPECT_EQ(out, "/etc/passwd:0: error: not a GSD file: it has no \"#Profibus_DP\" line "
                   "[gsd.not-gsd]\n");
    // No PATH and an unknown option are usage faults rather than findings. Each gives status 2 and
    // a message on the error stream.
    EXPECT_EQ(check("", &out, &err), 2);
    EXPECT_NE(err.find("PATH"), std::string::npos) << err;
    EXPECT_EQ(check("--bogus x", &out, &err), 2);
    EXPECT_EQ(check("/no/such/file", &out), 1);

    // The demo project passes; two slaves at one address do not.
    test::TempDir dir;
    const fs::path demo = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo";
    EXPECT_EQ(check(q(demo), &out), 0) << out;
    const fs::path copy = dir / "Demo";
    fs::copy(demo, copy, fs::copy_options::recursive);
    std::string net = test::read_text(copy / "Net_Profi.xml");
    // first_value runs from the first "<ID>" up to its "</ID>", tag included. It replaces the same
    // span of the second slave, so the second slave takes the first slave's address and the XML
    // stays well formed.
    const auto first = net.find("<ID>");
    const auto second = net.find("<ID>", first + 1);
    const auto first_value = net.substr(first, net.find("</ID>", first) - first);
    net.replace(second, net.find("</ID>", second) - second, first_value);
    test::write_text(copy / "Net_Profi.xml", net);
    EXPECT_EQ(check(q(copy), &out), 1);
    EXPECT_NE(out.find("[network.duplicate-address]"), std::string::npos) << out;
}

TEST(CheckCli, SamplesFolderInOneRunAsLinesAndAsJson) {
    const fs::path samples = test::gsd_samples_dir();
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no GSD samples at " << samples;
    std::string out;
    EXPECT_EQ(check(q(samples), &out), 0) << out;
    // Every output line must read path:line: severity: message [code], with a lower-case code.
    const std::regex form(R"(^[^:]+:[0-9]+: (error|warning|note): .+ \[[a-z0-9.-]+\]$)");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(std::regex_match(line, form)) << line;
        EXPECT_EQ(line.find("not a GSD"), std::string::npos) << line;
    }
    // A folder and a non-GSD file are checked in one run. The error from /etc/passwd makes the
    // status 1, and its JSON entry comes last, after the folder's entries.
    EXPECT_EQ(check(q(samples) + " /etc/passwd --json", &out), 1);
    const auto list = nlohmann::json::parse(out);
    ASSERT_TRUE(list.is_array());
    ASSERT_FALSE(list.empty());
    for (const auto& f : list)
        for (const char* key : {"file", "line", "column", "severity", "code", "message"})
            EXPECT_TRUE(f.contains(key)) << key << " " << f.dump();
    EXPECT_EQ(list.back()["file"], "/etc/passwd");
    EXPECT_EQ(list.back()["severity"], "error");
}

} // namespace
} // namespace cartavo
