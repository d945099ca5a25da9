// A damaged file is kept beside its replacement: NAME.bad first, then NAME.bad.1, .bad.2 ...;
// no earlier kept copy is ever replaced and the file itself stays for the atomic write.
#include <gtest/gtest.h>

#include "core/base/files.h"
#include "core/base/kept_copy.h"
#include "tests/support/test_support.h"

namespace cartavo {
namespace {

using test::TempDir;

TEST(KeptCopy, NumberedNamesNeverReplaceAnEarlierCopy) {
    TempDir dir;
    const fs::path file = dir / "pargen.xml";
    EXPECT_EQ(kept_copy_name(file), dir / "pargen.xml.bad");
    const char* expected[] = {"pargen.xml.bad", "pargen.xml.bad.1", "pargen.xml.bad.2"};
    for (int round = 0; round < 3; ++round) {
        const std::string damaged = "<Par_Gen><Profi_ID>" + std::to_string(round);
        test::write_text(file, damaged);
        const Result<fs::path> kept = keep_copy(file);
        ASSERT_TRUE(kept) << format_finding(kept.error());
        EXPECT_EQ(kept->filename(), expected[round]);
        EXPECT_EQ(test::read_text(*kept), damaged);
        // The new file replaces the damaged one the usual way; the kept copy stays as it was.
        ASSERT_EQ(test::failure_short(write_file_atomic(file, "<Par_Gen/>")), "");
        EXPECT_EQ(test::read_text(*kept), damaged);
    }
    EXPECT_EQ(test::read_text(dir / "pargen.xml.bad"), "<Par_Gen><Profi_ID>0");
    EXPECT_EQ(test::read_text(dir / "pargen.xml.bad.1"), "<Par_Gen><Profi_ID>1");

    // A gap in the numbers is filled first.
    fs::remove(dir / "pargen.xml.bad.1");
    EXPECT_EQ(kept_copy_name(file), dir / "pargen.xml.bad.1");

    const Result<fs::path> missing = keep_copy(dir / "nothing.xml");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().file.find("nothing.xml"), std::string::npos);
}

} // namespace
} // namespace cartavo
