#pragma once
// The "Module Selection" page of the slave dialog: the GSD summary and limits, the catalogue,
// the slave's modules in slot order (insert, remove, all, typed by hand, moves) and the two
// module options (configuration read from the device, output sent in broadcast). The rules
// (limits, hand-typed modules) are in core/network/slave_modules.h and slave_edit.h.
#include <array>
#include <vector>

#include <QWidget>

#include "gui/network/slave_page_support.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;

namespace cartavo::gui {

class ModulePage : public QWidget {
    Q_OBJECT
public:
    // Errors of the module rules are shown through prompter.
    ModulePage(ui::Prompter& prompter, const SlaveSmallDialogs& dialogs, QWidget* parent = nullptr);
    void set_lang();
    // The page before a GSD is known: empty grids, the captions alone in the summary.
    void clear();
    // Shows the slave: summary, catalogue, selected modules and the two options.
    void load(SlaveEdit edit);
    // The summary (it lists the module parameter bytes, which the parameter page changes).
    void show_summary();

signals:
    // The selected modules changed (inserted, removed, moved or typed by hand).
    void modules_changed();

private:
    void show_catalogue();
    // Hides the catalogue rows the find text does not match, shows "shown / all" beside it and
    // moves the selection to the first shown row when the selected one was hidden.
    void apply_filter();
    void show_selection();
    void catalogue_clicked();
    void insert_selected();
    void remove_selected();
    void insert_all();
    void remove_all();
    void add_manual();
    void modify_manual(int row);
    void move_up();
    void move_down();
    void move_to();
    void read_from_device_changed();
    void selection_changed(int select_row);
    void select_row(int row);
    // The selected modules (0-based), or the current one when none is selected.
    std::vector<int> selected_modules() const;
    void select_modules(const std::vector<int>& rows);

    ui::Prompter& prompter_;
    const SlaveSmallDialogs& dialogs_;
    SlaveEdit edit_;
    bool filling_ = false;

    QLabel* model_;        // L_Model_Name1
    QLabel* vendor_;       // L_Vendor_Name1
    QLabel* ident_;        // L_Ident_Number1
    QLabel* gsd_name_;     // L_GSD_File_Name1
    QLabel* prm_len_;      // L_Prm_Data_Len1
    QLabel* prm_;          // L_Prm_Data1
    QScrollArea* prm_box_; // SB_Prm_Data1: the field of fixed height around it
    QLabel* limits_title_;
    std::array<QLabel*, 4> limit_captions_{};
    QLabel* max_input_;
    QLabel* max_output_;
    QLabel* max_data_;
    QLabel* max_modules_;
    QLabel* used_title_;
    std::array<QLabel*, 2> used_captions_{};
    QLabel* input_used_;
    QLabel* output_used_;
    QCheckBox* read_from_device_; // CB_Read_Mod_Conf
    QCheckBox* broadcast_;        // CB_SendBroadcast
    QLabel* catalogue_title_;
    QLineEdit* filter_;    // E_Filter_Ava
    QLabel* filter_count_; // L_Filter_Count: shown / all
    ui::Grid* catalogue_;  // ASG_Ava
    QToolButton* insert_;
    QToolButton* remove_;
    QToolButton* insert_all_;
    QToolButton* remove_all_;
    QToolButton* manual_;
    QLabel* selection_title_;
    ui::Grid* selection_; // ASG_Sel
    QToolButton* move_up_;
    QToolButton* move_down_;
    QToolButton* move_to_;
    QMenu* popup_;
    QAction* popup_up_;
    QAction* popup_down_;
    QAction* popup_to_;
    QLabel* config_title_;
    ui::Grid* config_; // ASG_Conf
};

} // namespace cartavo::gui
