#pragma once
// Where the resizable windows were and how large they were when they last closed, kept between
// runs in SETTING/windows.xml of the workspace:
//
//   <WINDOWS>
//     <Window name="TFPROFI_Network" x="40" y="30" width="900" height="640" maximized="0"/>
//   </WINDOWS>
//
// One entry per window, named by its object name. A file that is not such a document is
// ignored (the windows open at their own sizes) and, before the next write replaces it, kept
// beside it as windows.xml.bad (core/base/kept_copy.h). An entry with a missing or wrong
// value is skipped alone.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/finding.h"

namespace cartavo::app {

namespace fs = std::filesystem;

inline constexpr const char* kWindowsFileName = "windows.xml";

// A rectangle of the desktop in pixels: a window's inner area, or a screen's usable area.
struct PlaceRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PlaceRect&) const = default;
};

struct WindowPlace {
    PlaceRect rect;
    bool maximized = false;
    bool operator==(const WindowPlace&) const = default;
};

using WindowPlaces = std::map<std::string, WindowPlace>;

struct WindowPlacesRead {
    WindowPlaces places;
    // Set when the file exists but is not a windows file (it is then ignored as a whole).
    std::optional<Finding> damaged;
};

fs::path windows_file(const fs::path& setting_dir);

// A missing file reads as no entries.
WindowPlacesRead read_window_places(const fs::path& file);

// Replaces the file with these entries through the crash-proof write; a damaged file there is
// kept beside it first. The finding names the file.
Status write_window_places(const fs::path& file, const WindowPlaces& places);

// Reads the file, sets or replaces one entry and writes it back.
Status remember_window_place(const fs::path& file, const std::string& name,
                             const WindowPlace& place);

// The place a window gets on the screens there are now: as it was when its title row still
// lies on one of them; else moved onto the first screen (made smaller when it does not fit).
// No screens: unchanged.
PlaceRect placed_on_screen(const PlaceRect& window, const std::vector<PlaceRect>& screens);

} // namespace cartavo::app
