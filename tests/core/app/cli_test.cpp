// The language-template and --version commands of the real cartavo-cli program.
#include <gtest/gtest.h>

#include "core/base/encoding.h"
#include "core/text/language.h"
#include "tests/support/test_support.h"

namespace cartavo {
namespace {

using test::TempDir;

std::string cli() {
    return std::string("'") + CARTAVO_CLI_PATH + "'";
}

TEST(Cli, VersionIsTheProgramVersion) {
    std::string out;
    ASSERT_EQ(test::run_command(cli() + " --version", &out), 0);
    EXPECT_EQ(out, "1.114\n");
}

TEST(Cli, LanguageTemplateReadsBackToTheSameTable) {
    TempDir ws;
    test::write_text(ws / "LANGUAGE" / "Deutsch.lng",
                     "STR21 = Projekt ung\xFC"
                     "ltig\r\nSTR37 = \xB6 PROFIBUS \xB6 /#/ x\r\n"
                     "STR9 = \xB6\xB6\r\nSTR1700 = reserviert\r\n");
    test::write_text(ws / "Cartavo_DAVUZe2Vud.xml",
                     "<Conf_Settings><Settings><LANGUAGE>Deutsch</LANGUAGE></Settings>"
                     "</Conf_Settings>");
    text::TextTable expected;
    std::string language = "Deutsch";
    ASSERT_FALSE(text::Load_Language(ws / "LANGUAGE", language, expected).fell_back);

    struct Case {
        const char* what;
        std::string args;
        bool english;
    };
    const Case cases[] = {
        {"language of the settings", " --workspace '" + ws.path().string() + "'", false},
        {"--language given", " --language Deutsch --workspace '" + ws.path().string() + "'", false},
        {"English", " --workspace '" + ws.path().string() + "' --language English", true},
    };
    for (const auto& c : cases) {
        std::string out, err;
        ASSERT_EQ(test::run_command(cli() + " language-template" + c.args, &out, &err), 0)
            << c.what << ": " << err;
        test::write_text(ws / "back.lng", out);
        text::TextTable back;
        ASSERT_EQ(text::apply_language_file(ws / "back.lng", back), "");
        text::TextTable english;
        const text::TextTable& want = c.english ? english : expected;
        for (int n = 0; n < text::kTextCount; ++n)
            ASSERT_EQ(back[n], want[n]) << c.what << ", entry " << n;
    }
    EXPECT_EQ(expected[21], "Projekt ung\xC3\xBCltig");
    EXPECT_EQ(expected[37], " PROFIBUS ");
}

TEST(Cli, LanguageTemplateErrors) {
    TempDir ws;
    std::string out, err;
    EXPECT_EQ(test::run_command(cli() + " language-template --bogus", &out, &err), 2);
    EXPECT_NE(err.find("--bogus"), std::string::npos) << err;
    EXPECT_EQ(test::run_command(cli() + " language-template --language", &out, &err), 2);
    EXPECT_NE(err.find("--language needs a value"), std::string::npos) << err;

    // A language without a file: English, and a word on stderr.
    EXPECT_EQ(test::run_command(cli() + " language-template --workspace '" + ws.path().string() +
                                    "' --language Klingon",
                                &out, &err),
              0);
    EXPECT_NE(err.find("Klingon"), std::string::npos) << err;
    EXPECT_NE(out.find("STR21 = Project not valid\r\n"), std::string::npos);
}

} // namespace
} // namespace cartavo
