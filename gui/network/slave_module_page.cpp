/*
 * Builds the module-selection page of the slave dialog and keeps it in step with a SlaveEdit,
 * which pairs a slave session with its GSD. load stores the edit and draws the summary, the
 * catalogue (the GSD's Modules_List) and the selection (the session's Selected_Modules). clear
 * drops the edit and empties everything. Buttons, keys, double clicks and the popup menu change
 * Selected_Modules through network:: helpers. selection_changed then redraws the summary and the
 * selection and emits modules_changed. Row 0 of each grid is its header, so module i sits on grid
 * row i+1. filling_ marks grid changes made by the code rather than the user.
 */
#include "gui/network/slave_module_page.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/network/slave_edit.h"
#include "core/network/slave_modules.h"
#include "gui/network/small_dialogs.h"
#include "gui/ui/controls.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

ModulePage::ModulePage(ui::Prompter& prompter, const SlaveSmallDialogs& dialogs, QWidget* parent)
    : QWidget(parent), prompter_(prompter), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TS_Module_Selection"));

    // Summary of the GSD (left) and its limits with the bytes in use (right).
    auto* summary = new QGroupBox(this);
    model_ = ui::named_label(summary, "L_Model_Name1");
    vendor_ = ui::named_label(summary, "L_Vendor_Name1");
    ident_ = ui::named_label(summary, "L_Ident_Number1");
    gsd_name_ = ui::named_label(summary, "L_GSD_File_Name1");
    prm_len_ = ui::named_label(summary, "L_Prm_Data_Len1");
    // The module parameter bytes grow with the modules: they sit in a field of three lines
    // that scrolls, so nothing above the grids changes height.
    prm_box_ = new QScrollArea(summary);
    prm_box_->setObjectName(QStringLiteral("SB_Prm_Data1"));
    prm_box_->setWidgetResizable(true);
    prm_box_->setFrameShape(QFrame::NoFrame);
    prm_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    prm_ = ui::named_label(prm_box_, "L_Prm_Data1");
    prm_->setWordWrap(true);
    prm_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prm_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    prm_box_->setWidget(prm_);
    // The height is taken from the label's own line spacing, so the three visible lines follow the
    // font size.
    prm_box_->setFixedHeight(3 * prm_->fontMetrics().lineSpacing() + 4);
    {
        auto* v = new QVBoxLayout(summary);
        v->setSpacing(2);
        for (QLabel* l : {model_, vendor_, ident_, gsd_name_, prm_len_})
            v->addWidget(l);
        v->addWidget(prm_box_);
        v->addStretch();
    }
    auto* limits = new QGroupBox(this);
    limits_title_ = title_label(limits, "Label6");
    max_input_ = value_label(limits, "L_Max_Input");
    max_output_ = value_label(limits, "L_Max_Output");
    max_data_ = value_label(limits, "L_Max_Data");
    max_modules_ = value_label(limits, "L_Max_Module");
    used_title_ = title_label(limits, "Label14");
    input_used_ = value_label(limits, "L_Input");
    output_used_ = value_label(limits, "L_Output");
    {
        auto* g = new QGridLayout(limits);
        g->setVerticalSpacing(2);
        g->addWidget(limits_title_, 0, 0, 1, 2);
        const std::array<QLabel*, 4> values{max_input_, max_output_, max_data_, max_modules_};
        const char* names[4] = {"Label7", "Label8", "Label9", "Label10"};
        for (std::size_t i = 0; i < 4; ++i) {
            limit_captions_[i] = ui::named_label(limits, names[i]);
            g->addWidget(limit_captions_[i], static_cast<int>(i) + 1, 0);
            g->addWidget(values[i], static_cast<int>(i) + 1, 1, Qt::AlignRight);
        }
        g->addWidget(used_title_, 0, 2, 1, 2);
        used_captions_[0] = ui::named_label(limits, "Label15");
        used_captions_[1] = ui::named_label(limits, "Label16");
        g->addWidget(used_captions_[0], 1, 2);
        g->addWidget(input_used_, 1, 3, Qt::AlignRight);
        g->addWidget(used_captions_[1], 2, 2);
        g->addWidget(output_used_, 2, 3, Qt::AlignRight);
        g->setColumnMinimumWidth(1, 50);
        g->setColumnMinimumWidth(2, 90);
        g->setColumnMinimumWidth(3, 50);
        g->setHorizontalSpacing(12);
        g->setRowStretch(5, 1);
    }
    read_from_device_ = ui::named_check(this, "CB_Read_Mod_Conf");
    broadcast_ = ui::named_check(this, "CB_SendBroadcast");

    // The catalogue, the insert/remove buttons and the selected modules side by side.
    catalogue_title_ = title_label(this, "Label5");
    // Every column as wide as its texts and resizable; the module name takes the rest.
    catalogue_ = display_grid(this, "ASG_Ava", 4);
    catalogue_->header()->setStretchLastSection(false);
    catalogue_->set_fill_column(0);
    filter_ = ui::named_edit(this, "E_Filter_Ava");
    filter_->setClearButtonEnabled(true);
    filter_count_ = ui::named_label(this, "L_Filter_Count");
    insert_ = tool_button(this, "SpeedButton3", QStringLiteral(">"));
    remove_ = tool_button(this, "SpeedButton4", QStringLiteral("<"));
    insert_all_ = tool_button(this, "SpeedButton1", QString());
    remove_all_ = tool_button(this, "SpeedButton2", QString());
    manual_ = tool_button(this, "SpeedButton5", QString());
    manual_->setMinimumWidth(90);
    manual_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    selection_title_ = title_label(this, "Label4");
    selection_ = display_grid(this, "ASG_Sel", 7);
    selection_->header()->setStretchLastSection(false);
    selection_->set_fill_column(1);
    selection_->set_context_menu(true);
    // Several modules may be selected (Shift / Ctrl click) to remove or move them together.
    selection_->set_multi_selection(true);
    move_up_ = tool_button(this, "SB_Move_Over", QStringLiteral("\u25B2"));
    move_down_ = tool_button(this, "SB_Move_Below", QStringLiteral("\u25BC"));
    move_to_ = tool_button(this, "SB_Move_Position", QStringLiteral("#"));
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("Popup_Module"));
    popup_up_ = popup_->addAction(QString());
    popup_down_ = popup_->addAction(QString());
    popup_to_ = popup_->addAction(QString());
    popup_up_->setObjectName(QStringLiteral("MovesModuleOver1"));
    popup_down_->setObjectName(QStringLiteral("MovesModuleBelow1"));
    popup_to_->setObjectName(QStringLiteral("MovesModuleinPosition1"));

    config_title_ = title_label(this, "Label2");
    config_ = display_grid(this, "ASG_Conf", 16);
    config_->header()->setStretchLastSection(false);
    // Header row 0 of the config grid shows the byte offsets 00 to 0F in hex. Each of the 16
    // columns is 34 pixels wide, which the fixed width of 16*34+4 relies on.
    for (int c = 0; c < 16; ++c) {
        config_->set_cell(c, 0, ui::qs(hex_byte(static_cast<std::uint8_t>(c))));
        config_->set_col_width(c, 34);
    }
    // Only the header and one 22-pixel data row fit, so just row 1 is visible: the config bytes of
    // the current catalogue module. That is why the scroll bars are turned off.
    config_->setFixedHeight(config_->header()->sizeHint().height() + 22 + 4);
    config_->setFixedWidth(16 * 34 + 4);
    config_->set_scroll_bars(false);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(summary, 3);
    head->addWidget(limits, 2);
    layout->addLayout(head);
    auto* options = new QHBoxLayout;
    options->addWidget(read_from_device_);
    options->addSpacing(20);
    options->addWidget(broadcast_);
    options->addStretch();
    layout->addLayout(options);

    auto* lists = new QGridLayout;
    lists->addWidget(catalogue_title_, 0, 0);
    auto* find = new QHBoxLayout;
    find->addWidget(filter_, 1);
    find->addWidget(filter_count_);
    lists->addLayout(find, 1, 0);
    lists->addWidget(catalogue_, 2, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QToolButton* b : {insert_, remove_})
        middle->addWidget(b);
    middle->addSpacing(10);
    for (QToolButton* b : {insert_all_, remove_all_})
        middle->addWidget(b);
    middle->addSpacing(10);
    middle->addWidget(manual_);
    middle->addStretch();
    lists->addLayout(middle, 1, 1, 2, 1);
    lists->addWidget(selection_title_, 0, 2);
    lists->addWidget(selection_, 1, 2, 2, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QToolButton* b : {move_up_, move_down_, move_to_})
        moves->addWidget(b);
    moves->addStretch();
    lists->addLayout(moves, 1, 3, 2, 1);
    // The selected modules have three columns more than the catalogue: they get more width.
    lists->setColumnStretch(0, 9);
    lists->setColumnStretch(2, 11);
    layout->addLayout(lists, 1);
    auto* conf = new QHBoxLayout;
    conf->addWidget(config_title_);
    conf->addWidget(config_);
    conf->addStretch();
    layout->addLayout(conf);

    // Row changes made while the catalogue is being refilled are ignored. A plain click still
    // refreshes the config row even when the current row does not change.
    connect(catalogue_, &ui::Grid::current_row_changed, this, [this] {
        if (!filling_)
            catalogue_clicked();
    });
    connect(catalogue_, &ui::Grid::clicked, this, [this] { catalogue_clicked(); });
    // Double click and Enter insert only while the insert button is enabled, which is false when
    // read_from_device_ is checked.
    connect(catalogue_, &ui::Grid::double_clicked, this, [this] {
        if (insert_->isEnabled())
            insert_selected();
    });
    // The double click passes a grid row. modify_manual does nothing unless
    // network::manual_module_at returns a module for that row.
    connect(selection_, &ui::Grid::double_clicked, this,
            [this](int, int row) { modify_manual(row); });
    // Enter on a grid does what a double click on its row does.
    catalogue_->on_enter([this] {
        if (insert_->isEnabled())
            insert_selected();
    });
    selection_->on_enter([this] { modify_manual(selection_->current_row()); });
    // The find text sits between the two options and the catalogue in the Tab order too.
    setTabOrder(broadcast_, filter_);
    setTabOrder(filter_, catalogue_);
    // Find: Ctrl+F goes to the find text, which filters as it is typed; Enter there goes on to
    // the catalogue, where Enter inserts.
    connect(filter_, &QLineEdit::textChanged, this, [this] { apply_filter(); });
    ui::on_enter(filter_, [this] { catalogue_->setFocus(); });
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        filter_->setFocus(Qt::ShortcutFocusReason);
        filter_->selectAll();
    });
    // On the selected modules Delete removes, Ctrl+Up / Ctrl+Down move (as their buttons).
    const auto on_key = [this](const QKeySequence& key, auto act) {
        // WidgetWithChildrenShortcut limits Delete and Ctrl+Up or Ctrl+Down to when the focus is
        // inside the selection grid, so these keys keep their usual meaning elsewhere on the page.
        auto* s = new QShortcut(key, selection_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, act);
    };
    on_key(QKeySequence::Delete, [this] {
        if (remove_->isEnabled())
            remove_selected();
    });
    on_key(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { move_up(); });
    on_key(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { move_down(); });
    // A right click on a module row makes that row selected first, so the popup's move actions
    // work on it. A right click on the header row leaves the selection unchanged.
    connect(selection_, &ui::Grid::context_menu, this, [this](int row, const QPoint& global) {
        if (row >= 1)
            selection_->select_row(row);
        popup_->popup(global);
    });
    connect(insert_, &QToolButton::clicked, this, &ModulePage::insert_selected);
    connect(remove_, &QToolButton::clicked, this, &ModulePage::remove_selected);
    connect(insert_all_, &QToolButton::clicked, this, &ModulePage::insert_all);
    connect(remove_all_, &QToolButton::clicked, this, &ModulePage::remove_all);
    connect(manual_, &QToolButton::clicked, this, &ModulePage::add_manual);
    connect(move_up_, &QToolButton::clicked, this, &ModulePage::move_up);
    connect(move_down_, &QToolButton::clicked, this, &ModulePage::move_down);
    connect(move_to_, &QToolButton::clicked, this, &ModulePage::move_to);
    connect(popup_up_, &QAction::triggered, this, &ModulePage::move_up);
    connect(popup_down_, &QAction::triggered, this, &ModulePage::move_down);
    connect(popup_to_, &QAction::triggered, this, &ModulePage::move_to);
    connect(read_from_device_, &QCheckBox::toggled, this, &ModulePage::read_from_device_changed);
    connect(broadcast_, &QCheckBox::toggled, this, [this](bool on) {
        // The option is written straight into the session. With no slave loaded, toggling it
        // changes only the box.
        if (edit_)
            edit_.session->broadcast = on;
    });
}

