/*
 * Checks the English default texts and how TextTable uses them: exact texts with their blanks, a
 * single blank for reserved or out-of-range numbers, a default list with no stray or repeated
 * numbers, and reset_to_defaults.
 */
#include <set>
#include <gtest/gtest.h>

#include "core/text/text_defaults.h"
#include "core/text/text_table.h"

namespace cartavo::text {
namespace {

TEST(EnglishDefaults, CitedTextsKeepTheirBlanks) {
    struct Case {
        int n;
        const char* text;
    };
    // Blanks at either end, and doubled blanks inside, are part of these texts and must survive
    // exactly.
    const Case cases[] = {
        {2, "Begin"},
        {8, "None Configuration Opened "},
        {10, "Opened Configuration of the Converter : "},
        {21, "Project not valid"},
        {28, "Name project not valid"},
        {29, "Name project not valid because directory already exists"},
        {31, "Open  Configuration"},
        {206, "  Module Selection  "},
        {210, "   Options   "},
        {213, "Model Name = "},
        {371, "Selected Language : "},
        {373, " / "},
        {385, " to "},
        {389, "No Update Available"},
        {1146, "maximum number of Param Module bytes has already reached"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(english_default(c.n), c.text) << "entry " << c.n;
}

TEST(EnglishDefaults, ReservedSlotsHoldOneBlank) {
    // -1 and 4000 lie outside the table, 2500 to 2999 are reserved, and 0, 1, 27 and 2499 are
    // slots without a text; each of them gives one blank.
    for (int n : {0, 1, 27, 2499, -1, 2500, 2999, 3999, 4000})
        EXPECT_EQ(english_default(n), " ") << "entry " << n;
    TextTable table;
    EXPECT_EQ(table[2499], " ");
    EXPECT_EQ(table[-1], " ");
    EXPECT_EQ(table[2500], " ");
    EXPECT_EQ(table[4000], " ");
}

TEST(EnglishDefaults, EveryListedNumberIsATextNumberListedOnce) {
    std::set<int> seen;
    for (std::size_t i = 0; i < kEnglishDefaultCount; ++i) {
        const int n = kEnglishDefaults[i].number;
        EXPECT_TRUE(is_text_number(n)) << "entry " << n;
        // insert's second member is false when the number was already in the set.
        EXPECT_TRUE(seen.insert(n).second) << "entry " << n << " listed twice";
    }
}

TEST(TextTable, ResetRestoresEveryDefault) {
    TextTable table;
    table.set(21, "x");
    // Slot 0 is reserved too, so the reset must undo a text set there as well.
    table.set(0, "y");
    table.reset_to_defaults();
    for (int n = 0; n < kTextCount; ++n)
        ASSERT_EQ(table[n], english_default(n)) << "entry " << n;
}

} // namespace
} // namespace cartavo::text
