// The GSD check: one small fixture per finding (tests/data/check/gsd), each with exactly the
// finding it shows; the real samples give no error.
#include <gtest/gtest.h>

#include "core/check/gsd_check.h"
#include "core/gsd/gsd_file.h"
#include "core/gsd/gsd_walker.h"
#include "tests/support/test_support.h"

namespace cartavo::check {
namespace {

// Joins every finding in its text form, one per line, to show in failure messages.
std::string all_text(const Findings& found) {
    std::string out;
    for (const Finding& f : found)
        out += format_finding(f) + "\n";
    return out;
}

fs::path fixture(const std::string& name) {
    return fs::path(CARTAVO_TEST_DATA_DIR) / "check" / "gsd" / name;
}

// A default-built table; the tests that compare whole English messages use its texts.
const text::TextTable english;

// One fixture and the single finding it must give: its line (0 for the whole file), its code and
// its severity.
struct Case {
    const char* file;
    int line;
    const char* code;
    Severity severity;
};

const Case kCases[] = {
    {"empty.gsd", 0, "gsd.not-gsd", Severity::error},
    {"binary.gsd", 3, "gsd.not-gsd", Severity::error},
    {"no_profibus_dp.gsd", 0, "gsd.not-gsd", Severity::error},
    {"utf8_after_bom.gsd", 3, "gsd.utf8", Severity::warning},
    {"missing_ident.gsd", 0, "gsd.missing-key", Severity::error},
    {"missing_vendor.gsd", 0, "gsd.missing-key", Severity::warning},
    {"no_bit_rate.gsd", 0, "gsd.no-bit-rate", Severity::error},
    {"undefined_block.gsd", 14, "gsd.undefined-block", Severity::error},
    {"undefined_text.gsd", 13, "gsd.undefined-text", Severity::warning},
    {"past_length.gsd", 14, "gsd.past-length", Severity::error},
    {"past_declared_length.gsd", 14, "gsd.past-declared-length", Severity::warning},
    {"past_244.gsd", 16, "gsd.past-244", Severity::error},
    {"default_range.gsd", 12, "gsd.default-range", Severity::warning},
    {"default_values.gsd", 12, "gsd.default-values", Severity::warning},
    {"bits.gsd", 12, "gsd.bits", Severity::error},
    {"no_config.gsd", 11, "gsd.no-config", Severity::warning},
    {"config_length.gsd", 11, "gsd.config-length", Severity::error},
    {"max_module.gsd", 9, "gsd.max-module", Severity::error},
    {"module_too_big.gsd", 12, "gsd.module-too-big", Severity::error},
    {"unclosed_quote.gsd", 4, "gsd.unclosed-quote", Severity::warning},
    {"unclosed_paren.gsd", 11, "gsd.unclosed-paren", Severity::warning},
    {"not_a_number.gsd", 9, "gsd.not-a-number", Severity::warning},
    {"not_a_byte.gsd", 11, "gsd.not-a-byte", Severity::warning},
    {"repeated_key.gsd", 11, "gsd.repeated-key", Severity::warning},
    {"module_not_closed.gsd", 11, "gsd.module-not-closed", Severity::error},
    {"negative_range.gsd", 12, "gsd.range", Severity::warning},
};

TEST(GsdCheck, EachFixtureGivesExactlyItsFinding) {
    // A table whose check texts name their numbers: each message is the entry of its number.
    text::TextTable marked;
    for (int n = 3100; n < 3200; ++n)
        marked.set(n, "text " + std::to_string(n));
    EXPECT_TRUE(check_gsd_file(fixture("clean.gsd"), marked).empty());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const Findings found = check_gsd_file(fixture(c.file), marked);
        // ASSERT stops this case, with the full list in the failure, when a fixture gives no
        // finding or more than one.
        ASSERT_EQ(found.size(), 1u) << all_text(found);
        const Finding& f = found[0];
        EXPECT_EQ(f.line, c.line) << format_finding(f);
        EXPECT_EQ(f.code, c.code) << format_finding(f);
        EXPECT_EQ(f.severity, c.severity) << format_finding(f);
        // The finding names the path exactly as it was given to check_gsd_file.
        EXPECT_EQ(f.file, fixture(c.file).string());
        ASSERT_TRUE(f.text_number.has_value());
        // Every number from 3100 to 3199 maps to "text N", so this equality shows the message was
        // taken from the table entry of the finding's own text number.
        EXPECT_EQ(f.message, "text " + std::to_string(*f.text_number));
    }
}

TEST(GsdCheck, UndefinedBlockNamesTheReferenceAndTheDecodeStaysAsItIs) {
    const auto bytes = test::read_text(fixture("undefined_block.gsd"));
    // check_gsd_content takes the bytes and the name to print, so the message shows "u.gsd" rather
    // than the fixture's path.
    const Findings found = check_gsd_content(bytes, "u.gsd", english);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(format_finding(found[0]),
              "u.gsd:14: error: \"Ext_User_Prm_Data_Ref\" names the ExtUserPrmData block 99, "
              "which the file does not define; the reader ignores the reference "
              "[gsd.undefined-block]");
    // The reader still decodes the file and drops the reference.
    gsd::TGSD_File g;
    // Decoding the same bytes shows that the finding matches what the reader does. The ident is
    // still read, and the undefined reference leaves the reference list empty.
    g.Decode_Content(bytes);
    EXPECT_EQ(g.Ident_Number, 0x1234);
    EXPECT_TRUE(g.List_TExt_User_Prm_Data_Ref.empty());
}

TEST(GsdCheck, FilesThatAreNoGsdAndUnreadableFiles) {
    test::TempDir dir;
    // UTF-16 with its byte-order mark holds zero bytes but is text.
    std::string utf16 = "\xFF\xFE";
    for (char c : test::read_text(fixture("clean.gsd"))) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_TRUE(check_gsd_content(utf16, "w.gsd", english).empty());
    // A path that does not exist gives one gsd.unreadable finding whose message names the file.
    const Findings missing = check_gsd_file(dir.path() / "none.gsd", english);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].code, "gsd.unreadable");
    EXPECT_NE(missing[0].message.find("none.gsd"), std::string::npos);
}

TEST(GsdCheck, RealSamplesGiveNoError) {
    const fs::path samples = test::gsd_samples_dir();
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no GSD samples at " << samples;
    const gsd::GsdFileList list = gsd::find_gsd_files(samples);
    // The sample folder must hold exactly twelve GSD files, so a lost or extra sample shows up
    // here.
    EXPECT_EQ(list.files.size(), 12u);
    for (const fs::path& file : list.files)
        for (const Finding& f : check_gsd_file(file, english))
            EXPECT_NE(f.severity, Severity::error) << format_finding(f);
    // Nothing real is called "not a GSD".
    for (const fs::path& file : list.files)
        for (const Finding& f : check_gsd_file(file, english))
            EXPECT_NE(f.code, "gsd.not-gsd") << format_finding(f);
}

} // namespace
} // namespace cartavo::check
