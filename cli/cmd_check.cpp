// cartavo-cli check PATH... [--json]: the findings of GSD files, folders of GSD files and project
// folders, one per line in the compiler's form "FILE:LINE: error: message [code]", or as a JSON
// list. Exit status 1 when at least one finding is an error.
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "core/base/files.h"
#include "core/check/gsd_check.h"
#include "core/check/network_check.h"
#include "core/gsd/gsd_walker.h"

namespace cartavo::cli {
namespace {

namespace fs = std::filesystem;

Findings check_path(const std::string& given) {
    const fs::path path(given);
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return {Finding::error(given, "check.no-such-path", "no such file or folder")};
    if (!fs::is_directory(status))
        return check::check_gsd_file(path, texts());
    if (check::is_project_folder(path))
        return check::check_project(path, texts());
    Findings out;
    gsd::GsdFileList list = gsd::find_gsd_files(path);
    out.insert(out.end(), list.findings.begin(), list.findings.end());
    for (const fs::path& file : list.files) {
        Findings found = check::check_gsd_file(file, texts());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

} // namespace

int cmd_check(const CheckOptions& args) {
    Findings all;
    for (const std::string& p : args.paths) {
        Findings found = check_path(p);
        all.insert(all.end(), found.begin(), found.end());
    }
    if (args.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Finding& f : all) {
            nlohmann::ordered_json j;
            j["file"] = f.file;
            j["line"] = f.line;
            j["column"] = f.column;
            j["severity"] = std::string(severity_name(f.severity));
            j["code"] = f.code;
            j["message"] = f.message;
            list.push_back(std::move(j));
        }
        std::cout << json_text(list) << "\n";
    } else {
        for (Finding f : all) {
            f.column = 0; // FILE:LINE: as compilers print it
            std::cout << format_finding(f) << "\n";
        }
    }
    std::cout.flush();
    return has_errors(all) ? kExitFailed : kExitOk;
}

} // namespace cartavo::cli
