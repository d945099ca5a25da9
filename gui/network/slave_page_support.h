#pragma once
// What the pages of the slave dialog share: the slave being edited with its GSD description,
// the small dialogs they open, and the few cell and label helpers of their grids.
#include <cstdint>
#include <vector>

#include <QColor>
#include <QString>

#include "core/gsd/gsd_file.h"
#include "core/network/slave_session.h"
#include "gui/ui/grid.h"

class QLabel;
class QToolButton;
class QWidget;

namespace cartavo::ui {
class Prompter;
}

namespace cartavo::gui {

class TFAddModule;
class TFMoveModule;
class TFAddUsrPrm;

// The slave the pages show and change while the dialog is open: the GSD description (read only)
// and the editing session (owned by the dialog).
struct SlaveEdit {
    const gsd::TGSD_File* gsd = nullptr;
    network::SlaveSession* session = nullptr;
    explicit operator bool() const { return gsd && session; }
};

// The small dialogs the pages open (created after the slave dialog in the program's order; the
// creator sets them).
struct SlaveSmallDialogs {
    TFAddModule* add_module = nullptr;
    TFMoveModule* move_module = nullptr;
    TFAddUsrPrm* add_usr_prm = nullptr;
};

// A bold caption in the pages' title colour.
QLabel* title_label(QWidget* parent, const char* name);
// A bold value, "0" until it is filled.
QLabel* value_label(QWidget* parent, const char* name);
// A grid the engineer reads but does not type into: cols columns, one empty data row.
ui::Grid* display_grid(QWidget* parent, const char* name, int cols);
QToolButton* tool_button(QWidget* parent, const char* name, const QString& caption);

QString num(long long v);
// A cell whose text may be cut by its column: the whole text is also its tool tip.
void set_long_cell(ui::Grid* grid, int col, int row, const QString& text);
// The "Module Prm" cell of a module: text 335 "Yes" with its parameter length, or text 334.
QString prm_text(const gsd::TModule& m);
// Fills row `row` (1-based, = the slot) of a selected-module grid: Slot, Name, Input, Output,
// Module Prm.
void set_module_row(ui::Grid* grid, int row, const gsd::TModule& m);
// Writes the bytes into a byte grid (rows of 16 after the offset column) and highlights the
// cell of byte `mark` (-1: none).
void show_bytes(ui::Grid* grid, const std::vector<std::uint8_t>& bytes, int mark);
// Marks a field whose value was refused with a red frame (property "refused" true), or clears
// the mark.
void mark_refused(QWidget* w, bool refused);
// Shows the messages (text numbers) one after the other as errors.
void show_errors(ui::Prompter& prompter, const std::vector<int>& texts);

} // namespace cartavo::gui
