#pragma once
// Which folder is the workspace (settings file, MASTER, PROJECTS, SETTING, LANGUAGE, the update
// job and the update tool), and setting up a new one from the installed template.
//
// In order: the --workspace option; the CARTAVO_WORKSPACE variable; the program's own folder when
// it already holds a LANGUAGE folder or the settings file and can be written (the portable
// layout of the build tree or an unpacked archive); otherwise $XDG_DATA_HOME/cartavo
// (~/.local/share/cartavo without the variable), made from <program folder>/../share/cartavo
// the first time. The install tree is only ever read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/finding.h"

namespace cartavo::app {

namespace fs = std::filesystem;

inline constexpr std::string_view kWorkspaceVariable = "CARTAVO_WORKSPACE";
// Below $XDG_DATA_HOME, and below the install prefix's share folder (the template).
inline constexpr std::string_view kDataFolderName = "cartavo";

enum class WorkspaceSource {
    Option,        // --workspace DIR
    Environment,   // CARTAVO_WORKSPACE
    BesideProgram, // the program's folder (portable layout)
    UserData,      // $XDG_DATA_HOME/cartavo
};

// What the choice depends on; workspace_inputs() fills it from the process.
struct WorkspaceInputs {
    std::optional<fs::path> option;           // --workspace
    std::optional<std::string> variable;      // CARTAVO_WORKSPACE (an empty one counts as unset)
    fs::path program_dir;                     // folder of the program file
    std::optional<std::string> xdg_data_home; // XDG_DATA_HOME (empty or relative: unset)
    std::optional<std::string> home;          // HOME
};

struct WorkspaceChoice {
    fs::path dir;
    WorkspaceSource source = WorkspaceSource::BesideProgram;
};

// The inputs of this process: the option as given, the two variables, HOME and the program's
// folder.
WorkspaceInputs workspace_inputs(const std::optional<fs::path>& option);

// The program's folder is the workspace when it has a LANGUAGE folder or the settings file and
// the user may write into it.
bool is_portable_workspace(const fs::path& program_dir);

// Picks the workspace. Fails only when the user data folder is needed and neither XDG_DATA_HOME
// nor HOME says where it is.
Result<WorkspaceChoice> choose_workspace(const WorkspaceInputs& in);

// The installed template: <program folder>/../share/cartavo.
fs::path workspace_template_dir(const fs::path& program_dir);

struct WorkspaceSetup {
    bool created = false;  // the folder was new (or empty) and was filled from the template
    fs::path template_dir; // where the files came from (empty when no template was found)
};

// Makes sure the chosen workspace exists. A user data folder that does not exist yet (or is
// empty) is made and filled with a copy of the template; an existing one is left as it is, as is
// a workspace given by option, variable or the program's folder (only a missing folder is made).
Result<WorkspaceSetup> prepare_workspace(const WorkspaceChoice& choice,
                                         const fs::path& template_dir);

} // namespace cartavo::app
