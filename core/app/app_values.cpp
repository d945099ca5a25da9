#include "core/app/app_values.h"

namespace cartavo::app {

void set_workspace(AppValues& v, const fs::path& program_dir) {
    fs::path exe = program_dir;
    // "C:\Cartavo\" and "/opt/cartavo/" name the same folder as without the separator.
    while (!exe.has_filename() && exe.has_relative_path())
        exe = exe.parent_path();
    v.Exe_Dir = exe;
    v.Master_Dir = exe / kMasterFolder;
    v.Projects_Dir = exe / kProjectsFolder;
    v.Setting_Dir = exe / kSettingFolder;
    v.Language_Dir = exe / kLanguageFolder;
    v.Library_Dir = exe / kGsdLibraryFolder;
}

} // namespace cartavo::app