void ModulePage::set_lang() {
    read_from_device_->setText(ui::text(218));
    selection_title_->setText(ui::text(219));
    for (int c = 0; c < 7; ++c)
        selection_->set_cell(c, 0, ui::text(220 + c));
    catalogue_title_->setText(ui::text(227));
    for (int c = 0; c < 4; ++c)
        catalogue_->set_cell(c, 0, ui::text(228 + c));
    limits_title_->setText(ui::text(232));
    for (std::size_t i = 0; i < 4; ++i)
        limit_captions_[i]->setText(ui::text(233 + static_cast<int>(i)));
    used_title_->setText(ui::text(237));
    used_captions_[0]->setText(ui::text(238));
    used_captions_[1]->setText(ui::text(239));
    manual_->setText(ui::text(240));
    insert_all_->setText(ui::text(241) + QStringLiteral(" >>"));
    remove_all_->setText(QStringLiteral("<< ") + ui::text(242));
    config_title_->setText(ui::text(243));
    move_up_->setToolTip(ui::text(244));
    move_down_->setToolTip(ui::text(245));
    move_to_->setToolTip(ui::text(246));
    insert_->setToolTip(ui::text(247));
    remove_->setToolTip(ui::text(248));
    insert_all_->setToolTip(ui::text(249));
    remove_all_->setToolTip(ui::text(250));
    manual_->setToolTip(ui::text(251));
    popup_up_->setText(ui::text(252));
    popup_down_->setText(ui::text(253));
    popup_to_->setText(ui::text(254));
    broadcast_->setText(ui::text(875));
    filter_->setPlaceholderText(ui::text(3230));
    filter_->setToolTip(ui::text(3230));
    filter_count_->setToolTip(ui::text(3231));
    // A loaded page is drawn again, because its labels embed translated prefixes such as text 213.
    // Without a slave, only the column widths are refitted to the new header texts.
    if (edit_) {
        show_summary();
        show_catalogue();
        show_selection();
    } else {
        catalogue_->fit_columns();
        selection_->fit_columns();
    }
}

