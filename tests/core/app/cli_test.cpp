// The command lines of the real cartavo-cli (and cartavo) programs: parsing, help, exit statuses,
// JSON on failure, the gsd command over several files and folders, language-template, and the
// man pages and bash completion kept beside the sources.
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/app/version.h"
#include "core/base/encoding.h"
#include "core/text/language.h"
#include "tests/support/test_support.h"

namespace cartavo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempDir;

std::string cli() {
    // The program under test as one shell word: the path set by the build, in single quotes,
    // because run_command hands a whole command line to the shell.
    return std::string("'") + CARTAVO_CLI_PATH + "'";
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string first_line(const std::string& text) {
    // Returns the text up to the first line break, or all of it when there is none. An empty
    // stream gives an empty line, which is how a case expects nothing on that stream.
    return text.substr(0, text.find('\n'));
}

const std::string kVersion(app::kProgramVersion);

// Two small GSD texts: A with a vendor, an ident number and one module; B with only a model name
// and an ident number.
constexpr const char* kGsdA = "#Profibus_DP\nVendor_Name = \"V\"\nModel_Name = \"Block A\"\n"
                              "Ident_Number = 0x0A01\nModule = \"In 2\" 0x11\n1\nEndModule\n";
constexpr const char* kGsdB = "#Profibus_DP\nModel_Name = \"Block B\"\nIdent_Number = 0x0B02\n";

// A GSD file, a folder of them, a project, a workspace.
struct Fixture {
    TempDir dir;
    // The layout: a.gsd at the top; lib holding b.GSE, sub/a.gsd and a text file that is not GSD;
    // an empty project and workspace; and a path that is never created.
    fs::path gsd = dir / "a.gsd";
    fs::path folder = dir / "lib";
    fs::path project = dir / "project";
    fs::path workspace = dir / "ws";
    fs::path missing = dir / "missing.gsd";
    Fixture() {
        test::write_text(gsd, kGsdA);
        // The upper-case extension and the nested folder let the tests check that a folder scan
        // takes GSE files and goes into subfolders, while readme.txt is skipped.
        test::write_text(folder / "b.GSE", kGsdB);
        test::write_text(folder / "sub" / "a.gsd", kGsdA);
        test::write_text(folder / "readme.txt", "not a GSD file");
        fs::create_directories(project);
        fs::create_directories(workspace);
    }
    // {gsd}, {lib}, {project}, {ws}, {missing}, {dir} replaced by the quoted paths.
    std::string expand(std::string text, bool quote = true) const {
        const std::pair<const char*, const fs::path*> names[] = {
            {"{gsd}", &gsd},      {"{lib}", &folder},      {"{project}", &project},
            {"{ws}", &workspace}, {"{missing}", &missing}, {"{dir}", &dir.path()}};
        // Each placeholder is replaced until none is left, so a name that appears twice in a line
        // is replaced each time. With quote false the path comes out bare, as the program prints
        // it.
        for (const auto& [name, path] : names)
            for (std::size_t at; (at = text.find(name)) != std::string::npos;)
                text.replace(at, std::strlen(name), quote ? quoted(*path) : path->string());
        return text;
    }
};

// Every command line: its exit status and the first line of stdout and of stderr.
TEST(Cli, CommandLinesExitStatusAndFirstLines) {
    Fixture f;
    const std::string title = "cartavo-cli " + kVersion +
                              " - headless tool of the PROFINET / PROFIBUS Master configurator";
    // out and err hold only the expected first line; an empty expectation means that stream's
    // first line is empty.
    struct Case {
        std::string args;
        int status;
        std::string out; // first line of stdout
        std::string err; // first line of stderr
    };
    // Status 0 is success, 1 a failed operation and 2 a usage error. Called with no arguments, the
    // program prints its help title to stderr with status 2. With --json, a usage error still
    // prints "{" on stdout.
    const Case cases[] = {
        {"--version", 0, "cartavo-cli " + kVersion, ""},
        {"--help", 0, title, ""},
        {"-h", 0, title, ""},
        {"help", 0, title, ""},
        {"", 2, "", title},
        {"help gsd", 0, "decode GSD files and print them", ""},
        {"gsd --help", 0, "decode GSD files and print them", ""},
        {"compile --help", 0, "compile the project into its bank files", ""},
        {"gsdml --help", 0, "export the project's GSDML file (PROFINET)", ""},
        {"update-job --help", 0, "write Ethernet_Update.xml; --run starts the tool", ""},
        {"ping --help", 0, "send one ICMP echo request to the device", ""},
        {"language-template -h", 0, "print the text table as a language file", ""},
        {"bogus", 2, "", "cartavo-cli: unknown command 'bogus'"},
        {"--bogus", 2, "", "cartavo-cli: the following argument was not expected: --bogus"},
        // gsd: one file as ever, several files and folders, failures.
        {"gsd {gsd}", 0, "GSD file:        {gsd}", ""},
        {"gsd {gsd} --json", 0, "{", ""},
        {"gsd --json -- {gsd}", 0, "{", ""},
        {"gsd {gsd} {lib}", 0, "GSD file:        {gsd}", ""},
        {"gsd {lib} --json", 0, "[", ""},
        {"gsd {missing}", 1, "", "cartavo-cli gsd: GSD file {missing}: No such file or directory"},
        {"gsd {missing} --json", 1, "{",
         "cartavo-cli gsd: GSD file {missing}: No such file or directory"},
        {"gsd {missing} {gsd}", 1, "GSD file:        {gsd}",
         "cartavo-cli gsd: GSD file {missing}: No such file or directory"},
        {"gsd", 2, "", "cartavo-cli gsd: FILE|FOLDER is required"},
        {"gsd {gsd} --bogus", 2, "",
         "cartavo-cli gsd: the following argument was not expected: --bogus"},
        {"gsd {gsd} --json --bogus", 2, "{",
         "cartavo-cli gsd: the following argument was not expected: --bogus"},
        // compile: 0 compiled, 1 failed, 2 usage.
        {"compile", 2, "", "cartavo-cli compile: PROJECT_DIR is required"},
        {"compile {project} {gsd}", 2, "",
         "cartavo-cli compile: the following argument was not expected: {gsd}"},
        {"compile {missing}", 1, "", "cartavo-cli compile: {missing}: no such project folder"},
        {"compile {missing} --json", 1, "{",
         "cartavo-cli compile: {missing}: no such project folder"},
        // gsdml: values as "--opt value" and "--opt=value".
        {"gsdml {project}", 2, "", "cartavo-cli gsdml: --out is required"},
        {"gsdml {project} --out={dir} --date=20261301", 2, "",
         "cartavo-cli gsdml: --date 20261301: not a date of the form YYYYMMDD"},
        {"gsdml {missing} --out {dir}", 1, "",
         "cartavo-cli gsdml: {missing}: no such project folder"},
        // update-job: 2 for a bad address, 1 for a missing project.
        {"update-job {project} --ip=127.0.0.1 --workspace={ws}", 0, "{ws}/Ethernet_Update.xml",
         "cartavo-cli update-job: warning: {ws}/MASTER/SimK4410.sim does not exist"},
        {"update-job {project} --ip 127.0.0.1 --workspace {ws} --no-firmware --no-project", 0,
         "{ws}/Ethernet_Update.xml", ""},
        {"update-job {project} --ip=300.1.1.1 --workspace={ws}", 2, "",
         "cartavo-cli update-job: --ip \"300.1.1.1\": not an IPv4 address (four numbers 0..255)"},
        {"update-job {project} --workspace={ws}", 2, "",
         "cartavo-cli update-job: --ip is required"},
        {"update-job {project} --ip", 2, "",
         "cartavo-cli update-job: --ip: 1 required A.B.C.D missing"},
        {"update-job {missing} --ip=127.0.0.1 --workspace={ws}", 1, "",
         "cartavo-cli update-job: {missing}: no such project folder"},
        // A workspace without the update tool: the job is written, the tool is not tried.
        {"update-job {project} --ip=127.0.0.1 --workspace={ws} --no-firmware --no-project --run", 1,
         "{ws}/Ethernet_Update.xml",
         "cartavo-cli update-job: update tool not installed (expected at {ws}/Ethernet_Update)"},
        // ping: 2 for usage as for an error (0 and 1 are found / not found).
        {"ping", 2, "", "cartavo-cli ping: HOST is required"},
        {"ping 127.0.0.1 127.0.0.2", 2, "",
         "cartavo-cli ping: the following argument was not expected: 127.0.0.2"},
        // language-template
        {"language-template --workspace={ws} --language=English", 0,
         "\xEF\xBB\xBF/#/ Language file of Firmware Cartavo " + kVersion +
             ", language English. Lines: STR<number> = <text>; \xC2\xB6 keeps blanks at the "
             "ends; /#/ starts a comment.\r",
         ""},
        {"language-template --language", 2, "",
         "cartavo-cli language-template: --language: 1 required NAME missing"},
        {"language-template extra", 2, "",
         "cartavo-cli language-template: the following argument was not expected: extra"},
    };
    for (const auto& c : cases) {
        // Arguments are expanded with quotes, so paths reach the shell as single words.
        const std::string args = f.expand(c.args);
        std::string out, err;
        const int status = test::run_command(cli() + " " + args, &out, &err);
        // stderr is added to the failure message to show why the status differed.
        EXPECT_EQ(status, c.status) << args << "\n" << err;
        // Expected texts are expanded without quotes, because the program prints paths bare.
        EXPECT_EQ(first_line(out), f.expand(c.out, false)) << args;
        EXPECT_EQ(first_line(err), f.expand(c.err, false)) << args;
    }
}

TEST(Cli, TheConfiguratorAnswersHelpAndVersionWithoutADisplay) {
#ifndef CARTAVO_GUI_PATH
    GTEST_SKIP() << "the configurator is not built";
#else
    // env -u removes the display variables, so the GUI program must answer --version and --help
    // before it needs a display.
    const std::string gui = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                            CARTAVO_GUI_PATH + "'";
    std::string out, err;
    EXPECT_EQ(test::run_command(gui + " --version", &out, &err), 0) << err;
    EXPECT_EQ(out, "cartavo " + kVersion + "\n");
    EXPECT_EQ(test::run_command(gui + " --help", &out, &err), 0) << err;
    EXPECT_EQ(first_line(out),
              "cartavo " + kVersion + " - configurator of the PROFINET / PROFIBUS Master gateway");
    EXPECT_NE(out.find("Exit status:"), std::string::npos) << out;
    // What neither the program nor Qt takes is a usage error (after Qt took -platform).
    EXPECT_EQ(
        test::run_command(std::string("'") + CARTAVO_GUI_PATH + "' -platform offscreen --bogus",
                          &out, &err),
        2);
    // Qt consumes -platform offscreen, so --bogus is the only argument left, and the program
    // reports it as a usage error with status 2.
    EXPECT_NE(err.find("cartavo: unexpected argument '--bogus'\n"), std::string::npos) << err;
#endif
}

// With --json a failure is {"error": {...}} on stdout, whatever failed.
TEST(Cli, JsonFailuresAreJsonOnStandardOutput) {
    Fixture f;
    // An unclosed XML file makes the otherwise empty project fail to compile, which gives the
    // image.compile case.
    test::write_text(f.project / "Net_Profi.xml", "<NETWORK_PROFIBUS><Device>");
    struct Case {
        std::string args;
        int status;
        std::string file;
        std::string code;
    };
    // Failures of the operation give status 1 and name the file concerned. Usage errors give
    // status 2, an empty file and cli.usage, even when --json is misspelt as --json=true or is
    // followed by an unknown option.
    const Case cases[] = {
        {"gsd {missing} --json", 1, "{missing}", "gsd.unreadable"},
        {"compile {missing} --json", 1, "{missing}", "project.missing"},
        {"compile {project} --json", 1, "{project}", "image.compile"},
        {"compile --json", 2, "", "cli.usage"},
        {"gsd --json=true", 2, "", "cli.usage"},
        {"compile {project} --json --bogus", 2, "", "cli.usage"},
    };
    for (const auto& c : cases) {
        const std::string args = f.expand(c.args);
        std::string out, err;
        EXPECT_EQ(test::run_command(cli() + " " + args, &out, &err), c.status) << args;
        EXPECT_FALSE(err.empty()) << args << ": the message goes to stderr as well";
        json j;
        // The whole of stdout must parse as one JSON value, so no text may come before or after
        // the object.
        ASSERT_NO_THROW(j = json::parse(out)) << args << "\n" << out;
        // Exactly one top-level key, error, which holds exactly four: file, line, message and
        // code.
        ASSERT_EQ(j.size(), 1u) << out;
        const json& e = j.at("error");
        EXPECT_EQ(e.size(), 4u) << out;
        EXPECT_EQ(e.at("file"), f.expand(c.file, false)) << args;
        EXPECT_TRUE(e.at("line").is_number()) << args;
        EXPECT_FALSE(e.at("message").get<std::string>().empty()) << args;
        EXPECT_EQ(e.at("code"), c.code) << args;
    }
}

// Several files and folders in one run: one array, entries named by their file, in the order
// given (a folder's files sorted); a file that cannot be read is an entry of its own and the
// others are still decoded.
TEST(Cli, GsdOverSeveralFilesAndFolders) {
    Fixture f;
    fs::create_directories(f.folder / "broken");
    const fs::path big = f.folder / "broken" / "big.gsd";
    // An empty file is grown to 17 MiB with resize_file, and the decoder refuses it by its size
    // with a message containing "too large".
    test::write_text(big, "");
    fs::resize_file(big, 17u * 1024u * 1024u); // above the size a GSD file may have

    std::string out, err;
    ASSERT_EQ(test::run_command(
                  cli() + " gsd " + quoted(f.gsd) + " " + quoted(f.folder) + " --json", &out, &err),
              1);
    // ordered_json keeps keys in printed order, which the key-order check and the dump(2)
    // comparison need.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(out);
    EXPECT_EQ(out, j.dump(2) + "\n") << "written as one indented array";
    ASSERT_TRUE(j.is_array());
    // The given file comes first, then the folder's files sorted by path: "lib/b.GSE" sorts before
    // "lib/broken/big.gsd" because '.' sorts before 'r', and "broken" sorts before "sub".
    // readme.txt is absent.
    const std::vector<fs::path> files = {f.gsd, f.folder / "b.GSE", big, f.folder / "sub/a.gsd"};
    ASSERT_EQ(j.size(), files.size()) << out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(j[i].at("file"), files[i].string());
        EXPECT_EQ(j[i].begin().key(), "file") << "the file comes first";
    }
    // Model_Name keeps the quotes it has in the file.
    EXPECT_EQ(j[0].at("Model_Name"), "\"Block A\"");
    EXPECT_EQ(j[0].at("Modules_List").size(), 1u);
    // Ident_Number is a JSON number: 0x0B02 is 2818.
    EXPECT_EQ(j[1].at("Ident_Number"), 0x0B02);
    // A failed entry holds only file and error; the error has the same fields as a single failure.
    EXPECT_EQ(j[2].size(), 2u) << "a failed file is {file, error}";
    EXPECT_EQ(j[2].at("error").at("code"), "gsd.unreadable");
    EXPECT_EQ(j[2].at("error").at("file"), big.string());
    EXPECT_NE(j[2].at("error").at("message").get<std::string>().find("too large"),
              std::string::npos);
    // The entry of a decoded file is the single-file object with its file in front.
    std::string single;
    ASSERT_EQ(test::run_command(cli() + " gsd " + quoted(f.gsd) + " --json", &single), 0);
    // With file removed, the first entry must equal what the single-file run prints, key order
    // included.
    nlohmann::ordered_json entry = j[0];
    entry.erase("file");
    EXPECT_EQ(entry, nlohmann::ordered_json::parse(single));

    // Text: one block per decoded file; the failure on stderr.
    ASSERT_EQ(test::run_command(cli() + " gsd " + quoted(f.folder), &out, &err), 1);
    std::vector<std::string> blocks;
    std::istringstream lines(out);
    // Only the header lines of the blocks are collected; the oversized file gives no block.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("GSD file:", 0) == 0)
            blocks.push_back(line);
    EXPECT_EQ(blocks,
              (std::vector<std::string>{"GSD file:        " + (f.folder / "b.GSE").string(),
                                        "GSD file:        " + (f.folder / "sub/a.gsd").string()}));
    EXPECT_NE(err.find(big.string()), std::string::npos) << err;
    // The count covers the three GSD files found inside the folder, not the one folder given on
    // the command line.
    EXPECT_NE(err.find("1 of 3 files or folders could not be read"), std::string::npos) << err;

    // A folder without GSD files: an empty array, and a note.
    ASSERT_EQ(test::run_command(cli() + " gsd " + quoted(f.project) + " --json", &out, &err), 0);
    // The empty project folder succeeds with status 0: an empty array on stdout and a note on
    // stderr.
    EXPECT_EQ(out, "[]\n");
    EXPECT_NE(err.find("no GSD file"), std::string::npos) << err;
}

