#pragma once
// Step 2: the gateway's communication settings (TFpargen), stored in the project's pargen.xml.
// The rules (defaults, ranges, the name-of-station rule, the file) are core/comm/pargen.h;
// this dialog only moves values between them and its controls.
#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/comm/pargen.h"
#include "gui/ui/octet_edit.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFpargen : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFpargen(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    // Loads the controls from pargen.xml. When the file exists but cannot be read, says why and
    // offers the default settings; refuses when they are not wanted. With the defaults, OK
    // keeps the damaged file beside the new one (pargen.xml.bad, .bad.1 ...) before writing.
    bool FormShow() override;
    // True while the controls show the defaults in place of a damaged pargen.xml.
    bool replacing_damaged_file() const { return damaged_; }

    // The controls' values as settings, and the other way round.
    comm::PargenSettings settings() const;
    void set_settings(const comm::PargenSettings& s);

    bool Controllo_Dati();
    void bitbtn1_Click();    // OK
    void Btn_Cancel_Click(); // Cancel
    bool Is_Change = false;

    QLineEdit* E_Pro_ID;
    QComboBox* CB_Pro_Baud;
    QCheckBox* CB_Pro_Sync;
    QCheckBox* CB_Pro_Freeze;
    // IP1..IP4, SM1..SM4, GAT1..GAT4: the order of the "." typing aid.
    std::array<ui::OctetEdit*, comm::kOctetCount> octets{};
    QCheckBox* CB_PROFINET_En_GAT;
    QLineEdit* E_PROFINET_Port;
    QLineEdit* E_PROFINET_Name_Station;
    QCheckBox* CB_PROFINET_En_Diagnostic;
    QCheckBox* CB_PROFINET_En_Extended_Diagnostic;

public slots:
    void reject() override; // Escape goes the way of Cancel

private:
    ui::Context ctx_;
    void On_Change() { Is_Change = true; }
    void station_name_edited(const QString& typed);

    bool damaged_ = false;
    ui::Heading* heading_;
    QGroupBox* GB_PROFIBUS_MASTER;
    QGroupBox* GB_PROFINET;
    QLabel* L_Pro_ID;
    QLabel* L_Pro_Baud;
    QLabel* L_IP;
    QLabel* L_SM;
    QLabel* L_Port;
    QLabel* L_Name_Station;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace cartavo::gui
