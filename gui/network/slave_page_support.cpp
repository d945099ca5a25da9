/*
 * Builds the labels, grids and tool buttons of the slave dialog's pages and fills their grids with
 * module rows and bytes. Grids are addressed as (column, row), with row 0 as the header, so data
 * rows start at 1. mark_refused and show_errors report values the rules refused, one as a red
 * frame and the other as a message.
 */
#include "gui/network/slave_page_support.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

#include "core/base/numbers.h"
#include "core/network/slave_edit.h"
#include "gui/ui/controls.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// The background of the marked byte in show_bytes.
const QColor kHighlight(255, 230, 140);

} // namespace

QLabel* title_label(QWidget* parent, const char* name) {
    QLabel* l = ui::bold_label(parent, name);
    l->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
    return l;
}

QLabel* value_label(QWidget* parent, const char* name) {
    QLabel* l = ui::bold_label(parent, name);
    l->setText(QStringLiteral("0"));
    return l;
}

ui::Grid* display_grid(QWidget* parent, const char* name, int cols) {
    auto* g = new ui::Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->set_col_count(cols);
    g->set_row_count(2);
    g->set_editable(false);
    g->header()->setStretchLastSection(true);
    return g;
}

QToolButton* tool_button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setMinimumSize(44, 28);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QString num(long long v) {
    return QString::number(v);
}

void set_long_cell(ui::Grid* grid, int col, int row, const QString& text) {
    grid->set_cell(col, row, text);
    grid->set_tool_tip(col, row, text);
}

QString prm_text(const gsd::TModule& m) {
    return m.Ext_Module_Prm_Data_Len != 0 ? ui::text(335) + QStringLiteral("(") +
                                                num(m.Ext_Module_Prm_Data_Len) + QStringLiteral(")")
                                          : ui::text(334);
}

void set_module_row(ui::Grid* grid, int row, const gsd::TModule& m) {
    // Column 0 holds the row number, which is the slot. Each of the five cells goes through
    // set_long_cell, so each one gets a tool tip.
    const QString cells[5] = {num(row), ui::qs(m.Mod_Name), num(m.Byte_In()), num(m.Byte_Out()),
                              prm_text(m)};
    for (int c = 0; c < 5; ++c)
        set_long_cell(grid, c, row, cells[c]);
}

void show_bytes(ui::Grid* grid, const std::vector<std::uint8_t>& bytes, int mark) {
    // Rounds the byte count up to whole rows of 16, with at least one row so an empty list still
    // shows a blank row. For example, 17 bytes give (17 + 15) / 16 = 2 rows, and the grid gets 3
    // with the header.
    const int rows = std::max<int>((static_cast<int>(bytes.size()) + 15) / 16, 1);
    grid->set_row_count(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        // Column 0 holds the offset that network::row_offset gives for the row.
        grid->set_cell(0, r, ui::qs(network::row_offset(r - 1)));
        for (int c = 1; c <= 16; ++c) {
            // Byte index of the cell: row 2, column 1 is byte 16. Cells past the end of the bytes
            // stay empty.
            const int k = (r - 1) * 16 + c - 1;
            grid->set_cell(c, r,
                           k < static_cast<int>(bytes.size())
                               ? ui::qs(hex_byte(bytes[static_cast<std::size_t>(k)]))
                               : QString());
            // Every cell's background is set, so a mark from an earlier call is cleared.
            grid->set_background(c, r, k == mark ? QBrush(kHighlight) : QBrush());
        }
    }
}

void mark_refused(QWidget* w, bool refused) {
    // The dynamic property carries the same state as the frame. Clearing sets an empty style
    // sheet, which also drops any other style set directly on the widget.
    w->setProperty("refused", refused);
    w->setStyleSheet(refused ? QStringLiteral("border: 2px solid #c00000;") : QString());
}

void show_errors(ui::Prompter& prompter, const std::vector<int>& texts) {
    // One error per text number, in order. An empty list shows nothing.
    for (int t : texts)
        prompter.error(ui::text(t));
}

} // namespace cartavo::gui
