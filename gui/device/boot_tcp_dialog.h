#pragma once
// Step 5, second part: the update dialog (TFBootTCP). Address page: the device's address and
// a ping; Next only after a successful ping. Options page: what to load; Execute writes the
// update job beside the program and runs the update tool, showing the time elapsed while it
// waits. Below both pages, one report: what the compile wrote (set by the main window before
// the dialog opens), then how each run of the update tool ended, for information.
#include <array>

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "core/base/finding.h"
#include "gui/ui/octet_edit.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFBootTCP : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFBootTCP(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    bool FormShow() override;

    void LbButton1Click(); // Ping
    void LbButton2Click(); // Next
    void LbButton4Click(); // Execute
    Status Compile_XML_Parameter_MK60_MK64();

    // The compile's lines that open the report (the report shows them from the next FormShow).
    void set_compile_report(const QStringList& lines);
    // The report as shown, one entry a line.
    QStringList report_lines() const;

    bool Esegui_Ping = false;
    bool options_page_shown() const;
    bool tool_running() const { return running_; }

    ui::AddressEdit* E_Address;
    std::array<ui::OctetEdit*, 4> E_IP{};
    QLabel* LPing;
    QPushButton* Btn_Ping;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Next;
    QCheckBox* CB_Firmware;
    QCheckBox* CB_Read_Firm;
    QCheckBox* CB_Conf;
    QCheckBox* CB_Read_Conf;
    QPushButton* Btn_Update;
    QPushButton* Btn_Close;
    QLabel* L_Wait;
    QPlainTextEdit* M_Report;

public slots:
    void reject() override; // not while the update tool runs

private:
    ui::Context ctx_;
    QString address() const;
    void show_page(bool options);
    // The octets hold an address the device can be asked at; else text 161 in the status.
    bool address_checked();
    void address_edited();
    // Read-back boxes follow their parent box; nothing can be changed while the tool runs.
    void update_option_states();
    void add_report_line(const QString& line);

    bool running_ = false;
    QStringList compile_report_;
    ui::Heading* heading_;
    QWidget* P_Address;
    QWidget* P_Options;
    QLabel* L_IP_Address;
    QLabel* L_Ping;
    QLabel* L_Options;
    QLabel* L_Report;
};

} // namespace cartavo::gui
