/*
 * One class serves two pages, the device's user parameters (Kind::device) and the parameters of
 * the selected module (Kind::module). They differ in object names, text numbers, the module grid
 * and the manual group. The parameter grid lists the references of the current source, which is
 * the GSD for the device and the module for the module page. Each value is read from that source's
 * byte array, and the selected row drives the byte view, the value list and the range. Every write
 * goes through apply_at, which calls network::apply_value and then refills. The filling_ flag
 * keeps the current_row_changed handlers quiet while grids are refilled or reselected.
 */
#include "gui/network/slave_parameter_page.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/base/numbers.h"
#include "core/network/slave_edit.h"
#include "core/network/slave_modules.h"
#include "gui/network/small_dialogs.h"
#include "gui/ui/controls.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// The object names and texts of one kind of page.
struct PageNames {
    const char* page;
    const char* rows_title;
    const char* rows;
    const char* raw_title;
    const char* raw;
    // The "Modify Value" group: title, the four captions, the three values, the edit field,
    // Apply, Default and the value list.
    std::array<const char*, 12> group;
    // Each text number is the first of a run of consecutive numbers; set_lang adds the offsets.
    int rows_title_text;
    int rows_header_text; // first of five
    int raw_title_text;
    int group_text;  // title, then the four captions
    int apply_text;  // Apply, then Default
    int values_text; // the value list's two headers
};

// The number a value cell takes when it has no drop-down: the arrows step inside Min..Max,
// typing is free (a value outside is refused when it is committed, not dropped).
class ValueSpin : public QAbstractSpinBox {
public:
    // lo and hi bound only the arrows. Nothing checks what is typed.
    ValueSpin(QWidget* parent, std::int64_t lo, std::int64_t hi)
        : QAbstractSpinBox(parent), lo_(lo), hi_(hi) {}
    void set_value(std::int64_t v) { lineEdit()->setText(num(v)); }
    void stepBy(int steps) override {
        // Steps from the typed number, or from lo when the text is not a number, then clamps. With
        // lo 0, hi 10 and "9" typed, three steps up give 10.
        const std::int64_t v = std::clamp<std::int64_t>(value().value_or(lo_) + steps, lo_, hi_);
        lineEdit()->setText(num(v));
        lineEdit()->selectAll();
    }

protected:
    // When the text is not a number, both arrows stay enabled.
    StepEnabled stepEnabled() const override {
        const auto v = value();
        StepEnabled on = StepNone;
        if (!v || *v < hi_)
            on |= StepUpEnabled;
        if (!v || *v > lo_)
            on |= StepDownEnabled;
        return on;
    }

private:
    std::optional<std::int64_t> value() const {
        return parse_int64(network::skip_leading_blanks(ui::utf8(lineEdit()->text())));
    }
    std::int64_t lo_;
    std::int64_t hi_;
};

// The values follow the order of PageNames' fields: names, the twelve group names, then the six
// text numbers.
const PageNames kDeviceNames{"TS_User_Parameters",
                             "Label46",
                             "ACG_User_Prm",
                             "Label47",
                             "ACG_User_RAW",
                             {"Label48", "Label49", "Label52", "Label53", "Label55",
                              "L_User_Prm_Min_Val", "L_User_Prm_Max_Val", "L_User_Prm_Def_Val",
                              "E_New_User_Prm_Val", "LbButton4", "LbButton5",
                              "ACG_User_Prm_Values"},
                             255,
                             256,
                             261,
                             266,
                             271,
                             273};

const PageNames kModuleNames{"TS_Module_Parameters",
                             "Label17",
                             "ACG_Prm_Module",
                             "Label12",
                             "ACG_RAW",
                             {"Label25", "Label18", "Label20", "Label22", "Label24",
                              "L_PRM_Min_Value", "L_PRM_Max_Value", "L_PRM_Def_Value",
                              "E_New_Prm_Value", "LbButton2", "LbButton3", "ACG_Prm_Values"},
                             281,
                             282,
                             287,
                             288,
                             293,
                             295};

