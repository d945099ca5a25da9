// cartavo-cli: the configurator's core without windows, for scripts and CI pipelines. This file
// reads the command line (CLI11: "--opt value" and "--opt=value", --help for every command) into
// the option set of one command and runs it; the commands themselves are in cmd_<name>.cpp.
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/escaping_output.h"
#include "cli/json_output.h"
#include "core/app/version.h"

namespace cartavo::cli {

// One table for the whole run. It is built on the first call and shared by every later caller,
// because a function-local static is initialised once, on first use.
text::TextTable& texts() {
    static text::TextTable table;
    return table;
}

namespace {

// Starts every usage line and error prefix. make_usage counts its length to line up the wrapped
// part of a command's usage.
constexpr std::string_view kProgram = "cartavo-cli";

// One command: its name, the usage line after the program name, what it does, and what its exit
// statuses mean. The same rows make the exit-status table of --help.
struct CommandInfo {
    // Also the key of Parsed::run and what find_command compares. It must equal the CLI11
    // subcommand name exactly, or help, usage and dispatch lose the command.
    const char* name;
    const char* usage;
    const char* summary;
    // These three texts become the rows for kExitOk, kExitFailed and kExitUsage, in that order, in
    // exit_lines.
    const char* exit_ok;
    const char* exit_failed;
    const char* exit_usage;
    bool json; // takes --json (a failure is then JSON on stdout too)
};

// The rows appear in program_footer in this order. Only rows with json set let run() report a
// usage error or a failure as JSON on stdout.
const CommandInfo kCommands[] = {
    {"gsd", "gsd FILE|FOLDER... [--json]", "decode GSD files and print them", "every file decoded",
     "a file or folder could not be read (the others are still printed)", "usage error", true},
    {"compile", "compile PROJECT_DIR [--json]", "compile the project into its bank files",
     "compiled",
     "no such project folder, an error in the project, or the bank files could not be written "
     "(the old ones are kept)",
     "usage error", true},
    {"gsdml", "gsdml PROJECT_DIR --out FOLDER [--user PART] [--date YYYYMMDD]",
     "export the project's GSDML file (PROFINET)", "written",
     "no such project folder, the output folder cannot be made, or the export failed",
     "usage error, a bad --user or --date", false},
    {"update-job",
     "update-job PROJECT_DIR --ip A.B.C.D [--workspace DIR] [--no-firmware] [--no-project] "
     "[--no-read-firmware] [--no-read-project] [--run]",
     "write Ethernet_Update.xml; --run starts the tool",
     "the job was written (with --run: the update tool ended with status 0)",
     "no such project folder or workspace, the job could not be written, or the update tool "
     "did not start, ran past 150 s or ended with another status",
     "usage error, --ip not an IPv4 address", false},
    {"ping", "ping HOST", "send one ICMP echo request to the device", "\"Device Found!\"",
     "\"Device Not Found!\"",
     "usage error, or an error (the name does not resolve, the system refuses ICMP)", false},
    {"report",
     "report PROJECT_DIR [--format text|html|json] [--out FILE] [--date YYYYMMDD] "
     "[--workspace DIR] [--language NAME]",
     "print the configuration report with the I/O map", "written",
     "no such project folder, an error in the project (the compile's), the language file "
     "cannot be read, or the output could not be written",
     "usage error, a bad --format or --date", false},
    {"language-template", "language-template [--workspace DIR] [--language NAME]",
     "print the text table as a language file", "printed",
     "the language file cannot be read, or the output could not be written", "usage error", false},
    {"diff", "diff PROJECT_A PROJECT_B [--json]",
     "compare two configurations by meaning (A old, B new)", "the configurations are the same",
     "they differ (each difference is printed)", "usage error, or a project that cannot be read",
     true},
    {"check", "check PATH... [--json]", "check GSD files, folders of GSD files and project folders",
     "no finding is an error (warnings and notes allowed)",
     "at least one error, such as a file that cannot be read or is not a GSD file",
     "usage error: no PATH, an unknown option", true},
    {"library", "library [--workspace DIR] [--json] [SEARCH]",
     "list the GSD library's files, or those SEARCH finds", "listed (files with a problem too)",
     "no workspace, or the library folder cannot be read", "usage error", true},
};

// The command below "library"; its exit statuses are listed with its parent's.
const CommandInfo kLibraryImport = {
    "library import",
    "library import [--workspace DIR] PATH...",
    "copy GSD files, folders and zip archives into the GSD library",
    "every file imported or skipped",
    "no workspace, a file could not be read or written, or an archive entry was refused",
    "usage error",
    false};

// Help lines end before this column.
constexpr std::size_t kHelpWidth = 79;
// The column where CLI11 starts option descriptions (run sets it as column_width).
// make_option_desc hands it to wrap, so line lengths count from there.
constexpr std::size_t kHelpColumn = 24;

// The text broken at blanks (none inside [...]) into lines of at most `width` characters, the
// first line starting at column `column`; the lines after it start with `indent`, which by
// default brings them to `column` as well.
std::string wrap(const std::string& text, std::size_t column, std::size_t width = kHelpWidth,
                 std::optional<std::string> indent = std::nullopt) {
    const std::string lead = indent ? *indent : std::string(column, ' ');
    std::string out;
    // at is the column the next character lands on. It starts at column because the caller has
    // already filled the line up to there.
    std::size_t at = column;
    std::size_t start = 0;
    while (start < text.size()) {
        // The next unit: up to a blank outside brackets.
        std::size_t end = start;
        int depth = 0;
        // A blank inside brackets does not end a unit, so "[--date YYYYMMDD]" is never split. A
        // stray ']' makes depth negative, and blanks then end units again.
        for (; end < text.size() && (text[end] != ' ' || depth > 0); ++end)
            depth += text[end] == '[' ? 1 : text[end] == ']' ? -1 : 0;
        const std::size_t length = end - start;
        // Only a unit that is not the first on its line can move to a new line. It moves when the
        // blank plus the unit would pass width. For example, at 70 with a 9-character unit, 70 + 1
        // + 9 = 80 > 79, so it breaks. A single unit longer than the width is still written whole.
        if (at > column && at + 1 + length > width) {
            out += "\n" + lead;
            at = column;
        } else if (at > column) {
            out += ' ';
            ++at;
        }
        out.append(text, start, length);
        at += length;
        // Skips the one blank that ended the unit. Two blanks in a row give an empty unit, which
        // comes out as an extra blank.
        start = end + 1;
    }
    return out;
}

// Searches the fixed table in order, then the one subcommand row. "library import" matches only as
// the full two-word name that command_name builds. Any other name, the empty one included, gives
// nullptr.
const CommandInfo* find_command(std::string_view name) {
    for (const auto& c : kCommands)
        if (name == c.name)
            return &c;
    if (name == kLibraryImport.name)
        return &kLibraryImport;
    return nullptr;
}

// The command an app of CLI11 stands for: "library import" for the import below "library".
std::string command_name(const CLI::App* app) {
    // The root app has no parent, and a command's parent is the root. Only a command below another
    // command has a grandparent, and then both names are joined with a blank.
    const CLI::App* parent = app->get_parent();
    if (parent != nullptr && parent->get_parent() != nullptr)
        return parent->get_name() + " " + app->get_name();
    return app->get_name();
}

// "  0  ...": the statuses of one command, wrapped under a hanging indent.
std::string exit_lines(const CommandInfo& c, const std::string& indent) {
    std::string out;
    const std::pair<int, const char*> rows[] = {
        {kExitOk, c.exit_ok}, {kExitFailed, c.exit_failed}, {kExitUsage, c.exit_usage}};
    for (const auto& [status, text] : rows)
        out += indent + std::to_string(status) + "  " + wrap(text, indent.size() + 3) + "\n";
    return out;
}

std::string program_footer() {
    // The general status table comes first. Each command's own rows follow under a four-blank
    // indent, and library import is added last because it is not in kCommands.
    std::string out = "Run 'cartavo-cli COMMAND --help' for the options of a command.\n\n"
                      "Exit status:\n"
                      "  0  success\n"
                      "  1  the job failed, a finding with an error, or differences\n"
                      "  2  usage error: unknown command or option, a missing or bad value\n";
    for (const auto& c : kCommands)
        out += std::string("  ") + c.name + ":\n" + exit_lines(c, "    ");
    out += std::string("  ") + kLibraryImport.name + ":\n" + exit_lines(kLibraryImport, "    ");
    return out;
}

// CLI11's help with the usage line of each command written out (it would list only the
// positionals).
class Formatter : public CLI::Formatter {
public:
    // An empty indent lets wrap measure from kHelpColumn without adding blanks after its line
    // breaks, since CLI11 supplies those.
    std::string make_option_desc(const CLI::Option* opt) const override {
        // CLI11 indents the lines after the first itself.
        return wrap(opt->get_description(), kHelpColumn, kHelpWidth, "");
    }
    // CLI11's own usage text is ignored. A known command gets its usage from the table, minus the
    // name and its blank, wrapped from the column after "Usage: cartavo-cli NAME ". For compile
    // that column is 11 + 7 + 9 = 27: the 7 of "Usage: " plus the two blanks.
    std::string make_usage(const CLI::App* app, std::string) const override {
        const std::string program(kProgram);
        if (const CommandInfo* c = find_command(command_name(app)))
            return "Usage: " + program + " " + c->name + " " +
                   wrap(std::string(c->usage).substr(std::strlen(c->name) + 1),
                        program.size() + std::strlen(c->name) + 9) +
                   "\n";
        // The root app, and any app not found in the table, get the general usage. The seven
        // blanks on the second line put the program name under the one after "Usage: ".
        return "Usage: " + program + " COMMAND [OPTIONS] [ARGS]\n       " + program +
               " --help | --version\n";
    }
};

// The option sets every command is parsed into, and the command to run.
struct Parsed {
    LanguageTemplateOptions language_template;
    GsdOptions gsd;
    CompileOptions compile;
    GsdmlOptions gsdml;
    UpdateJobOptions update_job;
    PingOptions ping;
    ReportOptions report;
    DiffOptions diff;
    CheckOptions check;
    LibraryOptions library;
    LibraryImportOptions library_import;
    // update-job's flags say what to leave out, while UpdateJobOptions says what to do. The run
    // entry turns these four values around only after parsing.
    bool no_firmware = false, no_project = false, no_read_firmware = false, no_read_project = false;
    // Keyed by CommandInfo::name. Each entry captures the Parsed by reference, so it must outlive
    // the calls, as it does inside run(). There is no "library import" key; the "library" entry
    // chooses between the two.
    std::map<std::string, std::function<int()>> run;
};

void define_commands(CLI::App& app, Parsed& p) {
    // Name and summary come from the table row. The footer lists only this command's exit
    // statuses, so its help and the program footer share the same texts.
    auto command = [&](const CommandInfo& c) {
        CLI::App* sub = app.add_subcommand(c.name, c.summary);
        sub->group("Commands");
        sub->footer("Exit status:\n" + exit_lines(c, "  "));
        return sub;
    };
    auto json_flag = [](CLI::App* sub, bool& json) {
        sub->add_flag("--json", json,
                      "print JSON; a failure is {\"error\": {\"file\", \"line\", \"message\", "
                      "\"code\"}} on stdout as well");
    };
    auto project_arg = [](CLI::App* sub, std::string& to) {
        // The blank option text replaces what CLI11 would show after a positional's name in the
        // help's option list.
        sub->add_option("PROJECT_DIR", to, "the project folder")->required()->option_text(" ");
    };

    CLI::App* gsd = command(*find_command("gsd"));
    // A required vector positional takes every remaining non-option word, so at least one path is
    // needed.
    gsd->add_option("FILE|FOLDER", p.gsd.paths,
                    "GSD files and folders; one file prints one summary or one JSON object, "
                    "several or a folder one summary per file or a JSON array whose entries "
                    "carry their \"file\" (a failed one: {\"file\", \"error\"})")
        ->required()
        ->option_text(" ");
    json_flag(gsd, p.gsd.json);
    // Runs only after parse has filled p.gsd, because run() calls it once parsing has succeeded.
    p.run["gsd"] = [&p] { return cmd_gsd(p.gsd); };

    CLI::App* compile = command(*find_command("compile"));
    project_arg(compile, p.compile.project);
    json_flag(compile, p.compile.json);
    p.run["compile"] = [&p] { return cmd_compile(p.compile); };

    CLI::App* gsdml = command(*find_command("gsdml"));
    project_arg(gsdml, p.gsdml.project);
    gsdml->add_option("--out", p.gsdml.out, "folder the file is written to (made when missing)")
        ->required()
        ->type_name("FOLDER")
        ->option_text("FOLDER");
    gsdml
        ->add_option("--user", p.gsdml.user,
                     "part of the file name after ZAD4410 (letters, digits, \"_\")")
        ->type_name("PART");
    gsdml->add_option("--date", p.gsdml.date, "date in the file name (default: today)")
        ->type_name("YYYYMMDD");
    p.run["gsdml"] = [&p] { return cmd_gsdml(p.gsdml); };

    CLI::App* job = command(*find_command("update-job"));
    project_arg(job, p.update_job.project);
    job->add_option("--ip", p.update_job.ip, "IPv4 address of the device")
        ->required()
        ->type_name("A.B.C.D")
        ->option_text("A.B.C.D");
    job->add_option("--workspace", p.update_job.workspace,
                    "folder of MASTER and the update tool; the job is written there (default: "
                    "CARTAVO_WORKSPACE, else the program's folder when it holds LANGUAGE or the "
                    "settings file, else $XDG_DATA_HOME/cartavo)")
        ->type_name("DIR");
    job->add_flag("--no-firmware", p.no_firmware, "do not write the firmware images");
    job->add_flag("--no-project", p.no_project, "do not write the project's bank files");
    job->add_flag("--no-read-firmware", p.no_read_firmware, "do not read the firmware back");
    job->add_flag("--no-read-project", p.no_read_project, "do not read the bank files back");
    job->add_flag("--run", p.update_job.run,
                  "start the update tool beside the job and wait for it (at most 150 s)");
    // Done here rather than at parse time, since the flags are only known after parse. Each option
    // is the opposite of its --no- flag, so no flag means everything is written and read back.
    p.run["update-job"] = [&p] {
        p.update_job.firmware = !p.no_firmware;
        p.update_job.project_files = !p.no_project;
        p.update_job.read_firmware = !p.no_read_firmware;
        p.update_job.read_project = !p.no_read_project;
        return cmd_update_job(p.update_job);
    };

    CLI::App* ping = command(*find_command("ping"));
    ping->add_option("HOST", p.ping.host, "address or name of the device")
        ->required()
        ->option_text(" ");
    p.run["ping"] = [&p] { return cmd_ping(p.ping); };

    // report
    CLI::App* report = command(*find_command("report"));
    project_arg(report, p.report.project);
    report->add_option("--format", p.report.format, "text (the default), html or json")
        ->type_name("FORMAT");
    report->add_option("--out", p.report.out, "file the report is written to (default: stdout)")
        ->type_name("FILE");
    report->add_option("--date", p.report.date, "date the report carries (default: today)")
        ->type_name("YYYYMMDD");
    report
        ->add_option("--workspace", p.report.workspace,
                     "workspace whose LANGUAGE folder and settings file give the captions' "
                     "language (default: as for update-job, and only with --language)")
        ->type_name("DIR");
    report
        ->add_option("--language", p.report.language,
                     "language of the captions (default: English without --workspace, else the "
                     "one of the settings file)")
        ->type_name("NAME");
    p.run["report"] = [&p] { return cmd_report(p.report); };

    CLI::App* lang = command(*find_command("language-template"));
    lang->add_option("--workspace", p.language_template.workspace,
                     "workspace whose LANGUAGE folder and settings file are read (default: as "
                     "for update-job)")
        ->type_name("DIR");
    lang->add_option("--language", p.language_template.language,
                     "language (default: the one of the settings file)")
        ->type_name("NAME");
    p.run["language-template"] = [&p] { return cmd_language_template(p.language_template); };

    CLI::App* diff = command(*find_command("diff"));
    diff->add_option("PROJECT_A", p.diff.project_a, "the project folder compared from (old)")
        ->required()
        ->option_text(" ");
    diff->add_option("PROJECT_B", p.diff.project_b, "the project folder compared with (new)")
        ->required()
        ->option_text(" ");
    json_flag(diff, p.diff.json);
    p.run["diff"] = [&p] { return cmd_diff(p.diff); };
    CLI::App* check = command(*find_command("check"));
    check
        ->add_option("PATH", p.check.paths,
                     "GSD files; folders, searched below for *.gs? files; project folders (with "
                     "pargen.xml or Net_Profi.xml): their files and their GSD copies")
        ->required()
        ->option_text(" ");
    check->add_flag("--json", p.check.json,
                    "print a JSON list of findings {\"file\", \"line\", \"column\", "
                    "\"severity\", \"code\", \"message\"}");
    p.run["check"] = [&p] { return cmd_check(p.check); };
    // library [SEARCH], and library import PATH...
    const char* workspace_text = "workspace whose GSD_LIBRARY folder is used; its index is kept in "
                                 "SETTING/gsd_library.json (default: as for update-job)";
    CLI::App* library = command(*find_command("library"));
    library->add_option("--workspace", p.library.workspace, workspace_text)->type_name("DIR");
    json_flag(library, p.library.json);
    library
        ->add_option("SEARCH", p.library.search,
                     "part of the model, maker, order number or info text; an ident number as "
                     "0x + hex, or digits read as decimal or hex")
        ->option_text(" ");
    // Added below library, so command_name gives "library import" and make_usage finds
    // kLibraryImport. It is not made through command(), so it gets its footer here and is put in
    // no group.
    CLI::App* import = library->add_subcommand("import", kLibraryImport.summary);
    import->footer("Exit status:\n" + exit_lines(kLibraryImport, "  "));
    import->add_option("--workspace", p.library_import.workspace, workspace_text)->type_name("DIR");
    import
        ->add_option("PATH", p.library_import.paths,
                     "GSD files, folders (every GSD file below them) and .zip archives")
        ->required()
        ->option_text(" ");
    // import is a pointer to a subcommand that app owns, and app outlives this call in run().
    // parsed() tells whether the import words were present.
    p.run["library"] = [&p, import] {
        return import->parsed() ? cmd_library_import(p.library_import) : cmd_library(p.library);
    };
}

// A usage error: the reason and where to look on stderr, exit status 2; when the command line
// asks for JSON, the reason as JSON on stdout too.
int usage_error(std::string_view command, const std::string& message, bool json) {
    // An empty command leaves just the program name in both lines. With json, the same message is
    // also printed to stdout as an error object.
    std::string who(kProgram);
    if (!command.empty())
        who += " " + std::string(command);
    std::cerr << who << ": " << message << "\nTry '" << who << " --help' for more information.\n";
    if (json)
        print_json_error(Finding::error("", "cli.usage", message));
    return kExitUsage;
}

int run(int argc, char** argv) {
    // The words after the program name; "help [COMMAND]" is "[COMMAND] --help".
    std::vector<std::string> words(argv + 1, argv + argc);
    // "help compile x" becomes "compile --help": only the first word after help is kept. A bare
    // "help" becomes "--help".
    if (!words.empty() && words[0] == "help") {
        words.erase(words.begin());
        words.resize(std::min<std::size_t>(words.size(), 1));
        words.push_back("--help");
    }
    const CommandInfo* command = words.empty() ? nullptr : find_command(words[0]);
    bool json = false;
    // Done before parsing, so a parse failure can also be reported as JSON. Words after "--" are
    // arguments, not options, so the scan stops there. "--json=" with any value counts.
    for (const auto& w : words) {
        if (w == "--")
            break;
        json = json || w == "--json" || w.rfind("--json=", 0) == 0;
    }
    // JSON only for a known command that takes --json. "ping HOST --json" therefore fails parsing
    // and is reported on stderr alone.
    json = json && command != nullptr && command->json;

    CLI::App app("cartavo-cli " + std::string(app::kProgramVersion) +
                 " - headless tool of the PROFINET / PROFIBUS Master configurator");
    app.name(std::string(kProgram));
    auto formatter = std::make_shared<Formatter>();
    formatter->column_width(kHelpColumn);
    app.formatter(formatter);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", "cartavo-cli " + std::string(app::kProgramVersion),
                         "print \"cartavo-cli " + std::string(app::kProgramVersion) +
                             "\" and exit");
    app.footer(program_footer());
    Parsed parsed;
    define_commands(app, parsed);

