/*
 * Creates every dialog of the program once, parented to the main window, and re-captions them
 * after a language switch.
 */
#include "gui/app/dialogs.h"

#include "gui/app/about.h"
#include "gui/app/main_window.h"
#include "gui/app/options.h"
#include "gui/comm/pargen_dialog.h"
#include "gui/device/boot_tcp_dialog.h"
#include "gui/device/ping_dialogs.h"
#include "gui/gsdml/profinet_export.h"
#include "gui/library/gsd_catalogue.h"
#include "gui/network/network_windows.h"
#include "gui/network/profi_dev.h"
#include "gui/network/profi_network.h"
#include "gui/network/small_dialogs.h"
#include "gui/project/project_dialogs.h"

namespace cartavo::gui {

// Members are initialized in declaration order, not the order written here; ping relies on that,
// since it is handed *ping_result, which is declared earlier and so already built. The About box
// reads its link address from main's version checker.
Dialogs::Dialogs(const ui::Context& context, TFCartavoreFirmWare& main)
    : new_configuration(new TFsaveproj(context, &main)),
      about(new TFAbout(context, main.version_checker().base_url(), &main)),
      communication(new TFpargen(context, &main)), update_device(new TFBootTCP(context, &main)),
      network(new TFPROFI_Network(context, &main)), slave(new TFProfi_Dev(context, &main)),
      ping_result(new TFPing(&main)), master_options(new TFMasterOptions(context, &main)),
      add_module(new TFAddModule(context, &main)), add_usr_prm(new TFAddUsrPrm(context, &main)),
      move_module(new TFMoveModule(context, &main)), catalogue(new TFGsdCatalogue(context, &main)),
      profinet_export(new TFProfinetFileName(context, &main)),
      open_configuration(new TFOpenConf(context, &main)),
      ping(new TFPingExecute(context, *ping_result, &main)),
      options(new TFSetting(context, main, &main)) {
    // Hands the network windows and the catalogue to connect_network_windows so they can open one
    // another.
    connect_network_windows({network, slave, master_options, add_module, add_usr_prm, move_module},
                            catalogue);
}

void Dialogs::Set_Lang() const {
    // about and ping_result are left out, so a language switch never re-captions them.
    ui::Window* const order[] = {
        new_configuration, communication,      update_device, network,     slave,
        master_options,    add_module,         add_usr_prm,   move_module, catalogue,
        profinet_export,   open_configuration, ping,          options};
    for (ui::Window* w : order)
        w->Set_Lang();
}

} // namespace cartavo::gui