void ModulePage::clear() {
    // filling_ stays set for the whole reset, so the grids' row changes do not reach
    // catalogue_clicked. Resetting edit_ turns apply_filter and every action slot into a no-op
    // until load. Each grid keeps two rows: its header and one empty data row.
    filling_ = true;
    edit_ = SlaveEdit{};
    config_->clear_rows();
    config_->set_row_count(2);
    selection_->clear_rows();
    selection_->set_row_count(2);
    catalogue_->clear_rows();
    catalogue_->set_row_count(2);
    catalogue_->fit_columns();
    selection_->fit_columns();
    filter_->clear();
    filter_count_->setText(QStringLiteral("0 / 0"));
    model_->setText(ui::text(213));
    vendor_->setText(ui::text(214));
    ident_->setText(ui::text(215));
    gsd_name_->setText(ui::text(978));
    prm_len_->setText(ui::text(216) + QStringLiteral("0"));
    prm_->setText(ui::text(217));
    for (QLabel* l : {max_input_, max_output_, max_data_, max_modules_, input_used_, output_used_})
        l->setText(QStringLiteral("0"));
    filling_ = false;
}

void ModulePage::load(SlaveEdit edit) {
    edit_ = edit;
    // Setting filling_ stops textChanged from running apply_filter before the new catalogue
    // exists. show_catalogue applies the filter itself once it has filled the grid.
    filling_ = true;
    filter_->clear();
    filling_ = false;
    read_from_device_->setChecked(edit_.session->read_mod_conf);
    broadcast_->setChecked(edit_.session->broadcast);
    // setChecked emits toggled only when the state actually changes. The explicit call makes the
    // insert and remove buttons match the loaded session in every case.
    read_from_device_changed();
    show_summary();
    show_catalogue();
    show_selection();
}

