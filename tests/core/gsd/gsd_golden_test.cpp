// `cartavo-cli gsd FILE --json` of every real sample, every seed of the GSD fuzzer and a file of
// odd lines (tests/data/gsd_golden/edge_lines.gsd) compared byte for byte with the output kept in
// tests/data/gsd_golden/NAME.json. The reader may be rewritten for speed; what it decodes may
// not change.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace cartavo::gsd {
namespace {

namespace fs = std::filesystem;

// The folder that holds the GSD file behind a golden file, or empty when it is not present.
fs::path source_of(const std::string& name) {
    const fs::path golden = fs::path(CARTAVO_TEST_DATA_DIR) / "gsd_golden";
    const fs::path candidates[] = {
        golden / name, fs::path(CARTAVO_SOURCE_DIR) / "fuzz" / "corpus" / "gsd" / name,
        test::gsd_samples_dir().empty() ? fs::path() : test::gsd_samples_dir() / name};
    for (const auto& c : candidates)
        if (!c.empty() && fs::is_regular_file(c))
            return c;
    return {};
}

TEST(GsdGolden, JsonOfEveryKnownFileIsUnchanged) {
    const fs::path golden = fs::path(CARTAVO_TEST_DATA_DIR) / "gsd_golden";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(golden))
        if (e.path().extension() == ".json")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 8u); // the fuzzer's seeds and the file of odd lines at least

    int compared = 0;
    std::vector<std::string> absent;
    for (const auto& json : files) {
        const std::string name = json.stem().string(); // "NAME.gsd.json" -> "NAME.gsd"
        const fs::path source = source_of(name);
        if (source.empty()) {
            absent.push_back(name);
            continue;
        }
        std::string out, err;
        const int rc = test::run_command(std::string("'") + CARTAVO_CLI_PATH + "' gsd '" +
                                             source.string() + "' --json",
                                         &out, &err);
        EXPECT_EQ(rc, 0) << name << ": " << err;
        EXPECT_TRUE(test::bytes_equal(test::read_text(json), out)) << name;
        ++compared;
    }
    // The real samples live beside the checkout; without them only our own files are compared.
    if (!absent.empty() && test::gsd_samples_dir().empty())
        std::cout << "[ NOTE ] ../shared/gsd-samples is absent: " << absent.size()
                  << " golden files not compared\n";
    else
        EXPECT_TRUE(absent.empty()) << "no GSD file for " << absent.front() << ".json";
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace cartavo::gsd
