#pragma once
// The application-wide values of the configurator: the workspace folders beside the program
// file, the current project with its file paths, the device address, the language and the two
// Internet flags. The program entry holds the one set of them for the whole run and hands it to
// the windows; every core function takes the values it needs as parameters, so it works as well
// on a folder of a test.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/app/version.h"

namespace cartavo::app {

namespace fs = std::filesystem;

// Product strings.
inline constexpr std::string_view SW_Code = "SWK4410";
inline constexpr std::string_view SW_Desc = "PROFINET / PROFIBUS Master - Converter";
inline constexpr std::string_view kDeviceCode = "ZAD4410";
// The program's name: message box titles, the creator of a saved PDF, language templates.
inline constexpr std::string_view kApplicationTitle = "Firmware Cartavo";
// Two blanks before "PROFINET" and before "PROFIBUS".
inline constexpr std::string_view kMainWindowCaption =
    "Norvane - Configurator SWK4410 -  PROFINET /  PROFIBUS Master";

// Defaults of the settings.
inline constexpr std::string_view kDefaultDeviceIp = "192.168.2.205";
inline constexpr std::string_view kDefaultLanguage = "English";

// Workspace entries beside the program file.
inline constexpr std::string_view kMasterFolder = "MASTER";
inline constexpr std::string_view kProjectsFolder = "PROJECTS";
inline constexpr std::string_view kSettingFolder = "SETTING";
inline constexpr std::string_view kLanguageFolder = "LANGUAGE";
inline constexpr std::string_view kGsdLibraryFolder = "GSD_LIBRARY";
inline constexpr std::string_view kSettingsFileName = "Cartavo_DAVUZe2Vud.xml";
inline constexpr std::string_view kSettingsIniFileName = "Cartavo_DAVUZe2Vud.ini";

// Project files, below Project_Dir.
inline constexpr std::string_view kPargenFileName = "pargen.xml";
inline constexpr std::string_view kNetProfiFileName = "Net_Profi.xml";
inline constexpr std::string_view kProfiOptFileName = "Profi_Opt.xml";

struct AppValues {
    fs::path Exe_Dir;      // folder of the program file
    fs::path Master_Dir;   // Exe_Dir/MASTER: firmware images of the device
    fs::path Projects_Dir; // Exe_Dir/PROJECTS: one folder per configuration
    fs::path Setting_Dir;  // Exe_Dir/SETTING: only created
    fs::path Language_Dir; // Exe_Dir/LANGUAGE: language files and flag pictures
    fs::path Library_Dir;  // Exe_Dir/GSD_LIBRARY: the GSD files of the catalogue

    // The configuration's name as shown and remembered: empty (none chosen), a bare folder name
    // (right after New) or "\" followed by the folder name.
    std::string Project_Name;
    // The folder every dialog works in: the project's folder, or Projects_Dir itself when no
    // configuration is open.
    fs::path Project_Dir;
    // Recomputed from Project_Dir by project::set_files.
    fs::path Pargen_File;
    fs::path Net_Profi_File;
    fs::path Profi_Opt_File;

    std::string Device_IP{kDefaultDeviceIp};
    std::string Language{kDefaultLanguage}; // stem of a language file name
    bool Internet_Enabled = false;
    bool Update_Check_Enabled = false;
};

// Sets Exe_Dir (trailing separators removed) and the five workspace folders below it.
void set_workspace(AppValues& v, const fs::path& program_dir);

} // namespace cartavo::app
