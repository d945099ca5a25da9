// cartavo-cli library import of a folder, then library --json and a search, on the real samples.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/test_support.h"

namespace cartavo::library {
namespace {

namespace fs = std::filesystem;

// Wraps a path in single quotes so that the shell sees a path with blanks as one argument.
std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

TEST(LibraryCli, ImportsAFolderAndListsEveryFile) {
    // An empty path means the sample folder was not found, and the test is skipped rather than
    // failed.
    const fs::path samples = test::gsd_samples_dir();
    if (samples.empty())
        GTEST_SKIP() << "../shared/gsd-samples is absent";
    test::TempDir dir;
    const fs::path ws = dir / "ws";
    fs::create_directories(ws);
    fs::create_directories(dir / "drop" / "sub");
    // The samples go under drop/sub, so the import has to walk subfolders to find them.
    for (const auto& f : fs::directory_iterator(samples))
        fs::copy_file(f.path(), dir / "drop" / "sub" / f.path().filename());
    test::write_text(dir / "drop" / "broken.gsd", "no GSD here\n");

    const std::string cli = std::string("'") + CARTAVO_CLI_PATH + "'";
    std::string out, err;
    // This run puts the option before the source; the next run puts the source first and uses the
    // --workspace=value spelling, so both forms are covered.
    ASSERT_EQ(test::run_command(cli + " library import --workspace " + quoted(ws) + " " +
                                    quoted(dir / "drop"),
                                &out, &err),
              0)
        << err;
    // Each output line names the source by its full path, so only its tail is matched.
    EXPECT_NE(out.find("/drop/sub/siem8139.gsd: imported\n"), std::string::npos) << out;

    // Again: every file is already there.
    ASSERT_EQ(test::run_command(cli + " library import " + quoted(dir / "drop") +
                                    " --workspace=" + quoted(ws),
                                &out, &err),
              0)
        << err;
    // The second import finds the same bytes already stored and names the library file they match.
    EXPECT_NE(out.find("/drop/sub/siem8139.gsd: skipped, the library holds the same file as "
                       "siem8139.gsd\n"),
              std::string::npos)
        << out;

    ASSERT_EQ(test::run_command(cli + " library --json --workspace " + quoted(ws), &out, &err), 0)
        << err;
    const auto list = nlohmann::json::parse(out);
    // Twelve samples plus broken.gsd: a file without GSD content is still stored and listed.
    ASSERT_EQ(list.size(), 13u);
    for (const auto& e : list) {
        SCOPED_TRACE(e.dump());
        if (e["file"] == "broken.gsd") {
            EXPECT_EQ(e["problem"], "foreign");
            continue;
        }
        EXPECT_TRUE(e["problem"].is_null());
        EXPECT_FALSE(e["maker"].get<std::string>().empty());
        EXPECT_FALSE(e["model"].get<std::string>().empty());
        EXPECT_TRUE(e["ident"].is_number());
        EXPECT_TRUE(e["family"].is_number());
        EXPECT_FALSE(e["family_text"].get<std::string>().empty());
    }
    // The summary is read from err, which leaves out holding nothing but the JSON parsed above.
    EXPECT_NE(err.find("13 of 13 files"), std::string::npos) << err;

    // A bare argument after the options is a search query; the plain output gives one line per hit
    // with file, maker, model, ident, family text and order number.
    ASSERT_EQ(test::run_command(cli + " library --workspace " + quoted(ws) + " 0x8139", &out, &err),
              0)
        << err;
    EXPECT_EQ(out, "siem8139.gsd: SIEMENS AG, DP/AS-i LINK Advanced, 0x8139, Gateway@AS-I, "
                   "6GK1 415-2BAx0\n");

    // An archive that is not one: the import fails and says so.
    test::write_text(dir / "bad.zip", "PK but no archive");
    EXPECT_EQ(test::run_command(cli + " library import --workspace " + quoted(ws) + " " +
                                    quoted(dir / "bad.zip"),
                                &out, &err),
              1);
    // Only the start of the message is fixed; the reader's own error text follows the colon.
    EXPECT_NE(out.find("bad.zip: failed: the archive cannot be read: "), std::string::npos) << out;
}

} // namespace
} // namespace cartavo::library
