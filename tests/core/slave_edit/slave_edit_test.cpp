/*
 * Tests the slave and master editing rules: watchdog time from its two factors and its shown text,
 * module names, configuration identifier bytes, the hand-typed module grid and parameter cells,
 * slave address and timeout limits, and hex formatting. Refusals carry a text number, and
 * `refusal` also checks that their message is that number's English text. Texts shown to the user
 * come from the `TextTable` handed in, so tests set only the entries they read.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/network/master_options.h"
#include "core/network/slave_edit.h"
#include "core/text/text_table.h"

namespace cartavo::network {
namespace {

TEST(MasterOptions, WatchdogTable) {
    struct Case {
        const char* f1;
        const char* f2;
        std::optional<int> ms;
    };
    // Factors may be decimal or hex with "0x", "$" or "x" and surrounding whitespace; time = 10 ms
    // × f1 × f2, so 255 × 255 × 10 = 650250. Zero, values above 255, text, a leading control
    // character and both factors at 1 give no time.
    const Case cases[] = {
        {"0x1E", "0x0A", 3000},
        {"30", "10", 3000},
        {"1", "1", std::nullopt},
        {"2", "1", 20},
        {"255", "255", 650250},
        {"0", "10", std::nullopt},
        {"256", "1", std::nullopt},
        {"", "10", std::nullopt},
        {"abc", "10", std::nullopt},
        {"10", "256", std::nullopt},
        {"$1E", "x0A", 3000},
        {" 30 ", "10", 3000},
        {"\n30\t", "10", 3000},
        {"\x01"
         "30",
         "10", std::nullopt},
    };
    // The units and "Invalid" come from the table handed in.
    text::TextTable texts;
    texts.set(201, " ms");
    texts.set(202, "Non valido");
    for (const Case& c : cases) {
        EXPECT_EQ(watchdog_time_ms(c.f1, c.f2), c.ms) << c.f1 << " x " << c.f2;
        const std::string shown = watchdog_display(c.f1, c.f2, texts);
        // A valid time shows the number with text 201 after it; anything else shows text 202.
        if (c.ms)
            EXPECT_EQ(shown, std::to_string(*c.ms) + " ms");
        else
            EXPECT_EQ(shown, "Non valido");
    }
}

// The text number a refusal carries (its message is the number's English text); 0 when the
// input was taken.
template <class R> int refusal(const R& r) {
    if (r)
        return 0;
    // Checked on every refusal, so a refusal's message never depends on the table in use.
    EXPECT_EQ(r.error().message, text::english_default(r.error().text_number.value_or(-1)));
    return r.error().text_number.value_or(-1);
}

TEST(SlaveEdit, ModuleNameMustBeStorableInTheProjectFile) {
    EXPECT_EQ(refusal(check_module_name("Analog in, 4 words")), 0);
    // Empty names, tabs and line breaks are accepted; other control characters and the three-byte
    // sequence are refused.
    EXPECT_EQ(refusal(check_module_name("")), 0);
    EXPECT_EQ(refusal(check_module_name("tab\tand\r\nline")), 0);
    EXPECT_EQ(refusal(check_module_name("bell\x07")), kTextModuleNameCharacter);
    EXPECT_EQ(refusal(check_module_name("\xEF\xBF\xBF")), kTextModuleNameCharacter);
    // Keeps the message check in `refusal` from passing on a blank text.
    EXPECT_NE(text::english_default(kTextModuleNameCharacter), " ");
}

TEST(SlaveEdit, CheckConfModule) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool ok;
    };
    const Case cases[] = {
        {{0x40, 0x83}, true},        // special, one input length byte: 4 words
        {{0x40, 0x83, 0x00}, false}, // one byte too many
        {{0x13, 0x23}, false},       // compact identifier must stand alone
        {{0x13}, true},
        {{0xC1, 0x01, 0x02, 0xAA}, true}, // two length bytes + one manufacturer byte
        {{0xC1, 0x01, 0x02}, false},
        {{0x02, 0x11, 0x22}, true}, // no length byte, two manufacturer bytes
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_conf_module(c.bytes), c.ok) << ::testing::PrintToString(c.bytes);
}

// Cells are filled in order from the first; the rest stay empty.
std::array<std::string, 32> grid(std::initializer_list<const char*> cells) {
    std::array<std::string, 32> g;
    std::size_t i = 0;
    for (const char* c : cells)
        g[i++] = c;
    return g;
}

TEST(SlaveEdit, ManualModuleGrid) {
    EXPECT_EQ(refusal(read_manual_module(grid({"40", "83"}))), 0);
    EXPECT_EQ(read_manual_module(grid({"40", "83"})).value(),
              (std::vector<std::uint8_t>{0x40, 0x83}));
    // Reading stops at the first empty cell, so "FF" is ignored; spaces around a cell are trimmed.
    EXPECT_EQ(read_manual_module(grid({" 40 ", "83", "", "FF"}))->size(),
              2u); // empty cell ends
    // 366 when the cells are valid hex but the bytes fail `check_conf_module`.
    EXPECT_EQ(refusal(read_manual_module(grid({"40", "83", "00"}))), 366);
    EXPECT_EQ(refusal(read_manual_module(grid({"13", "23"}))), 366);
    // 365 for an empty grid, a value above a byte, non-hex text or a "0x" prefix, and also for all
    // 32 cells filled or 22 filled.
    EXPECT_EQ(refusal(read_manual_module(grid({}))), 365);
    EXPECT_EQ(refusal(read_manual_module(grid({"40", "1FF"}))), 365);
    EXPECT_EQ(refusal(read_manual_module(grid({"40", "zz"}))), 365);
    EXPECT_EQ(refusal(read_manual_module(grid({"0x40"}))), 365);
    std::array<std::string, 32> full;
    full.fill("00");
    EXPECT_EQ(refusal(read_manual_module(full)), 365);
    std::array<std::string, 32> twenty_two;
    for (int i = 0; i < 22; ++i)
        twenty_two[static_cast<std::size_t>(i)] = "00";
    EXPECT_EQ(refusal(read_manual_module(twenty_two)), 365);
}

TEST(SlaveEdit, ManualParameters) {
    bool clamped = false;
    // 240 is cut to 237 and `clamped` reports it; negative or non-numeric counts give 0.
    EXPECT_EQ(manual_prm_count("240", &clamped), 237);
    EXPECT_TRUE(clamped);
    EXPECT_EQ(manual_prm_count("17", &clamped), 17);
    EXPECT_FALSE(clamped);
    EXPECT_EQ(manual_prm_count("-3"), 0);
    EXPECT_EQ(manual_prm_count("abc"), 0);
    const std::vector<std::string> cells{"01", "ff", "", "7"};
    // Only the first `count` cells are read, as hex without prefix in either case.
    EXPECT_EQ(read_manual_prm(cells, 2).value(), (std::vector<std::uint8_t>{0x01, 0xFF}));
    // 358 for an empty cell inside the count or a value above 0xFF.
    EXPECT_EQ(refusal(read_manual_prm(cells, 3)), 358); // empty cell within the count
    EXPECT_EQ(refusal(read_manual_prm(std::vector<std::string>{"100"}, 1)), 358);
    EXPECT_EQ(read_manual_prm(cells, 0).value(), std::vector<std::uint8_t>{});
}

TEST(SlaveEdit, OkChecks) {
    // Addresses run 0 to 126, decimal or hex; leading spaces are accepted, trailing ones refused.
    for (const char* ok : {"0", "126", "0x7E", "5", "  5"})
        EXPECT_TRUE(read_slave_address(ok)) << ok;
    for (const char* bad : {"127", "-1", "abc", "", "5 ", " "})
        EXPECT_FALSE(read_slave_address(bad)) << bad;
    // Timeouts from 100 to 8000000 inclusive.
    for (const char* ok : {"100", "8000000", "1000"})
        EXPECT_TRUE(timeout_in_range(ok)) << ok;
    for (const char* bad : {"99", "8000001", "", "x"})
        EXPECT_FALSE(timeout_in_range(bad)) << bad;
}

TEST(SlaveEdit, HexTexts) {
    const std::vector<std::uint8_t> b{0x00, 0x10, 0xAB};
    EXPECT_EQ(hex_list(b, ", "), "0x00, 0x10, 0xAB");
    EXPECT_EQ(hex_list(b, ","), "0x00,0x10,0xAB");
    EXPECT_EQ(row_offset(0), "00");
    // The row offset is the index × 16 in two hex digits: 14 × 16 = 224 = 0xE0.
    EXPECT_EQ(row_offset(14), "E0");
}

} // namespace
} // namespace cartavo::network
