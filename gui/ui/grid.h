#pragma once
// A grid addressed by column and row, with row 0 the header row (the titles of the columns)
// and the data in rows 1 .. row_count()-1. Columns and rows count from 0 as in cell(col, row).
// Every function and signal of the grid names a cell (col, row) in this order and counts rows
// this way; the table view it shows is its own and is not handed to the windows.
//
//   ui::Grid g;  g.set_col_count(3);  g.set_row_count(1 + n);
//   g.set_cell(0, 0, "Address");            // header
//   g.set_cell(0, 1, "3");                  // first data row
//   g.set_check(2, 1, true);                // a check-box cell
//   g.set_combo(1, 1, {"A", "B"}, 0);       // a drop-down cell
//   int r = g.current_row();                // 1-based data row, 0 when none
// Edits by the user raise cell_edited(col, row); changes made through the API do not.
#include <functional>
#include <vector>

#include <QBrush>
#include <QStringList>
#include <QWidget>

class QAbstractItemDelegate;
class QHeaderView;
class QTableView;
class QTableWidgetItem;

namespace cartavo::ui {

class GridTable;

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int col_count() const;
    void set_col_count(int cols);
    // Rows including the header row (at least 1).
    int row_count() const;
    void set_row_count(int rows);
    // Removes every data row, keeps the header.
    void clear_rows() { set_row_count(1); }

    QString cell(int col, int row) const;
    void set_cell(int col, int row, const QString& text);
    void set_tool_tip(int col, int row, const QString& text);
    QBrush background(int col, int row) const;
    void set_background(int col, int row, const QBrush& brush);

    bool checked(int col, int row) const;
    void set_check(int col, int row, bool on);

    void set_combo(int col, int row, const QStringList& entries, int index);
    int combo_index(int col, int row) const;

    void set_read_only(int col, int row, bool ro);
    void set_col_read_only(int col, bool ro);

    int col_width(int col) const;
    void set_col_width(int col, int px);
    // The title row, for its section sizes (minimum width, stretching of the last column).
    QHeaderView* header() const;
    // Column col takes the width the others leave free (never less than its texts need) and
    // follows the grid's width; every column stays resizable by hand.
    void set_fill_column(int col) { fill_col_ = col; }
    // Every column as wide as its title and texts, then the fill column as above. Called after
    // the rows were filled.
    void fit_columns();

    bool row_hidden(int row) const;
    void set_row_hidden(int row, bool hidden);

    int current_row() const; // 1-based data row, 0 when none
    int current_col() const; // -1 when none
    // Makes (col, row) the current cell; row 0 leaves no current cell.
    void set_current(int col, int row);
    void select_row(int row);
    // The selected data rows (1-based, ascending), and several rows selected at once, the
    // first of them the current row.
    std::vector<int> selected_rows() const;
    void select_rows(const std::vector<int>& rows);

    // How the engineer works in the grid: whole rows picked (the default) or single cells,
    // one row or several (Shift / Ctrl click), cells typed into (the default) or only read.
    void set_cell_selection(bool cells);
    void set_multi_selection(bool several);
    void set_editable(bool editable);
    // The cells are edited through `editor` (kept by its parent), opened by a double click or
    // F2.
    void set_cell_editor(QAbstractItemDelegate* editor);
    void set_scroll_bars(bool shown);
    // A right click raises context_menu.
    void set_context_menu(bool on);
    // Enter in the grid (or in one of its cell editors) calls act.
    void on_enter(std::function<void()> act);

    // The table view itself, for tests that click into it or measure it; the windows use the
    // calls above.
    QTableView& view() const;

signals:
    void cell_edited(int col, int row);
    // The current row changed to row (0: none) from previous.
    void current_row_changed(int row, int previous);
    void clicked(int col, int row);
    void double_clicked(int col, int row);
    // A right click on row (0: below the rows) at global, a position on the screen.
    void context_menu(int row, const QPoint& global);

private:
    friend class GridTable;
    void fit_fill_column();
    QTableWidgetItem* cell_item(int col, int row, bool create);
    const QTableWidgetItem* cell_item(int col, int row) const;
    bool has_row(int row) const { return row >= 1 && row < row_count(); }
    bool has_col(int col) const { return col >= 0 && col < col_count(); }

    GridTable* table_;
    int fill_col_ = -1;
    bool updating_ = false;
    std::vector<bool> col_ro_;
};

// Enter on a grid is caught where its cells have the focus: Grid::on_enter.
void on_enter(Grid* grid, std::function<void()> act) = delete;

} // namespace cartavo::ui
