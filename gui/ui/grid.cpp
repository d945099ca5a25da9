/*
 * Wraps a QTableWidget in a widget that addresses cells as (col, row), with row 0 the header. Data
 * row r is table row r-1, so each accessor checks has_row and has_col and subtracts one, and each
 * signal adds one back. Writes made through the grid are framed by updating_ so that the
 * itemChanged handler emits cell_edited only for the user's edits. Once a fill column is chosen,
 * it is refitted to the remaining width on every table resize and whenever another column is
 * resized. The per-column read-only flags in col_ro_ are applied to items when they are created.
 */
#include "gui/ui/grid.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelection>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/ui/controls.h"

namespace cartavo::ui {

// The table the grid shows. Qt counts its rows from 0 without the header and names a cell
// (row, column); only the grid's functions below speak to it.
class GridTable : public QTableWidget {
public:
    // The table is a child of the grid and keeps a back pointer to it, used only to refit the fill
    // column when the table is resized.
    explicit GridTable(Grid* grid) : QTableWidget(grid), grid_(grid) {}

    // The width the rows may use: the table's without its frame, and without the vertical
    // scroll bar when the rows need one (known before the scroll bar is laid out).
    int room_for_rows() const {
        // maximumViewportSize is the viewport with no scroll bars, so the bar's width is
        // subtracted here when the rows are taller than the room. Example: room 400 by 300 and
        // rows 500 high with a 16-pixel bar gives 384.
        const QSize room = maximumViewportSize();
        int free = room.width();
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
            (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
             verticalHeader()->length() > room.height()))
            free -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        return free;
    }
    int needed_width(int col) const {
        const QAbstractItemView& view = *this; // the size hint is public there
        // The wider of the cells' contents and the column title, so the fill column never cuts off
        // its title or its texts.
        return std::max(view.sizeHintForColumn(col), horizontalHeader()->sectionSizeHint(col));
    }

    // The edit triggers the table starts with. set_editable(true) restores these, not the ones
    // set_cell_editor chose.
    QAbstractItemView::EditTriggers typing = editTriggers();

protected:
    void resizeEvent(QResizeEvent* e) override {
        QTableWidget::resizeEvent(e);
        // The base class handles the resize first, so room_for_rows reads the new viewport size.
        grid_->fit_fill_column();
    }

private:
    Grid* grid_;
};

Grid::Grid(QWidget* parent) : QWidget(parent), table_(new GridTable(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_);
    // The grid takes the table's size policy, so layouts stretch it the way they would stretch the
    // table itself.
    setSizePolicy(table_->sizePolicy());
    // Focus given to the grid goes to the table, where the keys and on_enter's filter act.
    setFocusProxy(table_);
    table_->verticalHeader()->setVisible(false);
    // Row numbers are hidden, and every row starts 22 pixels high.
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setHighlightSections(false);
    // A column widened or narrowed by hand gives or takes the fill column's width.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) {
        // The fill column's own resize is skipped; otherwise setting its width would call
        // fit_fill_column again.
        if (fill_col_ >= 0 && col != fill_col_)
            fit_fill_column();
    });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Grid writes set updating_, so only the user's edits reach cell_edited. Table row 2 is
        // reported as grid row 3.
        if (!updating_)
            emit cell_edited(it->column(), it->row() + 1);
    });
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // Moving between columns within one row raises nothing. A previous row of -1
                // (none) is reported as 0.
                if (row != previous)
                    emit current_row_changed(row + 1, previous + 1);
            });
    connect(table_, &QTableWidget::cellClicked, this,
            [this](int row, int col) { emit clicked(col, row + 1); });
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { emit double_clicked(col, row + 1); });
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // rowAt gives -1 below the last row, so such a click reports row 0. The point is mapped
        // from the viewport to the screen so a popup menu can open there.
        emit context_menu(table_->rowAt(at.y()) + 1, table_->viewport()->mapToGlobal(at));
    });
}

int Grid::col_count() const {
    return table_->columnCount();
}

void Grid::set_col_count(int cols) {
    table_->setColumnCount(cols);
    // New columns start writable. Existing flags are kept, and shrinking the column count drops
    // the flags of the removed columns.
    col_ro_.resize(static_cast<std::size_t>(cols), false);
}

int Grid::row_count() const {
    // The table holds only the data rows; the header row is added to the count, so a grid with no
    // data reports 1.
    return table_->rowCount() + 1;
}

void Grid::set_row_count(int rows) {
    // A count of 1 or less leaves no data rows; a count of 5 gives 4 data rows.
    table_->setRowCount(rows < 1 ? 0 : rows - 1);
}

