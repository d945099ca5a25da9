// The slave dialog: the GSD limits with their messages, insert all, the moves, hand-entered
// modules, the read-from-device box, the OK checks in their order, the parameter pages (Apply
// and Default with ranges and allowed values, Bit and BitArea writes in the byte grid, value
// lists, hand-entered bytes on and off), the capability markers and opening for modify; by
// keyboard and mouse: whole module names in resizable columns, the module parameter bytes in a
// field that keeps the grids in place, the question before changes are dropped, Enter.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include "core/network/slave_edit.h"
#include "gui/network/slave_capability_page.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/network_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

class SlaveDialogTest : public QObject {
    Q_OBJECT
private slots:
    void limits_refuse_with_their_messages();
    void insert_all_stops_at_the_first_refusal();
    void moves_over_below_and_to_a_position();
    void hand_entered_modules();
    void read_from_device_disables_insert_and_remove();
    void ok_checks_in_their_order();
    void device_parameters_apply_and_default();
    void value_lists();
    void module_parameters();
    void hand_entered_parameters_on_and_off();
    void add_user_parameter_dialog();
    void capabilities_and_sync_freeze();
    void modify_rebuilds_the_stored_modules();
    void missing_gsd_copy_does_not_open();
    void a_module_name_a_project_file_cannot_store_is_refused();
    void address_of_another_slave_is_refused_the_masters_warned();
    void module_names_whole_in_resizable_columns();
    void module_parameter_bytes_scroll_and_the_grids_stay();
    void escape_and_cancel_ask_only_after_a_change();
    void enter_acts_on_grids_and_value_edits_else_presses_ok();
    void find_a_module_among_the_largest_catalogue();
    void find_by_configuration_bytes_and_nothing_found();
    void delete_and_ctrl_arrows_on_the_selected_modules();
    void value_cells_edit_where_the_value_is_shown();
    void a_refused_value_is_shown_as_refused();
};

namespace {

QStringList column(const ui::Grid* g, int col) {
    QStringList out;
    for (int r = 1; r < g->row_count(); ++r)
        out << g->cell(col, r);
    return out;
}

// Inserts catalogue row r (1-based) through the insert button.
void insert(gui::TFProfi_Dev& d, int r) {
    find_grid(d, "ASG_Ava").select_row(r);
    find_button(d, "SpeedButton3").click();
}

// A double click, or a click, with the left button on data row r (1-based) of a grid.
// Where cell (col, r) of a grid is drawn, in its view's viewport.
QPoint cell_centre(const ui::Grid& g, int col, int r) {
    return g.view().visualRect(g.view().model()->index(r - 1, col)).center();
}
void double_click_row(ui::Grid& g, int r) {
    double_click(*g.view().viewport(), cell_centre(g, 0, r));
}
void click_row(ui::Grid& g, int r, int col = 0) {
    click(*g.view().viewport(), cell_centre(g, col, r));
}

// The width column col needs for its title and texts.
int needed(const ui::Grid& g, int col) {
    const QAbstractItemView& view = g.view(); // the size hint is public there
    return std::max(view.sizeHintForColumn(col), g.header()->sectionSizeHint(col));
}

QStringList raw_bytes(const ui::Grid* g, int count) {
    QStringList out;
    for (int k = 0; k < count; ++k)
        out << gui::byte_cell(g, k);
    return out;
}

} // namespace

void SlaveDialogTest::limits_refuse_with_their_messages() {
    // Catalogue of limits.gsd: 1 "In 6", 2 "In 4 Prm 2", 3 "Out 4", 4 "Out 1 Prm 2",
    // 5 "InOut 2"; input 8, output 6, data 13, module parameter bytes 3, four modules.
    struct Case {
        const char* what;
        std::vector<int> before;
        int row;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"input", {1}, 2, {328}},
        {"output", {3}, 3, {329}},
        {"data", {1, 3}, 5, {330}},
        {"input and parameter bytes, one after the other", {4, 1}, 2, {328, 1146}},
    };
    for (const Case& c : cases) {
        NetworkBench b;
        QVERIFY(b.open_new("limits.gsd"));
        for (int r : c.before)
            insert(*b.w.dev, r);
        QVERIFY2(b.prompter.messages.empty(), c.what);
        const int rows = find_grid(*b.w.dev, "ASG_Sel").row_count();
        insert(*b.w.dev, c.row);
        QVERIFY2(b.shown() == c.messages, c.what);
        for (const auto& m : b.prompter.messages)
            QCOMPARE(m.box, ui::Box::Error);
        QCOMPARE(find_grid(*b.w.dev, "ASG_Sel").row_count(), rows);
        QCOMPARE(b.w.dev->session().Selected_Modules.size(), c.before.size());
    }
    // The module count: with Max_Module 3 and three modules, a fourth gives text 327 alone.
    NetworkBench b;
    QVERIFY(b.open_new("max_module.gsd"));
    for (int r : {1, 2, 3})
        insert(*b.w.dev, r);
    QCOMPARE(find_label(*b.w.dev, "L_Input").text(), QStringLiteral("2"));
    QCOMPARE(find_label(*b.w.dev, "L_Output").text(), QStringLiteral("1"));
    insert(*b.w.dev, 4);
    QVERIFY(b.shown() == std::vector<int>{327});
    QCOMPARE(column(&find_grid(*b.w.dev, "ASG_Sel"), 1), (QStringList{"A", "B", "C"}));
    QCOMPARE(column(&find_grid(*b.w.dev, "ACG_Sel_Prm"), 1), (QStringList{"A", "B", "C"}));
    // A double click in the catalogue inserts too (here: refused again).
    b.prompter.clear();
    emit find_grid(*b.w.dev, "ASG_Ava").double_clicked(0, 1);
    QVERIFY(b.shown() == std::vector<int>{327});
}

void SlaveDialogTest::insert_all_stops_at_the_first_refusal() {
    NetworkBench b;
    QVERIFY(b.open_new("max_module.gsd"));
    find_button(*b.w.dev, "SpeedButton1").click();
    QVERIFY(b.shown() == std::vector<int>{327});
    QCOMPARE(column(&find_grid(*b.w.dev, "ASG_Sel"), 1), (QStringList{"A", "B", "C"}));
    QCOMPARE(column(&find_grid(*b.w.dev, "ASG_Sel"), 0), (QStringList{"1", "2", "3"}));

    NetworkBench l;
    QVERIFY(l.open_new("limits.gsd"));
    find_button(*l.w.dev, "SpeedButton1").click();
    QVERIFY(l.shown() == std::vector<int>{328});
    QCOMPARE(column(&find_grid(*l.w.dev, "ASG_Sel"), 1), QStringList{"In 6"});
    // Remove all leaves one empty row.
    find_button(*l.w.dev, "SpeedButton2").click();
    QCOMPARE(column(&find_grid(*l.w.dev, "ASG_Sel"), 1), QStringList{""});
    QCOMPARE(find_label(*l.w.dev, "L_Input").text(), QStringLiteral("0"));
}

