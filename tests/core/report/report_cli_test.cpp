// cartavo-cli report: the formats, --out, the language of the captions, and its refusals.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using cartavo::test::read_text;
using cartavo::test::run_command;
using cartavo::test::TempDir;

// The demo workspace shipped with the sources, so the runs need no setup.
const fs::path kWorkspace = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace";
const std::string kDemo = (kWorkspace / "PROJECTS/Demo").string();

std::string cli() {
    // The command line goes through a shell, so the binary and every path are single-quoted.
    return std::string("'") + CARTAVO_CLI_PATH + "' report ";
}

TEST(ReportCli, FormatsOutFileAndLanguage) {
    std::string text, json, err;
    ASSERT_EQ(run_command(cli() + "'" + kDemo + "' --date 20250131", &text, &err), 0) << err;
    // `rfind(..., 0) == 0` checks that the output starts with the caption.
    EXPECT_EQ(text.rfind("Configuration report\n", 0), 0u) << text;
    // `--date` takes YYYYMMDD and the report prints it as YYYY-MM-DD.
    EXPECT_NE(text.find("Date:    2025-01-31"), std::string::npos);

    ASSERT_EQ(run_command(cli() + "'" + kDemo + "' --format json --date 20250131", &json, &err), 0)
        << err;
    const auto j = nlohmann::json::parse(json);
    EXPECT_EQ(j["date"], "2025-01-31");
    ASSERT_EQ(j["slaves"].size(), 4u);
    // A slave's I/O slot is its bus address; the first slave is at 3.
    EXPECT_EQ(j["slaves"][0]["io"]["slot"], 3);

    // --out writes what stdout would show.
    TempDir out;
    const fs::path file = out / "report.html";
    std::string html;
    ASSERT_EQ(run_command(cli() + "'" + kDemo + "' --format html --date 20250131", &html, &err), 0);
    // Both "--format html" and "--format=html" are accepted; with `--out` stdout stays empty and
    // the file receives exactly what stdout showed.
    ASSERT_EQ(run_command(cli() + "'" + kDemo + "' --format=html --date 20250131 --out '" +
                              file.string() + "'",
                          &text, &err),
              0)
        << err;
    EXPECT_EQ(text, "");
    EXPECT_EQ(read_text(file), html);

    std::string italian;
    // `--workspace` lets `--language` find the captions of another language; without `--date` the
    // date varies, so only captions are checked.
    ASSERT_EQ(run_command(cli() + "'" + kDemo + "' --workspace '" + kWorkspace.string() +
                              "' --language Italiano",
                          &italian, &err),
              0)
        << err;
    EXPECT_EQ(italian.rfind("Rapporto di configurazione\n", 0), 0u) << italian;
    EXPECT_NE(italian.find("Mappa degli I/O"), std::string::npos);
}

TEST(ReportCli, RefusesBadArgumentsAndBrokenProjects) {
    std::string o, e;
    // Exit code 2 marks a bad command line, and the message quotes the offending option.
    EXPECT_EQ(run_command(cli() + "'" + kDemo + "' --format xml", &o, &e), 2);
    EXPECT_NE(e.find("--format xml"), std::string::npos) << e;
    // 30 February is refused as a date, not carried over into March.
    EXPECT_EQ(run_command(cli() + "'" + kDemo + "' --date 20250230", &o, &e), 2);
    EXPECT_EQ(run_command(cli(), &o, &e), 2);

    TempDir missing;
    // Exit code 1 marks a project that cannot be reported.
    EXPECT_EQ(run_command(cli() + "'" + (missing / "none").string() + "'", &o, &e), 1);
    EXPECT_NE(e.find("no such project folder"), std::string::npos) << e;

    // The compile's error, on stderr and, for JSON, on stdout.
    TempDir project;
    cartavo::test::write_text(project / "Net_Profi.xml",
                              "<NETWORK_PROFIBUS><Device><ID>200</ID></Device></NETWORK_PROFIBUS>");
    EXPECT_EQ(run_command(cli() + "'" + project.path().string() + "' --format json", &o, &e), 1);
    EXPECT_NE(e.find("\"ID\" is 200, outside 0..127"), std::string::npos) << e;
    // In JSON form the error also reaches stdout as an object, so scripts reading stdout still see
    // it.
    const auto j = nlohmann::json::parse(o);
    EXPECT_NE(j["error"]["message"].get<std::string>().find("outside 0..127"), std::string::npos);
}

} // namespace
