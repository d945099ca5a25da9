// Values put into texts: "%1".."%9" in any order a translation needs; other "%" stay.
#include <gtest/gtest.h>

#include "core/text/text_args.h"
#include "core/text/text_table.h"

namespace cartavo::text {
namespace {

// Made while the static objects are set up, before or after the defaults' file: it must hold
// the defaults all the same.
const TextTable made_early;

TEST(TextArgs, PlacesValuesWhereTheTextSays) {
    EXPECT_EQ(with_args("%1: %2 bytes", {"bin/bank.bin", "4608"}), "bin/bank.bin: 4608 bytes");
    EXPECT_EQ(with_args("%2 di %1", {"a", "b"}), "b di a");
    EXPECT_EQ(with_args("100% %1 %3 %", {"x"}), "100% x %3 %");
    // A value that itself holds "%2" is not filled again.
    EXPECT_EQ(with_args("%1 %2", {"%2", "y"}), "%2 y");
}

TEST(TextArgs, TableFillsItsOwnEntry) {
    TextTable italian;
    italian.set(3201, "%2 Slave di %1");
    const TextTable english;
    EXPECT_EQ(italian.with_args(3201, {"A", "3"}), "3 Slave di A");
    EXPECT_EQ(english.with_args(3201, {"3"}), with_args(english_default(3201), {"3"}));
    EXPECT_EQ(english.with_args(kTextCount, {"x"}), " "); // no such entry
    EXPECT_EQ(made_early[3201], "Slaves: %1");
}

} // namespace
} // namespace cartavo::text
