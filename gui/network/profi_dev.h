#pragma once
// The slave dialog (TFProfi_Dev): one PROFIBUS slave's address, modules, parameters,
// capabilities and options, on five pages. It is opened with an input (the slave's editing
// session, its decoded GSD description, the addresses in use) and gives back a result: the
// accepted session, or nothing when cancelled. The caller turns the session into the stored
// record (network::fill_device); the dialog writes no other window and reads no file.
//
//   auto accepted = dialog.edit({network::new_session(*gsd), gsd, used_addresses, master});
//   if (accepted) network::fill_device(device, *accepted, *gsd);
//
// This file is the frame: the address row, the pages as tabs, OK (which runs
// network::check_slave) and Cancel. The pages are their own classes: slave_module_page.h,
// slave_parameter_page.h (device and module parameters), slave_capability_page.h and
// slave_options_page.h.
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>

#include "core/gsd/gsd_file.h"
#include "core/network/slave_session.h"
#include "gui/network/slave_page_support.h"
#include "gui/ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace cartavo::gui {

class ModulePage;
class ParameterPage;
class CapabilityPage;
class OptionsPage;

struct SlaveDialogInput {
    network::SlaveSession session;
    std::shared_ptr<const gsd::TGSD_File> gsd; // the slave's decoded GSD copy
    std::vector<int> used_addresses;           // the addresses of the network's other slaves
    int master_address = 255;                  // the gateway's own address (255: not set)
};

// The accepted session, or nothing when the dialog was cancelled.
using SlaveDialogResult = std::optional<network::SlaveSession>;

class TFProfi_Dev : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFProfi_Dev(const ui::Context& context, QWidget* parent = nullptr);
    ~TFProfi_Dev() override;
    void Set_Lang() override;
    // Shown only after open().
    bool FormShow() override;

    // Fills every page from the input, with the "Module Selection" page in front.
    void open(SlaveDialogInput input);
    // The session as edited so far.
    const network::SlaveSession& session() const { return session_; }
    const SlaveDialogInput& input() const { return input_; }
    // After OK: the accepted session; otherwise nothing.
    const SlaveDialogResult& result() const { return result_; }
    // open(), the modal run, result().
    SlaveDialogResult edit(SlaveDialogInput input);

    // The small dialogs the pages open (set by the creator).
    SlaveSmallDialogs small_dialogs;

    // Escape, Cancel and the window's close: when something changed since the dialog opened,
    // asks text 971 first and stays open on No.
    void reject() override;
    // The session or the typed address or time-out differ from what the dialog opened with.
    bool changed() const;

    ModulePage& module_page() { return *module_page_; }
    ParameterPage& device_parameter_page() { return *device_parameters_; }
    ParameterPage& module_parameter_page() { return *module_parameters_; }
    CapabilityPage& capability_page() { return *capabilities_; }
    OptionsPage& options_page() { return *options_; }

private:
    ui::Context ctx_;
    void page_entered(int index);
    void ok_clicked();

    SlaveDialogInput input_;
    network::SlaveSession session_;
    network::SlaveSession opened_; // the session as the pages showed it first
    SlaveDialogResult result_;
    bool filling_ = false;

    QLabel* address_label_; // Label1
    QLineEdit* address_;    // E_ID
    QLabel* modbus_label_;  // Label56 (hidden in this gateway)
    QLineEdit* modbus_id_;  // E_ID_Modbus (hidden, carried through)
    QTabWidget* pages_;     // AdvPageControl1
    ModulePage* module_page_;
    ParameterPage* device_parameters_;
    ParameterPage* module_parameters_;
    CapabilityPage* capabilities_;
    OptionsPage* options_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace cartavo::gui
