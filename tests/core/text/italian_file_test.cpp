// The Italian language file of the example workspace: every text the windows show is
// translated, blanks at the ends stay where the English text has them (labels are composed
// with data there), and no reserved slot is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "core/base/encoding.h"
#include "core/text/language.h"
#include "core/text/text_table.h"
#include "tests/support/test_support.h"

namespace cartavo::text {
namespace {

const fs::path kLanguageDir = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/LANGUAGE";

bool is_reserved(int n) {
    return english_default(n) == " ";
}
bool starts_blank(std::string_view s) {
    return !s.empty() && s.front() == ' ';
}
bool ends_blank(std::string_view s) {
    return !s.empty() && s.back() == ' ';
}

// English texts that an Italian engineer reads unchanged: protocol and product names, GSD data
// types, units and signs, and patterns made of values alone.
const std::set<std::string_view> kSameInItalian = {
    "OK",         " PROFIBUS ", " PROFINET ",  "Baudrate",
    "GATEWAY",    "Ping",       "Firmware",    " - ID : ",
    "x",          "Slot",       "Byte",        "Fail Safe",
    "No",         "Bit",        "BitArea",     "Signed8",
    "Unsigned8",  "Signed16",   "Unsigned16",  "Signed32",
    "Unsigned32", " / ",        "?",           "Sync",
    "Freeze",     "Gateway",    "SHA-256",     "File",
    "no",         "Slave %1",   "byte %1",     "byte %1, bit %2",
    "OK",         " PROFIBUS ", " PROFINET ",  "Baudrate",
    "GATEWAY",    "Ping",       "Firmware",    " - ID : ",
    "x",          "Slot",       "Byte",        "Fail Safe",
    "No",         "Bit",        "BitArea",     "Signed8",
    "Unsigned8",  "Signed16",   "Unsigned16",  "Signed32",
    "Unsigned32", " / ",        "?",           "%1: %2 → %3",
    "%1: %2",     "%1 (%2)",    "Slave %1 %2", "slave %1",
    "slot %1",
};

TEST(ItalianFile, TranslatesEveryShownTextAndKeepsTheBlanksAtTheEnds) {
    std::string language = "Italiano";
    TextTable table;
    const LoadLanguageResult loaded = Load_Language(kLanguageDir, language, table);
    ASSERT_FALSE(loaded.error) << finding_text(*loaded.error);
    ASSERT_FALSE(loaded.fell_back) << "no Italiano.lng in " << kLanguageDir;

    for (int n = 0; n < kTextCount; ++n) {
        const std::string_view en = english_default(n);
        const std::string& it = table[n];
        if (is_reserved(n)) {
            EXPECT_EQ(it, " ") << "reserved slot " << n << " is set";
            continue;
        }
        if (!kSameInItalian.count(en)) {
            EXPECT_NE(it, en) << "entry " << n << " is not translated";
        }
        EXPECT_EQ(starts_blank(it), starts_blank(en)) << "entry " << n << ": \"" << it << "\"";
        EXPECT_EQ(ends_blank(it), ends_blank(en)) << "entry " << n << ": \"" << it << "\"";
    }
}

TEST(ItalianFile, IsUtf8WithByteOrderMarkAndSetsEachShownEntryOnce) {
    const DecodedText file = decode_text_file(test::read_text(kLanguageDir / "Italiano.lng"));
    // Without the mark the accented letters would be read as Windows-1252.
    EXPECT_EQ(file.encoding, TextEncoding::Utf8Bom);

    std::set<int> seen;
    std::istringstream lines(file.utf8);
    std::string line;
    while (std::getline(lines, line)) {
        const auto entry = parse_language_line(line);
        if (!entry)
            continue;
        EXPECT_FALSE(is_reserved(entry->number)) << "line sets reserved slot: " << line;
        EXPECT_TRUE(seen.insert(entry->number).second) << "entry set twice: " << line;
    }
}

} // namespace
} // namespace cartavo::text