void ModulePage::show_summary() {
    if (!edit_)
        return;
    const gsd::TGSD_File& g = *edit_.gsd;
    const network::SlaveSession& s = *edit_.session;
    model_->setText(ui::text(213) + ui::qs(g.Model_Name));
    vendor_->setText(ui::text(214) + ui::qs(g.Vendor_Name));
    ident_->setText(ui::text(215) + ui::qs(hex_text(g.Ident_Number, 4)));
    gsd_name_->setText(ui::text(978) +
                       ui::qs(path_utf8(std::filesystem::path(g.NameFile_GSD).filename())));
    prm_len_->setText(ui::text(216) + num(g.Max_User_Prm_Data_Len));
    // The parameter line joins network::module_prm_bytes of each selected module in selection
    // order, shown as one hex list separated by ", ".
    std::vector<std::uint8_t> bytes;
    for (const gsd::TModule& m : s.Selected_Modules) {
        const std::vector<std::uint8_t> own = network::module_prm_bytes(m);
        bytes.insert(bytes.end(), own.begin(), own.end());
    }
    prm_->setText(ui::text(217) + ui::qs(network::hex_list(bytes, ", ")));
    max_input_->setText(num(g.Max_Input_Len));
    max_output_->setText(num(g.Max_Output_Len));
    max_data_->setText(num(g.Max_Data_Len));
    max_modules_->setText(num(g.Max_Module));
    input_used_->setText(num(s.Byte_In_Used()));
    output_used_->setText(num(s.Byte_Out_Used()));
}

