#pragma once
// Creating the PROFIBUS network windows and wiring them together: the network window opens the
// slave dialog and the master options; the slave dialog opens the three small dialogs.
#include <functional>
#include <string_view>

class QWidget;

namespace cartavo::gui {

class TFPROFI_Network;
class TFProfi_Dev;
class TFMasterOptions;
class TFAddModule;
class TFAddUsrPrm;
class TFMoveModule;

// Creates the window called name (TFPROFI_Network, TFProfi_Dev, TFMasterOptions, TFAddModule,
// TFAddUsrPrm, TFMoveModule or the GSD catalogue TFGsdCatalogue; nullptr for any other name) and
// connects it to the ones created before it, which find(name) returns. Creation in the program's
// order wires them all.
QWidget* create_profibus_window(std::string_view name, QWidget* parent,
                                const std::function<QWidget*(std::string_view)>& find);

// The first six, created in the program's order and wired (tests and the screenshot tool).
// Without the catalogue, Add Slave opens the file dialog at once.
struct NetworkWindows {
    TFPROFI_Network* network = nullptr;
    TFProfi_Dev* dev = nullptr;
    TFMasterOptions* master = nullptr;
    TFAddModule* add_module = nullptr;
    TFAddUsrPrm* add_usr_prm = nullptr;
    TFMoveModule* move_module = nullptr;
};
NetworkWindows create_network_windows(QWidget* parent = nullptr);

} // namespace cartavo::gui