int Grid::col_width(int col) const {
    return table_->columnWidth(col);
}

void Grid::set_col_width(int col, int px) {
    table_->setColumnWidth(col, px);
}

QHeaderView* Grid::header() const {
    return table_->horizontalHeader();
}

void Grid::fit_columns() {
    // The fill column is skipped here because fit_fill_column sets its width from the other
    // columns' widths.
    for (int c = 0; c < col_count(); ++c)
        if (c != fill_col_)
            table_->resizeColumnToContents(c);
    fit_fill_column();
}

void Grid::fit_fill_column() {
    // When no fill column is set (-1), or the index lies beyond the column count, nothing is
    // fitted.
    if (!has_col(fill_col_))
        return;
    int others = 0;
    for (int c = 0; c < col_count(); ++c)
        if (c != fill_col_)
            others += col_width(c);
    // Example: room 500, other columns 120 and 80, contents need 150, so the fill column gets
    // max(150, 300) = 300. With room 300 it gets max(150, 100) = 150, and the table scrolls
    // sideways.
    const int width = std::max(table_->needed_width(fill_col_), table_->room_for_rows() - others);
    // Setting the width only when it changes avoids an extra sectionResized round when nothing
    // moved.
    if (width != col_width(fill_col_))
        set_col_width(fill_col_, width);
}

// Items are made only on demand, by the setters. The const getters see null for a cell that was
// never written. Creation is framed by updating_ so that setItem's itemChanged is not taken for a
// user edit, and a cell in a read-only column is created without ItemIsEditable.
QTableWidgetItem* Grid::cell_item(int col, int row, bool create) {
    if (!has_col(col) || !has_row(row))
        return nullptr;
    QTableWidgetItem* it = table_->item(row - 1, col);
    if (!it && create) {
        updating_ = true;
        it = new QTableWidgetItem;
        if (col_ro_[static_cast<std::size_t>(col)])
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        table_->setItem(row - 1, col, it);
        updating_ = false;
    }
    return it;
}

const QTableWidgetItem* Grid::cell_item(int col, int row) const {
    return has_col(col) && has_row(row) ? table_->item(row - 1, col) : nullptr;
}

