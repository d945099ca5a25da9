/*
 * Runs the built command-line program as a separate process through a shell and checks its gsdml
 * subcommand: the exit status, what it prints on stdout and stderr, and what it leaves in the
 * output folder. Each test makes throwaway folders with TempDir and writes a Net_Profi.xml where
 * it needs one. Both folders are passed as quoted shell arguments.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using cartavo::test::run_command;
using cartavo::test::TempDir;
using cartavo::test::write_text;

// Wraps the program path in single quotes, so a build folder with blanks in its path still reaches
// the shell as one word.
std::string cli() {
    return std::string("'") + CARTAVO_CLI_PATH + "'";
}

TEST(GsdmlCli, WritesTheFileAndPrintsItsPath) {
    TempDir project, out;
    write_text(project / "Net_Profi.xml",
               "<NETWORK_PROFIBUS><Device><ID>4</ID><Num_Inp>2</Num_Inp><Num_Out>0</Num_Out>"
               "</Device></NETWORK_PROFIBUS>");
    std::string stdout_text, stderr_text;
    // --date fixes the date part of the name, so the expected name can be spelled out in full. The
    // leading underscore of _Line3 is not doubled in that name.
    int status = run_command(cli() + " gsdml '" + project.path().string() + "' --out '" +
                                 out.path().string() + "' --user _Line3 --date 20260307",
                             &stdout_text, &stderr_text);
    ASSERT_EQ(status, 0) << stderr_text;
    fs::path expected = out / "GSDML-V2.31-Norvane-ZAD4410_Line3-20260307.xml";
    // The program prints only the written path and one newline, so stdout can be taken as the
    // path.
    EXPECT_EQ(stdout_text, expected.string() + "\n");
    EXPECT_NE(cartavo::test::read_text(expected).find("ModuleItemTarget=\"IDM_4\""),
              std::string::npos);

    // Without --date the name carries today's date; an empty network is written with a note.
    TempDir empty;
    // The empty folder has no Net_Profi.xml at all. This second run writes into the same output
    // folder as the first.
    status = run_command(cli() + " gsdml '" + empty.path().string() + "' --out '" +
                             out.path().string() + "'",
                         &stdout_text, &stderr_text);
    ASSERT_EQ(status, 0) << stderr_text;
    // Only the prefix up to the century digits is checked, because the rest of the date changes
    // from day to day.
    EXPECT_NE(stdout_text.find("GSDML-V2.31-Norvane-ZAD4410-20"), std::string::npos) << stdout_text;
    // The empty network still exits with 0, and the note goes to stderr.
    EXPECT_NE(stderr_text.find("no slave"), std::string::npos) << stderr_text;
}

TEST(GsdmlCli, RefusesBadArgumentsAndBadProjectFiles) {
    TempDir project, out;
    std::string o, e;
    const std::string base =
        cli() + " gsdml '" + project.path().string() + "' --out '" + out.path().string() + "'";
    // Status 2 marks a refused argument. The cases are a minus sign in the user part, a blank in
    // it, month 13, and a missing --out.
    EXPECT_EQ(run_command(base + " --user 'a-b'", &o, &e), 2);
    EXPECT_EQ(run_command(base + " --user 'a b'", &o, &e), 2);
    EXPECT_EQ(run_command(base + " --date 20261301", &o, &e), 2);
    EXPECT_EQ(run_command(cli() + " gsdml '" + project.path().string() + "'", &o, &e), 2);

    write_text(
        project / "Net_Profi.xml",
        "<NETWORK_PROFIBUS><Device><ID>4</ID><Num_Inp>2</Num_Inp></Device></NETWORK_PROFIBUS>");
    // Status 1, not 2, marks a project file that was read but holds a device without Num_Out.
    EXPECT_EQ(run_command(base, &o, &e), 1);
    EXPECT_NE(e.find("Num_Out is missing"), std::string::npos) << e;
    // A failed project file leaves the output folder empty.
    EXPECT_TRUE(fs::is_empty(out.path()));
}

} // namespace
