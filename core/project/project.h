#pragma once
// Configurations (projects): one folder below Projects_Dir each, holding the project files and
// the "bin" folder of the compiled bank files.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/app_values.h"
#include "core/base/finding.h"
#include "core/text/text_table.h"

namespace cartavo::project {

namespace fs = std::filesystem;

// Text numbers of the New Configuration messages.
inline constexpr int kTextNameNotValid = 28; // "Name project not valid"
inline constexpr int kTextNameExists = 29;   // "... because directory already exists"

// set_files: Pargen_File, Net_Profi_File and Profi_Opt_File from Project_Dir.
void set_files(app::AppValues& v);

// True when name can be the folder name of a configuration on Linux and on Windows: not
// empty, no path separator, not "." or "..", no blank at either end, none of <>:"/\|?* and no
// control character, not a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with
// an extension), no trailing dot.
bool is_valid_project_name(std::string_view name);

// The folder of a configuration name as held in Project_Name ("\Demo" or "Demo"); empty when
// the name is not a valid configuration name (so nothing outside Projects_Dir is ever used).
fs::path project_folder(const fs::path& projects_dir, std::string_view project_name);

// New Configuration, OK: validates name (as typed), creates Projects_Dir/name and its empty
// "bin" folder, then Project_Name := name, Project_Dir := the new folder, set_files. On any
// failure v is unchanged and nothing is left created; the finding carries text 28 or 29 (shown
// as an error box) and, when a file or folder is to blame, names it with the system's reason.
Status new_configuration(app::AppValues& v, const std::string& name);

struct OpenList {
    std::vector<std::string> names; // the direct subfolders of Projects_Dir
    int selected = -1;              // index of the preselected entry, -1 when names is empty
};

// Open Configuration, on each showing: the configurations and the preselected one (the current
// Project_Dir's folder compared without regard to case, else the first entry).
OpenList list_configurations(const fs::path& projects_dir, const fs::path& project_dir);

// Open Configuration, OK with Name_Conf chosen: Project_Name := "\" + name, Project_Dir :=
// Projects_Dir + Project_Name, set_files. Returns false and changes nothing when name is empty
// or not a valid configuration name.
bool open_configuration(app::AppValues& v, const std::string& name_conf);

// Success when the configuration folder lies inside Projects_Dir once symbolic links are
// resolved (Projects_Dir itself may be a link); else the finding that names the folder and where
// it leads. Such a folder is not opened, so that nothing is written outside the workspace.
Status check_inside_projects(const fs::path& projects_dir, const fs::path& project_dir);

// Finishes or undoes what interrupted writes left in the project (the two network files and
// pargen.xml in its folder, the GSD copies, the three bank files) and removes the program's
// temporary files there. Run whenever a project is opened. No findings when all is in order,
// else one per folder that could not be put in order (a bin/ or GSD_File/ that leads out of
// the project is one).
Findings recover_project(const fs::path& project_dir);

// The two configuration lines of the main window: text 10 and Project_Name, or texts 8 and 9
// when Project_Name is empty.
struct ConfigurationLines {
    std::string line1;
    std::string line2;
};
ConfigurationLines configuration_lines(std::string_view project_name, const text::TextTable& table);

} // namespace cartavo::project