void ModulePage::show_catalogue() {
    filling_ = true;
    const auto& list = edit_.gsd->Modules_List;
    // At least one data row is kept even for an empty list, so row 1 can be blanked by the next
    // loop. For example, a GSD with 3 modules gives 4 rows.
    catalogue_->set_row_count(1 + std::max<int>(static_cast<int>(list.size()), 1));
    for (int c = 0; c < 4; ++c)
        set_long_cell(catalogue_, c, 1, QString());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        set_long_cell(catalogue_, 0, r, ui::qs(list[i].Mod_Name));
        catalogue_->set_cell(1, r, num(list[i].Byte_In()));
        catalogue_->set_cell(2, r, num(list[i].Byte_Out()));
        catalogue_->set_cell(3, r, prm_text(list[i]));
    }
    catalogue_->fit_columns();
    filling_ = false;
    // This call comes after filling_ is cleared, because apply_filter returns at once while
    // filling_ is set.
    apply_filter();
}

// Hides each catalogue row that network::module_matches rejects and shows "shown / total". It then
// fixes the current row: with no match the cursor goes to the header cell (0,0). If the current
// row is the header or is now hidden, the first shown row is selected. For example, with 10
// modules where modules 3 and 7 match, rows 4 and 8 stay visible, the count reads "2 / 10", and a
// current row 2 moves to row 4.
void ModulePage::apply_filter() {
    if (!edit_ || filling_)
        return;
    const auto& list = edit_.gsd->Modules_List;
    const std::string find = ui::utf8(filter_->text());
    int shown = 0;
    int first = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool on = network::module_matches(list[i], find);
        catalogue_->set_row_hidden(static_cast<int>(i) + 1, !on);
        // shown++ == 0 holds only for the first match, so first keeps the earliest shown grid row.
        // A value of 0 means no row is shown.
        if (on && shown++ == 0)
            first = static_cast<int>(i) + 1;
    }
    filter_count_->setText(QStringLiteral("%1 / %2").arg(shown).arg(list.size()));
    const int r = catalogue_->current_row();
    if (first == 0)
        catalogue_->set_current(0, 0);
    else if (r < 1 || catalogue_->row_hidden(r))
        catalogue_->select_row(first);
}

