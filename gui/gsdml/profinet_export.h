#pragma once
// Step 4: the PROFINET device description (GSDML) of the open configuration. The name dialog
// TFProfinetFileName asks for the engineer's part of the file name; a save dialog gives the
// folder (only its folder counts); core/gsdml writes the file; a message says where.
#include <string>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/gsdml/gsdml_export.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFProfinetFileName : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFProfinetFileName(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    // Shows the two fixed parts (today's date) and an empty user part.
    bool FormShow() override;
    void Btn_OKClick();
    // The file name from the three parts (valid after OK).
    std::string file_name() const;
    void set_date(const gsdml::Date& d);

    QLabel* L_XML_Fix1;
    QLineEdit* E_XML_User;
    QLabel* L_XML_Fix2;

private:
    ui::Context ctx_;
    gsdml::Date date_;
    ui::Heading* heading_;
    QLabel* Label1;     // instruction
    QLabel* L_Fix1_Cap; // "Fixed Part"
    QLabel* L_User_Cap; // "User Part"
    QLabel* L_Fix2_Cap; // "Fixed Part"
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

// The whole export, from the main window's step. Returns true when a file was written.
bool run_profinet_export(const ui::Context& context, TFProfinetFileName& dialog);

} // namespace cartavo::gui
