#pragma once
// The dialogs of the configurator, one member each. The main window makes them once at start, in
// the order of the members below, and keeps them until the program ends, so their fields keep
// their values between showings. They are children of the main window (Qt deletes them with it).
#include "gui/ui/context.h"

namespace cartavo::gui {

class TFCartavoreFirmWare;
class TFsaveproj;
class TFAbout;
class TFpargen;
class TFBootTCP;
class TFPROFI_Network;
class TFProfi_Dev;
class TFPing;
class TFMasterOptions;
class TFAddModule;
class TFAddUsrPrm;
class TFMoveModule;
class TFGsdCatalogue;
class TFProfinetFileName;
class TFOpenConf;
class TFPingExecute;
class TFSetting;

struct Dialogs {
    // Makes every dialog in the order of the members and connects the network windows to the
    // dialogs they open.
    Dialogs(const ui::Context& context, TFCartavoreFirmWare& main);
    // Set_Lang of every dialog after a language switch (the About box and the ping result take
    // no texts from the table).
    void Set_Lang() const;

    TFsaveproj* const new_configuration;
    TFAbout* const about;
    TFpargen* const communication;
    TFBootTCP* const update_device;
    TFPROFI_Network* const network;
    TFProfi_Dev* const slave;
    TFPing* const ping_result;
    TFMasterOptions* const master_options;
    TFAddModule* const add_module;
    TFAddUsrPrm* const add_usr_prm;
    TFMoveModule* const move_module;
    TFGsdCatalogue* const catalogue;
    TFProfinetFileName* const profinet_export;
    TFOpenConf* const open_configuration;
    TFPingExecute* const ping;
    TFSetting* const options;
};

} // namespace cartavo::gui