void ModulePage::show_selection() {
    filling_ = true;
    const auto& list = edit_.session->Selected_Modules;
    const int rows = 1 + std::max<int>(static_cast<int>(list.size()), 1);
    // The current row is read before resizing and restored afterwards, clamped to the last row.
    // For example, a current row 5 with 3 modules left (4 rows) selects row 3.
    const int keep = selection_->current_row();
    selection_->set_row_count(rows);
    for (int c = 0; c < 7; ++c)
        set_long_cell(selection_, c, 1, QString());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        set_module_row(selection_, r, list[i]);
        // Columns 5 and 6 are emptied on every module row after set_module_row has filled it.
        selection_->set_cell(5, r, QString());
        selection_->set_cell(6, r, QString());
    }
    selection_->fit_columns();
    if (keep >= 1)
        selection_->select_row(std::min(keep, rows - 1));
    filling_ = false;
}

// select is a grid row. At 0 or below, the row that show_selection restored is kept.
void ModulePage::selection_changed(int select) {
    show_summary();
    show_selection();
    emit modules_changed();
    if (select >= 1)
        select_row(select);
}

void ModulePage::select_row(int row) {
    // filling_ is set around the selection so the change counts as the code's own, not the user's.
    filling_ = true;
    selection_->select_row(row);
    filling_ = false;
}

void ModulePage::catalogue_clicked() {
    if (!edit_)
        return;
    // Fills row 1 of the config grid with the hex config bytes of the current catalogue module, at
    // most 16 of them. For example, Len_Config 3 fills columns 0 to 2 and leaves 3 to 15 empty.
    // The header row and any out-of-range row leave all 16 cells empty.
    const int r = catalogue_->current_row();
    config_->set_row_count(2);
    const auto& list = edit_.gsd->Modules_List;
    const bool has = r >= 1 && r <= static_cast<int>(list.size());
    for (int c = 0; c < 16; ++c) {
        QString s;
        if (has) {
            const gsd::TModule& m = list[static_cast<std::size_t>(r - 1)];
            if (c < m.Len_Config)
                s = ui::qs(hex_byte(m.Config[static_cast<std::size_t>(c)]));
        }
        config_->set_cell(c, 1, s);
    }
}

void ModulePage::insert_selected() {
    if (!edit_)
        return;
    const int r = catalogue_->current_row();
    // Hidden rows are refused, so a module filtered out of view is never inserted through a
    // current row left over from before the filter.
    if (r < 1 || r > static_cast<int>(edit_.gsd->Modules_List.size()) || catalogue_->row_hidden(r))
        return;
    // insert_module returns message ids. Only when it returns none is the selection redrawn, and
    // then grid row number equal to the module count (the last module) is selected.
    const std::vector<int> messages = network::insert_module(*edit_.session, *edit_.gsd, r - 1);
    show_errors(prompter_, messages);
    if (messages.empty())
        selection_changed(static_cast<int>(edit_.session->Selected_Modules.size()));
}

void ModulePage::remove_selected() {
    if (!edit_)
        return;
    // Comparing sizes means nothing is redrawn or signalled when remove_modules removed no module.
    const std::size_t before = edit_.session->Selected_Modules.size();
    network::remove_modules(*edit_.session, selected_modules());
    if (edit_.session->Selected_Modules.size() != before)
        selection_changed(0);
}

std::vector<int> ModulePage::selected_modules() const {
    std::vector<int> rows;
    // Turns grid rows into module indexes (row minus 1). With no multi-selection, the current row
    // alone is used.
    for (int r : selection_->selected_rows())
        rows.push_back(r - 1);
    if (rows.empty() && selection_->current_row() >= 1)
        rows.push_back(selection_->current_row() - 1);
    return rows;
}