// Any kind other than device gets the module names.
const PageNames& names_of(ParameterPage::Kind kind) {
    return kind == ParameterPage::Kind::device ? kDeviceNames : kModuleNames;
}

ui::Grid* parameter_grid(QWidget* parent, const char* name) {
    ui::Grid* g = display_grid(parent, name, 5);
    g->set_col_width(0, 44);
    g->set_col_width(1, 100);
    g->set_col_width(2, 260);
    g->set_col_width(3, 90);
    return g;
}

// With the last section not stretching, the 16 byte columns keep their width. The fixed width is
// 34 + 16 × 30 + 20 = 534 pixels.
ui::Grid* raw_grid(QWidget* parent, const char* name, int min_height) {
    ui::Grid* g = display_grid(parent, name, 17);
    setup_byte_grid(g, 1);
    g->header()->setStretchLastSection(false);
    g->setFixedWidth(34 + 16 * 30 + 20);
    g->setMinimumHeight(min_height);
    return g;
}

// Fills a value list from the rows the rule gives (at least one empty row).
void show_value_rows(ui::Grid* grid, const std::vector<network::ValueRow>& rows) {
    // Row 1 is cleared first, so an empty list shows a blank row instead of the last parameter's
    // values.
    grid->set_row_count(1 + std::max<int>(static_cast<int>(rows.size()), 1));
    grid->set_cell(0, 1, QString());
    grid->set_cell(1, 1, QString());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grid->set_cell(0, r, num(rows[i].value));
        grid->set_cell(1, r, ui::qs(rows[i].text));
    }
}

} // namespace

// The editor of a Value cell: a drop-down of the values the core offers (network::value_choices)
// or a number with the range. Enter and Tab write the value through the page's Apply; a refused
// value keeps the editor open with a red frame. Leaving the cell writes too; Escape leaves the
// value as it was.
class ValueCellDelegate : public QStyledItemDelegate {
public:
    explicit ValueCellDelegate(ParameterPage* page) : QStyledItemDelegate(page), page_(page) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // The grid counts its header as row 0, so the model row plus one is the page's row, as
        // used by ref_at.
        const int row = index.row() + 1;
        const gsd::TExt_User_Prm_Data_Ref* ref = page_->ref_at(row);
        const gsd::TExtUserPrmData* def = page_->def_at(row);
        // Only column 3 (Value) opens an editor, and only when the row has a reference, a
        // definition and a byte array.
        if (index.column() != 3 || !ref || !def || !page_->bytes())
            return nullptr;
        // The value shown in the editor is read from the current bytes at the reference's start
        // byte.
        const std::int64_t now = gsd::Read_Field(*page_->bytes(), ref->Byte_Start, *def);
        const auto choices = network::value_choices(*page_->edit_.gsd, *def);
        if (choices.empty()) {
            // No offered values: a free number with arrows inside Min..Max. The row is stored on
            // the editor for write.
            auto* spin = new ValueSpin(parent, def->Min_Value, def->Max_Value);
            spin->setObjectName(QStringLiteral("E_Value_Cell"));
            spin->set_value(now);
            spin->setProperty("row", row);
            return spin;
        }
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("CB_Value_Cell"));
        combo->setProperty("row", row);
        // An item shows its text, or its number when the text is empty, and carries the value as
        // data. The item matching the current value becomes current; if none matches, the first
        // item added stays current.
        for (const network::ValueRow& c : choices) {
            combo->addItem(c.text.empty() ? num(c.value) : ui::qs(c.text),
                           QVariant::fromValue<qlonglong>(c.value));
            if (c.value == now)
                combo->setCurrentIndex(combo->count() - 1);
        }
        return combo;
    }
    // A drop-down of texts also covers the text column beside the value, so its texts show
    // whole.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QRect at = option.rect;
        if (qobject_cast<QComboBox*>(editor))
            at.setWidth(at.width() + page_->rows_->col_width(index.column() + 1));
        editor->setGeometry(at);
    }
    // Left empty: the editor gets its value in createEditor, and nothing later overwrites what is
    // being chosen or typed.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // Leaving the cell (focus elsewhere) commits through here.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        write(editor);
    }

