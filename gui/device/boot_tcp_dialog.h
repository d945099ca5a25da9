#pragma once
// Step 5, second part: the update dialog (TFBootTCP). Address page: the device's address and
// a ping; Next only after a successful ping. Options page: what to load; Execute writes the
// update job beside the program and runs the update tool, showing the time elapsed while it
// waits.
#include <array>

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFBootTCP : public QDialog, public ui::Window {
    Q_OBJECT
public:
    explicit TFBootTCP(QWidget* parent = nullptr);
    void Set_Lang() override;
    bool FormShow() override;

    void LbButton1Click(); // Ping
    void LbButton2Click(); // Next
    void LbButton4Click(); // Execute
    void Compile_XML_Parameter_MK60_MK64();

    bool Esegui_Ping = false;
    bool options_page_shown() const;
    bool tool_running() const { return running_; }

    std::array<QLineEdit*, 4> E_IP{};
    QLabel* LPing;
    QPushButton* Btn_Ping;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Next;
    QCheckBox* CB_Firmware;
    QCheckBox* CB_Read_Firm;
    QCheckBox* CB_Conf;
    QCheckBox* CB_Read_Conf;
    QPushButton* Btn_Update;
    QLabel* L_Wait;
    QLabel* L_Tool_End; // how the update tool's last run ended

public slots:
    void reject() override; // not while the update tool runs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString address() const;
    void show_page(bool options);

    bool running_ = false;
    ui::Heading* heading_;
    QWidget* P_Address;
    QWidget* P_Options;
    QLabel* L_IP_Address;
    QLabel* L_Ping;
    QLabel* L_Options;
};

} // namespace cartavo::gui