void SlaveDialogTest::moves_over_below_and_to_a_position() {
    NetworkBench b;
    QVERIFY(b.open_new("max_module.gsd"));
    auto& d = *b.w.dev;
    find_button(d, "SpeedButton1").click(); // A, B, C
    find_grid(d, "ASG_Sel").select_row(3);
    find_button(d, "SB_Move_Over").click();
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"A", "C", "B"}));
    QCOMPARE(find_grid(d, "ASG_Sel").current_row(), 2);
    find_action(d, "MovesModuleOver1").trigger(); // the pop-up menu's entry does the same
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"C", "A", "B"}));
    QCOMPARE(find_grid(d, "ASG_Sel").current_row(), 1);
    find_button(d, "SB_Move_Over").click(); // already first: nothing
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"C", "A", "B"}));
    find_button(d, "SB_Move_Below").click();
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"A", "C", "B"}));
    QCOMPARE(find_grid(d, "ASG_Sel").current_row(), 2);
    find_grid(d, "ASG_Sel").select_row(3);
    find_action(d, "MovesModuleBelow1").trigger(); // already last: nothing
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"A", "C", "B"}));

    // In position: the slot list holds 1..3 with the current slot chosen; slot 1 is picked.
    QStringList offered;
    b.handlers["TFMoveModule"] = [&](QDialog& dlg) {
        QDialog& m = dlg;
        for (int i = 0; i < find_combo(m, "CB_Pos").count(); ++i)
            offered << find_combo(m, "CB_Pos").itemText(i);
        offered << QStringLiteral("current %1").arg(find_combo(m, "CB_Pos").currentText());
        find_combo(m, "CB_Pos").setCurrentIndex(0);
        return click_ok(m, &find_button(m, "Btn_OK"));
    };
    find_button(d, "SB_Move_Position").click();
    QCOMPARE(offered, (QStringList{"1", "2", "3", "current 3"}));
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"B", "A", "C"}));
    QCOMPARE(find_grid(d, "ASG_Sel").current_row(), 1);
    // Cancelled: nothing moves.
    b.handlers["TFMoveModule"] = [](QDialog&) { return int(QDialog::Rejected); };
    find_action(d, "MovesModuleinPosition1").trigger();
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"B", "A", "C"}));
}

void SlaveDialogTest::hand_entered_modules() {
    NetworkBench b;
    QVERIFY(b.open_new("max_module.gsd"));
    auto& d = *b.w.dev;
    find_button(d, "SpeedButton1").click(); // three modules: Max_Module reached
    b.prompter.clear();

    struct Case {
        QStringList cells;
        std::vector<int> messages;
        bool accepted;
    };
    const Case cases[] = {
        {{"40", "83", "00"}, {366}, false}, {{"13", "23"}, {366}, false},
        {{"40", "zz"}, {365}, false},       {{}, {365}, false},
        {{"40", "83"}, {}, true},
    };
    QString first_description;
    QString caption;
    for (const Case& c : cases) {
        b.prompter.clear();
        b.handlers["TFAddModule"] = [&](QDialog& dlg) {
            QDialog& a = dlg;
            if (first_description.isEmpty())
                first_description = find_edit(a, "E_Desc_Mod").text();
            caption = a.windowTitle();
            find_edit(a, "E_Desc_Mod").setText(QStringLiteral("Hand In"));
            for (int i = 0; i < c.cells.size(); ++i)
                find_grid(a, "ASG_Add_Mod").set_cell(i % 16 + 1, i / 16 + 1, c.cells[i]);
            return click_ok(a, &find_button(a, "Btn_OK"));
        };
        find_button(d, "SpeedButton5").click();
        QVERIFY(b.shown() == c.messages);
        QCOMPARE(static_cast<int>(d.session().Selected_Modules.size()), c.accepted ? 4 : 3);
    }
    QCOMPARE(first_description, ui::text(345));
    QCOMPARE(caption, ui::text(344));
    // Accepted beyond Max_Module, with its four input bytes counted.
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1).last(), QStringLiteral("Hand In"));
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 2).last(), QStringLiteral("4"));
    QCOMPARE(find_label(d, "L_Input").text(), QStringLiteral("6"));
    QCOMPARE(d.session().Selected_Modules.back().Module_Reference, gsd::Manual_Module_Ref);

    // The description is remembered for the next manual module.
    b.handlers["TFAddModule"] = [&](QDialog& dlg) {
        first_description = find_edit(dlg, "E_Desc_Mod").text();
        return int(QDialog::Rejected);
    };
    find_button(d, "SpeedButton5").click();
    QCOMPARE(first_description, QStringLiteral("Hand In"));

    // Double click: a catalogue module opens nothing; the hand-entered one opens with its bytes.
    b.prompter.dialogs.clear();
    emit find_grid(d, "ASG_Sel").double_clicked(1, 1);
    QVERIFY(b.prompter.dialogs.isEmpty());
    QStringList shown_cells;
    b.handlers["TFAddModule"] = [&](QDialog& dlg) {
        QDialog& a = dlg;
        caption = a.windowTitle();
        shown_cells = QStringList{
            find_edit(a, "E_Desc_Mod").text(), find_grid(a, "ASG_Add_Mod").cell(1, 1),
            find_grid(a, "ASG_Add_Mod").cell(2, 1), find_grid(a, "ASG_Add_Mod").cell(3, 1)};
        find_edit(a, "E_Desc_Mod").setText(QStringLiteral("Hand Out"));
        find_grid(a, "ASG_Add_Mod").set_cell(1, 1, QStringLiteral("21"));
        find_grid(a, "ASG_Add_Mod").set_cell(2, 1, QString());
        return click_ok(a, &find_button(a, "Btn_OK"));
    };
    emit find_grid(d, "ASG_Sel").double_clicked(1, 4);
    QCOMPARE(caption, ui::text(346));
    QCOMPARE(shown_cells, (QStringList{"Hand In", "40", "83", ""}));
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1).last(), QStringLiteral("Hand Out"));
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 3).last(), QStringLiteral("2"));
    QCOMPARE(find_label(d, "L_Input").text(), QStringLiteral("2"));
}

void SlaveDialogTest::read_from_device_disables_insert_and_remove() {
    NetworkBench b;
    QVERIFY(b.open_new("max_module.gsd"));
    auto& d = *b.w.dev;
    QVERIFY(find_button(d, "SpeedButton3").isEnabled());
    find_check(d, "CB_Read_Mod_Conf").click();
    QVERIFY(!find_button(d, "SpeedButton3").isEnabled());
    QVERIFY(!find_button(d, "SpeedButton4").isEnabled());
    emit find_grid(d, "ASG_Ava").double_clicked(0, 1);
    QVERIFY(d.session().Selected_Modules.empty());
    find_check(d, "CB_Read_Mod_Conf").click();
    QVERIFY(find_button(d, "SpeedButton3").isEnabled() &&
            find_button(d, "SpeedButton4").isEnabled());
}

