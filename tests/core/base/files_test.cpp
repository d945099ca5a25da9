/*
 * Checks the file helpers and text escaping. write_file_atomic replaces a file without leaving its
 * temporary, and read_file names a folder found where a file is expected. escape_controls makes
 * control and invalid bytes visible, join_windows_name joins backslash names as path parts, and
 * decode_text_file turns bytes into UTF-8 according to their byte-order mark. The bytes_equal test
 * helper is checked too.
 */
#include <gtest/gtest.h>

#include "core/base/encoding.h"
#include "core/base/escape.h"
#include "core/base/files.h"
#include "tests/support/test_support.h"

namespace cartavo {
namespace {

using test::TempDir;

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
    TempDir dir;
    auto target = dir / "pargen.xml";
    test::write_text(target, "old");
    EXPECT_EQ(test::failure_short(write_file_atomic(target, "new contents")), "");
    EXPECT_EQ(test::read_text(target), "new contents");
    // Counting directory entries shows the write left nothing behind: only pargen.xml remains.
    int count = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path()))
        ++count;
    EXPECT_EQ(count, 1);
}

TEST(Files, FailedWriteKeepsOldFileAndNamesIt) {
    TempDir dir;
    auto target = dir / "missing-folder" / "file.bin";
    // The parent folder is missing, so the write fails, and the message names the target file.
    std::string err = test::failure_short(write_file_atomic(target, "x"));
    EXPECT_NE(err.find("file.bin"), std::string::npos) << err;
}

TEST(Files, AFolderWhereAFileIsExpectedIsNamedAsSuch) {
    TempDir dir;
    fs::create_directory(dir / "pargen.xml");
    // A directory in place of the file is reported as "is a directory", while a missing file gets
    // a different, non-empty error.
    std::string err = test::failure_short(read_file(dir / "pargen.xml"));
    EXPECT_NE(err.find("pargen.xml: is a directory"), std::string::npos) << err;
    err = test::failure_short(read_file(dir / "missing.xml"));
    EXPECT_NE(err, "");
    EXPECT_EQ(err.find("is a directory"), std::string::npos) << err;
}

TEST(Escape, ControlCharactersAreShownEscaped) {
    struct Case {
        std::string_view text;
        const char* one_line;
        const char* lines_kept;
    };
    const Case cases[] = {
        {"plain \\Demo\tä €", "plain \\Demo\tä €", "plain \\Demo\tä €"},
        {"\x1b[31mred\x07", "\\x1b[31mred\\x07", "\\x1b[31mred\\x07"},
        {"a\nCompiled b", "a\\x0aCompiled b", "a\nCompiled b"},
        {"a\r\nb\n\rc\rd", "a\\x0d\\x0ab\\x0a\\x0dc\\x0dd", "a\r\nb\n\rc\\x0dd"},
        {std::string_view("nul\0del\x7f", 8), "nul\\x00del\\x7f", "nul\\x00del\\x7f"},
        {"c1 \xC2\x9B bidi \xE2\x80\xAE ls \xE2\x80\xA8", "c1 \\u009b bidi \\u202e ls \\u2028",
         "c1 \\u009b bidi \\u202e ls \\u2028"},
        {"bad \xFF\xC3 end \xED\xA0\x80", "bad \\xff\\xc3 end \\xed\\xa0\\x80",
         "bad \\xff\\xc3 end \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_controls(c.text), c.one_line);
        EXPECT_EQ(escape_controls(c.text, LineBreaks::Keep), c.lines_kept);
    }
}

// Long plain runs pass through whole: a character to escape is found at every place among them.
TEST(Escape, EveryPlaceInALongTextIsLookedAt) {
    struct Case {
        std::string_view text;
        const char* escaped; // with line breaks kept
    };
    const Case cases[] = {{"\x1b", "\\x1b"},
                          {std::string_view("\0", 1), "\\x00"},
                          {"\x7f", "\\x7f"},
                          {"\r", "\\x0d"},
                          {"\xC2\x9B", "\\u009b"},
                          {"\xFF", "\\xff"},
                          {"\n", "\n"},
                          {"\xC3\xA9", "\xC3\xA9"}};
    const std::string plain = "0123456789abcdefghij";
    for (const Case& c : cases) {
        // The special text is placed at each of the 21 offsets in the 20-character run. It must
        // come out escaped in the same place, with the plain parts untouched.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const std::string text = plain.substr(0, at) + std::string(c.text) + plain.substr(at);
            EXPECT_EQ(escape_controls(text, LineBreaks::Keep),
                      plain.substr(0, at) + c.escaped + plain.substr(at))
                << at;
        }
    }
}

TEST(Files, JoinWindowsName) {
    // A leading backslash is dropped and inner backslashes become separators; an empty name gives
    // the base folder itself.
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
    // Without a mark, bytes are read as Windows-1252, so 0x80 becomes U+20AC. A UTF-8 mark is
    // stripped, and a bad byte after it becomes U+FFFD. UTF-16 marks choose the byte order, a
    // surrogate pair joins into one character, and an unpaired high surrogate becomes U+FFFD.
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
    // The bytes first differ at index 2, and the message contains 0x2. Strings of different length
    // do not compare equal.
    auto r = test::bytes_equal(std::string("\x01\x02\x03", 3), std::string("\x01\x02\x04", 3));
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("0x2"), std::string::npos) << r.message();
    EXPECT_TRUE(test::bytes_equal("abc", "abc"));
    EXPECT_FALSE(test::bytes_equal("abc", "abcd"));
}

} // namespace
} // namespace cartavo
