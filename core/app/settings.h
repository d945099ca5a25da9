#pragma once
// The settings file beside the program file ("Cartavo_DAVUZe2Vud.xml") and the older INI file
// ("Cartavo_DAVUZe2Vud.ini") that is read only while the XML file does not exist.
//
//   <Conf_Settings>
//     <lastproj><projectname>\Demo</projectname></lastproj>
//     <Settings>
//       <IP_ADDRESS>192.168.2.205</IP_ADDRESS>
//       <LANGUAGE>English</LANGUAGE>
//       <INTERNET><ENABLE_INTERNET>0</ENABLE_INTERNET><ENABLE_UPDATE>0</ENABLE_UPDATE></INTERNET>
//     </Settings>
//   </Conf_Settings>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app/app_values.h"
#include "core/base/finding.h"

namespace cartavo::app {

struct Settings {
    std::string Project_Name;
    std::string Device_IP{kDefaultDeviceIp};
    std::string Language{kDefaultLanguage};
    bool Internet_Enabled = false;
    bool Update_Check_Enabled = false;
};

enum class SettingsSource {
    None, // neither file exists: defaults
    Xml,  // Cartavo_DAVUZe2Vud.xml
    Ini,  // Cartavo_DAVUZe2Vud.ini (the XML file does not exist)
};

struct SettingsRead {
    Settings settings;
    SettingsSource source = SettingsSource::None;
    // Set when the file exists but could not be used (not well-formed XML, unreadable): the file
    // and the reason, for the GUI to show in the short form (finding_text). The settings are
    // then the defaults.
    std::optional<Finding> error;
    // Lines of the older INI file that were read only in part (a NUL byte, a line longer than
    // the reader takes), each "line N: what happened" for the file; the other keys were still
    // read.
    Findings warnings;
};

fs::path settings_file(const fs::path& exe_dir);
fs::path settings_ini_file(const fs::path& exe_dir);

// Reads the settings of the workspace exe_dir. Never fails: every value that cannot be reached
// takes its own default.
SettingsRead read_settings(const fs::path& exe_dir);

// The settings document's text: elements in their fixed order, no declaration, no comment.
std::string settings_xml(const Settings& s);

// Writes Cartavo_DAVUZe2Vud.xml in exe_dir (replacing it atomically). The finding names the
// file and the reason.
Status write_settings(const fs::path& exe_dir, const Settings& s);

// The settings part of the application values, and the values with settings applied.
Settings settings_of(const AppValues& v);
void apply_settings(AppValues& v, const Settings& s);

// Save_Setting: writes the settings file from the current values.
Status Save_Setting(const AppValues& v);

} // namespace cartavo::app