// Texts that JSON escapes (quote, backslash, controls), that it leaves raw but the terminal must
// not see (DEL, C1 controls, shown as \x7f and \u0081), non-ASCII text and a file name that is
// not UTF-8, beside plain texts: the same lines from one file and from its folder.
TEST(Cli, GsdJsonTextsThatNeedEscaping) {
    TempDir dir;
    // The file name holds DEL, ESC, a quote, a backslash and a byte that is not valid UTF-8.
    const fs::path gsd = dir.path() / "n\x7f\x1b\"\\\xff.gsd";
    test::write_text(gsd, "#Profibus_DP\nVendor_Name = \"q\\\"b\\\\ d\x7f c\x81 e\x1b\"\n"
                          "Model_Name = \"plain\"\nModule = \"t\tab \xe4\" 0x10\nEndModule\n");
    const std::string lines[] = {
        R"("Vendor_Name": "\"q\\\"b\\\\ d\x7f c\u0081 e\u001b\"",)",
        R"("Model_Name": "\"plain\"",)",
        R"("Ident_Number": 0,)",
        "\"Mod_Name\": \"t\\tab \xc3\xa4\",",
    };
    std::string single, folder;
    ASSERT_EQ(test::run_command(cli() + " gsd " + quoted(gsd) + " --json", &single), 0);
    ASSERT_EQ(test::run_command(cli() + " gsd " + quoted(dir.path()) + " --json", &folder), 0);
    // The same lines must appear in the single-file output and in the folder's array, so both ways
    // of running print texts alike.
    for (const auto& line : lines) {
        EXPECT_NE(single.find(line), std::string::npos) << single;
        EXPECT_NE(folder.find(line), std::string::npos) << folder;
    }
    // Inside the array the entry is indented by four spaces, with file first and Vendor_Name
    // straight after it; the expected text shows how each character of the name is written.
    EXPECT_NE(folder.find("    \"file\": \"" + dir.path().string() +
                          "/n\\x7f\\u001b\\\"\\\\\xef\xbf\xbd.gsd\",\n    \"Vendor_Name\""),
              std::string::npos)
        << folder;
}