protected:
    // Enter, Return, Tab and Backtab are consumed. On success the editor closes without moving to
    // another cell; on refusal it stays open with the red frame. Other keys, Escape among them, go
    // to the base class.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                key == Qt::Key_Backtab) {
                // Writing refills the grid, which may already have closed the editor.
                if (write(editor) && editor->isVisible())
                    emit closeEditor(editor, NoHint);
                return true;
            }
        }
        // The window left or closing (the focus goes with it): the cell stays as typed and
        // nothing is written behind the engineer's back.
        if (editor && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    bool write(QWidget* editor) const {
        // The refill in apply_at can close the editor, which calls setModelData and so write
        // again. Returning true there avoids a second apply and a wrong refusal mark.
        if (writing_) // the grid refilled by this write closes the editor: nothing more to write
            return true;
        // writing_ goes back to false when write returns, whichever way it returns.
        const QScopedValueRollback<bool> once(writing_, true);
        QString typed;
        // A combo gives its item's value as number text, and a spin box its text as typed. Any
        // other editor gives an empty text, which apply_typed refuses.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            typed = num(combo->currentData().toLongLong());
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
            typed = spin->text();
        // The row was stored on the editor by createEditor.
        const bool ok = page_->apply_typed(editor->property("row").toInt(), typed);
        mark_refused(editor, !ok);
        return ok;
    }
    ParameterPage* page_;
    mutable bool writing_ = false;
};