void SlaveDialogTest::ok_checks_in_their_order() {
    struct Case {
        const char* what;
        QString id;
        bool modules;
        bool timeout_box;
        QString timeout;
        bool broadcast;
        std::vector<int> messages;
        bool accepted;
    };
    const Case cases[] = {
        {"address 127", "127", true, true, "99", true, {333}, false},
        {"address -1", "-1", true, false, "1000", false, {333}, false},
        {"address not a number", "x", false, false, "1000", false, {333}, false},
        {"address 0, no module", "0", false, false, "1000", false, {331}, true},
        {"address 126, hex", "0x7E", true, false, "1000", false, {}, true},
        {"no module and time-out 99", "5", false, true, "99", false, {331, 332}, false},
        {"time-out 8000001", "5", true, true, "8000001", false, {332}, false},
        {"time-out 100", "5", true, true, "100", false, {}, true},
        {"time-out 8000000", "5", true, true, "8000000", false, {}, true},
        {"time-out box off: not examined", "5", true, false, "abc", false, {}, true},
        {"broadcast with input", "5", true, false, "1000", true, {876}, false},
    };
    for (const Case& c : cases) {
        NetworkBench b;
        QVERIFY(b.open_new("limits.gsd"));
        auto& d = *b.w.dev;
        if (c.modules)
            insert(d, 1); // 6 input bytes
        find_edit(d, "E_ID").setText(c.id);
        find_check(d, "CB_En_Modbus_TO").setChecked(c.timeout_box);
        find_edit(d, "E_TO_Modbus").setText(c.timeout);
        find_check(d, "CB_SendBroadcast").setChecked(c.broadcast);
        QCOMPARE(click_ok(d, &find_button(d, "Btn_OK")) == QDialog::Accepted, c.accepted);
        QVERIFY2(b.shown() == c.messages, c.what);
        if (!b.prompter.messages.empty())
            QCOMPARE(b.prompter.messages[0].box,
                     c.messages[0] == 333 ? ui::Box::Error : ui::Box::Warning);
    }
    // A broadcast slave whose modules have only outputs closes with OK.
    NetworkBench b;
    QVERIFY(b.open_new("limits.gsd"));
    insert(*b.w.dev, 3);
    find_check(*b.w.dev, "CB_SendBroadcast").setChecked(true);
    QCOMPARE(click_ok(*b.w.dev, &find_button(*b.w.dev, "Btn_OK")), int(QDialog::Accepted));
}

void SlaveDialogTest::device_parameters_apply_and_default() {
    // params.gsd device bytes: 0 = Bit(3) "Enable" and BitArea(4-6) "Mode" (default 5),
    // 1 = "Step" (allowed 1,2,4,8, default 2), 2 = "Switch" 0-255, 3..6 = Unsigned32.
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    find_tabs(d, "AdvPageControl1").setCurrentIndex(1);
    QCOMPARE(column(&find_grid(d, "ACG_User_Prm"), 2),
             (QStringList{"Enable", "Mode", "Step", "Switch", "Counter"}));
    QCOMPARE(column(&find_grid(d, "ACG_User_Prm"), 1).first(), QStringLiteral("Bit(3)"));
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_User_RAW"), 8),
             (QStringList{"50", "02", "00", "00", "00", "00", "00", ""}));
    QCOMPARE(find_grid(d, "ACG_User_Prm").current_row(), 1);
    QCOMPARE(find_grid(d, "ACG_User_Prm").cell(4, 1), QStringLiteral("Off"));

    // Bit: 2 is out of range and changes nothing; 1 sets bit 3 and the byte view shows it.
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("2"));
    find_button(d, "LbButton4").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("50"));
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("1"));
    find_button(d, "LbButton4").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("58"));
    QCOMPARE(find_grid(d, "ACG_User_Prm").cell(3, 1), QStringLiteral("1"));
    QCOMPARE(find_grid(d, "ACG_User_Prm").cell(4, 1), QStringLiteral("On"));
    QVERIFY(b.prompter.messages.empty());
    // The selected parameter's byte is highlighted.
    QVERIFY(find_grid(d, "ACG_User_RAW").background(1, 1).style() != Qt::NoBrush);
    QVERIFY(find_grid(d, "ACG_User_RAW").background(2, 1).style() == Qt::NoBrush);

    // BitArea 4-6: 2 written into bits 4..6 next to the Bit.
    find_grid(d, "ACG_User_Prm").select_row(2);
    QCOMPARE(find_edit(d, "E_New_User_Prm_Val").text(), QStringLiteral("5"));
    QCOMPARE(find_label(d, "L_User_Prm_Max_Val").text(), QStringLiteral("7"));
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("8"));
    find_button(d, "LbButton4").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("58"));
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("2"));
    find_button(d, "LbButton4").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("28"));
    QCOMPARE(find_grid(d, "ACG_User_Prm").current_row(), 2);

    // Allowed values 1, 2, 4, 8: 3 refused, 8 written, Default writes 2.
    find_grid(d, "ACG_User_Prm").select_row(3);
    QVERIFY(find_grid(d, "ACG_User_RAW").background(2, 1).style() != Qt::NoBrush);
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("3"));
    find_button(d, "LbButton4").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 1), QStringLiteral("02"));
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("0x8"));
    find_button(d, "LbButton4").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 1), QStringLiteral("08"));
    find_button(d, "LbButton5").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 1), QStringLiteral("02"));
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("junk"));
    find_button(d, "LbButton4").click();
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 1), QStringLiteral("02"));

    // Unsigned32: the top of its range goes in as four big-endian bytes.
    find_grid(d, "ACG_User_Prm").select_row(5);
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("4294967295"));
    find_button(d, "LbButton4").click();
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_User_RAW"), 7),
             (QStringList{"28", "02", "00", "FF", "FF", "FF", "FF"}));
    QVERIFY(b.prompter.messages.empty());

    // What OK hands over: the edited bytes beside the GSD defaults.
    QCOMPARE(d.session().Arr_Ext_Prm_Data_Modify[0], 0x28);
    QCOMPARE(d.input().gsd->Arr_Ext_Prm_Data_Const[0], 0x50);
}

void SlaveDialogTest::value_lists() {
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    find_tabs(d, "AdvPageControl1").setCurrentIndex(1);
    const auto values_of = [&](int row) {
        find_grid(d, "ACG_User_Prm").select_row(row);
        return QStringList{column(&find_grid(d, "ACG_User_Prm_Values"), 0).join(','),
                           column(&find_grid(d, "ACG_User_Prm_Values"), 1).join(',')};
    };
    QCOMPARE(values_of(3), (QStringList{"1,2,4,8", "One,Two,Four,Eight"}));
    QCOMPARE(values_of(4), (QStringList{"0,1", "Off,On"})); // 0-255, texts name 0 and 1
    QCOMPARE(values_of(5), (QStringList{"", ""}));          // Unsigned32 0-4294967295
    QCOMPARE(values_of(2), (QStringList{"", ""}));          // a range without texts
    // A click on a value row copies the value into the edit field.
    find_grid(d, "ACG_User_Prm").select_row(3);
    find_grid(d, "ACG_User_Prm_Values").select_row(3);
    emit find_grid(d, "ACG_User_Prm_Values").clicked(0, 3);
    QCOMPARE(find_edit(d, "E_New_User_Prm_Val").text(), QStringLiteral("4"));
}

