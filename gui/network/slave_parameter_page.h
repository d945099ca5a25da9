#pragma once
// A parameter page of the slave dialog, for the device's user parameters ("User Parameters") or
// for those of one selected module ("Module Parameters"): one row per parameter with its value,
// the parameter bytes in hexadecimal with the selected parameter's byte marked, the selected
// parameter's range, default and named values, and Apply / Default. The device page also holds
// the bytes typed by hand; the module page lists the selected modules above the parameters.
// Reading and writing a value follow the field rules of core/gsd (gsd::Read_Field,
// network::apply_value); the value lists come from network::value_rows.
#include <array>
#include <vector>

#include <QWidget>

#include "gui/network/slave_page_support.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cartavo::gui {

class ValueCellDelegate;

class ParameterPage : public QWidget {
    Q_OBJECT
    friend class ValueCellDelegate;

public:
    enum class Kind { device, module };

    ParameterPage(Kind kind, const SlaveSmallDialogs& dialogs, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }
    void set_lang();
    // Shows the slave, with row 1 selected in every grid.
    void load(SlaveEdit edit);
    // Entering the page: row 1 of the first grid selected and the views refreshed.
    void enter();
    // Module page: the list of selected modules is filled again.
    void show_modules();

signals:
    // Apply or Default changed a module's parameter bytes.
    void bytes_changed();

private:
    // The module whose parameters are shown (module page; nullptr when none is selected).
    gsd::TModule* module() const;
    const std::vector<gsd::TExt_User_Prm_Data_Ref>& refs() const;
    // The bytes the parameters are read from and written to; nullptr without a module.
    gsd::PrmArray* bytes() const;
    // The parameter of data row `row` (1-based) and its definition; nullptr when none.
    const gsd::TExt_User_Prm_Data_Ref* ref_at(int row) const;
    const gsd::TExtUserPrmData* def_at(int row) const;
    const gsd::TExt_User_Prm_Data_Ref* selected_ref() const;
    const gsd::TExtUserPrmData* selected_def() const;

    void show_rows();
    void show_byte_view();
    void show_value_list();
    void show_range();
    void show_selected();   // byte view, value list and range of the selected parameter
    void module_selected(); // module page: another module
    void value_clicked();   // a row of the value list: its value into the edit field
    void apply(bool use_default);
    // Writes the typed value into the parameter of row `row` through network::apply_value, as
    // Apply does; a refused or unreadable value changes nothing, is named in the status line
    // with the values accepted, and gives false.
    bool apply_typed(int row, const QString& typed);
    bool apply_at(int row, std::int64_t v, const QString& typed);
    void show_manual(); // device page: the box and the two labels of the typed bytes
    void manual_box_clicked();
    void edit_manual();

    const Kind kind_;
    const SlaveSmallDialogs& dialogs_;
    SlaveEdit edit_;
    bool filling_ = false;

    QLabel* modules_title_ = nullptr; // module page: Label13
    ui::Grid* modules_ = nullptr;     // module page: ACG_Sel_Prm
    QLabel* rows_title_;
    ui::Grid* rows_; // ACG_User_Prm / ACG_Prm_Module
    QLabel* raw_title_;
    ui::Grid* raw_; // ACG_User_RAW / ACG_RAW
    QGroupBox* value_box_;
    QLabel* value_title_;
    std::array<QLabel*, 4> value_captions_{}; // Min., Max., Default, New Value
    QLabel* min_;
    QLabel* max_;
    QLabel* default_;
    QLineEdit* new_value_;
    QPushButton* apply_;
    QPushButton* default_button_;
    ui::Grid* values_;                // the named values
    QLabel* status_;                  // why the last value was refused; empty after a write
    QCheckBox* use_manual_ = nullptr; // device page: CB_Use_PRM_Man
    QLabel* manual_len_ = nullptr;
    QLabel* manual_bytes_ = nullptr;
    QPushButton* edit_manual_ = nullptr;
};

} // namespace cartavo::gui
