/*
 * Tests the language file layer. It covers parse_language_line, which turns one "STR<n> = text"
 * line into an entry, and the loaders that read a file in several encodings and line ends into a
 * TextTable. It also covers Load_Language, which picks the file for a language name, starts from
 * the English defaults and falls back to English, and language_template, whose output must read
 * back into an equal table.
 */
#include <gtest/gtest.h>

#include "core/base/encoding.h"
#include "core/text/language.h"
#include "core/text/text_table.h"
#include "tests/support/test_support.h"

namespace cartavo::text {
namespace {

using test::TempDir;

// Fences a text so that its leading and trailing blanks survive, as the " PROFIBUS " cases show.
const std::string P = "\xC2\xB6"; // the pilcrow in UTF-8

TEST(LanguageLine, TableOfLines) {
    struct Case {
        std::string line;
        int number; // -1: the line sets no entry
        std::string text;
    };
    // The cases spell out the grammar. A line needs upper-case "STR" and a decimal number in
    // 0..2499 or 3000..3999. The one character just before the first "=" is dropped whatever it
    // is, so "STR21= x" sets entry 2. The value is trimmed and cut at "/#/", and text between two
    // pilcrows is kept as it stands. An empty value sets nothing, but two pilcrows with nothing
    // between store an empty text.
    const Case cases[] = {
        {"STR21 = Projekt ung\xC3\xBCltig", 21, "Projekt ung\xC3\xBCltig"},
        {"STR21  = Projekt", 21, "Projekt"}, // two blanks before "="
        {"STR21= x", 2, "x"},                // the "1" before "=" is dropped
        {"STR2500 = x", -1, ""},
        {"STR-1 = x", -1, ""},
        {"STR2499 = x", 2499, "x"},
        {"STR2999 = x", -1, ""}, // 2500-2999 stay reserved
        {"STR3000 = x", 3000, "x"},
        {"STR3999 = x", 3999, "x"},
        {"STR4000 = x", -1, ""},
        {"STR0 = zero", 0, "zero"},
        {"STR5 = /#/ note", -1, ""}, // comment only: entry unchanged
        {"STR37 = " + P + " PROFIBUS " + P + " /#/ heading", 37, " PROFIBUS "},
        {"STR9 = " + P + P, 9, ""}, // an empty text is stored
        {"STR9 = " + P + "abc", 9, "abc"},
        {"STR9 = abc" + P + "def", 9, "abc"},
        {"STR9 = a /#/ b /#/ c", 9, "a"},
        {"STR9 = a = b", 9, "a = b"}, // only the first "=" separates
        {"  \tSTR12 = trimmed line \t ", 12, "trimmed line"},
        {"STR 7 = x", 7, "x"},
        {"STR21\t= tab", 21, "tab"},    // any character before "=" is dropped
        {"STR21" + P + "= x", 21, "x"}, // also a character of two bytes
        {"STR12 =", -1, ""},            // empty value
        {"STR12 =    ", -1, ""},
        {"str12 = x", -1, ""}, // "STR" in upper case only
        {"; STR12 = x", -1, ""},
        {"STR12 x", -1, ""}, // no "="
        {"STR= x", -1, ""},
        {"STRx= x", -1, ""},
        {"STR = x", -1, ""},
        {"STR0x1F = x", -1, ""}, // decimal only
        {"STR$1F = x", -1, ""},
        {"STR1 2 = x", -1, ""},
        {"STR99999999999 = x", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        auto r = parse_language_line(c.line);
        if (c.number < 0) {
            EXPECT_FALSE(r.has_value()) << "line: " << c.line;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << "line: " << c.line;
        EXPECT_EQ(r->number, c.number) << "line: " << c.line;
        EXPECT_EQ(r->text, c.text) << "line: " << c.line;
    }
}

TEST(LanguageFile, EncodingsAndLineEnds) {
    // "STR21 = Projekt ungültig" and "STR22 = Zweite" in every encoding and line end.
    auto utf16 = [](std::string_view ascii_or_latin1, bool big_endian) {
        // Writes a byte order mark, then widens each byte to a 16-bit unit with a zero high byte;
        // in little-endian the byte 0xFC becomes FC 00. This only works because the input is ASCII
        // or Latin-1, whose byte values equal their code points.
        std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (char ch : ascii_or_latin1) {
            char lo = ch, hi = 0;
            out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Three line-end forms. The LF text ends without a final line end and the CR text ends with
    // one, so both endings of a file are covered; the UTF-16 cases reuse the CR LF and CR forms.
    const std::string latin1_crlf = "STR21 = Projekt ung\xFCltig\r\nSTR22 = Zweite\r\n";
    const std::string latin1_lf = "STR21 = Projekt ung\xFCltig\nSTR22 = Zweite";
    const std::string latin1_cr = "STR21 = Projekt ung\xFCltig\rSTR22 = Zweite\r";
    const Case cases[] = {
        {"Windows-1252, CR LF", latin1_crlf},
        {"Windows-1252, LF", latin1_lf},
        {"Windows-1252, CR", latin1_cr},
        {"UTF-8 with BOM", "\xEF\xBB\xBFSTR21 = Projekt ung\xC3\xBCltig\r\nSTR22 = Zweite"},
        {"UTF-16 LE", utf16(latin1_crlf, false)},
        {"UTF-16 BE", utf16(latin1_cr, true)},
    };
    // Each case gets a fresh folder and table, so entries from one case cannot leak into the next.
    for (const auto& c : cases) {
        TempDir dir;
        test::write_text(dir / "Deutsch.lng", c.bytes);
        TextTable table;
        // failure_short gives an empty string on success, so a failing case prints its message.
        EXPECT_EQ(test::failure_short(apply_language_file(dir / "Deutsch.lng", table)), "")
            << c.what;
        EXPECT_EQ(table[21], "Projekt ung\xC3\xBCltig") << c.what;
        EXPECT_EQ(table[22], "Zweite") << c.what;
        // No file sets entry 23, so it must still hold its English default.
        EXPECT_EQ(table[23], "Create a New Configuration") << c.what;
    }
}

TEST(LanguageFile, LaterLinesWinAndBadLinesAreSkipped) {
    TextTable table;
    // Both STR21 lines are applied in order, so the second wins. "not a line" and the out-of-range
    // STR99999 are skipped without stopping the rest. "STR3 =" has an empty value and leaves entry
    // 3 at its default.
    apply_language_text("STR21 = first\nnot a line\nSTR99999 = x\nSTR21 = second\nSTR3 =\n", table);
    EXPECT_EQ(table[21], "second");
    EXPECT_EQ(table[3], "Step 1");
}

TEST(LoadLanguage, SwitchingStartsFromTheEnglishDefaults) {
    TempDir dir;
    test::write_text(dir / "Deutsch.lng", "STR21 = Projekt ung\xFCltig\r\n");
    test::write_text(dir / "Italiano.lng", "STR22 = Nuova Configurazione\r\n");
    TextTable table;
    std::string language = "Deutsch";
    auto r = Load_Language(dir.path(), language, table);
    EXPECT_FALSE(r.fell_back);
    EXPECT_EQ(language, "Deutsch");
    EXPECT_EQ(table[21], "Projekt ung\xC3\xBCltig");

    // The Italian file has no STR21, yet the German text must be gone: the table is reset to
    // English before the new file is applied.
    language = "Italiano";
    Load_Language(dir.path(), language, table);
    EXPECT_EQ(table[21], "Project not valid");
    EXPECT_EQ(table[22], "Nuova Configurazione");
}

TEST(LoadLanguage, MissingFileFallsBackToEnglish) {
    TempDir dir;
    TextTable table;
    // A stale entry shows that the fall-back resets the table rather than leaving it as it was.
    table.set(21, "stale");
    std::string language = "Klingon";
    auto r = Load_Language(dir.path(), language, table);
    EXPECT_TRUE(r.fell_back);
    EXPECT_EQ(language, "English");
    EXPECT_EQ(table[21], "Project not valid");

    // With an English file the fall-back applies it.
    test::write_text(dir / "English.lng", "STR21 = Project is not valid\n");
    language = "Klingon";
    Load_Language(dir.path(), language, table);
    EXPECT_EQ(language, "English");
    EXPECT_EQ(table[21], "Project is not valid");

    // A language name is a file of the language folder, never a path.
    test::write_text(dir / "sub" / "Evil.lng", "STR21 = evil\n");
    // A name with a folder separator is refused even though that file exists, and the name becomes
    // English.
    language = "sub/Evil";
    Load_Language(dir.path(), language, table);
    EXPECT_EQ(language, "English");
}

TEST(LoadLanguage, FileNameCaseFromWindowsIsFound) {
    TempDir dir;
    test::write_text(dir / "Deutsch.LNG", "STR21 = Projekt\n");
    TextTable table;
    // A lower-case name finds a file whose name and extension are cased differently, and the name
    // is kept as given.
    std::string language = "deutsch";
    auto r = Load_Language(dir.path(), language, table);
    EXPECT_FALSE(r.fell_back);
    EXPECT_EQ(language, "deutsch");
    EXPECT_EQ(table[21], "Projekt");
}

TEST(LanguageTemplate, ReadsBackToTheSameTable) {
    TextTable table;
    table.set(21, "Projekt ung\xC3\xBCltig");
    table.set(37, " PROFIBUS ");
    table.set(9, "");
    table.set(8, " ");        // an entry with an English text set to a blank
    table.set(1500, "a = b"); // a reserved slot given a text
    table.set(12, "\tTab");
    // The header holds something that looks like an entry; it must not be read back as one, since
    // back[1] must keep its default.
    auto tpl = language_template(table, "header STR1 = not an entry");
    ASSERT_TRUE(tpl) << test::failure_short(tpl);
    EXPECT_EQ(tpl->find("STR37 = " + P + " PROFIBUS " + P + "\r\n") != std::string::npos, true);
    EXPECT_EQ(tpl->find("STR0 ="), std::string::npos); // reserved slots are left out

    TextTable back;
    // The template goes through the same decoder as a file on disk and then into a fresh table.
    // Every entry must match, so the empty entry 9, the blank entry 8, entry 1500 and the leading
    // tab of entry 12 must all be written in a form that reads back exactly.
    apply_language_text(decode_text_file(*tpl).utf8, back);
    for (int n = 0; n < kTextCount; ++n)
        ASSERT_EQ(back[n], table[n]) << "entry " << n;
}

TEST(LanguageTemplate, TextsNoLanguageLineCanHoldAreRefused) {
    // Each text breaks the grammar of a line. A pilcrow would end the fenced text, "/#/" would
    // start a comment, a line break would split the line, and a lone 0xFF byte is not valid UTF-8.
    for (std::string bad :
         {"a" + P + "b", std::string("a /#/ b"), std::string("two\nlines"), std::string("\xFF")}) {
        TextTable table;
        table.set(21, bad);
        const std::string error = test::failure_short(language_template(table, ""));
        EXPECT_NE(error, "") << bad;
        EXPECT_NE(error.find("entry 21"), std::string::npos) << error;
    }
}

TEST(EnglishDefaults, EveryTextRoundTripsThroughALanguageFile) {
    // The template writes every English default; none may hold what a line cannot carry.
    for (int n = 0; n < kTextCount; ++n)
        EXPECT_TRUE(representable_in_language_file(english_default(n))) << "entry " << n;
}

} // namespace
} // namespace cartavo::text
