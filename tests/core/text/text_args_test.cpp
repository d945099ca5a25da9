// Values put into texts: "%1".."%9" in any order a translation needs; other "%" stay.
#include <gtest/gtest.h>

#include "core/text/text_args.h"

namespace cartavo::text {
namespace {

TEST(TextArgs, PlacesValuesWhereTheTextSays) {
    EXPECT_EQ(with_args("%1: %2 bytes", {"bin/bank.bin", "4608"}), "bin/bank.bin: 4608 bytes");
    EXPECT_EQ(with_args("%2 di %1", {"a", "b"}), "b di a");
    EXPECT_EQ(with_args("100% %1 %3 %", {"x"}), "100% x %3 %");
    // A value that itself holds "%2" is not filled again.
    EXPECT_EQ(with_args("%1 %2", {"%2", "y"}), "%2 y");
}

} // namespace
} // namespace cartavo::text
