// cartavo-cli library [--workspace DIR] [--json] [SEARCH]: the index of the workspace's GSD
// library (every file, or the matches of SEARCH), with each file's problem if it has one.
// cartavo-cli library import [--workspace DIR] PATH...: copies GSD files, folders and zip
// archives into the library and lists what became of every file.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/library/library_import.h"
#include "core/library/library_index.h"

namespace cartavo::cli {
namespace {

using library::LibraryEntry;
using nlohmann::ordered_json;

// Builds one JSON object per entry, in a fixed key order thanks to ordered_json. A missing ident
// or family becomes null, and ident_hex is then an empty string; problem is null for
// Problem::none, else its code, while problem_text is set in every case.
ordered_json entry_json(const LibraryEntry& e) {
    ordered_json j;
    j["file"] = e.file;
    j["maker"] = e.maker;
    j["model"] = e.model;
    j["ident"] = e.ident ? ordered_json(*e.ident) : ordered_json(nullptr);
    j["ident_hex"] = e.ident ? library::ident_text(*e.ident) : std::string();
    j["family"] = e.family ? ordered_json(*e.family) : ordered_json(nullptr);
    j["family_text"] = library::family_text(e, texts());
    // put_catalogue_fields adds further keys here, between family_text and bitmap in the output
    // order.
    library::put_catalogue_fields(j, e);
    j["bitmap"] = e.bitmap;
    j["size"] = e.size;
    j["sha256"] = e.sha256;
    j["problem"] = e.problem == library::Problem::none
                       ? ordered_json(nullptr)
                       : ordered_json(std::string(library::problem_code(e.problem)));
    j["problem_text"] = library::problem_text(e, texts());
    return j;
}

// One text line per entry. A foreign or unreadable file gets only its problem text after the file
// name; otherwise an empty maker or model and a missing ident each print "?", e.g. "x.gsd: ?, ?,
// ?, " followed by the family text.
std::string entry_line(const LibraryEntry& e) {
    std::string line = e.file + ": ";
    if (e.problem == library::Problem::foreign || e.problem == library::Problem::unreadable)
        return line + library::problem_text(e, texts());
    line += (e.maker.empty() ? "?" : e.maker) + ", " + (e.model.empty() ? "?" : e.model) + ", " +
            (e.ident ? library::ident_text(*e.ident) : std::string("?")) + ", " +
            library::family_text(e, texts());
    // The order number is added only when there is one.
    if (!e.order_number.empty())
        line += ", " + e.order_number;
    // Any other problem is added in parentheses at the end, after the fields it leaves readable.
    if (e.problem != library::Problem::none)
        line += " (" + library::problem_text(e, texts()) + ")";
    return line;
}

} // namespace

// Indexes the library folder with its cache file, puts the index findings on stderr, prints the
// matching entries to stdout as lines or as one JSON array, and ends with a count on stderr.
int cmd_library(const LibraryOptions& args) {
    const auto workspace = open_workspace("library", args.workspace);
    if (!workspace)
        return kExitFailed;
    const fs::path folder = library::library_dir(*workspace);
    const library::LibraryIndex index =
        library::index_library(folder, library::library_cache_file(*workspace));
    for (const auto& f : index.findings)
        std::cerr << "cartavo-cli library: " << format_finding(f) << "\n";
    // search gives indices into index.entries, in the order they are printed; an empty search
    // stands for every file.
    const std::vector<std::size_t> found = library::search(index.entries, args.search);
    if (args.json) {
        ordered_json list = ordered_json::array();
        for (std::size_t i : found)
            list.push_back(entry_json(index.entries[i]));
        std::cout << json_text(list) << "\n";
    } else {
        for (std::size_t i : found)
            std::cout << entry_line(index.entries[i]) << "\n";
    }
    // Problems are counted among the found entries only, so a summary reads like "3 of 10 files in
    // <folder>, 1 with a problem".
    std::size_t problems = 0;
    for (std::size_t i : found)
        problems += index.entries[i].problem != library::Problem::none ? 1u : 0u;
    std::cerr << "cartavo-cli library: " << found.size() << " of " << index.entries.size()
              << " files in " << path_utf8(folder);
    if (problems > 0)
        std::cerr << ", " << problems << " with a problem";
    std::cerr << "\n";
    // Entries with a problem do not change the status; only an error finding of the index gives
    // kExitFailed.
    return has_errors(index.findings) ? kExitFailed : kExitOk;
}

// Copies the given paths into the library of the workspace and prints one line per import item on
// stdout, then the findings on stderr.
int cmd_library_import(const LibraryImportOptions& args) {
    const auto workspace = open_workspace("library import", args.workspace);
    if (!workspace)
        return kExitFailed;
    std::vector<fs::path> sources(args.paths.begin(), args.paths.end());
    const library::ImportResult result =
        library::import_into_library(sources, library::library_dir(*workspace),
                                     library::library_cache_file(*workspace), texts());
    for (const auto& item : result.items)
        std::cout << library::import_line(item, texts()) << "\n";
    for (const auto& f : result.findings)
        std::cerr << "cartavo-cli library import: " << format_finding(f) << "\n";
    // Every item line is printed either way; the status is 0 only when the result is ok and no
    // finding is an error.
    return result.ok() && !has_errors(result.findings) ? kExitOk : kExitFailed;
}

} // namespace cartavo::cli
