// The compile's account in the update dialog: folder, slaves with their block sizes, the bytes
// of each bank file, the two block checksums and the warnings, in the chosen language.
#include "core/image/compile_report.h"

#include <cstdio>

#include "core/text/text_table.h"
#include "image_fixture.h"

namespace cartavo::image::testing {
namespace {

// Formats the value as 0x followed by eight uppercase hex digits, so 255 becomes "0x000000FF". The
// 16-byte buffer holds those 10 characters and the terminator.
std::string hex32(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Slave 5 names a GSD file that is not in the project. This gives the single warning and the "the
// GSD copy is missing" suffix. The block sizes are taken from the summary, so the check covers the
// layout and wording of the report, in the English texts of an empty table.
TEST(CompileReport, SlavesFilesChecksumsAndWarnings) {
    Project p;
    p.pargen(1);
    auto missing = slave(5);
    missing.Nome_GDS = "gone.gsd";
    p.network({slave(3, {1, 2}), missing});
    std::string error;
    const auto images = Build_Bank_Images(p.path());
    error = test::failure(images);
    ASSERT_TRUE(images) << error;
    ASSERT_EQ(images->summary.warnings.size(), 1u);
    const auto& s = images->summary;
    const std::vector<std::string> expected = {
        "Compile: the bank files are written in " + (p.path() / "bin").string(),
        "Slaves: 2",
        "  Address 3: \"Test Slave\" (parameters " + std::to_string(s.slaves[0].prm_bytes) +
            " bytes, configuration " + std::to_string(s.slaves[0].cfg_bytes) + " bytes, outputs " +
            std::to_string(s.slaves[0].out_bytes) + " bytes)",
        "  Address 5: \"Test Slave\" (parameters " + std::to_string(s.slaves[1].prm_bytes) +
            " bytes, configuration " + std::to_string(s.slaves[1].cfg_bytes) + " bytes, outputs " +
            std::to_string(s.slaves[1].out_bytes) + " bytes) - the GSD copy is missing",
        "bin/bank.bin: " + std::to_string(images->bank.size()) + " bytes",
        "bin/bank1_MK64.bin: 2048 bytes",
        "bin/bank2_MK64.bin: " + std::to_string(images->bank2_mk64.size()) + " bytes",
        "Block checksum of bank.bin: " + hex32(s.checksum_main),
        "Block checksum of bank1_MK64.bin: " + hex32(s.checksum_mk64),
        "Warning: " + s.warnings[0],
    };
    EXPECT_EQ(compile_report(p.path(), *images, text::TextTable{}), expected);
    // Module 1 gives two configuration bytes and module 2 gives one, which makes 3.
    EXPECT_EQ(s.slaves[0].cfg_bytes, 3u) << "modules 10 20 and 13";

    // Without warnings the report says so; texts follow the table.
    Project empty;
    // A project with no network still compiles. The no-warnings line is looked up in the table, so
    // setting that entry changes the last line while the other lines keep their defaults.
    const auto none = Build_Bank_Images(empty.path());
    error = test::failure(none);
    ASSERT_TRUE(none) << error;
    text::TextTable italian;
    italian.set(3206, "Avvisi: nessuno");
    const auto lines = compile_report(empty.path(), *none, italian);
    EXPECT_EQ(lines.at(1), "Slaves: 0");
    EXPECT_EQ(lines.back(), "Avvisi: nessuno");
}

} // namespace
} // namespace cartavo::image::testing