// The real samples from one process: the same descriptions as twelve single runs.
TEST(Cli, GsdSamplesFolderInOneRun) {
    const auto samples = test::gsd_samples_dir();
    // The samples folder lies outside the checkout; without it the test is skipped.
    if (samples.empty())
        GTEST_SKIP() << "no GSD samples beside the checkout (../shared/gsd-samples)";
    std::string out, err;
    ASSERT_EQ(test::run_command(cli() + " gsd " + quoted(samples) + " --json", &out, &err), 0)
        << err;
    const json all = json::parse(out);
    // The samples folder holds twelve GSD files, and each one must decode with status 0.
    ASSERT_EQ(all.size(), 12u);
    std::string previous;
    for (json entry : all) {
        const std::string file = entry.at("file");
        // Strict less-than checks that the entries are sorted and that no file appears twice; the
        // empty first value sorts below every path.
        EXPECT_LT(previous, file) << "sorted";
        previous = file;
        std::string single;
        ASSERT_EQ(test::run_command(cli() + " gsd '" + file + "' --json", &single), 0) << file;
        entry.erase("file");
        EXPECT_EQ(entry, json::parse(single)) << file;
    }
}

TEST(Cli, LanguageTemplateReadsBackToTheSameTable) {
    TempDir ws;
    // A single-byte language file with CRLF line ends. Its marker bytes keep leading and trailing
    // blanks, /#/ starts a comment, and STR9 consists of markers only.
    test::write_text(ws / "LANGUAGE" / "Deutsch.lng",
                     "STR21 = Projekt ung\xFC"
                     "ltig\r\nSTR37 = \xB6 PROFIBUS \xB6 /#/ x\r\n"
                     "STR9 = \xB6\xB6\r\nSTR1700 = reserviert\r\n");
    // A settings file in the workspace that chooses Deutsch; the first case relies on it because
    // it gives no --language.
    test::write_text(ws / "Cartavo_DAVUZe2Vud.xml",
                     "<Conf_Settings><Settings><LANGUAGE>Deutsch</LANGUAGE></Settings>"
                     "</Conf_Settings>");
    text::TextTable expected;
    std::string language = "Deutsch";
    // The table loaded straight from the file is the reference; fell_back being false confirms
    // that the file was found and used.
    ASSERT_FALSE(text::Load_Language(ws / "LANGUAGE", language, expected).fell_back);

    struct Case {
        const char* what;
        std::string args;
        bool english;
    };
    const Case cases[] = {
        {"language of the settings", " --workspace '" + ws.path().string() + "'", false},
        {"--language given", " --language Deutsch --workspace '" + ws.path().string() + "'", false},
        {"English", " --workspace='" + ws.path().string() + "' --language=English", true},
    };
    for (const auto& c : cases) {
        std::string out, err;
        ASSERT_EQ(test::run_command(cli() + " language-template" + c.args, &out, &err), 0)
            << c.what << ": " << err;
        // The printed template is written out and read back as a language file. Every entry must
        // equal the reference table, or the built-in English table in the English case.
        test::write_text(ws / "back.lng", out);
        text::TextTable back;
        ASSERT_EQ(test::failure_short(text::apply_language_file(ws / "back.lng", back)), "");
        text::TextTable english;
        // A default-constructed table serves as the English reference.
        const text::TextTable& want = c.english ? english : expected;
        for (int n = 0; n < text::kTextCount; ++n)
            ASSERT_EQ(back[n], want[n]) << c.what << ", entry " << n;
    }
    // The loader turns the single-byte text into UTF-8 and drops the markers and the comment,
    // keeping the blanks the markers guard.
    EXPECT_EQ(expected[21], "Projekt ung\xC3\xBCltig");
    EXPECT_EQ(expected[37], " PROFIBUS ");

    // A language without a file: English, and a word on stderr.
    std::string out, err;
    // An unknown language still succeeds with status 0: the template is English, and stderr names
    // the language that was asked for.
    EXPECT_EQ(test::run_command(cli() + " language-template --workspace '" + ws.path().string() +
                                    "' --language Klingon",
                                &out, &err),
              0);
    EXPECT_NE(err.find("Klingon"), std::string::npos) << err;
    EXPECT_NE(out.find("STR21 = Project not valid\r\n"), std::string::npos);
}

