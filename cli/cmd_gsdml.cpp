// cartavo-cli gsdml PROJECT_DIR --out FOLDER [--user PART] [--date YYYYMMDD]: the "PROFINET XML"
// step without its two dialogs.
#include <filesystem>
#include <iostream>
#include <string>

#include "core/base/files.h"
#include "core/gsdml/gsdml_export.h"

#include "cli/commands.h"

namespace cartavo::cli {
namespace {

// Prints the complaint and a hint to the help on stderr, then returns kExitUsage (2), so a mistake
// in the options is told apart from a failed export (1).
int usage_error(const std::string& what) {
    std::cerr << "cartavo-cli gsdml: " << what
              << "\nTry 'cartavo-cli gsdml --help' for more information.\n";
    return kExitUsage;
}

} // namespace

int cmd_gsdml(const GsdmlOptions& args) {
    namespace fs = std::filesystem;
    const std::string& project = args.project;
    const std::string& out = args.out;
    const std::string& user = args.user;
    // --out is checked before the date, the user part or any folder is looked at, so a missing
    // option never touches the disk.
    if (out.empty())
        return usage_error("--out needs a folder");

    // The date defaults to today and is overwritten only when --date is given; a text that does
    // not parse stops the command with status 2.
    gsdml::Date date = gsdml::today();
    if (args.date && !gsdml::parse_date_text(*args.date, date))
        return usage_error("--date " + *args.date + ": not a date of the form YYYYMMDD");
    // The user part is checked with the command texts, and its error message is quoted after the
    // value given.
    if (const Status check = gsdml::check_user_part(user, texts()); !check)
        return usage_error("--user \"" + user + "\": " + check.error().message);

    std::error_code ec;
    if (!fs::is_directory(project, ec)) {
        std::cerr << "cartavo-cli gsdml: " << project << ": no such project folder\n";
        return 1;
    }
    fs::path folder(out);
    // The error of create_directories is not read; the is_directory check after it decides, so a
    // folder that already exists passes as well as one just made.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "cartavo-cli gsdml: " << out << ": cannot create the output folder\n";
        return 1;
    }

    std::string name = gsdml::file_name(user, date);
    const auto r = gsdml::export_gsdml(project, folder, name);
    if (!r) {
        std::cerr << "cartavo-cli gsdml: " << gsdml::export_failure_text(r.error())
                  << "\nNo file was written.\n";
        return 1;
    }
    // Only the written path goes to stdout, so a script can take it from there; the note below
    // goes to stderr.
    std::cout << path_utf8(r->path) << "\n";
    // A network with no slave still ends with status 0; it only adds the note.
    if (r->network_empty)
        std::cerr << "cartavo-cli gsdml: note: the PROFIBUS network has no slave; the file "
                     "describes no slave module and a PROFINET engineering tool will not accept "
                     "it\n";
    return 0;
}

} // namespace cartavo::cli
