/*
 * Creates the six PROFIBUS network windows with the same context and parent, then hands each one
 * the pointers to the windows it opens. They are made in this order: network, slave, master
 * options, then the three small dialogs.
 */
#include "gui/network/network_windows.h"

#include "gui/library/gsd_catalogue.h"
#include "gui/network/profi_dev.h"
#include "gui/network/profi_network.h"
#include "gui/network/small_dialogs.h"

namespace cartavo::gui {

void connect_network_windows(const NetworkWindows& w, TFGsdCatalogue* catalogue) {
    w.network->FProfi_Dev = w.dev;
    w.network->FMasterOptions = w.master;
    w.network->FCatalogue = catalogue;
    w.dev->small_dialogs.add_module = w.add_module;
    w.dev->small_dialogs.add_usr_prm = w.add_usr_prm;
    w.dev->small_dialogs.move_module = w.move_module;
}

NetworkWindows create_network_windows(const ui::Context& context, QWidget* parent) {
    NetworkWindows w;
    w.network = new TFPROFI_Network(context, parent);
    w.dev = new TFProfi_Dev(context, parent);
    w.master = new TFMasterOptions(context, parent);
    w.add_module = new TFAddModule(context, parent);
    w.add_usr_prm = new TFAddUsrPrm(context, parent);
    w.move_module = new TFMoveModule(context, parent);
    // With nullptr, FCatalogue stays empty and Add Slave goes straight to the file dialog.
    connect_network_windows(w, nullptr);
    return w;
}

} // namespace cartavo::gui
