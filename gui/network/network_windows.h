#pragma once
// The PROFIBUS network windows wired together: the network window opens the slave dialog, the
// master options and the GSD catalogue; the slave dialog opens the three small dialogs.
class QWidget;

namespace cartavo::ui {
struct Context;
}

namespace cartavo::gui {

class TFPROFI_Network;
class TFProfi_Dev;
class TFMasterOptions;
class TFAddModule;
class TFAddUsrPrm;
class TFMoveModule;
class TFGsdCatalogue;

struct NetworkWindows {
    TFPROFI_Network* network = nullptr;
    TFProfi_Dev* dev = nullptr;
    TFMasterOptions* master = nullptr;
    TFAddModule* add_module = nullptr;
    TFAddUsrPrm* add_usr_prm = nullptr;
    TFMoveModule* move_module = nullptr;
};

// Gives each window the ones it opens. Without a catalogue, Add Slave opens the file dialog at
// once.
void connect_network_windows(const NetworkWindows& w, TFGsdCatalogue* catalogue);

// The six made in the program's order and connected, without a catalogue (tests and the
// screenshot tool).
NetworkWindows create_network_windows(const ui::Context& context, QWidget* parent = nullptr);

} // namespace cartavo::gui
