/*
 * Checks configuration names and maps them to folders under the projects folder. It creates, lists
 * and opens configurations, setting the project name, folder and file paths in AppValues. Names
 * are compared without regard to case, so a new name that matches an existing folder in any case
 * is refused. Leftovers of interrupted writes are recovered per project folder.
 */
#include "core/project/project.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "core/base/files.h"
#include "core/text/compare.h"

namespace cartavo::project {
namespace {

// Device names Windows reserves in every folder, also with an extension ("CON.txt").
bool reserved_device_name(std::string_view name) {
    // The stem runs to the first dot, and trailing blanks are dropped. Example: "com1 .txt" gives
    // stem "com1 ", then "com1", which is reserved.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> fixed = {"CON", "PRN",    "AUX",
                                                              "NUL", "CONIN$", "CONOUT$"};
    for (auto r : fixed)
        if (text::equal_ignoring_case(stem, r))
            return true;
    std::string_view prefix = stem.substr(0, 3);
    if (!text::equal_ignoring_case(prefix, "COM") && !text::equal_ignoring_case(prefix, "LPT"))
        return false;
    // Only a one-character suffix of an ASCII digit 0 to 9, or one of three two-byte superscripts,
    // makes the name reserved. "COM10" and "LPT" alone are allowed.
    std::string_view number = stem.substr(3);
    // COM1-COM9, LPT1-LPT9, and the superscript digits COM¹ COM² COM³ (two bytes in UTF-8).
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

fs::path folder_of(const fs::path& projects_dir, std::string_view name) {
    return projects_dir / fs::path(std::string(name));
}

} // namespace

void set_files(app::AppValues& v) {
    v.Pargen_File = v.Project_Dir / app::kPargenFileName;
    v.Net_Profi_File = v.Project_Dir / app::kNetProfiFileName;
    v.Profi_Opt_File = v.Project_Dir / app::kProfiOptFileName;
}

bool is_valid_project_name(std::string_view name) {
    // The length limit counts bytes, not characters, and the name must be valid UTF-8.
    if (name.empty() || name.size() > 255 || !text::is_valid_utf8(name))
        return false;
    // Bytes up to 0x20 are rejected at either end, which covers blanks and control characters.
    if (static_cast<unsigned char>(name.front()) <= 0x20 ||
        static_cast<unsigned char>(name.back()) <= 0x20)
        return false; // a blank or control character at either end
    if (name.back() == '.')
        return false; // also "." and ".."; Windows drops a trailing dot
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    }
    return !reserved_device_name(name);
}

fs::path project_folder(const fs::path& projects_dir, std::string_view project_name) {
    // open_configuration stores the name with a leading backslash, so one leading backslash is
    // removed here. An invalid name yields an empty path.
    if (!project_name.empty() && project_name.front() == '\\')
        project_name.remove_prefix(1);
    if (!is_valid_project_name(project_name))
        return {};
    return folder_of(projects_dir, project_name);
}