ParameterPage::ParameterPage(Kind kind, const SlaveSmallDialogs& dialogs, QWidget* parent)
    : QWidget(parent), kind_(kind), dialogs_(dialogs) {
    const PageNames& n = names_of(kind);
    setObjectName(QString::fromLatin1(n.page));
    // Only the module page has the module grid; on the device page modules_ stays null, which
    // later code tests.
    if (kind_ == Kind::module) {
        modules_title_ = title_label(this, "Label13");
        modules_ = display_grid(this, "ACG_Sel_Prm", 5);
        modules_->header()->setStretchLastSection(false);
        // With the last section not stretching, column 1 (Name) takes the spare width.
        modules_->set_fill_column(1);
    }
    rows_title_ = title_label(this, n.rows_title);
    rows_ = parameter_grid(this, n.rows);
    raw_title_ = title_label(this, n.raw_title);
    // The byte grid is at least 130 pixels high on the device page and 90 on the module page.
    raw_ = raw_grid(this, n.raw, kind_ == Kind::device ? 130 : 90);

    // The "Modify Value" group: the range and default of the selected parameter, the new value
    // with Apply and Default, and the list of named values.
    value_box_ = new QGroupBox(this);
    value_title_ = title_label(value_box_, n.group[0]);
    for (std::size_t i = 0; i < 4; ++i)
        value_captions_[i] = ui::named_label(value_box_, n.group[1 + i]);
    min_ = value_label(value_box_, n.group[5]);
    max_ = value_label(value_box_, n.group[6]);
    default_ = value_label(value_box_, n.group[7]);
    new_value_ = ui::named_edit(value_box_, n.group[8]);
    apply_ = ui::named_button(value_box_, n.group[9]);
    default_button_ = ui::named_button(value_box_, n.group[10]);
    values_ = display_grid(value_box_, n.group[11], 2);
    values_->set_col_width(0, 90);
    // Shows the refusal messages of apply_typed and apply_at in red. show_selected clears it.
    status_ =
        ui::named_label(value_box_, kind == Kind::device ? "L_User_Prm_Status" : "L_PRM_Status");
    status_->setWordWrap(true);
    status_->setStyleSheet(QStringLiteral("color: #c00000;"));
    {
        auto* g = new QGridLayout(value_box_);
        g->addWidget(value_title_, 0, 0, 1, 3);
        const std::array<QLabel*, 3> shown{min_, max_, default_};
        for (std::size_t i = 0; i < 3; ++i) {
            g->addWidget(value_captions_[i], static_cast<int>(i) + 1, 0);
            g->addWidget(shown[i], static_cast<int>(i) + 1, 1, 1, 2);
        }
        g->addWidget(value_captions_[3], 4, 0);
        g->addWidget(new_value_, 4, 1, 1, 2);
        g->addWidget(apply_, 5, 1);
        g->addWidget(default_button_, 5, 2);
        g->addWidget(values_, 6, 0, 1, 3);
        g->addWidget(status_, 7, 0, 1, 3);
        // The value list takes the group's extra height.
        g->setRowStretch(6, 1);
    }
    value_box_->setFixedWidth(330);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // The device page puts its manual parameter group below the bytes, while the module page puts
    // the module grid above the parameters.
    if (kind_ == Kind::device) {
        use_manual_ = ui::named_check(this, "CB_Use_PRM_Man");
        manual_len_ = ui::named_label(this, "L_Len_PRM_Man1");
        manual_bytes_ = ui::named_label(this, "L_PRM_Man1");
        manual_bytes_->setWordWrap(true);
        manual_bytes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        edit_manual_ = ui::named_button(this, "LbButton6");
        left->addWidget(rows_title_);
        left->addWidget(rows_, 3);
        left->addWidget(raw_title_);
        left->addWidget(raw_, 2);
        auto* manual = new QGroupBox(this);
        auto* g = new QGridLayout(manual);
        g->addWidget(use_manual_, 0, 0);
        g->addWidget(edit_manual_, 0, 1, Qt::AlignRight);
        g->addWidget(manual_len_, 1, 0, 1, 2);
        g->addWidget(manual_bytes_, 2, 0, 1, 2);
        left->addWidget(manual);
        connect(edit_manual_, &QPushButton::clicked, this, &ParameterPage::edit_manual);
        connect(use_manual_, &QCheckBox::clicked, this, &ParameterPage::manual_box_clicked);
    } else {
        left->addWidget(modules_title_);
        left->addWidget(modules_, 2);
        left->addWidget(rows_title_);
        left->addWidget(rows_, 2);
        left->addWidget(raw_title_);
        left->addWidget(raw_, 1);
        // Choosing another module refills its parameters, except while the grid is being filled or
        // reselected.
        connect(modules_, &ui::Grid::current_row_changed, this, [this] {
            if (!filling_)
                module_selected();
        });
    }
    layout->addLayout(left, 1);
    layout->addWidget(value_box_);

    // The Value cell is edited where it is shown: double click or F2.
    rows_->set_cell_editor(new ValueCellDelegate(this));
    // Choosing another parameter refreshes the bytes, the value list and the range, except during
    // a refill.
    connect(rows_, &ui::Grid::current_row_changed, this, [this] {
        if (!filling_)
            show_selected();
    });
    // Clicking a named value copies its number into the new value field; it is not applied until
    // Apply or Enter.
    connect(values_, &ui::Grid::clicked, this, [this] { value_clicked(); });
    // Enter acts where the focus is: on a module, go to its parameters; on a parameter, go to
    // its new value; on a named value, take it; on the new value, apply it.
    if (modules_)
        modules_->on_enter([this] { rows_->setFocus(); });
    rows_->on_enter([this] {
        new_value_->setFocus();
        new_value_->selectAll();
    });
    values_->on_enter([this] {
        value_clicked();
        new_value_->setFocus();
    });
    // Enter in the field applies the typed value, and the Apply button does the same. Default
    // applies the definition's default value.
    ui::on_enter(new_value_, [this] { apply(false); });
    connect(apply_, &QPushButton::clicked, this, [this] { apply(false); });
    connect(default_button_, &QPushButton::clicked, this, [this] { apply(true); });
}