    // With no words, the general help goes to stderr and the status is 2, since no command was
    // asked for.
    if (words.empty()) {
        std::cerr << app.help();
        return kExitUsage;
    }
    // A first word that is neither an option nor a command is refused here with its own message. A
    // word starting with '-', such as --version, goes on to the parser.
    if (command == nullptr && !words[0].empty() && words[0][0] != '-')
        return usage_error("", "unknown command '" + words[0] + "'", false);

    try {
        // CLI11 takes the words last to first.
        std::vector<std::string> reversed(words.rbegin(), words.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help(); // the command's help when a command was named
        return kExitOk;
    } catch (const CLI::CallForVersion& v) {
        std::cout << v.what() << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // A capital first letter is lowered only when a lower-case letter follows it, so "Could
        // not ..." becomes "could not ..." but a leading all-capitals word stays. This fits the
        // "cartavo-cli CMD: message" form.
        std::string message = e.what();
        if (message.size() > 1 && std::isupper(static_cast<unsigned char>(message[0])) &&
            std::islower(static_cast<unsigned char>(message[1])))
            message[0] = static_cast<char>(message[0] - 'A' + 'a');
        // command is null when the first word was an option. The message then carries just the
        // program name, and json is already false.
        return usage_error(command ? command->name : "", message, json);
    }
    // Parsing can succeed without a command word, and that is still a usage error.
    if (command == nullptr)
        return usage_error("", "a command is needed", false);

    try {
        // command comes from the first word alone, so "library import ..." reaches the library
        // entry, which picks the import. The command's own status is returned unchanged.
        return parsed.run.at(command->name)();
    } catch (const std::exception& e) {
        std::cerr << kProgram << " " << command->name << ": " << e.what() << "\n";
        if (json)
            print_json_error(Finding::error("", "cli.failed", e.what()));
        const std::string_view name = command->name;
        // ping and diff report a failure to run as 2, because their status 1 already means "not
        // found" or "they differ". Every other command reports it as 1.
        return name == "ping" || name == "diff" ? kExitUsage : kExitFailed;
    }
}

} // namespace
} // namespace cartavo::cli

// Both streams are wrapped before anything is printed. On return the two destructors run in
// reverse order, and each first writes what its buffer still holds, an unfinished last line
// included.
int main(int argc, char** argv) {
    // Control characters of paths and file contents are printed escaped.
    const cartavo::cli::EscapedStream escaped_out(std::cout), escaped_err(std::cerr);
    return cartavo::cli::run(argc, argv);
}