// The commands and options the program's help lists, from "cartavo-cli --help" and
// "cartavo-cli COMMAND --help".
std::map<std::string, std::vector<std::string>> commands_and_options() {
    // Reads command names from the help lines between "Commands:" and the next blank line, then
    // each command's own options from its --help.
    std::map<std::string, std::vector<std::string>> out;
    std::string help;
    EXPECT_EQ(test::run_command(cli() + " --help", &help), 0);
    std::istringstream lines(help);
    bool in_commands = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Commands:") {
            in_commands = true;
        } else if (line.empty()) {
            in_commands = false;
        } else if (in_commands) {
            // operator[] creates the key with no options yet; the name is the word that starts
            // after two columns of indentation, so "  gsd     decode..." gives "gsd".
            out[line.substr(2, line.find(' ', 2) - 2)];
        }
    }
    for (auto& [command, options] : out) {
        // Each command's own help is scanned for the options it lists.
        EXPECT_EQ(test::run_command(cli() + " " + command + " --help", &help), 0);
        std::istringstream command_lines(help);
        for (std::string line; std::getline(command_lines, line);)
            for (std::size_t at = 0; (at = line.find("--", at)) != std::string::npos;) {
                // The option ends at a blank, comma, bracket or equals sign, so "  --out=DIR"
                // gives "--out". A bare "--" has size 2 and is dropped.
                const std::size_t end = line.find_first_of(" ,]=", at);
                const std::string option = line.substr(at, end - at);
                if (option.size() > 2 && line.compare(0, 2, "  ") == 0 &&
                    line.find_first_not_of(' ') == at)
                    options.push_back(option);
                // Moving past the option keeps the same "--" from being found again; npos means
                // the option ran to the end of the line.
                at = end == std::string::npos ? line.size() : end;
            }
    }
    return out;
}

