#include "gui/network/network_windows.h"

#include "gui/library/gsd_catalogue.h"
#include "gui/network/profi_dev.h"
#include "gui/network/profi_network.h"
#include "gui/network/small_dialogs.h"

namespace cartavo::gui {

namespace {

template <class T>
T* found(const std::function<QWidget*(std::string_view)>& find, std::string_view name) {
    return dynamic_cast<T*>(find(name));
}

} // namespace

QWidget* create_profibus_window(std::string_view name, QWidget* parent,
                                const std::function<QWidget*(std::string_view)>& find) {
    if (name == "TFPROFI_Network") {
        auto* w = new TFPROFI_Network(parent);
        // Later windows are wired as they are created; earlier ones (none in the program's
        // order) would be found here.
        w->FProfi_Dev = found<TFProfi_Dev>(find, "TFProfi_Dev");
        w->FMasterOptions = found<TFMasterOptions>(find, "TFMasterOptions");
        return w;
    }
    if (name == "TFProfi_Dev") {
        auto* w = new TFProfi_Dev(parent);
        if (auto* n = found<TFPROFI_Network>(find, "TFPROFI_Network"))
            n->FProfi_Dev = w;
        w->small_dialogs.add_module = found<TFAddModule>(find, "TFAddModule");
        w->small_dialogs.add_usr_prm = found<TFAddUsrPrm>(find, "TFAddUsrPrm");
        w->small_dialogs.move_module = found<TFMoveModule>(find, "TFMoveModule");
        return w;
    }
    if (name == "TFMasterOptions") {
        auto* w = new TFMasterOptions(parent);
        if (auto* n = found<TFPROFI_Network>(find, "TFPROFI_Network"))
            n->FMasterOptions = w;
        return w;
    }
    if (name == "TFAddModule") {
        auto* w = new TFAddModule(parent);
        if (auto* d = found<TFProfi_Dev>(find, "TFProfi_Dev"))
            d->small_dialogs.add_module = w;
        return w;
    }
    if (name == "TFAddUsrPrm") {
        auto* w = new TFAddUsrPrm(parent);
        if (auto* d = found<TFProfi_Dev>(find, "TFProfi_Dev"))
            d->small_dialogs.add_usr_prm = w;
        return w;
    }
    if (name == "TFMoveModule") {
        auto* w = new TFMoveModule(parent);
        if (auto* d = found<TFProfi_Dev>(find, "TFProfi_Dev"))
            d->small_dialogs.move_module = w;
        return w;
    }
    if (name == "TFGsdCatalogue") {
        auto* w = new TFGsdCatalogue(parent);
        if (auto* n = found<TFPROFI_Network>(find, "TFPROFI_Network"))
            n->FCatalogue = w;
        return w;
    }
    return nullptr;
}

NetworkWindows create_network_windows(QWidget* parent) {
    NetworkWindows w;
    auto find = [&w](std::string_view name) -> QWidget* {
        if (name == "TFPROFI_Network")
            return w.network;
        if (name == "TFProfi_Dev")
            return w.dev;
        if (name == "TFMasterOptions")
            return w.master;
        if (name == "TFAddModule")
            return w.add_module;
        if (name == "TFAddUsrPrm")
            return w.add_usr_prm;
        if (name == "TFMoveModule")
            return w.move_module;
        return nullptr;
    };
    w.network =
        static_cast<TFPROFI_Network*>(create_profibus_window("TFPROFI_Network", parent, find));
    w.dev = static_cast<TFProfi_Dev*>(create_profibus_window("TFProfi_Dev", parent, find));
    w.master =
        static_cast<TFMasterOptions*>(create_profibus_window("TFMasterOptions", parent, find));
    w.add_module = static_cast<TFAddModule*>(create_profibus_window("TFAddModule", parent, find));
    w.add_usr_prm = static_cast<TFAddUsrPrm*>(create_profibus_window("TFAddUsrPrm", parent, find));
    w.move_module =
        static_cast<TFMoveModule*>(create_profibus_window("TFMoveModule", parent, find));
    return w;
}

} // namespace cartavo::gui
