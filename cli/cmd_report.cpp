// cartavo-cli report PROJECT_DIR [--format text|html|json] [--out FILE] [--date YYYYMMDD]
// [--workspace DIR] [--language NAME]: the configuration report with the I/O map.
#include <filesystem>
#include <iostream>
#include <string>

#include "core/app/app_values.h"
#include "core/app/settings.h"
#include "core/base/files.h"
#include "core/gsdml/gsdml_export.h"
#include "core/report/report.h"
#include "core/report/report_render.h"
#include "core/text/language.h"
#include "core/text/text_table.h"

#include "cli/commands.h"
#include "cli/json_output.h"

namespace cartavo::cli {
namespace {

constexpr const char* kWho = "cartavo-cli report";

// Prints the complaint and a hint to the help on stderr and returns kExitUsage (2).
int usage_error(const std::string& what) {
    std::cerr << kWho << ": " << what
              << "\nTry 'cartavo-cli report --help' for more information.\n";
    return kExitUsage;
}

// The texts of the chosen language into the table of the commands. Without --workspace and
// --language the captions stay English and no workspace is opened.
bool load_texts(const ReportOptions& args) {
    if (!args.workspace && !args.language)
        return true;
    // A --workspace folder is taken as given; only --language alone opens the default workspace,
    // which may set it up first.
    std::optional<fs::path> dir =
        args.workspace ? std::optional<fs::path>(*args.workspace) : open_workspace("report", {});
    if (!dir)
        return false;
    app::AppValues v;
    app::set_workspace(v, *dir);
    std::string name;
    if (args.language) {
        name = *args.language;
    } else {
        // Only the warnings of the settings are printed; an error in settings.error is passed
        // over, and settings.settings.Language is used as it stands.
        app::SettingsRead settings = app::read_settings(v.Exe_Dir);
        for (const Finding& w : settings.warnings)
            std::cerr << kWho << ": warning: " << finding_text(w) << "\n";
        name = settings.settings.Language;
    }
    const std::string wanted = name;
    // The language goes straight into the shared texts(), so the build and the render below use
    // its captions.
    text::LoadLanguageResult loaded = text::Load_Language(v.Language_Dir, name, texts());
    if (loaded.error) {
        std::cerr << kWho << ": " << finding_text(*loaded.error) << "\n";
        return false;
    }
    if (loaded.fell_back)
        std::cerr << kWho << ": no language file \"" << wanted << ".lng\" in "
                  << path_utf8(v.Language_Dir) << "; English is used\n";
    return true;
}

} // namespace

// Format and date are checked first (status 2) without touching the disk; then the project folder,
// the texts, the sources, the build and the render follow in that order, each failure giving
// status 1.
int cmd_report(const ReportOptions& args) {
    namespace fs = std::filesystem;
    const auto format = report::parse_format(args.format);
    if (!format)
        return usage_error("--format " + args.format + ": not one of text, html, json");
    gsdml::Date date = gsdml::today();
    if (args.date && !gsdml::parse_date_text(*args.date, date))
        return usage_error("--date " + *args.date + ": not a date of the form YYYYMMDD");
    // Errors go to stdout as JSON only when the JSON report itself would go there; with --out,
    // stdout carries no report, so errors go only to stderr.
    const bool json_errors = *format == report::Format::json && !args.out;

    const fs::path dir(args.project);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::cerr << kWho << ": " << args.project << ": no such project folder\n";
        if (json_errors)
            print_json_error(
                Finding::error(args.project, "project.missing", "no such project folder"));
        return kExitFailed;
    }
    // The texts are loaded only once the project folder exists; load_texts has already put its
    // reason on stderr.
    if (!load_texts(args))
        return kExitFailed;

    auto sources = report::read_sources(dir);
    // A failed read of the sources is carried into made, so one branch reports both failures; the
    // date is passed into the build options.
    Result<report::Report> made = sources ? report::build_report(*sources, {{}, date}, texts())
                                          : Result<report::Report>(sources.error());
    if (!made) {
        std::cerr << kWho << ": " << format_finding(made.error()) << "\n";
        if (json_errors)
            print_json_error(made.error());
        return kExitFailed;
    }
    const std::string out = report::render(*made, *format, texts());
    if (args.out) {
        // With --out the report is written through write_file_atomic and nothing goes to stdout.
        if (const Status written = write_file_atomic(fs::path(*args.out), out); !written) {
            std::cerr << kWho << ": " << finding_text(written.error()) << "\n";
            return kExitFailed;
        }
        return kExitOk;
    }
    std::cout << out;
    std::cout.flush();
    // After the flush, a failed write to stdout gives kExitFailed.
    return std::cout ? kExitOk : kExitFailed;
}

} // namespace cartavo::cli