// The man pages format without a warning; the manual of cartavo-cli and the bash completion
// know every command and option the help lists.
TEST(Cli, ManPagesAndCompletionMatchTheHelp) {
    const fs::path source(CARTAVO_SOURCE_DIR);
    std::string out, err;
    if (test::run_command("command -v groff", &out) != 0)
        GTEST_SKIP() << "groff is not installed (scripts/setup.sh installs it)";
    for (const char* page : {"docs/man/cartavo.1", "docs/man/cartavo-cli.1"}) {
        ASSERT_TRUE(fs::exists(source / page)) << page;
        // -ww turns on all warnings and -z discards the output, so any text on stderr is a
        // warning.
        EXPECT_EQ(
            test::run_command("groff -man -Tutf8 -ww -z " + quoted(source / page), &out, &err), 0)
            << page;
        EXPECT_EQ(err, "") << page;
        EXPECT_NE(test::read_text(source / page).find("\"Cartavo " + kVersion + "\""),
                  std::string::npos)
            << page << " names the program version";
    }

    const auto commands = commands_and_options();
    // Ten commands in the help. update-job lists seven options of its own, which catches a parse
    // that lost or doubled some.
    ASSERT_EQ(commands.size(), 10u);
    ASSERT_EQ(commands.at("update-job").size(), 7u); // -h,--help is the program's, checked below
    const std::string manual = test::read_text(source / "docs/man/cartavo-cli.1");
    const std::string completion = test::read_text(source / "cli/completion/cartavo-cli.bash");
    // In roff a plain '-' may be set as a hyphen, so the manual writes each one escaped.
    auto roff = [](const std::string& word) { // "--run" is written "\-\-run"
        std::string escaped;
        for (char c : word)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        return escaped;
    };
    for (const std::string option : {"--help", "--version"}) {
        EXPECT_NE(manual.find(roff(option)), std::string::npos) << option;
        EXPECT_NE(completion.find(option), std::string::npos) << option;
    }
    for (const auto& [command, options] : commands) {
        // Commands are looked for as bold macro lines in the manual and as plain words in the
        // completion script.
        EXPECT_NE(manual.find(".B " + command), std::string::npos) << command;
        EXPECT_NE(completion.find(command), std::string::npos) << command;
        for (const auto& option : options) {
            EXPECT_NE(manual.find(roff(option)), std::string::npos) << command << " " << option;
            // The completion must hold the option followed by a blank, so a longer option with the
            // same start does not count for a shorter one.
            EXPECT_NE(completion.find(option + " "), std::string::npos) << command << " " << option;
        }
    }
}

