// cartavo-cli diff on the demo project and edited copies: the exit status of diff(1), the
// differences by meaning in text and JSON, and a project that cannot be read.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/comm/pargen_file.h"
#include "core/network/network_model.h"
#include "tests/support/test_support.h"

namespace cartavo {
namespace {

namespace fs = std::filesystem;

// Copies the demo project tree into target and returns target, so each copy can be made and named
// in one line. fs::copy throws if the copy fails, and the test then stops.
fs::path copy_demo(const fs::path& target) {
    fs::copy(fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo", target,
             fs::copy_options::recursive);
    return target;
}

// Each path is wrapped in single quotes for the shell, but options is appended as given, so it
// must start with a space. The return value is the CLI's exit status; stdout and stderr go to out
// and err.
int diff(const fs::path& a, const fs::path& b, const std::string& options, std::string* out,
         std::string* err) {
    return test::run_command(std::string("'") + CARTAVO_CLI_PATH + "' diff '" + a.string() + "' '" +
                                 b.string() + "'" + options,
                             out, err);
}

TEST(DiffCli, SameCopyThenARemovedSlaveAndAnotherBitRate) {
    test::TempDir dir;
    const auto a = copy_demo(dir / "A");
    const auto b = copy_demo(dir / "B");
    std::string out, err;
    // Two untouched copies of one project must give status 0 and the "No difference." line.
    EXPECT_EQ(diff(a, b, "", &out, &err), 0) << err;
    EXPECT_NE(out.find("No difference."), std::string::npos) << out;

    network::Network n;
    ASSERT_EQ(test::failure(network::Carica_XML(b, n)), "");
    // Slave 8 is dropped from B only, so the diff must report it as removed.
    std::erase_if(n.Devices, [](const auto& d) { return d.ID == 8; });
    for (auto& d : n.Devices)
        if (d.ID == 12) {
            // The module and its parameter block are swapped together. Each module keeps its own
            // bytes, so the change reads as a move and not as changed parameters.
            std::swap(d.Mod_Sel[0], d.Mod_Sel[1]);
            std::swap(d.Prm_Data_Module[0], d.Prm_Data_Module[1]);
        }
    ASSERT_EQ(test::failure_short(network::Salva_XML(n, b)), "");
    // The load status is not checked here, and the settings are used as read.
    auto s = comm::load_pargen(b / "pargen.xml", {}).settings;
    // The output below expects this value to show as "187.5K", with A's value shown as "1.5M".
    s.Profi_Baud = 5;
    ASSERT_EQ(test::failure_short(comm::save_pargen(b / "pargen.xml", s)), "");

    // Status 1 means the projects differ. Each expected line is then only searched for in the
    // output, and their order is not checked.
    ASSERT_EQ(diff(a, b, "", &out, &err), 1) << err;
    for (const char* part : {"Communication settings\n", "changed  Profi_Baud: 1.5M → 187.5K\n",
                             "Slave 8 \"OS-T300 Temperature\"\n",
                             "removed  slave 8: \"OS-T300 Temperature\" (OST300.gsd)\n",
                             "The bank files compiled from both differ.\n"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;

    // In the JSON the changes are expected in this order: the settings change, then the removed
    // slave, then the moved module.
    ASSERT_EQ(diff(a, b, " --json", &out, &err), 1) << err;
    const auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["same"], false);
    EXPECT_EQ(j["bank_files"]["state"], "differ");
    const auto& first = j["changes"][0];
    EXPECT_EQ(first["kind"], "changed");
    EXPECT_EQ(first["where"], nlohmann::json({{"part", "settings"}, {"field", "Profi_Baud"}}));
    EXPECT_EQ(first["old"], "1.5M");
    EXPECT_EQ(first["new"], "187.5K");
    const auto& removed = j["changes"][1];
    EXPECT_EQ(removed["kind"], "removed");
    EXPECT_EQ(removed["where"]["address"], 8);
    // A removed item has no new value, so "new" is the empty string.
    EXPECT_EQ(removed["new"], "");
    const auto& moved = j["changes"][2];
    EXPECT_EQ(moved["kind"], "moved");
    // A moved module is located by slave address, slot, module name and reference. Its old and new
    // values are the slot numbers.
    EXPECT_EQ(moved["where"], nlohmann::json({{"part", "slave"},
                                              {"item", "module"},
                                              {"address", 12},
                                              {"slot", 2},
                                              {"module", "8 DI"},
                                              {"reference", 1}}));
    EXPECT_EQ(moved["old"], "1");
    EXPECT_EQ(moved["new"], "2");
}

TEST(DiffCli, TroubleIsStatusTwo) {
    test::TempDir dir;
    const auto a = copy_demo(dir / "A");
    const auto b = copy_demo(dir / "B");
    // An unclosed root element leaves pargen.xml unreadable. That gives status 2, and stderr must
    // name the file.
    test::write_text(b / "pargen.xml", "<Par_Gen><Profi_ID>2</Profi_ID>");
    std::string out, err;
    EXPECT_EQ(diff(a, b, "", &out, &err), 2);
    EXPECT_NE(err.find("pargen.xml"), std::string::npos) << err;

    // Even on failure, --json writes an object with an error message to stdout.
    EXPECT_EQ(diff(a, dir / "missing", " --json", &out, &err), 2);
    const auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["error"]["message"], "no such project folder");

    // An unknown option gives status 2, even for a project compared with itself.
    EXPECT_EQ(diff(a, a, " --bogus", &out, &err), 2);
}

} // namespace
} // namespace cartavo