void SlaveDialogTest::module_parameters() {
    // params.gsd modules: 1 "Mod P" (3 bytes: Unsigned16 "Scale" at 0 default 1000, "Switch"
    // at 2), 2 "Mod Raw" (bytes AA BB, no parameter references), 3 "Plain".
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    find_button(d, "SpeedButton1").click();
    QVERIFY(b.prompter.messages.empty());
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 4),
             (QStringList{ui::text(335) + "(3)", ui::text(335) + "(2)", ui::text(334)}));
    find_tabs(d, "AdvPageControl1").setCurrentIndex(2);
    QCOMPARE(column(&find_grid(d, "ACG_Sel_Prm"), 1), (QStringList{"Mod P", "Mod Raw", "Plain"}));
    QCOMPARE(find_grid(d, "ACG_Sel_Prm").current_row(), 1);
    QCOMPARE(column(&find_grid(d, "ACG_Prm_Module"), 2), (QStringList{"Scale", "Switch"}));
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_RAW"), 4), (QStringList{"03", "E8", "00", ""}));
    QCOMPARE(find_label(d, "L_PRM_Def_Value").text(), QStringLiteral("1000"));

    find_edit(d, "E_New_Prm_Value").setText(QStringLiteral("500"));
    find_button(d, "LbButton2").click();
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_RAW"), 3), (QStringList{"01", "F4", "00"}));
    QCOMPARE(find_grid(d, "ACG_Prm_Module").cell(3, 1), QStringLiteral("500"));
    find_edit(d, "E_New_Prm_Value").setText(QStringLiteral("65536"));
    find_button(d, "LbButton2").click();
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_RAW"), 2), (QStringList{"01", "F4"}));
    // The summary lists every module parameter byte.
    QVERIFY(find_label(d, "L_Prm_Data1")
                .text()
                .endsWith(QStringLiteral("0x01, 0xF4, 0x00, 0xAA, 0xBB")));

    // The second parameter row stays selected when the module is shown again.
    find_grid(d, "ACG_Prm_Module").select_row(2);
    find_edit(d, "E_New_Prm_Value").setText(QStringLiteral("1"));
    find_button(d, "LbButton2").click();
    QCOMPARE(find_grid(d, "ACG_Prm_Module").current_row(), 2);
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_RAW"), 2), QStringLiteral("01"));
    find_button(d, "LbButton3").click(); // Default
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_RAW"), 2), QStringLiteral("00"));

    // A module without parameter references: one empty row, its bytes in the byte view.
    find_grid(d, "ACG_Sel_Prm").select_row(2);
    QCOMPARE(column(&find_grid(d, "ACG_Prm_Module"), 2), QStringList{""});
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_RAW"), 3), (QStringList{"AA", "BB", ""}));
    find_button(d, "LbButton2").click(); // nothing selected: nothing happens
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_RAW"), 2), (QStringList{"AA", "BB"}));
}

void SlaveDialogTest::hand_entered_parameters_on_and_off() {
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    QVERIFY(!find_check(d, "CB_Use_PRM_Man").isChecked());
    QCOMPARE(find_label(d, "L_Len_PRM_Man1").text(), ui::text(263) + "0");
    b.handlers["TFAddUsrPrm"] = [](QDialog& dlg) {
        QDialog& a = dlg;
        find_edit(a, "E_Num_Usr_Prm").setText(QStringLiteral("3"));
        find_grid(a, "ASG_Add_Usr_Prm").set_cell(1, 1, QStringLiteral("01"));
        find_grid(a, "ASG_Add_Usr_Prm").set_cell(2, 1, QStringLiteral("a0"));
        find_grid(a, "ASG_Add_Usr_Prm").set_cell(3, 1, QStringLiteral("FF"));
        return click_ok(a, &find_button(a, "Btn_OK"));
    };
    find_button(d, "LbButton6").click();
    QCOMPARE(find_label(d, "L_Len_PRM_Man1").text(), ui::text(263) + "3");
    QCOMPARE(find_label(d, "L_PRM_Man1").text(), ui::text(264) + "0x01, 0xA0, 0xFF");
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_User_RAW"), 3),
             (QStringList{"50", "02", "00"})); // box still off
    find_check(d, "CB_Use_PRM_Man").click();
    QVERIFY(d.session().Use_Usr_PRM_Manually);
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_User_RAW"), 4), (QStringList{"01", "A0", "FF", ""}));
    QCOMPARE(find_grid(d, "ACG_User_RAW").row_count(), 2);
    // The parameter rows keep writing into the GSD-derived bytes.
    find_grid(d, "ACG_User_Prm").select_row(3);
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("4"));
    find_button(d, "LbButton4").click();
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_User_RAW"), 2), (QStringList{"01", "A0"}));
    find_check(d, "CB_Use_PRM_Man").click();
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_User_RAW"), 8),
             (QStringList{"50", "04", "00", "00", "00", "00", "00", ""}));

    // The hand-entered dialog opens with the bytes entered before.
    QString count;
    b.handlers["TFAddUsrPrm"] = [&](QDialog& dlg) {
        QDialog& a = dlg;
        count =
            find_edit(a, "E_Num_Usr_Prm").text() + ":" + find_grid(a, "ASG_Add_Usr_Prm").cell(2, 1);
        return int(QDialog::Rejected);
    };
    find_button(d, "LbButton6").click();
    QCOMPARE(count, QStringLiteral("3:A0"));
    QCOMPARE(d.session().Len_Usr_PRM_Manually, 3);
}

void SlaveDialogTest::add_user_parameter_dialog() {
    NetworkBench b;
    auto& a = *b.w.add_usr_prm;
    a.prepare({});
    find_edit(a, "E_Num_Usr_Prm").setText(QStringLiteral("240"));
    QCOMPARE(find_edit(a, "E_Num_Usr_Prm").text(), QStringLiteral("237"));
    QCOMPARE(find_grid(a, "ASG_Add_Usr_Prm").row_count(), 1 + 15);
    QCOMPARE(find_grid(a, "ASG_Add_Usr_Prm").cell(0, 15), QStringLiteral("E0"));
    find_edit(a, "E_Num_Usr_Prm").setText(QStringLiteral("17"));
    QCOMPARE(find_grid(a, "ASG_Add_Usr_Prm").row_count(), 1 + 2);
    for (int k = 0; k < 16; ++k)
        find_grid(a, "ASG_Add_Usr_Prm").set_cell(k + 1, 1, QStringLiteral("11"));
    // Byte 17 (row 2) is empty: text 358, the dialog stays open.
    QCOMPARE(click_ok(a, &find_button(a, "Btn_OK")), int(QDialog::Rejected));
    QVERIFY(b.shown() == std::vector<int>{358});
    find_grid(a, "ASG_Add_Usr_Prm").set_cell(1, 2, QStringLiteral("100"));
    QCOMPARE(click_ok(a, &find_button(a, "Btn_OK")), int(QDialog::Rejected));
    find_grid(a, "ASG_Add_Usr_Prm").set_cell(1, 2, QStringLiteral("7"));
    QCOMPARE(click_ok(a, &find_button(a, "Btn_OK")), int(QDialog::Accepted));
    QCOMPARE(a.result()->size(), std::size_t(17));
    QCOMPARE(int(a.result()->back()), 7);
    find_edit(a, "E_Num_Usr_Prm").setText(QStringLiteral("nonsense"));
    QCOMPARE(find_grid(a, "ASG_Add_Usr_Prm").row_count(), 2);
    QCOMPARE(click_ok(a, &find_button(a, "Btn_OK")), int(QDialog::Accepted));
    QCOMPARE(a.result()->size(), std::size_t(0));
}