// Header texts go in row 0 of each grid. Once a slave is loaded the data rows are refilled as
// well, because their cells hold translated texts such as type names and parameter texts.
void ParameterPage::set_lang() {
    const PageNames& n = names_of(kind_);
    if (kind_ == Kind::module) {
        modules_title_->setText(ui::text(275));
        for (int c = 0; c < 5; ++c)
            modules_->set_cell(c, 0, ui::text(276 + c));
    }
    rows_title_->setText(ui::text(n.rows_title_text));
    for (int c = 0; c < 5; ++c)
        rows_->set_cell(c, 0, ui::text(n.rows_header_text + c));
    raw_title_->setText(ui::text(n.raw_title_text));
    if (kind_ == Kind::device) {
        use_manual_->setText(ui::text(262));
        edit_manual_->setText(ui::text(265));
    }
    value_title_->setText(ui::text(n.group_text));
    for (std::size_t i = 0; i < 4; ++i)
        value_captions_[i]->setText(ui::text(n.group_text + 1 + static_cast<int>(i)));
    apply_->setText(ui::text(n.apply_text));
    default_button_->setText(ui::text(n.apply_text + 1));
    values_->set_cell(0, 0, ui::text(n.values_text));
    values_->set_cell(1, 0, ui::text(n.values_text + 1));
    if (!edit_)
        return;
    if (kind_ == Kind::device) {
        show_manual();
        show_rows();
        show_selected();
    } else {
        show_modules();
        module_selected();
    }
}

// Row 1 is selected before the refill. show_rows keeps it, so the first parameter is shown after
// loading. On the module page the first module is chosen as well.
void ParameterPage::load(SlaveEdit edit) {
    edit_ = edit;
    if (kind_ == Kind::device) {
        show_manual();
        rows_->select_row(1);
        show_rows();
        show_selected();
    } else {
        show_modules();
        modules_->select_row(1);
        rows_->select_row(1);
        module_selected();
    }
}

// Selecting row 1 with filling_ set keeps the handler from refilling; the refill is then done
// once, explicitly.
void ParameterPage::enter() {
    filling_ = true;
    (kind_ == Kind::device ? rows_ : modules_)->select_row(1);
    filling_ = false;
    if (kind_ == Kind::device) {
        show_rows();
        show_selected();
    } else {
        module_selected();
    }
}

// filling_ keeps current_row_changed from calling module_selected while the rows are rewritten.
// Row 1 is cleared so an empty module list shows a blank row.
void ParameterPage::show_modules() {
    if (kind_ != Kind::module || !edit_)
        return;
    filling_ = true;
    const auto& list = edit_.session->Selected_Modules;
    modules_->set_row_count(1 + std::max<int>(static_cast<int>(list.size()), 1));
    for (int c = 0; c < 5; ++c)
        set_long_cell(modules_, c, 1, QString());
    for (std::size_t i = 0; i < list.size(); ++i)
        set_module_row(modules_, static_cast<int>(i) + 1, list[i]);
    modules_->fit_columns();
    filling_ = false;
}

// Row r of the module grid is Selected_Modules[r - 1]. Null for the header row, no current row, or
// an empty list.
gsd::TModule* ParameterPage::module() const {
    if (kind_ != Kind::module || !edit_)
        return nullptr;
    const int r = modules_->current_row();
    auto& list = edit_.session->Selected_Modules;
    if (r < 1 || r > static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(r - 1)];
}

// The static empty list gives callers a reference when no slave or no module is present.
const std::vector<gsd::TExt_User_Prm_Data_Ref>& ParameterPage::refs() const {
    static const std::vector<gsd::TExt_User_Prm_Data_Ref> kNone;
    if (kind_ == Kind::device)
        return edit_ ? edit_.gsd->List_TExt_User_Prm_Data_Ref : kNone;
    const gsd::TModule* m = module();
    return m ? m->List_TExt_User_Prm_Data_Ref : kNone;
}

// The device page edits the session's array; the module page edits the selected module's own copy
// of its bytes.
gsd::PrmArray* ParameterPage::bytes() const {
    if (kind_ == Kind::device)
        return edit_ ? &edit_.session->Arr_Ext_Prm_Data_Modify : nullptr;
    gsd::TModule* m = module();
    return m ? &m->Ext_User_Prm_Data_Modify : nullptr;
}

const gsd::TExt_User_Prm_Data_Ref* ParameterPage::ref_at(int row) const {
    if (!edit_)
        return nullptr;
    const auto& list = refs();
    if (row < 1 || row > static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(row - 1)];
}

