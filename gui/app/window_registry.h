#pragma once
// The windows of the configurator by name. The program entry creates the main window first,
// then every dialog once, in the fixed order of kCreationOrder; they live until the program
// ends and keep their field values between showings. The main window finds a dialog by its
// class name ("TFpargen") and Change_Language walks kLanguageOrder.
//
// Plugging in a window: give its factory to create_window() (window_factories.cpp) or, for the
// PROFIBUS network windows, to create_network_window() (network_hook.cpp). A name without a
// factory is simply absent: find() returns nullptr and the caller says so.
#include <array>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QDialog;

namespace cartavo::ui {
class Window;
}

namespace cartavo::gui {

class TFCartavoreFirmWare;

// Creation order at program start (after the main window).
inline constexpr std::array<std::string_view, 16> kCreationOrder = {
    "TFsaveproj",         "TFAbout",     "TFpargen",      "TFBootTCP",
    "TFPROFI_Network",    "TFProfi_Dev", "TFPing",        "TFMasterOptions",
    "TFAddModule",        "TFAddUsrPrm", "TFMoveModule",  "TFGsdCatalogue",
    "TFProfinetFileName", "TFOpenConf",  "TFPingExecute", "TFSetting"};

// Order of Set_Lang on a language switch (after the main window). TFAbout and TFPing take no
// texts from the table.
inline constexpr std::array<std::string_view, 14> kLanguageOrder = {
    "TFsaveproj",         "TFpargen",    "TFBootTCP",     "TFPROFI_Network", "TFProfi_Dev",
    "TFMasterOptions",    "TFAddModule", "TFAddUsrPrm",   "TFMoveModule",    "TFGsdCatalogue",
    "TFProfinetFileName", "TFOpenConf",  "TFPingExecute", "TFSetting"};

class WindowRegistry {
public:
    // Registers a created window (owned by its Qt parent, the main window).
    void add(std::string_view name, QWidget* window);
    QWidget* find(std::string_view name) const;
    QDialog* dialog(std::string_view name) const;
    template <class T> T* get(std::string_view name) const { return dynamic_cast<T*>(find(name)); }
    // Names in creation order.
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::string name;
        QWidget* window;
    };
    std::vector<Entry> entries_;
};

// Creates the window called name (a dialog of this program), or nullptr when this build has
// none by that name. parent is the main window; windows created earlier are in registry.
QWidget* create_window(std::string_view name, TFCartavoreFirmWare& main, WindowRegistry& registry);

// HOOK for the PROFIBUS network windows (TFPROFI_Network, TFProfi_Dev, TFMasterOptions,
// TFAddModule, TFAddUsrPrm, TFMoveModule): network_hook.cpp returns nullptr until they exist.
QWidget* create_network_window(std::string_view name, TFCartavoreFirmWare& main,
                               WindowRegistry& registry);

} // namespace cartavo::gui
