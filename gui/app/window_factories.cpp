// The dialogs of this program by class name (the PROFIBUS network windows come from
// network_hook.cpp).
#include "gui/app/about.h"
#include "gui/app/main_window.h"
#include "gui/app/options.h"
#include "gui/app/window_registry.h"
#include "gui/comm/pargen_dialog.h"
#include "gui/device/boot_tcp_dialog.h"
#include "gui/device/ping_dialogs.h"
#include "gui/gsdml/profinet_export.h"
#include "gui/project/project_dialogs.h"

namespace cartavo::gui {

// Maps a class name to a new dialog whose Qt parent is the main window. Any name not listed here
// yields nullptr, the PROFIBUS network windows included.
QWidget* create_window(std::string_view name, TFCartavoreFirmWare& main, WindowRegistry& registry) {
    QWidget* parent = &main;
    QWidget* w = nullptr;
    if (name == "TFsaveproj")
        w = new TFsaveproj(parent);
    else if (name == "TFAbout")
        w = new TFAbout(main.version_checker().base_url(), parent);
    else if (name == "TFpargen")
        w = new TFpargen(parent);
    else if (name == "TFBootTCP")
        w = new TFBootTCP(parent);
    else if (name == "TFPing")
        w = new TFPing(parent);
    else if (name == "TFProfinetFileName")
        w = new TFProfinetFileName(parent);
    else if (name == "TFOpenConf")
        w = new TFOpenConf(parent);
    else if (name == "TFPingExecute") {
        // TFPingExecute is built on the TFPing window found in the registry, which kCreationOrder
        // creates earlier. If TFPing is not registered or is not a TFPing, no window is made.
        if (auto* ping = registry.get<TFPing>("TFPing"))
            w = new TFPingExecute(*ping, parent);
    } else if (name == "TFSetting")
        w = new TFSetting(main, parent);
    // Each created window carries its lookup name as its Qt object name.
    if (w)
        w->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    return w;
}

} // namespace cartavo::gui
