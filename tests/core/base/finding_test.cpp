/*
 * Checks Finding, which holds a file, a line, an optional column, a severity, a code and a
 * message. It also checks Result and Status, which hold either a value or the Finding that
 * explains the failure.
 */
#include <gtest/gtest.h>

#include "core/base/finding.h"

namespace cartavo {
namespace {

TEST(Finding, CompilerForm) {
    struct Case {
        Finding f;
        std::string text;
    };
    const Case cases[] = {
        {Finding::error("a.gsd", "gsd.not-gsd", "not a GSD file"),
         "a.gsd:0: error: not a GSD file [gsd.not-gsd]"},
        {Finding::warning("Net_Profi.xml", "", "odd", 12), "Net_Profi.xml:12: warning: odd"},
        {Finding{"x.xml", 3, 7, Severity::note, "c", "m", 21}, "x.xml:3:7: note: m [c]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_finding(c.f), c.text);
}

TEST(Result, HoldsAValueOrTheFindingThatSaysWhy) {
    Result<int> good = 5;
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 5);
    Result<int> bad = Finding::error("f", "c", "broken", 2);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().line, 2);
    Status fine;
    EXPECT_TRUE(fine.ok());
    Status failed = Finding::error("f", "c", "m");
    EXPECT_EQ(failed.error().message, "m");
    // has_errors is true when any finding in the list is an error; warnings alone do not count.
    EXPECT_TRUE(has_errors({Finding::warning("f", "", "w"), failed.error()}));
    EXPECT_FALSE(has_errors({Finding::warning("f", "", "w")}));
}

} // namespace
} // namespace cartavo