// What bash offers after a few partial command lines (sorted here: bash sorts when it shows).
TEST(Cli, BashCompletion) {
    if (test::run_command("command -v bash", nullptr) != 0)
        GTEST_SKIP() << "bash is not installed";
    Fixture f;
    // A folder name with a blank checks that completion offers it as one word.
    fs::create_directories(f.dir / "with blank");
    const fs::path script = fs::path(CARTAVO_SOURCE_DIR) / "cli/completion/cartavo-cli.bash";
    // Completes the words given after the script, the last one being the word typed.
    const fs::path driver = f.dir / "complete.sh";
    // The driver sources the script, sets COMP_WORDS and COMP_CWORD as bash would, calls
    // _cartavo_cli and prints COMPREPLY sorted in C order.
    test::write_text(driver, "source \"$1\"; shift\nCOMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                             "_cartavo_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n");
    struct Case {
        std::vector<std::string> words;
        std::string offered; // one per line
    };
    // The cases cover command and option prefixes, and files completed from the fixture folder:
    // gsd offers files and folders, compile only folders. They also cover values after
    // "--workspace =" and "--format", and --ip, which offers nothing. An empty reply prints one
    // empty line.
    const Case cases[] = {
        {{"cartavo-cli", "g"}, "gsd\ngsdml\n"},
        {{"cartavo-cli", "--v"}, "--version\n"},
        {{"cartavo-cli", "update-job", "P", "--no-read"},
         "--no-read-firmware\n--no-read-project\n"},
        {{"cartavo-cli", "compile", "P", "--"}, "--help\n--json\n"},
        {{"cartavo-cli", "help", "lang"}, "language-template\n"},
        {{"cartavo-cli", "gsd", ""}, "a.gsd\nlib\nproject\nwith blank\nws\n"},
        {{"cartavo-cli", "gsd", "lib/"}, "lib/b.GSE\nlib/sub\n"},
        {{"cartavo-cli", "compile", ""}, "lib\nproject\nwith blank\nws\n"},
        {{"cartavo-cli", "update-job", "P", "--workspace", "=", "w"}, "with blank\nws\n"},
        {{"cartavo-cli", "update-job", "P", "--ip", ""}, "\n"},
        {{"cartavo-cli", "report", "P", "--format", ""}, "html\njson\ntext\n"},
        {{"cartavo-cli", "report", "P", "--out", "a"}, "a.gsd\n"},
    };
    for (const auto& c : cases) {
        std::string command =
            "cd " + quoted(f.dir.path()) + " && bash " + quoted(driver) + " " + quoted(script);
        std::string shown;
        for (const auto& w : c.words) {
            command += " '" + w + "'";
            // The words joined by blanks, used only to name a failing case.
            shown += w + " ";
        }
        std::string out, err;
        ASSERT_EQ(test::run_command(command, &out, &err), 0) << shown << "\n" << err;
        EXPECT_EQ(out, c.offered) << shown;
    }
}

} // namespace
} // namespace cartavo