Status new_configuration(app::AppValues& v, const std::string& name) {
    // Builds the error finding. It uses the standard text for text_number unless a reason is
    // given, and keeps the number so the text can be looked up again.
    auto refused = [](int text_number, std::string file = {}, std::string reason = {}) {
        Finding f = Finding::error(std::move(file), "project.new",
                                   reason.empty() ? std::string(text::english_default(text_number))
                                                  : std::move(reason));
        f.text_number = text_number;
        return f;
    };
    if (!is_valid_project_name(name))
        return refused(kTextNameNotValid);
    // A folder whose name differs only in case counts as the same configuration: on Windows it
    // is the same folder, and Open finds configurations without regard to case.
    std::error_code ec;
    fs::directory_iterator it(v.Projects_Dir, ec), end;
    // A folder that cannot be read ends the scan silently, and creating the folder below still
    // decides the outcome.
    for (; !ec && it != end; it.increment(ec)) {
        if (text::equal_ignoring_case(path_utf8(it->path().filename()), name)) {
            std::error_code ec2;
            if (it->is_directory(ec2))
                return refused(kTextNameExists);
            return refused(kTextNameNotValid, path_utf8(it->path()), "a file of this name exists");
        }
    }
    fs::path folder = folder_of(v.Projects_Dir, name);
    ec.clear();
    // create_directory returns false for a folder that already exists. That case gets the exists
    // message; any other failure is an invalid name.
    if (!fs::create_directory(folder, ec))
        return refused(fs::is_directory(folder) ? kTextNameExists : kTextNameNotValid,
                       path_utf8(folder),
                       ec ? ec.message() : std::string("cannot create the folder"));
    // On failure the new folder is removed again, so no half-made configuration remains. AppValues
    // is changed only after both folders exist.
    fs::create_directories(folder / "bin", ec);
    if (ec) {
        std::error_code ec2;
        fs::remove_all(folder, ec2); // created just now and empty: nothing is left half-made
        return refused(kTextNameNotValid, path_utf8(folder / "bin"), ec.message());
    }
    v.Project_Name = name;
    v.Project_Dir = folder;
    set_files(v);
    return {};
}

OpenList list_configurations(const fs::path& projects_dir, const fs::path& project_dir) {
    OpenList list;
    std::error_code ec;
    fs::directory_iterator it(projects_dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_directory(ec2))
            continue;
        std::string name = path_utf8(it->path().filename());
        // Folders whose names fail the name check are left out, and the rest are sorted without
        // regard to case.
        if (is_valid_project_name(name)) // a folder Open could not open is not listed
            list.names.push_back(std::move(name));
    }
    std::sort(list.names.begin(), list.names.end(), [](const std::string& a, const std::string& b) {
        return text::less_ignoring_case(a, b);
    });
    if (list.names.empty())
        return list;

    std::string current;
    // The current configuration is found from project_dir when it is a direct child of
    // projects_dir, with or without a trailing separator. Example: "/w/projects/Line1/" has an
    // empty file name, so its parent's parent is compared, and the current name is "Line1".
    fs::path a = projects_dir.lexically_normal();
    fs::path b = project_dir.lexically_normal();
    if (b != a && b.parent_path() == a)
        current = path_utf8(b.filename());
    else if (b != a && !b.has_filename() && b.parent_path().parent_path() == a)
        current = path_utf8(b.parent_path().filename());
    // When the current name is not in the list, the first entry is selected.
    list.selected = 0;
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        if (!current.empty() && text::equal_ignoring_case(list.names[i], current)) {
            list.selected = static_cast<int>(i);
            break;
        }
    }
    return list;
}

bool open_configuration(app::AppValues& v, const std::string& name_conf) {
    if (!is_valid_project_name(name_conf))
        return false;
    // The name is stored with a leading backslash, which project_folder removes again.
    v.Project_Name = "\\" + name_conf;
    v.Project_Dir = folder_of(v.Projects_Dir, name_conf);
    set_files(v);
    return true;
}

Status check_inside_projects(const fs::path& projects_dir, const fs::path& project_dir) {
    // Note the order: project_dir is the folder checked and projects_dir the boundary it must stay
    // inside.
    return os::check_inside(project_dir, projects_dir);
}

Findings recover_project(const fs::path& project_dir) {
    Findings out;
    // The three folders are tried in turn, even when an earlier one fails. Each failure adds one
    // finding to the list.
    for (const fs::path& folder : {project_dir, project_dir / "GSD_File", project_dir / "bin"}) {
        if (auto recovered = recover_writes(folder, project_dir); !recovered)
            out.push_back(recovered.error());
    }
    return out;
}

ConfigurationLines configuration_lines(std::string_view project_name,
                                       const text::TextTable& table) {
    // An empty name gives two table texts; otherwise one table text and the name itself.
    if (project_name.empty())
        return {table[8], table[9]};
    return {table[10], std::string(project_name)};
}

} // namespace cartavo::project