// Null also when the GSD has no definition for the reference number.
const gsd::TExtUserPrmData* ParameterPage::def_at(int row) const {
    const auto* ref = ref_at(row);
    return ref ? edit_.gsd->Get_ExtUserPrmData(ref->Ref_Prm_Data) : nullptr;
}

const gsd::TExt_User_Prm_Data_Ref* ParameterPage::selected_ref() const {
    return ref_at(rows_->current_row());
}

const gsd::TExtUserPrmData* ParameterPage::selected_def() const {
    return def_at(rows_->current_row());
}

void ParameterPage::show_rows() {
    if (!edit_)
        return;
    filling_ = true;
    // The current row is kept so the refill does not move the selection.
    const int keep = rows_->current_row();
    const auto& list = refs();
    const gsd::PrmArray* array = bytes();
    rows_->set_row_count(1 + std::max<int>(static_cast<int>(list.size()), 1));
    for (int c = 0; c < 5; ++c)
        set_long_cell(rows_, c, 1, QString());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < 5; ++c)
            set_long_cell(rows_, c, r, QString());
        rows_->set_cell(0, r, num(list[i].Byte_Start));
        const gsd::TExtUserPrmData* def = edit_.gsd->Get_ExtUserPrmData(list[i].Ref_Prm_Data);
        // A reference without a definition shows only its start byte.
        if (!def)
            continue;
        const std::int64_t v = gsd::Read_Field(*array, list[i].Byte_Start, *def);
        rows_->set_cell(1, r, ui::qs(gsd::Data_Type_Name(*def, ui::current_table())));
        set_long_cell(rows_, 2, r, ui::qs(def->Ext_User_Prm_Data_Name));
        rows_->set_cell(3, r, num(v));
        // The text column is filled only for a definition with a text list, and shows the text of
        // the current value.
        if (def->Prm_Text_Ref != 0)
            set_long_cell(
                rows_, 4, r,
                ui::qs(edit_.gsd->Get_PrmText(def->Prm_Text_Ref, static_cast<std::int32_t>(v))));
    }
    const int count = rows_->row_count() - 1;
    // If the kept row no longer exists the selection falls back to row 1: keep 5 with 3 parameters
    // gives row 1.
    rows_->select_row(keep >= 1 && keep <= count ? keep : 1);
    filling_ = false;
}

void ParameterPage::show_byte_view() {
    if (!edit_)
        return;
    const auto* ref = selected_ref();
    // The highlighted byte is the selected parameter's start byte, and -1 highlights none.
    const int mark = ref ? ref->Byte_Start : -1;
    if (kind_ == Kind::device) {
        // manual_box_clicked and edit_manual refresh this view after they change the session's
        // manual settings.
        show_bytes(raw_, network::user_prm_view_bytes(*edit_.session, *edit_.gsd), mark);
        return;
    }
    const gsd::TModule* m = module();
    // Without a module the byte grid shows one blank row.
    show_bytes(raw_, m ? network::module_prm_bytes(*m) : std::vector<std::uint8_t>{}, mark);
}

void ParameterPage::show_value_list() {
    const auto* def = selected_def();
    show_value_rows(values_,
                    def ? network::value_rows(*edit_.gsd, *def) : std::vector<network::ValueRow>{});
}

void ParameterPage::show_range() {
    const auto* ref = selected_ref();
    const auto* def = selected_def();
    // With no valid row, the range labels and the new value keep what they showed before.
    if (!ref || !def)
        return;
    min_->setText(num(def->Min_Value));
    max_->setText(num(def->Max_Value));
    default_->setText(num(def->Default_Value));
    // The new value field starts at the current value of the parameter.
    new_value_->setText(num(gsd::Read_Field(*bytes(), ref->Byte_Start, *def)));
}

// Clearing the message and the red frame first keeps an old refusal from showing against a newly
// selected row.
void ParameterPage::show_selected() {
    status_->clear();
    mark_refused(new_value_, false);
    show_byte_view();
    show_value_list();
    show_range();
}

