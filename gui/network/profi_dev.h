#pragma once
// The slave dialog (TFProfi_Dev): one PROFIBUS slave's address, modules, parameters,
// capabilities and options, on five pages. It works on its own decoded GSD file (GSDFile),
// built afresh at every opening; the network window reads the result from its fields and from
// GSDFile after OK (network::fill_device). The rules (limits, checks, value lists) are in
// core/network/slave_modules.h and slave_edit.h.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/gsd/gsd_file.h"
#include "core/network/network_model.h"
#include "core/network/slave_modules.h"
#include "core/network/slave_session.h"
#include "gui/ui/grid.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFAddModule;
class TFMoveModule;
class TFAddUsrPrm;

// A capability marker: a rounded square painted green (supported) or red (not supported).
class Marker : public QWidget {
    Q_OBJECT
public:
    explicit Marker(QWidget* parent = nullptr);
    QColor color() const { return color_; }
    void set_color(const QColor& c);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_{Qt::lightGray};
};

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
    explicit TFProfi_Dev(QWidget* parent = nullptr);
    void Set_Lang() override;
    // Shown only after open().
    bool FormShow() override;

    // The small dialogs it opens (created later in the program's order; set by the creator).
    TFAddModule* FAddModule = nullptr;
    TFMoveModule* FMoveModule = nullptr;
    TFAddUsrPrm* FAddUsrPrm = nullptr;

    // Fills every page from the input, with the "Module Selection" page in front.
    void open(SlaveDialogInput input);
    // The session as edited so far.
    const network::SlaveSession& session() const { return Session; }
    const SlaveDialogInput& input() const { return input_; }
    // After OK: the accepted session; otherwise nothing.
    const SlaveDialogResult& result() const { return result_; }
    // open(), the modal run, result().
    SlaveDialogResult edit(SlaveDialogInput input);

    // --- operations (the controls call these; tests may too) ---------------------------------
    void Show_Main_Object_GSD();
    void Show_GSD_Modules();
    void Show_Selected_Modules();
    void ASG_AvaClick();
    void SpeedButton3Click(); // insert the catalogue module selected in ASG_Ava
    void SpeedButton4Click(); // remove the module selected in ASG_Sel
    void SpeedButton1Click(); // insert all
    void SpeedButton2Click(); // remove all
    void SpeedButton5Click(); // module typed in by hand
    void ASG_SelDblClickCell(int row);
    void MovesModuleOver1Click();
    void MovesModuleBelow1Click();
    void MovesModuleinPosition1Click();
    void CB_Read_Mod_ConfClick();
    void bitbtn1Click(); // OK

    void Show_User_Prm();
    void Show_User_Prm_RAW();
    void Show_User_Prm_Value();
    void Show_User_Prm_Min_Max_Def();
    void Show_Prm_Module();
    void Show_Prm_RAW();
    void Show_Prm_Value();
    void Show_Prm_Min_Max_Default();
    void ACG_User_PrmClick();
    void ACG_Sel_PrmClick();
    void ACG_Prm_ModuleClick();
    void ACG_User_Prm_ValuesClick();
    void ACG_Prm_ValuesClick();
    void LbButton4Click(bool use_default); // Apply (false) / Default (true), device parameter
    void LbButton2Click(bool use_default); // Apply / Default, module parameter
    void LbButton6Click();                 // hand-entered parameter bytes
    void CB_Use_PRM_ManClick();
    void AdvPageControl1Change();
    void Show_Capabilities();
    void Show_Usr_PRM_Man(); // the check box and the two labels of the hand-entered bytes

    // --- controls ----------------------------------------------------------------------------
    QTabWidget* AdvPageControl1;
    QLineEdit* E_ID;
    QLineEdit* E_ID_Modbus;
    QLabel* Label56;
    ui::Grid* ASG_Ava;
    ui::Grid* ASG_Conf;
    ui::Grid* ASG_Sel;
    QLabel* L_Model_Name1;
    QLabel* L_Vendor_Name1;
    QLabel* L_Ident_Number1;
    QLabel* L_GSD_File_Name1;
    QLabel* L_Prm_Data_Len1;
    QLabel* L_Prm_Data1;
    QLabel* L_Max_Input;
    QLabel* L_Max_Output;
    QLabel* L_Max_Data;
    QLabel* L_Max_Module;
    QLabel* L_Input;
    QLabel* L_Output;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton5;
    QToolButton* SB_Move_Over;
    QToolButton* SB_Move_Below;
    QToolButton* SB_Move_Position;
    QMenu* Popup_Module;
    QAction* MovesModuleOver1;
    QAction* MovesModuleBelow1;
    QAction* MovesModuleinPosition1;
    QCheckBox* CB_Read_Mod_Conf;
    QCheckBox* CB_SendBroadcast;
    QCheckBox* CB_En_Sync;
    QCheckBox* CB_En_Freeze;
    QCheckBox* CB_En_PROFI_TO;
    QCheckBox* CB_En_Modbus_TO;
    QLineEdit* E_TO_Modbus;
    QLabel* Label54;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

    ui::Grid* ACG_User_Prm;
    ui::Grid* ACG_User_RAW;
    QLabel* L_User_Prm_Min_Val;
    QLabel* L_User_Prm_Max_Val;
    QLabel* L_User_Prm_Def_Val;
    QLineEdit* E_New_User_Prm_Val;
    QPushButton* LbButton4;
    QPushButton* LbButton5;
    ui::Grid* ACG_User_Prm_Values;
    QCheckBox* CB_Use_PRM_Man;
    QLabel* L_Len_PRM_Man1;
    QLabel* L_PRM_Man1;
    QPushButton* LbButton6;

    ui::Grid* ACG_Sel_Prm;
    ui::Grid* ACG_Prm_Module;
    ui::Grid* ACG_RAW;
    QLabel* L_PRM_Min_Value;
    QLabel* L_PRM_Max_Value;
    QLabel* L_PRM_Def_Value;
    QLineEdit* E_New_Prm_Value;
    QPushButton* LbButton2;
    QPushButton* LbButton3;
    ui::Grid* ACG_Prm_Values;

    // The sixteen capability markers, in the order of the page (Freeze, Sync, Auto Baud, Set
    // Slave Add, Fail Safe, then the eleven bit rates from 9.6 kbit/s up).
    std::array<Marker*, 16> markers{};
    Marker* S_Legend_Supported;
    Marker* S_Legend_Not_Supported;

