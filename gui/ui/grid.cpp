#include "gui/ui/grid.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

namespace cartavo::ui {

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setHighlightSections(false);
    // A column widened or narrowed by hand gives or takes the fill column's width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) {
        if (fill_col_ >= 0 && col != fill_col_)
            fit_fill_column();
    });
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!updating_)
            emit cell_edited(it->column(), it->row() + 1);
    });
}

void Grid::set_col_count(int cols) {
    setColumnCount(cols);
    col_ro_.resize(static_cast<std::size_t>(cols), false);
}

void Grid::fit_columns() {
    for (int c = 0; c < columnCount(); ++c)
        if (c != fill_col_)
            resizeColumnToContents(c);
    fit_fill_column();
}

void Grid::fit_fill_column() {
    if (fill_col_ < 0 || fill_col_ >= columnCount())
        return;
    int others = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (c != fill_col_)
            others += columnWidth(c);
    const int needed =
        std::max(sizeHintForColumn(fill_col_), horizontalHeader()->sectionSizeHint(fill_col_));
    // The width the rows may use: the grid's without its frame, and without the vertical
    // scroll bar when the rows need one (known before the scroll bar is laid out).
    const QSize room = maximumViewportSize();
    int free = room.width() - others;
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
         verticalHeader()->length() > room.height()))
        free -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int width = std::max(needed, free);
    if (width != columnWidth(fill_col_))
        setColumnWidth(fill_col_, width);
}

void Grid::resizeEvent(QResizeEvent* e) {
    QTableWidget::resizeEvent(e);
    fit_fill_column();
}

void Grid::set_row_count(int rows) {
    setRowCount(rows < 1 ? 0 : rows - 1);
}

QTableWidgetItem* Grid::cell_item(int col, int row, bool create) {
    if (col < 0 || col >= columnCount() || row < 1 || row > rowCount())
        return nullptr;
    QTableWidgetItem* it = QTableWidget::item(row - 1, col);
    if (!it && create) {
        updating_ = true;
        it = new QTableWidgetItem;
        if (col_ro_[static_cast<std::size_t>(col)])
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        setItem(row - 1, col, it);
        updating_ = false;
    }
    return it;
}

QString Grid::cell(int col, int row) const {
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    if (row < 1 || row > rowCount())
        return {};
    if (auto* cb = qobject_cast<QComboBox*>(cellWidget(row - 1, col)))
        return cb->currentText();
    const QTableWidgetItem* it = QTableWidget::item(row - 1, col);
    return it ? it->text() : QString();
}

void Grid::set_cell(int col, int row, const QString& text) {
    if (row == 0) {
        if (col >= 0 && col < columnCount())
            setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* it = cell_item(col, row, true)) {
        updating_ = true;
        it->setText(text);
        updating_ = false;
    }
}

bool Grid::checked(int col, int row) const {
    if (row < 1 || row > rowCount())
        return false;
    const QTableWidgetItem* it = QTableWidget::item(row - 1, col);
    return it && it->checkState() == Qt::Checked;
}

void Grid::set_check(int col, int row, bool on) {
    if (QTableWidgetItem* it = cell_item(col, row, true)) {
        updating_ = true;
        it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        updating_ = false;
    }
}

void Grid::set_combo(int col, int row, const QStringList& entries, int index) {
    if (row < 1 || row > rowCount() || col < 0 || col >= columnCount())
        return;
    auto* cb = new QComboBox;
    cb->addItems(entries);
    cb->setCurrentIndex(index);
    connect(cb, &QComboBox::currentIndexChanged, this, [this, cb] {
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                if (cellWidget(r, c) == cb) {
                    emit cell_edited(c, r + 1);
                    return;
                }
    });
    setCellWidget(row - 1, col, cb);
}

int Grid::combo_index(int col, int row) const {
    if (row < 1 || row > rowCount())
        return -1;
    auto* cb = qobject_cast<QComboBox*>(cellWidget(row - 1, col));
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
    if (col < 0 || col >= columnCount())
        return;
    col_ro_[static_cast<std::size_t>(col)] = ro;
    for (int r = 1; r <= rowCount(); ++r)
        set_read_only(col, r, ro);
}

int Grid::current_row() const {
    int r = currentRow();
    return r < 0 ? 0 : r + 1;
}

void Grid::select_row(int row) {
    if (row >= 1 && row <= rowCount())
        selectRow(row - 1);
}

} // namespace cartavo::ui
