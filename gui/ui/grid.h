#pragma once
// A grid addressed by column and row, with row 0 the header row (the titles of the columns)
// and the data in rows 1 .. row_count()-1. Columns and rows count from 0 as in cell(col, row).
//
//   ui::Grid g;  g.set_col_count(3);  g.set_row_count(1 + n);
//   g.set_cell(0, 0, "Address");            // header
//   g.set_cell(0, 1, "3");                  // first data row
//   g.set_check(2, 1, true);                // a check-box cell
//   g.set_combo(1, 1, {"A", "B"}, 0);       // a drop-down cell
//   int r = g.current_row();                // 1-based data row, 0 when none
// Edits by the user raise cell_edited(col, row); changes made through the API do not.
#include <QStringList>
#include <QTableWidget>

namespace cartavo::ui {

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int col_count() const { return columnCount(); }
    void set_col_count(int cols);
    // Rows including the header row (at least 1).
    int row_count() const { return rowCount() + 1; }
    void set_row_count(int rows);
    // Removes every data row, keeps the header.
    void clear_rows() { set_row_count(1); }

    QString cell(int col, int row) const;
    void set_cell(int col, int row, const QString& text);

    bool checked(int col, int row) const;
    void set_check(int col, int row, bool on);

    void set_combo(int col, int row, const QStringList& entries, int index);
    int combo_index(int col, int row) const;

    void set_read_only(int col, int row, bool ro);
    void set_col_read_only(int col, bool ro);
    void set_col_width(int col, int px) { setColumnWidth(col, px); }
    // Column col takes the width the others leave free (never less than its texts need) and
    // follows the grid's width; every column stays resizable by hand.
    void set_fill_column(int col) { fill_col_ = col; }
    // Every column as wide as its title and texts, then the fill column as above. Called after
    // the rows were filled.
    void fit_columns();

    int current_row() const; // 1-based data row, 0 when none
    void select_row(int row);

signals:
    void cell_edited(int col, int row);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit_fill_column();
    int fill_col_ = -1;
    bool updating_ = false;
    std::vector<bool> col_ro_;
    QTableWidgetItem* cell_item(int col, int row, bool create);
};

} // namespace cartavo::ui
