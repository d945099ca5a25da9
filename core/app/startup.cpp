#include "core/app/startup.h"

#include <system_error>

#include "core/app/settings.h"
#include "core/project/project.h"
#include "core/text/language.h"

namespace cartavo::app {

StartupResult start_up(const fs::path& program_dir, AppValues& v, text::TextTable& table) {
    StartupResult result;
    v = AppValues{};
    set_workspace(v, program_dir);

    // The workspace folders, one level each; a folder that cannot be created shows up later
    // when a file in it cannot be written.
    for (const fs::path* dir :
         {&v.Master_Dir, &v.Projects_Dir, &v.Setting_Dir, &v.Language_Dir, &v.Library_Dir}) {
        std::error_code ec;
        fs::create_directory(*dir, ec);
    }

    SettingsRead read = read_settings(v.Exe_Dir);
    apply_settings(v, read.settings);
    if (read.error)
        result.settings_error = finding_text(*read.error);
    for (const Finding& w : read.warnings)
        result.settings_error += (result.settings_error.empty() ? "" : "\n") + finding_text(w);
    result.update_timer_enabled = v.Internet_Enabled && v.Update_Check_Enabled;

    text::LoadLanguageResult lang = text::Load_Language(v.Language_Dir, v.Language, table);
    result.language_fell_back = lang.fell_back;
    if (lang.error)
        result.language_error = finding_text(*lang.error);

    if (!v.Project_Name.empty() && v.Project_Name.front() != '\\')
        v.Project_Name.insert(0, 1, '\\');

    // The remembered configuration when its folder is still there; otherwise the dialogs work
    // in Projects_Dir while the main window still shows the remembered name. A remembered name
    // that is no configuration name ("\..\x") never leads outside Projects_Dir.
    v.Project_Dir = v.Projects_Dir;
    fs::path folder = project::project_folder(v.Projects_Dir, v.Project_Name);
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(folder, ec)) {
        // A folder that is a link out of the workspace is not opened: nothing is written there.
        if (const Status inside = project::check_inside_projects(v.Projects_Dir, folder); inside)
            v.Project_Dir = folder;
        else
            result.project_error = finding_text(inside.error());
    }
    project::set_files(v);
    // Opening a project puts in order what interrupted writes left in it.
    if (result.project_error.empty()) {
        for (const Finding& f : project::recover_project(v.Project_Dir))
            result.project_error += (result.project_error.empty() ? "" : "\n") + finding_text(f);
    }
    return result;
}

} // namespace cartavo::app