void ParameterPage::module_selected() {
    show_rows();
    show_selected();
}

void ParameterPage::value_clicked() {
    const QString v = values_->cell(0, values_->current_row());
    // Only numeric cells are copied, so the blank row of an empty list changes nothing.
    if (parse_int64(ui::utf8(v)))
        new_value_->setText(v);
}

void ParameterPage::apply(bool use_default) {
    const int row = rows_->current_row();
    const auto* def = def_at(row);
    if (!def)
        return;
    // Default passes the default value together with its own text, for the message if it is
    // refused.
    const bool ok = use_default ? apply_at(row, def->Default_Value, num(def->Default_Value))
                                : apply_typed(row, new_value_->text());
    mark_refused(new_value_, !ok);
}

bool ParameterPage::apply_typed(int row, const QString& typed) {
    // A text that is not a number writes nothing and shows text 3233 with the typed text and the
    // accepted values.
    const auto v = parse_int64(network::skip_leading_blanks(ui::utf8(typed)));
    if (!v) {
        const auto* def = def_at(row);
        if (def)
            status_->setText(
                ui::text(3233).arg(typed.trimmed(), ui::qs(network::accepted_values_text(*def))));
        return false;
    }
    return apply_at(row, *v, typed);
}

bool ParameterPage::apply_at(int row, std::int64_t v, const QString& typed) {
    const auto* ref = ref_at(row);
    const auto* def = def_at(row);
    if (!ref || !def || !bytes())
        return false;
    // A number the rule refuses writes nothing and shows text 3232 with the accepted values.
    if (!network::apply_value(*bytes(), *ref, *def, v)) {
        status_->setText(
            ui::text(3232).arg(typed.trimmed(), ui::qs(network::accepted_values_text(*def))));
        return false;
    }
    // On success the refill shows the new value and text and clears the message. Only the module
    // page emits bytes_changed.
    show_rows();
    show_selected();
    if (kind_ == Kind::module)
        emit bytes_changed();
    return true;
}

void ParameterPage::show_manual() {
    if (kind_ != Kind::device || !edit_)
        return;
    const network::SlaveSession& s = *edit_.session;
    // The length is clamped to 0..kPrmArraySize before it limits the bytes shown, but the caption
    // shows the stored length unclamped.
    const int len = std::clamp(s.Len_Usr_PRM_Manually, 0, gsd::kPrmArraySize);
    use_manual_->setChecked(s.Use_Usr_PRM_Manually);
    manual_len_->setText(ui::text(263) + num(s.Len_Usr_PRM_Manually));
    manual_bytes_->setText(
        ui::text(264) +
        ui::qs(network::hex_list(std::span<const std::uint8_t>(s.Data_Usr_PRM_Manually.data(),
                                                               static_cast<std::size_t>(len)),
                                 ", ")));
}

void ParameterPage::manual_box_clicked() {
    if (!edit_)
        return;
    edit_.session->Use_Usr_PRM_Manually = use_manual_->isChecked();
    show_byte_view();
}

void ParameterPage::edit_manual() {
    if (!edit_ || !dialogs_.add_usr_prm)
        return;
    network::SlaveSession& s = *edit_.session;
    // The dialog is given at most kMaxManualPrmBytes bytes. An empty result means the edit was
    // cancelled and nothing changes.
    const int len = std::clamp(s.Len_Usr_PRM_Manually, 0, network::kMaxManualPrmBytes);
    const auto typed = dialogs_.add_usr_prm->edit(std::vector<std::uint8_t>(
        s.Data_Usr_PRM_Manually.begin(), s.Data_Usr_PRM_Manually.begin() + len));
    if (!typed)
        return;
    s.Len_Usr_PRM_Manually = static_cast<std::int32_t>(typed->size());
    std::copy(typed->begin(), typed->end(), s.Data_Usr_PRM_Manually.begin());
    show_manual();
    // The byte view is refreshed only while the manual bytes are in use.
    if (use_manual_->isChecked())
        show_byte_view();
}

} // namespace cartavo::gui
