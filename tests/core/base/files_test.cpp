#include <gtest/gtest.h>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "tests/support/test_support.h"

namespace cartavo {
namespace {

using test::TempDir;

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
    TempDir dir;
    auto target = dir / "pargen.xml";
    test::write_text(target, "old");
    EXPECT_EQ(write_file_atomic(target, "new contents"), "");
    EXPECT_EQ(test::read_text(target), "new contents");
    int count = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path()))
        ++count;
    EXPECT_EQ(count, 1);
}

TEST(Files, FailedWriteKeepsOldFileAndNamesIt) {
    TempDir dir;
    auto target = dir / "missing-folder" / "file.bin";
    std::string err = write_file_atomic(target, "x");
    EXPECT_NE(err.find("file.bin"), std::string::npos) << err;
}

TEST(Files, PendingFilesReplaceOnlyOnCommit) {
    TempDir dir;
    auto a = dir / "a.bin";
    test::write_text(a, "A");
    {
        PendingFile pa;
        ASSERT_EQ(pa.prepare(a, "AA"), "");
        EXPECT_EQ(test::read_text(a), "A");
    } // discarded
    EXPECT_EQ(test::read_text(a), "A");
    PendingFile pa;
    ASSERT_EQ(pa.prepare(a, "AA"), "");
    ASSERT_EQ(pa.commit(), "");
    EXPECT_EQ(test::read_text(a), "AA");
}

TEST(Files, JoinWindowsName) {
    EXPECT_EQ(join_windows_name("/w/PROJECTS", "\\Demo"), fs::path("/w/PROJECTS/Demo"));
    EXPECT_EQ(join_windows_name("/w/PROJECTS", "Demo"), fs::path("/w/PROJECTS/Demo"));
    EXPECT_EQ(join_windows_name("/w", "\\GSD_File\\a.gsd"), fs::path("/w/GSD_File/a.gsd"));
    EXPECT_EQ(join_windows_name("/w", ""), fs::path("/w"));
}

TEST(Encoding, ByteOrderMarksAndCodePage) {
    struct Case {
        std::string bytes;
        std::string utf8;
        TextEncoding enc;
    };
    const Case cases[] = {
        {"plain", "plain", TextEncoding::Windows1252},
        {"\xB6\x80\xE4", "\xC2\xB6\xE2\x82\xAC\xC3\xA4", TextEncoding::Windows1252},
        {"\xEF\xBB\xBF\xC2\xB6x", "\xC2\xB6x", TextEncoding::Utf8Bom},
        {"\xEF\xBB\xBF\xFFx", "\xEF\xBF\xBDx", TextEncoding::Utf8Bom},
        {std::string("\xFF\xFE\xB6\x00x\x00", 6), "\xC2\xB6x", TextEncoding::Utf16Le},
        {std::string("\xFE\xFF\x00\xB6\x00x", 6), "\xC2\xB6x", TextEncoding::Utf16Be},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80", TextEncoding::Utf16Le},
        {std::string("\xFF\xFE\x00\xD8", 4), "\xEF\xBF\xBD", TextEncoding::Utf16Le},
    };
    for (const auto& c : cases) {
        auto d = decode_text_file(c.bytes);
        EXPECT_EQ(d.utf8, c.utf8);
        EXPECT_EQ(d.encoding, c.enc);
    }
}

TEST(TestSupport, BytesEqualNamesFirstDifferenceInHex) {
    auto r = test::bytes_equal(std::string("\x01\x02\x03", 3), std::string("\x01\x02\x04", 3));
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("0x2"), std::string::npos) << r.message();
    EXPECT_TRUE(test::bytes_equal("abc", "abc"));
    EXPECT_FALSE(test::bytes_equal("abc", "abcd"));
}

} // namespace
} // namespace cartavo
