#pragma once
// The Options dialog: a main page with two buttons, the language page (six language slots a
// page, an immediate switch of every window) and the connection page (Internet use, the update
// check at start and on demand).
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFCartavoreFirmWare;

class TFSetting : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFSetting(const ui::Context& context, TFCartavoreFirmWare& main, QWidget* parent = nullptr);

    void Set_Lang() override;
    bool FormShow() override;

    // Page switching (Btn_Language, Btn_Conn_Opz, Btn_Home).
    void Btn_LanguageClick(QObject* sender);
    void Update_CheckBox();
    void Create_Lang_List();
    void Update_Lang_Page(int num_page);
    void Btn_NextClick(QObject* sender);
    // A click on the picture or the label of slot k (1..6).
    void I_L1Click(int slot);
    void LbButton2Click(); // OK
    void Btn_Check_UpdateClick();

    int show_page() const { return Show_Page; }

protected:
    // The language slots from the keyboard: Tab or the arrow keys move between the shown slots,
    // Enter or Space chooses the one that has the focus (as a click on it does).
    bool eventFilter(QObject* watched, QEvent* e) override;

public:
    const std::vector<std::string>& languages() const { return SL_Languages; }

private:
    ui::Context ctx_;
    TFCartavoreFirmWare& main_;
    std::vector<std::string> SL_Languages;
    int Show_Page = 1;

    ui::Heading* heading_;
    ui::IconButton* Btn_Home;
    QWidget* P_Main;
    QWidget* P_Lang;
    QWidget* P_Con_Opz;
    QPushButton* Btn_Language;
    QPushButton* Btn_Conn_Opz;
    QLabel* Label1;
    QLabel* Label7;
    QPushButton* Btn_Prev;
    QPushButton* Btn_Next;
    ui::ClickableLabel* I_L[6];
    ui::ClickableLabel* L_L[6];
    QWidget* slot_[6];
    QCheckBox* CB_En_Con;
    QCheckBox* CB_Update;
    QPushButton* Btn_Check_Update;
    ui::LinkLabel* LL_Check_Update;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace cartavo::gui