void SlaveDialogTest::capabilities_and_sync_freeze() {
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    find_tabs(d, "AdvPageControl1").setCurrentIndex(3);
    const QColor green(0, 255, 0), red(255, 0, 0);
    auto colour = [&](const char* name) {
        return d.findChild<gui::Marker*>(QString::fromLatin1(name))->color();
    };
    QCOMPARE(colour("S_Freeze"), green);
    QCOMPARE(colour("S_Sync"), red); // Sync_Mode_supp = 0
    QCOMPARE(colour("S_Auto_Baud"), green);
    QCOMPARE(colour("S_Fail"), red);
    QCOMPARE(colour("S_Baud_9K6"), green);
    QCOMPARE(colour("S_Baud_19K2"), red);
    QCOMPARE(colour("S_Baud_12M"), green);
    // Sync is not supported: its box is cleared and disabled; Freeze stays available.
    QVERIFY(!find_check(d, "CB_En_Sync").isEnabled());
    QVERIFY(!find_check(d, "CB_En_Sync").isChecked());
    QVERIFY(find_check(d, "CB_En_Freeze").isEnabled());
    QVERIFY(find_edit(d, "E_ID_Modbus").isHidden());
    QCOMPARE(find_check(d, "CB_En_Modbus_TO").text(), ui::text(325));
}

void SlaveDialogTest::modify_rebuilds_the_stored_modules() {
    NetworkBench b;
    auto& d = *b.w.dev;
    network::Device stored;
    stored.ID = 9;
    network::TModulo mod_p, gone, manual, raw;
    mod_p.Riferimanto = 1;
    gone.Riferimanto = 7;
    manual.Riferimanto = network::Manual_Module_Ref;
    manual.Desc_Mod = "Hand";
    manual.Len_Conf_Mod = 1;
    manual.Data_Conf_Mod[0] = 0x21;
    raw.Riferimanto = 2;
    stored.Mod_Sel = {mod_p, gone, manual, raw};
    stored.Prm_Data_Module.assign(4, {});
    stored.Prm_Data_Module[0].Len_User_Prm_Data = 3;
    stored.Prm_Data_Module[0].User_Prm_Data[0] = 0x00;
    stored.Prm_Data_Module[0].User_Prm_Data[1] = 0x10;
    stored.Prm_Data_Module[3].Len_User_Prm_Data = 5; // length differs: GSD defaults AA BB
    stored.Prm_Data_Modify = {0x58, 0x08};
    stored.Use_Usr_PRM_Manually = true;
    stored.Len_Usr_PRM_Manually = 2;
    stored.Data_Usr_PRM_Manually[0] = 0xDE;
    stored.Data_Usr_PRM_Manually[1] = 0xAD;
    QVERIFY(b.open_stored(stored, "params.gsd"));
    QVERIFY(b.prompter.messages.empty()); // the dropped module goes without a word
    QCOMPARE(find_edit(d, "E_ID").text(), QStringLiteral("9"));
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 1), (QStringList{"Mod P", "Hand", "Mod Raw"}));
    QCOMPARE(column(&find_grid(d, "ASG_Sel"), 0), (QStringList{"1", "2", "3"}));
    QVERIFY(find_label(d, "L_Prm_Data1")
                .text()
                .endsWith(QStringLiteral("0x00, 0x10, 0x00, 0xAA, 0xBB")));
    QVERIFY(find_check(d, "CB_Use_PRM_Man").isChecked());
    QCOMPARE(find_label(d, "L_PRM_Man1").text(), ui::text(264) + "0xDE, 0xAD");
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_User_RAW"), 3), (QStringList{"DE", "AD", ""}));
    QCOMPARE(find_grid(d, "ACG_User_Prm").cell(3, 3), QStringLiteral("8"));
    QCOMPARE(find_tabs(d, "AdvPageControl1").currentIndex(), 0);

    // OK gives back the session as shown; Cancel gives nothing.
    QCOMPARE(click_ok(d, &find_button(d, "Btn_OK")), int(QDialog::Accepted));
    QVERIFY(d.result());
    QCOMPARE(d.result()->address, 9);
    QCOMPARE(d.result()->Selected_Modules.size(), std::size_t(3));
    QVERIFY(b.open_stored(stored, "params.gsd"));
    QVERIFY(!d.result());
    find_button(d, "Btn_Cancel").click();
    QVERIFY(!d.result());
}

void SlaveDialogTest::missing_gsd_copy_does_not_open() {
    // Modify of a slave whose GSD copy is gone reports the file and opens no dialog.
    NetworkBench b;
    network::Device d;
    d.ID = 4;
    d.Model_N = "Gone";
    d.Nome_GDS = "gone.gsd";
    network::Network n;
    n.Devices = {d};
    QCOMPARE(QString::fromStdString(test::failure_short(network::Salva_XML(n, b.project))),
             QString());
    QVERIFY(b.w.network->FormShow());
    auto& tw = find_tree(*b.w.network, "TW");
    tw.setCurrentItem(tw.topLevelItem(0)->child(0));
    find_button(*b.w.network, "LbButton2").click();
    QVERIFY(b.prompter.dialogs.isEmpty());
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);
    QVERIFY(b.prompter.messages[0].text.contains(QStringLiteral("gone.gsd")));
}

void SlaveDialogTest::a_module_name_a_project_file_cannot_store_is_refused() {
    NetworkBench b;
    QVERIFY(b.open_new("max_module.gsd"));
    auto& d = *b.w.dev;
    const int before = find_grid(d, "ASG_Sel").row_count();
    b.prompter.clear();
    bool refused_and_stayed = false;
    b.handlers["TFAddModule"] = [&](QDialog& dlg) {
        find_edit(dlg, "E_Desc_Mod").setText(QStringLiteral("Hand") + QChar(0x1B));
        find_grid(dlg, "ASG_Add_Mod").set_cell(1, 1, QStringLiteral("40"));
        find_grid(dlg, "ASG_Add_Mod").set_cell(2, 1, QStringLiteral("83"));
        find_button(dlg, "Btn_OK").click();
        refused_and_stayed = !static_cast<gui::TFAddModule&>(dlg).result().has_value();
        return int(QDialog::Rejected);
    };
    find_button(d, "SpeedButton5").click();
    QVERIFY(refused_and_stayed);
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);
    QCOMPARE(b.prompter.messages[0].text, ui::text(network::kTextModuleNameCharacter));
    QCOMPARE(find_grid(d, "ASG_Sel").row_count(), before);
}

void SlaveDialogTest::address_of_another_slave_is_refused_the_masters_warned() {
    NetworkBench b;
    const auto g = NetworkBench::decode(b.install("limits.gsd"));
    QVERIFY(g);
    auto& d = *b.w.dev;
    d.open({network::new_session(*g), g, {5, 7}, 9});
    insert(d, 1);
    find_edit(d, "E_ID").setText(QStringLiteral("7"));
    QCOMPARE(click_ok(d, &find_button(d, "Btn_OK")), int(QDialog::Rejected));
    QVERIFY(b.shown() == std::vector<int>{333});
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);

    b.prompter.clear();
    find_edit(d, "E_ID").setText(QStringLiteral("9"));
    QCOMPARE(click_ok(d, &find_button(d, "Btn_OK")), int(QDialog::Accepted));
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Warning);
    QCOMPARE(b.prompter.messages[0].text, ui::text(3177).replace("%1", "9"));
    QVERIFY(d.result().has_value());
    QCOMPARE(d.result()->address, 9);
}