QString Grid::cell(int col, int row) const {
    // Row 0 reads the header item's title; a column without a header item gives an empty string.
    if (row == 0) {
        const QTableWidgetItem* h = table_->horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    if (!has_row(row))
        return {};
    // A drop-down cell is a widget placed over the cell, not an item, so its text is the combo's
    // current entry.
    if (auto* cb = qobject_cast<QComboBox*>(table_->cellWidget(row - 1, col)))
        return cb->currentText();
    const QTableWidgetItem* it = cell_item(col, row);
    return it ? it->text() : QString();
}

void Grid::set_cell(int col, int row, const QString& text) {
    if (row == 0) {
        // A header title is set by replacing the header item; a column out of range is ignored.
        if (has_col(col))
            table_->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* it = cell_item(col, row, true)) {
        updating_ = true;
        it->setText(text);
        updating_ = false;
    }
}

void Grid::set_tool_tip(int col, int row, const QString& text) {
    if (QTableWidgetItem* it = cell_item(col, row, true)) {
        updating_ = true;
        it->setToolTip(text);
        updating_ = false;
    }
}

QBrush Grid::background(int col, int row) const {
    const QTableWidgetItem* it = cell_item(col, row);
    return it ? it->background() : QBrush();
}

void Grid::set_background(int col, int row, const QBrush& brush) {
    if (QTableWidgetItem* it = cell_item(col, row, true)) {
        updating_ = true;
        it->setBackground(brush);
        updating_ = false;
    }
}

bool Grid::checked(int col, int row) const {
    const QTableWidgetItem* it = cell_item(col, row);
    return it && it->checkState() == Qt::Checked;
}

void Grid::set_check(int col, int row, bool on) {
    if (QTableWidgetItem* it = cell_item(col, row, true)) {
        updating_ = true;
        // A check-box cell is made non-editable, so a click toggles the check instead of opening a
        // text editor.
        it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        updating_ = false;
    }
}

void Grid::set_combo(int col, int row, const QStringList& entries, int index) {
    if (!has_row(row) || !has_col(col))
        return;
    // The combo gets its entries and index before the connect below, so this first setCurrentIndex
    // raises nothing.
    auto* cb = new QComboBox;
    cb->addItems(entries);
    cb->setCurrentIndex(index);
    // On each change the handler scans every data cell to find where cb sits now, and reports that
    // (col, row) as an edit.
    connect(cb, &QComboBox::currentIndexChanged, this, [this, cb] {
        for (int r = 1; r < row_count(); ++r)
            for (int c = 0; c < col_count(); ++c)
                if (table_->cellWidget(r - 1, c) == cb) {
                    emit cell_edited(c, r);
                    return;
                }
    });
    table_->setCellWidget(row - 1, col, cb);
}

int Grid::combo_index(int col, int row) const {
    if (!has_row(row))
        return -1;
    auto* cb = qobject_cast<QComboBox*>(table_->cellWidget(row - 1, col));
    return cb ? cb->currentIndex() : -1;
}

void Grid::set_read_only(int col, int row, bool ro) {
    if (QTableWidgetItem* it = cell_item(col, row, true)) {
        updating_ = true;
        it->setFlags(ro ? it->flags() & ~Qt::ItemIsEditable : it->flags() | Qt::ItemIsEditable);
        updating_ = false;
    }
}

void Grid::set_col_read_only(int col, bool ro) {
    if (!has_col(col))
        return;
    // The flag is stored so that cells created later in this column also start read-only. Every
    // existing data row gets the flag now, through cell_item, which creates any missing item.
    col_ro_[static_cast<std::size_t>(col)] = ro;
    for (int r = 1; r < row_count(); ++r)
        set_read_only(col, r, ro);
}

bool Grid::row_hidden(int row) const {
    return has_row(row) && table_->isRowHidden(row - 1);
}

void Grid::set_row_hidden(int row, bool hidden) {
    if (has_row(row))
        table_->setRowHidden(row - 1, hidden);
}

int Grid::current_row() const {
    const int r = table_->currentRow();
    // currentRow is -1 when there is no current cell, which becomes 0; table row 0 becomes grid
    // row 1.
    return r < 0 ? 0 : r + 1;
}

int Grid::current_col() const {
    return table_->currentColumn();
}

void Grid::set_current(int col, int row) {
    // (-1, -1) clears the current cell; a cell out of range is ignored.
    if (row == 0)
        table_->setCurrentCell(-1, -1);
    else if (has_row(row) && has_col(col))
        table_->setCurrentCell(row - 1, col);
}

void Grid::select_row(int row) {
    if (has_row(row))
        table_->selectRow(row - 1);
}

std::vector<int> Grid::selected_rows() const {
    std::vector<int> rows;
    // The selection model lists rows in no fixed order, so the list is sorted. Under cell
    // selection, a row counts only when all of its columns are selected.
    for (const QModelIndex& i : table_->selectionModel()->selectedRows())
        rows.push_back(i.row() + 1);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Grid::select_rows(const std::vector<int>& rows) {
    QItemSelection all;
    const QAbstractItemModel* model = table_->model();
    for (int r : rows)
        if (has_row(r))
            all.select(model->index(r - 1, 0), model->index(r - 1, col_count() - 1));
    if (all.isEmpty())
        return;
    // The current index is moved with NoUpdate, so moving it leaves the selection alone;
    // ClearAndSelect then replaces the whole selection.
    table_->selectionModel()->setCurrentIndex(model->index(rows.front() - 1, 0),
                                              QItemSelectionModel::NoUpdate);
    table_->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}

void Grid::set_cell_selection(bool cells) {
    table_->setSelectionBehavior(cells ? QAbstractItemView::SelectItems
                                       : QAbstractItemView::SelectRows);
}

void Grid::set_multi_selection(bool several) {
    table_->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
}

void Grid::set_editable(bool editable) {
    table_->setEditTriggers(editable ? table_->typing : QAbstractItemView::NoEditTriggers);
}

void Grid::set_cell_editor(QAbstractItemDelegate* editor) {
    table_->setItemDelegate(editor);
    // Typing no longer opens an editor; only a double click or the platform's edit key does.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void Grid::set_scroll_bars(bool shown) {
    // One policy serves both bars. With the bars off, room_for_rows subtracts no scroll bar width.
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    table_->setVerticalScrollBarPolicy(policy);
    table_->setHorizontalScrollBarPolicy(policy);
}

void Grid::set_context_menu(bool on) {
    table_->setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void Grid::on_enter(std::function<void()> act) {
    // The filter goes on the table rather than on the grid, because the grid hands its focus to
    // the table and key presses arrive there.
    ui::on_enter(table_, std::move(act));
}

QTableView& Grid::view() const {
    return *table_;
}

} // namespace cartavo::ui