void ModulePage::select_modules(const std::vector<int>& rows) {
    if (rows.empty())
        return;
    filling_ = true;
    std::vector<int> grid_rows;
    // Turns module indexes back into grid rows. An empty list leaves the selection as it is.
    for (int r : rows)
        grid_rows.push_back(r + 1);
    selection_->select_rows(grid_rows);
    filling_ = false;
}

void ModulePage::insert_all() {
    if (!edit_)
        return;
    // Unlike insert_selected, the selection is redrawn whatever messages were returned.
    show_errors(prompter_, network::insert_all_modules(*edit_.session, *edit_.gsd));
    selection_changed(0);
}

void ModulePage::remove_all() {
    if (!edit_)
        return;
    // The list is cleared directly, without a network:: helper, so the emptying happens here on
    // the page itself.
    edit_.session->Selected_Modules.clear();
    selection_changed(0);
}

void ModulePage::add_manual() {
    if (!edit_ || !dialogs_.add_module)
        return;
    // An empty result from the add dialog means nothing was entered, and the session stays
    // unchanged. A new module is appended, and its row (the new count) is selected.
    const auto entered = dialogs_.add_module->add();
    if (!entered)
        return;
    edit_.session->Selected_Modules.push_back(
        network::make_manual_module(entered->name, entered->config));
    selection_changed(static_cast<int>(edit_.session->Selected_Modules.size()));
}

void ModulePage::modify_manual(int row) {
    if (!edit_ || !dialogs_.add_module)
        return;
    // row is a grid row, so row - 1 is the module index passed to the helpers.
    const auto current = network::manual_module_at(*edit_.session, row - 1);
    if (!current)
        return;
    const auto entered = dialogs_.add_module->modify(*current);
    if (!entered)
        return;
    network::modify_manual_module(*edit_.session, row - 1, *entered);
    selection_changed(0);
}

void ModulePage::move_up() {
    if (!edit_)
        return;
    // move_modules returns the new indexes of the moved modules. An empty result causes no redraw.
    // The first returned index becomes the current row, and select_modules selects every moved
    // module again, so a multi-selection moves as a block. For example, a result of {1,2} makes
    // grid row 2 current and selects rows 2 and 3.
    const std::vector<int> moved = network::move_modules(*edit_.session, selected_modules(), -1);
    if (moved.empty())
        return;
    selection_changed(moved.front() + 1);
    select_modules(moved);
}

void ModulePage::move_down() {
    if (!edit_)
        return;
    const std::vector<int> moved = network::move_modules(*edit_.session, selected_modules(), +1);
    if (moved.empty())
        return;
    // Moving down makes the last moved module the current row, so the cursor follows the lower end
    // of the block.
    selection_changed(moved.back() + 1);
    select_modules(moved);
}

void ModulePage::move_to() {
    if (!edit_ || !dialogs_.move_module)
        return;
    const int r = selection_->current_row();
    const int n = static_cast<int>(edit_.session->Selected_Modules.size());
    if (r < 1 || r > n)
        return;
    // Only the current row moves. The dialog gets the module count and the 1-based current
    // position, and its answer must lie in 1..n and differ from r. For example, with 5 modules,
    // moving row 2 to position 4 calls Move_Module(1, 3) and selects row 4.
    const std::optional<int> p = dialogs_.move_module->choose(n, r);
    if (!p || *p < 1 || *p > n || *p == r)
        return;
    edit_.session->Move_Module(r - 1, *p - 1);
    selection_changed(*p);
}

void ModulePage::read_from_device_changed() {
    // Checked means the module configuration is read from the device. Insert and remove are then
    // disabled, which also blocks the double-click, Enter and Delete handlers that test these
    // buttons. The session flag is mirrored only while a slave is loaded.
    const bool free = !read_from_device_->isChecked();
    insert_->setEnabled(free);
    remove_->setEnabled(free);
    if (edit_)
        edit_.session->read_mod_conf = !free;
}

} // namespace cartavo::gui
