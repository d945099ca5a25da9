/*
 * Decides which folder is the workspace and makes sure it exists. workspace_inputs reads the
 * process environment and program folder once. choose_workspace then goes through its sources in a
 * fixed order; apart from the portable-folder check, it depends only on those inputs.
 * prepare_workspace creates a new or empty folder and fills it from the template only when the
 * user data location was chosen.
 */
#include "core/app/workspace.h"

#include <cstdlib>
#include <system_error>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/os/program_path.h"

namespace cartavo::app {
namespace {

std::optional<std::string> variable(const char* name) {
    // An unset variable gives nullopt; a set but empty one gives an empty string, which
    // choose_workspace treats as unset.
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool is_empty_folder(const fs::path& dir) {
    std::error_code ec;
    // A failure of either check gives false; ec is tested after is_empty.
    return fs::is_directory(dir, ec) && fs::is_empty(dir, ec) && !ec;
}

Finding setup_error(const fs::path& where, const std::string& what, const std::error_code& ec) {
    return Finding::error(path_utf8(where), "workspace.setup", what + ": " + ec.message());
}

} // namespace

WorkspaceInputs workspace_inputs(const std::optional<fs::path>& option) {
    WorkspaceInputs in;
    in.option = option;
    // kWorkspaceVariable is a string_view, so it is copied into a std::string to get a
    // NUL-terminated name for getenv.
    in.variable = variable(std::string(kWorkspaceVariable).c_str());
    in.program_dir = os::program_dir();
    in.xdg_data_home = variable("XDG_DATA_HOME");
    in.home = variable("HOME");
    return in;
}

bool is_portable_workspace(const fs::path& program_dir) {
    std::error_code ec;
    // Either marker is enough, but the folder must also be writable.
    const bool has_workspace = fs::is_directory(program_dir / kLanguageFolder, ec) ||
                               fs::exists(program_dir / kSettingsFileName, ec);
    return has_workspace && os::is_writable_dir(program_dir);
}

Result<WorkspaceChoice> choose_workspace(const WorkspaceInputs& in) {
    // An empty option falls through to the next source.
    if (in.option && !in.option->empty())
        return WorkspaceChoice{*in.option, WorkspaceSource::Option};
    if (in.variable && !in.variable->empty())
        return WorkspaceChoice{fs::path(*in.variable), WorkspaceSource::Environment};
    if (is_portable_workspace(in.program_dir))
        return WorkspaceChoice{in.program_dir, WorkspaceSource::BesideProgram};
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    fs::path data;
    // An empty XDG_DATA_HOME is not absolute either, so both empty and relative values fall back
    // to HOME.
    if (in.xdg_data_home && fs::path(*in.xdg_data_home).is_absolute())
        data = fs::path(*in.xdg_data_home);
    else if (in.home && !in.home->empty())
        data = fs::path(*in.home) / ".local" / "share";
    else
        return Finding::error("", "workspace.nohome",
                              "no workspace: neither XDG_DATA_HOME nor HOME is set; give one "
                              "with --workspace DIR or CARTAVO_WORKSPACE");
    return WorkspaceChoice{data / kDataFolderName, WorkspaceSource::UserData};
}

fs::path workspace_template_dir(const fs::path& program_dir) {
    // lexically_normal removes the ".." as text, without touching the filesystem: /usr/bin gives
    // /usr/share/cartavo.
    return (program_dir / ".." / "share" / kDataFolderName).lexically_normal();
}

Result<WorkspaceSetup> prepare_workspace(const WorkspaceChoice& choice,
                                         const fs::path& template_dir) {
    WorkspaceSetup setup;
    std::error_code ec;
    // An existing folder with content is returned untouched. A failed existence check counts as
    // missing.
    const bool is_new = !fs::exists(choice.dir, ec) || is_empty_folder(choice.dir);
    if (!is_new)
        return setup;
    fs::create_directories(choice.dir, ec);
    if (ec)
        return setup_error(choice.dir, "the workspace folder cannot be made", ec);
    // For the other sources only the folder is made, and created stays false.
    if (choice.source != WorkspaceSource::UserData)
        return setup;
    setup.created = true;
    // Without a template, created is true and template_dir stays empty.
    if (!fs::is_directory(template_dir, ec))
        return setup;
    setup.template_dir = template_dir;
    // The copy's files are the user's: writable whatever the template's modes are.
    fs::copy(template_dir, choice.dir, fs::copy_options::recursive, ec);
    if (ec)
        return setup_error(choice.dir,
                           "the template " + path_utf8(template_dir) + " cannot be copied", ec);
    // An error while walking the tree ends the loop; a permission change that fails on one entry
    // is ignored.
    for (auto it = fs::recursive_directory_iterator(choice.dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code perm_ec;
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, perm_ec);
    }
    return setup;
}

} // namespace cartavo::app
