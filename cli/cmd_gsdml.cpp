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

constexpr const char* kUsage =
    "usage: cartavo-cli gsdml PROJECT_DIR --out FOLDER [--user PART] [--date YYYYMMDD]\n";

int usage_error(const std::string& what) {
    std::cerr << "cartavo-cli gsdml: " << what << "\n" << kUsage;
    return 2;
}

} // namespace

int cmd_gsdml(const Args& args) {
    namespace fs = std::filesystem;
    std::string project, out, user, date_arg;
    bool have_out = false, have_date = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "--user" || a == "--date") {
            if (i + 1 >= args.size())
                return usage_error("option " + a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--out") {
                out = v;
                have_out = true;
            } else if (a == "--user") {
                user = v;
            } else {
                date_arg = v;
                have_date = true;
            }
        } else if (!a.empty() && a[0] == '-') {
            return usage_error("unknown option '" + a + "'");
        } else if (project.empty()) {
            project = a;
        } else {
            return usage_error("only one project folder may be given");
        }
    }
    if (project.empty() || !have_out || out.empty())
        return usage_error("a project folder and --out FOLDER are required");

    gsdml::Date date = gsdml::today();
    if (have_date && !gsdml::parse_date_text(date_arg, date))
        return usage_error("--date " + date_arg + ": not a date of the form YYYYMMDD");
    gsdml::UserPartCheck check = gsdml::check_user_part(user);
    if (!check.ok())
        return usage_error("--user \"" + user + "\": " + check.message);

    std::error_code ec;
    if (!fs::is_directory(project, ec)) {
        std::cerr << "cartavo-cli gsdml: " << project << ": no such project folder\n";
        return 1;
    }
    fs::path folder(out);
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "cartavo-cli gsdml: " << out << ": cannot create the output folder\n";
        return 1;
    }

    std::string name = gsdml::file_name(user, date);
    gsdml::ExportResult r = gsdml::export_gsdml(project, folder, name);
    if (!r.ok()) {
        std::cerr << "cartavo-cli gsdml: " << r.error << "\nNo file was written.\n";
        return 1;
    }
    std::cout << path_utf8(r.path) << "\n";
    if (r.network_empty)
        std::cerr << "cartavo-cli gsdml: note: the PROFIBUS network has no slave; the file "
                     "describes no slave module and a PROFINET engineering tool will not accept "
                     "it\n";
    return 0;
}

} // namespace cartavo::cli
