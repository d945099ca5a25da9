// HOOK: the PROFIBUS network windows plug in here. Return a new window (parent &main) for each
// of TFPROFI_Network, TFProfi_Dev, TFMasterOptions, TFAddModule, TFAddUsrPrm, TFMoveModule and
// TFGsdCatalogue;
// the registry creates them in the program's fixed order, Change_Language calls their Set_Lang
// (implement ui::Window), and the main window's PROFIBUS Network step opens TFPROFI_Network
// through ui::show_window. Windows created earlier are found with registry.get<T>(name).
#include "gui/app/window_registry.h"

#include "gui/app/main_window.h"
#include "gui/network/network_windows.h"

namespace cartavo::gui {

QWidget* create_network_window(std::string_view name, TFCartavoreFirmWare& main,
                               WindowRegistry& registry) {
    return create_profibus_window(name, &main,
                                  [&registry](std::string_view n) { return registry.find(n); });
}

} // namespace cartavo::gui
