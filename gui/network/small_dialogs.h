#pragma once
// The small dialogs of the PROFIBUS network: the master's watchdog factors (TFMasterOptions),
// a module typed in by hand (TFAddModule), a module's new slot (TFMoveModule) and the user
// parameter bytes typed in by hand (TFAddUsrPrm). Their rules live in core/network
// (master_options.h, slave_edit.h); these only move texts between the rules and the controls.
// Each is opened with its input and gives back its result (nothing when cancelled).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/network/network_model.h"
#include "core/network/slave_modules.h"
#include "gui/ui/grid.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

// The master's PROFIBUS watchdog: factor 1 x factor 2 x 10 ms, shown live; OK is refused
// silently while the time is invalid. The factor texts are kept exactly as typed.
class TFMasterOptions : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFMasterOptions(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    // The two factor texts shown, then modal: the texts as accepted, or nothing.
    std::optional<std::pair<std::string, std::string>> edit(const std::string& fact1,
                                                            const std::string& fact2);
    void set_factors(const QString& fact1, const QString& fact2);

private:
    ui::Context ctx_;
    void Show_WatchDog(); // refreshes Label12 from the two factors
    void Btn_OKClick();

    QLineEdit* E_Fact1;
    QLineEdit* E_Fact2;
    QLabel* Label12; // the watchdog time or text 202
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    ui::Heading* heading_;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label10;
    QLabel* Label4;
    QLabel* Label8;
};

// A module typed in by hand: a description and up to 21 configuration bytes in a grid of
// 2 rows x 16 cells. OK reads the bytes and accepts them only when they are exactly one
// configuration identifier.
class TFAddModule : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFAddModule(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    // Adding: caption text 344; the description is text 345 the first time and afterwards
    // the one last entered; all cells cleared.
    void prepare_add();
    // Modifying a hand-entered module: caption text 346, its name and its configuration bytes
    // (bytes 1 to 16 in the first row, 17 and on in the second).
    void prepare_modify(const network::ManualModule& current);
    // prepare_add / prepare_modify, then modal: the entry accepted, or nothing.
    std::optional<network::ManualModule> add();
    std::optional<network::ManualModule> modify(const network::ManualModule& current);
    // What the last OK accepted.
    const std::optional<network::ManualModule>& result() const { return result_; }

private:
    ui::Context ctx_;
    void bitbtn1Click(); // OK
    void fill(const std::vector<std::uint8_t>& config);
    std::optional<network::ManualModule> run();

    QLineEdit* E_Desc_Mod;
    ui::Grid* ASG_Add_Mod;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    std::optional<network::ManualModule> result_;
    bool used_ = false; // the description starts as text 345 only the first time
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3; // title line
};

// A new slot for the selected module: CB_Pos lists "1" to n.
class TFMoveModule : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFMoveModule(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    // Slots "1" to count, with `current` chosen.
    void prepare(int count, int current);
    // prepare, then modal: the slot chosen (1-based), or nothing.
    std::optional<int> choose(int count, int current);

private:
    ui::Context ctx_;
    QComboBox* CB_Pos;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QLabel* Label1;
    QLabel* Label2;
};

// User and module parameter bytes typed in by hand (at most 237).
class TFAddUsrPrm : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFAddUsrPrm(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    bool FormShow() override;
    // Loads the count and the bytes into the controls.
    void prepare(const std::vector<std::uint8_t>& bytes);
    // prepare, then modal: the bytes accepted (at most 237), or nothing.
    std::optional<std::vector<std::uint8_t>> edit(const std::vector<std::uint8_t>& bytes);
    // What the last OK accepted.
    const std::optional<std::vector<std::uint8_t>>& result() const { return result_; }

private:
    ui::Context ctx_;
    void E_Num_Usr_PrmChange();
    void bitbtn1Click(); // OK
    void set_rows(int n);

    QLineEdit* E_Num_Usr_Prm;
    ui::Grid* ASG_Add_Usr_Prm;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    std::optional<std::vector<std::uint8_t>> result_;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
};

// A byte grid: the first column the row offsets "00", "10", ..., then 16 byte columns.
void setup_byte_grid(ui::Grid* grid, int rows);
// Enter in such a grid: the current cell moves to the next byte (the first of the next row after
// the last of a row).
void next_byte_cell(ui::Grid* grid);
// Cell k of such a grid (row k / 16 + 1, column k % 16 + 1).
QString byte_cell(const ui::Grid* grid, int k);

} // namespace cartavo::gui