void SlaveDialogTest::module_names_whole_in_resizable_columns() {
    NetworkBench b;
    QVERIFY(b.open_new("long_names.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    auto& ava = find_grid(d, "ASG_Ava");
    auto& sel = find_grid(d, "ASG_Sel");
    for (int r = 1; r <= 3; ++r)
        double_click_row(ava, r);
    QCOMPARE(sel.row_count(), 4);
    QCoreApplication::sendPostedEvents();
    // Every column as wide as its title and texts; the name column takes the rest; at the
    // dialog's size nothing is cut and nothing scrolls sideways.
    const auto fits = [](ui::Grid& g, int name_col) {
        for (int c = 0; c < g.col_count(); ++c)
            if (g.col_width(c) < needed(g, c))
                return false;
        return g.view().columnViewportPosition(name_col) + g.col_width(name_col) <=
               g.view().viewport()->width();
    };
    QVERIFY(fits(ava, 0));
    QVERIFY(fits(sel, 1));
    QCOMPARE(sel.cell(1, 3), QStringLiteral("6ES7 331-7KF02-0AB0  8AI 9/12/14"));
    // IAdd and OAdd, always empty, are as narrow as their titles.
    for (int c : {5, 6})
        QCOMPARE(sel.col_width(c), sel.header()->sectionSizeHint(c));
    // A column widened by dragging its right edge in the title row; the name column gives the
    // width back as far as its texts allow.
    QHeaderView* h = sel.header();
    const int input = sel.col_width(2);
    const int name = sel.col_width(1);
    const QPoint edge(h->sectionViewportPosition(2) + h->sectionSize(2) - 1, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(h->viewport(), edge + QPoint(15, 0));
    QTest::mouseMove(h->viewport(), edge + QPoint(30, 0));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, edge + QPoint(30, 0));
    QCOMPARE(sel.col_width(2), input + 30);
    QCOMPARE(sel.col_width(1), std::max(name - 30, needed(sel, 1)));
}

void SlaveDialogTest::module_parameter_bytes_scroll_and_the_grids_stay() {
    NetworkBench b;
    QVERIFY(b.open_new("long_names.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    auto& ava = find_grid(d, "ASG_Ava");
    auto& sel = find_grid(d, "ASG_Sel");
    QCoreApplication::sendPostedEvents();
    const QRect ava_at(ava.mapTo(&d, QPoint(0, 0)), ava.size());
    const QRect sel_at(sel.mapTo(&d, QPoint(0, 0)), sel.size());
    // 60 modules of 3 parameter bytes each, inserted by double clicks.
    for (int i = 0; i < 30; ++i) {
        double_click_row(ava, 1);
        double_click_row(ava, 2);
    }
    QVERIFY(b.prompter.messages.empty());
    QCOMPARE(sel.row_count(), 61);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(QRect(ava.mapTo(&d, QPoint(0, 0)), ava.size()), ava_at);
    QCOMPARE(QRect(sel.mapTo(&d, QPoint(0, 0)), sel.size()), sel_at);
    // The whole list is there, in a field that scrolls.
    const QString text = find_label(d, "L_Prm_Data1").text();
    QVERIFY(text.startsWith(ui::text(217) + "0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x11"));
    QVERIFY(text.endsWith("0x44, 0x55, 0x66"));
    QCOMPARE(text.count(QStringLiteral("0x")), 180);
    QVERIFY(child<QScrollArea>(d, "SB_Prm_Data1").verticalScrollBar()->maximum() > 0);
}

void SlaveDialogTest::escape_and_cancel_ask_only_after_a_change() {
    NetworkBench b;
    QVERIFY(b.open_new("long_names.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    // Nothing changed: Escape closes at once.
    press_key(d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QVERIFY(b.prompter.messages.empty());

    // A module inserted and removed again is no change.
    QVERIFY(b.open_new("long_names.gsd"));
    activate(d);
    double_click_row(find_grid(d, "ASG_Ava"), 1);
    click_row(find_grid(d, "ASG_Sel"), 1);
    click(find_button(d, "SpeedButton4"));
    QCOMPARE(find_grid(d, "ASG_Sel").cell(1, 1), QString());
    press_key(d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QVERIFY(b.prompter.messages.empty());

    // A typed address, and the time-out typed on the options page, are changes: text 971,
    // No keeps the dialog open, Yes closes it.
    for (const char* field : {"E_ID", "E_TO_Modbus"}) {
        b.prompter.clear();
        QVERIFY(b.open_new("long_names.gsd"));
        activate(d);
        if (QString::fromLatin1(field) == QStringLiteral("E_TO_Modbus")) {
            auto& tabs = find_tabs(d, "AdvPageControl1");
            click(*tabs.tabBar(), tabs.tabBar()->tabRect(4).center());
        }
        QLineEdit& e = find_edit(d, QString::fromLatin1(field));
        click(e);
        QTest::keyClick(&e, Qt::Key_End);
        QTest::keyClicks(&e, QStringLiteral("7"));
        b.prompter.answers = {ui::Answer::No};
        press_key(d, Qt::Key_Escape);
        QVERIFY2(d.isVisible(), field);
        QCOMPARE(b.prompter.messages.size(), std::size_t(1));
        QCOMPARE(b.prompter.messages[0].box, ui::Box::Confirm);
        QCOMPARE(b.prompter.messages[0].text, ui::text(971));
        b.prompter.answers = {ui::Answer::Yes};
        click(find_button(d, "Btn_Cancel"));
        QVERIFY2(!d.isVisible(), field);
        QCOMPARE(b.prompter.messages.size(), std::size_t(2));
        QVERIFY(!d.result().has_value());
    }
}

void SlaveDialogTest::enter_acts_on_grids_and_value_edits_else_presses_ok() {
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    // On the catalogue Enter inserts the module of the row, and the dialog stays.
    click_row(find_grid(d, "ASG_Ava"), 1);
    press_key(d, Qt::Key_Return);
    QCOMPARE(find_grid(d, "ASG_Sel").cell(1, 1), QStringLiteral("Mod P"));
    QVERIFY(d.isVisible());
    // On a parameter row Enter goes to the new value; there Enter applies it.
    auto& tabs = find_tabs(d, "AdvPageControl1");
    click(*tabs.tabBar(), tabs.tabBar()->tabRect(1).center());
    click_row(find_grid(d, "ACG_User_Prm"), 4); // "Switch", Unsigned8 0-255 at byte 2
    press_key(d, Qt::Key_Return);
    QVERIFY(find_edit(d, "E_New_User_Prm_Val").hasFocus());
    type_keys(d, QStringLiteral("200"));
    press_key(d, Qt::Key_Return);
    QCOMPARE(int(d.session().Arr_Ext_Prm_Data_Modify[2]), 200);
    QVERIFY(d.isVisible());
    // On a named value Enter takes it into the new value.
    click_row(find_grid(d, "ACG_User_Prm"), 3); // "Step": One, Two, Four, Eight
    click_row(find_grid(d, "ACG_User_Prm_Values"), 4, 1);
    find_edit(d, "E_New_User_Prm_Val").clear();
    find_grid(d, "ACG_User_Prm_Values").setFocus();
    press_key(d, Qt::Key_Return);
    QCOMPARE(find_edit(d, "E_New_User_Prm_Val").text(), QStringLiteral("8"));
    QVERIFY(d.isVisible());
    // Elsewhere Enter presses OK.
    click(*tabs.tabBar(), tabs.tabBar()->tabRect(0).center());
    click(find_edit(d, "E_ID"));
    press_key(d, Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QVERIFY(d.result().has_value());
    QCOMPARE(int(d.result()->Arr_Ext_Prm_Data_Modify[2]), 200);
}

namespace {

// The rows of a grid that are shown (not hidden by the find text), 1-based.
std::vector<int> shown_rows(const ui::Grid& g) {
    std::vector<int> out;
    for (int r = 1; r < g.row_count(); ++r)
        if (!g.row_hidden(r))
            out.push_back(r);
    return out;
}

// Double-clicks the Value cell of data row r of a parameter grid; returns the editor it opened.
QWidget* open_value_cell(ui::Grid& g, int r) {
    double_click(*g.view().viewport(), cell_centre(g, 3, r));
    return QApplication::focusWidget();
}

} // namespace

void SlaveDialogTest::find_a_module_among_the_largest_catalogue() {
    const fs::path sample = test::gsd_samples_dir() / "SIEM806A.GSG";
    if (!fs::exists(sample))
        QSKIP("../shared/gsd-samples/SIEM806A.GSG is absent");
    NetworkBench b;
    fs::create_directories(b.gsd_dir());
    fs::copy_file(sample, b.gsd_dir() / sample.filename());
    const auto g = NetworkBench::decode(b.gsd_dir() / sample.filename());
    QVERIFY(g);
    b.w.dev->open({network::new_session(*g), g, {}, 255});
    auto& d = *b.w.dev;
    activate(d);
    auto& ava = find_grid(d, "ASG_Ava");
    auto& filter = find_edit(d, "E_Filter_Ava");
    const int all = static_cast<int>(g->Modules_List.size());
    QVERIFY(all > 200);
    QCOMPARE(find_label(d, "L_Filter_Count").text(), QStringLiteral("%1 / %1").arg(all));
    // A row far down selected, then Ctrl+F and part of a name in another letter case.
    click_row(ava, 1);
    ava.select_row(all);
    press_key(d, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(filter.hasFocus());
    type_keys(d, QStringLiteral("pm-e ac230"));
    QStringList expected;
    for (const gsd::TModule& m : g->Modules_List)
        if (ui::qs(m.Mod_Name).contains(QStringLiteral("PM-E AC230"), Qt::CaseInsensitive))
            expected << ui::qs(m.Mod_Name);
    QVERIFY(expected.size() > 1);
    QStringList found;
    for (int r : shown_rows(ava))
        found << ava.cell(0, r);
    QCOMPARE(found, expected);
    QCOMPARE(find_label(d, "L_Filter_Count").text(),
             QStringLiteral("%1 / %2").arg(expected.size()).arg(all));
    // The selection followed to the first shown row; Enter goes to the catalogue, Enter inserts.
    QCOMPARE(ava.current_row(), shown_rows(ava).front());
    press_key(d, Qt::Key_Return);
    QVERIFY(ava.hasFocus());
    press_key(d, Qt::Key_Return);
    QCOMPARE(find_grid(d, "ASG_Sel").cell(1, 1), expected.front());
    // A selected row that stays shown stays selected; clearing the text shows every module.
    ava.select_row(shown_rows(ava).back());
    const int kept = ava.current_row();
    press_key(d, Qt::Key_F, Qt::ControlModifier);
    press_key(d, Qt::Key_End);
    press_key(d, Qt::Key_Backspace);
    QCOMPARE(filter.text(), QStringLiteral("pm-e ac23"));
    QCOMPARE(ava.current_row(), kept);
    filter.clear();
    QCOMPARE(int(shown_rows(ava).size()), all);
    QCOMPARE(ava.current_row(), kept);
}

void SlaveDialogTest::find_by_configuration_bytes_and_nothing_found() {
    // params.gsd: "Mod P" 0x13, "Mod Raw" 0x23, "Plain" 0x20.
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    auto& ava = find_grid(d, "ASG_Ava");
    auto& count = find_label(d, "L_Filter_Count");
    press_key(d, Qt::Key_F, Qt::ControlModifier);
    type_keys(d, QStringLiteral("23"));
    QCOMPARE(shown_rows(ava), std::vector<int>{2});
    QCOMPARE(count.text(), QStringLiteral("1 / 3"));
    // The configuration bytes of the followed selection are shown.
    QCOMPARE(ava.current_row(), 2);
    QCOMPARE(find_grid(d, "ASG_Conf").cell(0, 1), QStringLiteral("23"));
    // Tab goes from the find text to the catalogue.
    press_key(d, Qt::Key_Tab);
    QVERIFY(ava.hasFocus());
    press_key(d, Qt::Key_F, Qt::ControlModifier);
    press_key(d, Qt::Key_End);
    // Nothing found: no row selected, Enter and the insert button insert nothing.
    type_keys(d, QStringLiteral("x"));
    QCOMPARE(count.text(), QStringLiteral("0 / 3"));
    QCOMPARE(ava.current_row(), 0);
    find_button(d, "SpeedButton3").click();
    ava.setFocus();
    press_key(d, Qt::Key_Return);
    QVERIFY(d.session().Selected_Modules.empty());
    QVERIFY(d.isVisible());
    // Another slave opens with every module shown.
    QVERIFY(b.open_new("params.gsd"));
    QCOMPARE(find_edit(d, "E_Filter_Ava").text(), QString());
    QCOMPARE(count.text(), QStringLiteral("3 / 3"));
}

void SlaveDialogTest::delete_and_ctrl_arrows_on_the_selected_modules() {
    NetworkBench b;
    QVERIFY(b.open_new("max_module.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    auto& ava = find_grid(d, "ASG_Ava");
    auto& sel = find_grid(d, "ASG_Sel");
    for (int r : {1, 2, 3})
        double_click_row(ava, r);
    QCOMPARE(column(&sel, 1), (QStringList{"A", "B", "C"}));
    click_row(sel, 1);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QStringList after;
        int row;
    } steps[] = {
        {Qt::Key_Down, Qt::ControlModifier, {"B", "A", "C"}, 2},
        {Qt::Key_Down, Qt::ControlModifier, {"B", "C", "A"}, 3},
        {Qt::Key_Down, Qt::ControlModifier, {"B", "C", "A"}, 3}, // already last
        {Qt::Key_Up, Qt::ControlModifier, {"B", "A", "C"}, 2},
        {Qt::Key_Delete, Qt::NoModifier, {"B", "C"}, 0},
    };
    for (const auto& s : steps) {
        press_key(d, s.key, s.mods);
        QCOMPARE(column(&sel, 1), s.after);
        if (s.row > 0)
            QCOMPARE(sel.current_row(), s.row);
        QVERIFY(sel.hasFocus());
    }
    // Two modules selected with Shift and a click move and go together.
    double_click_row(ava, 4);
    QCOMPARE(column(&sel, 1), (QStringList{"B", "C", "D"}));
    click_row(sel, 2);
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
                      sel.view().viewport()->mapTo(&d, cell_centre(sel, 0, 3)));
    press_key(d, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(column(&sel, 1), (QStringList{"C", "D", "B"}));
    press_key(d, Qt::Key_Up, Qt::ControlModifier); // the first is at the top: nothing moves
    QCOMPARE(column(&sel, 1), (QStringList{"C", "D", "B"}));
    QCOMPARE(sel.selected_rows(), (std::vector<int>{1, 2}));
    // With the configuration read from the device the modules are not removed.
    find_check(d, "CB_Read_Mod_Conf").setChecked(true);
    sel.setFocus();
    press_key(d, Qt::Key_Delete);
    QCOMPARE(column(&sel, 1), (QStringList{"C", "D", "B"}));
    find_check(d, "CB_Read_Mod_Conf").setChecked(false);
    sel.setFocus();
    press_key(d, Qt::Key_Delete);
    QCOMPARE(column(&sel, 1), (QStringList{"B"}));
    QVERIFY(d.isVisible());
}

void SlaveDialogTest::value_cells_edit_where_the_value_is_shown() {
    // params.gsd device bytes: 0 = Bit(3) "Enable" Off/On and BitArea(4-6) "Mode" 0-7 without
    // texts (0x50), 1 = "Step" allowed 1,2,4,8.
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    auto& tabs = find_tabs(d, "AdvPageControl1");
    click(*tabs.tabBar(), tabs.tabBar()->tabRect(1).center());
    auto& rows = find_grid(d, "ACG_User_Prm");
    // A Bit with texts: a drop-down of its texts; Down and Enter write On.
    auto* combo = qobject_cast<QComboBox*>(open_value_cell(rows, 1));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Off"));
    QCOMPARE(combo->count(), 2);
    press_key(d, Qt::Key_Down);
    press_key(d, Qt::Key_Return);
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("58"));
    QCOMPARE(rows.cell(4, 1), QStringLiteral("On"));
    QVERIFY(!d.findChild<QComboBox*>(QStringLiteral("CB_Value_Cell")));
    // Allowed values: the drop-down lists their texts in order.
    combo = qobject_cast<QComboBox*>(open_value_cell(rows, 3));
    QVERIFY(combo);
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    QCOMPARE(texts, (QStringList{"One", "Two", "Four", "Eight"}));
    press_key(d, Qt::Key_Escape);
    // A BitArea without texts: a number with its range; Up steps, Enter writes.
    auto* spin = qobject_cast<QAbstractSpinBox*>(open_value_cell(rows, 2));
    QVERIFY(spin);
    QCOMPARE(spin->text(), QStringLiteral("5"));
    press_key(d, Qt::Key_Up);
    press_key(d, Qt::Key_Up);
    press_key(d, Qt::Key_Up);
    QCOMPARE(spin->text(), QStringLiteral("7")); // the top of the range
    press_key(d, Qt::Key_Return);
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("78"));
    QCOMPARE(rows.cell(3, 2), QStringLiteral("7"));
    // The module page's grid has the same cells: "Scale" Unsigned16 of "Mod P".
    click(*tabs.tabBar(), tabs.tabBar()->tabRect(0).center());
    double_click_row(find_grid(d, "ASG_Ava"), 1);
    click(*tabs.tabBar(), tabs.tabBar()->tabRect(2).center());
    open_value_cell(find_grid(d, "ACG_Prm_Module"), 1);
    press_key(d, Qt::Key_A, Qt::ControlModifier);
    type_keys(d, QStringLiteral("1234"));
    press_key(d, Qt::Key_Return);
    QCOMPARE(raw_bytes(&find_grid(d, "ACG_RAW"), 3), (QStringList{"04", "D2", "00"}));
    QCOMPARE(find_label(d, "L_Prm_Data1").text(), ui::text(217) + "0x04, 0xD2, 0x00");
    QVERIFY(d.isVisible());
}

void SlaveDialogTest::a_refused_value_is_shown_as_refused() {
    NetworkBench b;
    QVERIFY(b.open_new("params.gsd"));
    auto& d = *b.w.dev;
    activate(d);
    auto& tabs = find_tabs(d, "AdvPageControl1");
    click(*tabs.tabBar(), tabs.tabBar()->tabRect(1).center());
    auto& rows = find_grid(d, "ACG_User_Prm");
    auto& status = find_label(d, "L_User_Prm_Status");
    auto& edit = find_edit(d, "E_New_User_Prm_Val");
    // In the cell: 9 for "Mode" 0-7 keeps the editor open with a red frame and the range.
    auto* spin = qobject_cast<QAbstractSpinBox*>(open_value_cell(rows, 2));
    QVERIFY(spin);
    press_key(d, Qt::Key_A, Qt::ControlModifier);
    type_keys(d, QStringLiteral("9"));
    press_key(d, Qt::Key_Return);
    QVERIFY(spin->isVisible());
    QVERIFY(spin->property("refused").toBool());
    QCOMPARE(status.text(), ui::text(3232).arg("9", "0 .. 7"));
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("50"));
    // Corrected, it is written and the line is cleared.
    press_key(d, Qt::Key_A, Qt::ControlModifier);
    type_keys(d, QStringLiteral("2"));
    press_key(d, Qt::Key_Return);
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 0), QStringLiteral("20"));
    QCOMPARE(status.text(), QString());
    // Beside the grid, Apply: a value outside the allowed ones and a text that is no number.
    click_row(rows, 3);
    const struct {
        const char* typed;
        QString line;
    } cases[] = {
        {"3", ui::text(3232).arg("3", "1, 2, 4, 8")},
        {"junk", ui::text(3233).arg("junk", "1, 2, 4, 8")},
    };
    for (const auto& c : cases) {
        edit.setText(QString::fromLatin1(c.typed));
        click(find_button(d, "LbButton4"));
        QCOMPARE(status.text(), c.line);
        QVERIFY(edit.property("refused").toBool());
        QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 1), QStringLiteral("02"));
    }
    // An accepted value clears the frame and the line; so does another parameter.
    edit.setText(QStringLiteral("4"));
    click(edit);
    press_key(d, Qt::Key_Return);
    QVERIFY(!edit.property("refused").toBool());
    QCOMPARE(status.text(), QString());
    QCOMPARE(gui::byte_cell(&find_grid(d, "ACG_User_RAW"), 1), QStringLiteral("04"));
    edit.setText(QStringLiteral("9"));
    press_key(d, Qt::Key_Return);
    QVERIFY(edit.property("refused").toBool());
    click_row(rows, 1);
    QVERIFY(!edit.property("refused").toBool());
    QCOMPARE(status.text(), QString());
}

QTEST_MAIN(SlaveDialogTest)
#include "slave_dialog_test.moc"