private:
    SlaveDialogInput input_;
    const gsd::TGSD_File* GSDFile = nullptr; // the decoded description, from the input
    network::SlaveSession Session;           // the slave as edited
    SlaveDialogResult result_;
    QWidget* build_module_page();
    QWidget* build_user_page();
    QWidget* build_module_prm_page();
    QWidget* build_capability_page();
    QWidget* build_options_page();
    void refresh_all_pages();
    // The selected device parameter: its reference and definition, or nullptr.
    const gsd::TExt_User_Prm_Data_Ref* user_ref() const;
    const gsd::TExtUserPrmData* user_def() const;
    gsd::TModule* prm_module();
    const gsd::TExt_User_Prm_Data_Ref* module_ref();
    const gsd::TExtUserPrmData* module_def();
    void show_messages(const std::vector<int>& texts);
    void select_sel_row(int row);

    bool filling_ = false;
    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label2;
    QLabel* L_Max_Title;
    std::array<QLabel*, 4> limit_titles{};
    QLabel* L_IO_Title;
    std::array<QLabel*, 2> io_titles{};
    QLabel* Label46;
    QLabel* Label47;
    QLabel* Label48;
    QLabel* Label49;
    QLabel* Label52;
    QLabel* Label53;
    QLabel* Label55;
    QLabel* Label13;
    QLabel* Label17;
    QLabel* Label12;
    QLabel* Label25;
    QLabel* Label18;
    QLabel* Label20;
    QLabel* Label22;
    QLabel* Label24;
    QLabel* Label26;
    QLabel* Label32;
    std::array<QLabel*, 16> marker_labels{};
    QLabel* Label44;
    QLabel* Label45;
};

} // namespace cartavo::gui
