/*
 * Runs the command-line program as a separate process and checks its update-job and ping commands
 * by exit status, output and the files left in a workspace. Each command is built as one string,
 * and every path in it is single-quoted so that blanks in temporary paths survive the shell.
 * update-job writes Ethernet_Update.xml into the workspace. With --run it then starts an
 * Ethernet_Update program found beside that file. ping reports whether a host answers.
 */
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using cartavo::test::read_text;
using cartavo::test::run_command;
using cartavo::test::TempDir;
using cartavo::test::write_text;

// The build-time path is quoted so that it stays one word on the command line even if it holds
// blanks.
std::string cli() {
    return std::string("'") + CARTAVO_CLI_PATH + "'";
}

TEST(UpdateJobCli, WritesTheJobIntoTheWorkspaceAndRunsTheTool) {
    TempDir project, workspace;
    // The fake tool copies the job lying beside it to job_seen.xml, so equal contents afterwards
    // show the job was complete before the tool started.
    write_text(workspace / "Ethernet_Update",
               "#!/bin/sh\ncd \"$(dirname \"$0\")\" && cp Ethernet_Update.xml job_seen.xml\n");
    ::chmod((workspace / "Ethernet_Update").c_str(), 0755);
    std::string o, e;
    // The address is typed with a leading blank and blanks around the dots, and the job must still
    // carry it as 10.0.0.7.
    int status =
        run_command(cli() + " update-job '" + project.path().string() +
                        "' --ip ' 10 . 0 . 0 . 7' --workspace '" + workspace.path().string() +
                        "' --no-firmware --no-read-project --run",
                    &o, &e);
    ASSERT_EQ(status, 0) << e;
    std::string job = read_text(workspace / "Ethernet_Update.xml");
    EXPECT_EQ(read_text(workspace / "job_seen.xml"), job)
        << "the tool starts after the job is written";
    EXPECT_NE(job.find("<IP_Address_Dev>10.0.0.7</IP_Address_Dev>"), std::string::npos) << job;
    // With --no-firmware no firmware operation is written, so no firmware file name may appear.
    EXPECT_EQ(job.find("SimK4410"), std::string::npos);
    EXPECT_NE(job.find("<Ope_FileName>" + (project / "bin" / "bank2_MK64.bin").string() +
                       "</Ope_FileName>"),
              std::string::npos)
        << job;
    // --no-read-project turns read-back off in every project operation.
    EXPECT_NE(job.find("<Ope_Read_Back>0</Ope_Read_Back>"), std::string::npos);
    EXPECT_EQ(job.find("<Ope_Read_Back>1</Ope_Read_Back>"), std::string::npos);
}

TEST(UpdateJobCli, RefusesABadAddressAndReportsAMissingTool) {
    TempDir project, workspace;
    std::string o, e;
    const std::string base = cli() + " update-job '" + project.path().string() + "' --workspace '" +
                             workspace.path().string() + "'";
    // A refused address exits 2 before anything is written. A missing tool exits 1 after the job
    // is written, and the error text names the tool.
    EXPECT_EQ(run_command(base + " --ip 192.168.300.1", &o, &e), 2);
    EXPECT_FALSE(fs::exists(workspace / "Ethernet_Update.xml"));
    EXPECT_EQ(run_command(base + " --ip 192.168.2.205 --run", &o, &e), 1);
    EXPECT_TRUE(fs::exists(workspace / "Ethernet_Update.xml"));
    EXPECT_NE(e.find("Ethernet_Update"), std::string::npos) << e;
}

TEST(PingCli, LoopbackAndAnUnresolvableName) {
    std::string o, e;
    int status = run_command(cli() + " ping 127.0.0.1", &o, &e);
    // Some systems refuse ICMP echo to unprivileged users, which the command reports with status
    // 2. The test is skipped then rather than failed.
    if (status == 2 && o.find("refuses ICMP") != std::string::npos)
        GTEST_SKIP() << "this system refuses ICMP echo to this user";
    EXPECT_EQ(status, 0) << o << e;
    EXPECT_EQ(o, "Device Found!\n");
    // An unresolvable name also exits 2, and the name appears in standard output.
    EXPECT_EQ(run_command(cli() + " ping no-such-host.invalid", &o, &e), 2);
    EXPECT_NE(o.find("no-such-host.invalid"), std::string::npos) << o;
}

} // namespace
