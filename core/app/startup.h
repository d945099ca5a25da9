#pragma once
// The start-up of the configurator without its windows: workspace folders, settings, language,
// the remembered configuration and its file paths.
#include <filesystem>
#include <string>

#include "core/app/app_values.h"
#include "core/text/text_table.h"

namespace cartavo::app {

struct StartupResult {
    // The periodic update check runs (Internet_Enabled and Update_Check_Enabled both true).
    bool update_timer_enabled = false;
    // Not empty when the settings file exists but could not be read (defaults were used), or
    // lines of the older INI file were read only in part (one line each).
    std::string settings_error;
    // The remembered language had no language file: Language became "English".
    bool language_fell_back = false;
    // Not empty when a language file exists but could not be read.
    std::string language_error;
    // Not empty when the remembered configuration's folder leads outside Projects_Dir (it is
    // not opened), or what interrupted writes left in the project could not be put in order.
    std::string project_error;
};

// Runs the start-up steps on program_dir (the folder of the program file): sets the workspace
// folders and creates the missing ones, reads the settings, loads the text table for the
// language, puts "\" in front of a remembered Project_Name, chooses Project_Dir (the remembered
// project's folder when it exists below Projects_Dir, else Projects_Dir) and sets the project
// file paths. v is overwritten completely.
StartupResult start_up(const fs::path& program_dir, AppValues& v, text::TextTable& table);

} // namespace cartavo::app
