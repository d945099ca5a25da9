// The PROFIBUS network window: the tree, add (copy, overwrite question, cancelled dialog),
// modify by button and double click, remove, the master options, OK with its checks and the
// files it writes, Cancel writing nothing, a failed load, dropping a GSD file, a full round
// from the real GSD samples to the bank files; by keyboard and mouse: the question before
// changes are dropped, undo and redo, the address proposed for a new slave, Enter.
#include <QMenu>
#include <QMimeData>

#include "core/base/files.h"
#include "core/comm/pargen_file.h"
#include "core/gsd/gsd_file.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/network_test_support.h"
#include "core/image/bank_files.h"
#include "gui/app/update_device.h"
#include "core/network/slave_modules.h"
#include "core/network/slave_session.h"

using namespace cartavo;
using namespace cartavo::guitest;

// Each private slot below is run by QTEST_MAIN as its own test case; most of them build a fresh
// NetworkBench, so each has its own temporary project folder and no state carries from one test to
// the next.
class NetworkWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opens_with_the_saved_network_as_a_tree();
    void add_copies_the_gsd_and_fills_the_record();
    void add_asks_before_overwriting_a_gsd_copy();
    void add_of_a_file_already_in_the_project_asks_nothing();
    void cancelled_slave_dialog_keeps_the_copy_and_adds_nothing();
    void modify_by_double_click_on_a_slave_node_only();
    void remove_the_second_of_three();
    void ok_checks_addresses_then_broadcast_and_saves();
    void cancel_writes_nothing();
    void master_options_reach_the_file_only_with_ok();
    void failed_load_opens_read_only();
    void dropping_a_gsd_file_adds_it();
    void full_round_from_real_samples_to_the_bank_files();
    void main_window_step_opens_the_network_window();
    void escape_cancel_and_close_ask_only_after_a_change();
    void undo_and_redo_by_keys_and_context_menu();
    void new_slave_proposed_at_the_lowest_free_address();
    void enter_opens_the_selected_slave_else_presses_ok();
    void demo_workspace_flow_network_export_compile();
    void add_checks_the_file_before_copying_it();
    void ok_lists_the_network_findings();
    void update_device_checks_before_the_compile();
    void collapsed_nodes_stay_collapsed_through_edits();
};

namespace {

// The slave dialog answered by inserting catalogue rows and setting the address.
std::function<int(QDialog&)> slave_answer(QString id, std::vector<int> rows,
                                          bool broadcast = false) {
    // The id, the rows and the flag are captured by value, so the handler stays valid after
    // slave_answer returns and can be stored in the bench's handler map. Each row is selected and
    // then moved with SpeedButton3 in turn: slave_answer("12", {1, 2}) selects row 1, clicks, then
    // selects row 2 and clicks again. The address and the broadcast box are set only after that.
    // OK goes through click_ok, so the value returned is the result left after the dialog's own
    // checks on OK.
    return [id, rows, broadcast](QDialog& dlg) {
        QDialog& d = dlg;
        for (int r : rows) {
            find_grid(d, "ASG_Ava").select_row(r);
            find_button(d, "SpeedButton3").click();
        }
        find_edit(d, "E_ID").setText(id);
        find_check(d, "CB_SendBroadcast").setChecked(broadcast);
        return click_ok(d, &find_button(d, "Btn_OK"));
    };
}

// The I/O bytes appended to a slave node's text.
QString io(int in, int out) {
    // Text 3250 is filled with the input count first and the output count second, so io(4, 2)
    // gives the suffix the tree shows for 4 input and 2 output bytes.
    return ui::text(3250).arg(in).arg(out);
}

// Flattens the tree into one list so that a whole tree can be compared at once. Each top-level
// item comes first, then each slave indented by two spaces, then that slave's detail lines
// indented by four. Any level below the detail lines is ignored.
QStringList tree_texts(const QTreeWidget* tw) {
    QStringList out;
    for (int i = 0; i < tw->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* root = tw->topLevelItem(i);
        out << root->text(0);
        for (int s = 0; s < root->childCount(); ++s) {
            out << "  " + root->child(s)->text(0);
            for (int l = 0; l < root->child(s)->childCount(); ++l)
                out << "    " + root->child(s)->child(l)->text(0);
        }
    }
    return out;
}

// Builds a bare slave. ID and ID_Modbus both take the given address, Vendor_N is always "V", and
// every other field keeps its default. It is used where only addresses, models and GSD names
// matter to the test.
network::Device device(int id, const char* model, const char* gsd) {
    network::Device d;
    d.ID = id;
    d.ID_Modbus = id;
    d.Model_N = model;
    d.Vendor_N = "V";
    d.Nome_GDS = gsd;
    return d;
}

// Writes the network into the project folder before the window opens, so that FormShow loads it.
// QCOMPARE inside a void helper only returns from the helper on failure; the test is still marked
// failed, but the caller goes on running.
void save(const fs::path& project, const std::vector<network::Device>& devices) {
    network::Network n;
    n.Devices = devices;
    QCOMPARE(QString::fromStdString(test::failure_short(network::Salva_XML(n, project))),
             QString());
}

// A click with the left button on a slave node of the tree (index in Devices).
void click_slave(gui::TFPROFI_Network& n, int index, bool twice = false) {
    // Clicks at the centre of the slave's visual rectangle through the tree's viewport. The
    // selection and double-click handling therefore run from real mouse events, not from
    // setCurrentItem. The slave must be visible, with the root expanded, or its rectangle is
    // empty.
    auto& tw = find_tree(n, "TW");
    const QRect at = tw.visualItemRect(tw.topLevelItem(0)->child(index));
    if (twice)
        double_click(*tw.viewport(), at.center());
    else
        click(*tw.viewport(), at.center());
}

// Reads the window's data model, Net.Devices, rather than the tree. This lets the undo and remove
// checks test the data independently of how the tree is drawn.
QStringList models(const gui::TFPROFI_Network& n) {
    QStringList out;
    for (const network::Device& d : n.Net.Devices)
        out << QString::fromStdString(d.Model_N);
    return out;
}

// Adds a slave through the window: the file dialog answers path, the slave dialog `answer`.
void add(NetworkBench& b, const fs::path& path, std::function<int(QDialog&)> answer) {
    // The path is queued before LbButton1 is clicked, so the file request made during the click
    // takes it. Setting the handler replaces any earlier "TFProfi_Dev" handler on the bench.
    b.prompter.open_paths.push_back(ui::qpath(path));
    b.handlers["TFProfi_Dev"] = std::move(answer);
    find_button(*b.w.network, "LbButton1").click();
}

} // namespace

// Two saved slaves give a tree of 1 root line plus 10 lines per slave: the slave line and its 9
// detail lines, 21 entries in all.
void NetworkWindowTest::opens_with_the_saved_network_as_a_tree() {
    NetworkBench b;
    network::Device a = device(3, "A", "a.gsd");
    // The ident number appears on its detail line as four upper-case hex digits, "0B07".
    a.Index_N = 0x0B07;
    // The two parameter bytes appear both as their count, "2", and as the list "0x00,0x10".
    a.Prm_Data = {0, 16};
    a.Num_Inp = 4;
    a.Num_Out = 2;
    // This flag chooses which text the eighth detail line shows. A has it set and gets text 183; B
    // keeps the default and gets text 184 at the same position (t[19] = 11 + 8).
    a.Mod_Conf_readed_from_Slave = true;
    save(b.project, {a, device(5, "B", "b.gsd")});
    QVERIFY(b.w.network->FormShow());
    const QStringList t = tree_texts(&find_tree(*b.w.network, "TW"));
    // The count is 1 + 2 * 10 = 21 lines.
    QCOMPARE(t.size(), 1 + 2 * 10);
    QCOMPARE(t[0], QStringLiteral("ZAD4410 ") + ui::text(186));
    QCOMPARE(t[1], QStringLiteral("  A") + ui::text(174) + "3" + io(4, 2));
    QCOMPARE(t.mid(2, 9),
             (QStringList{"    " + ui::text(176) + "A", "    " + ui::text(177) + "V",
                          "    " + ui::text(178) + "0B07", "    " + ui::text(179) + "2",
                          "    " + ui::text(180) + "0x00,0x10", "    " + ui::text(181) + "4",
                          "    " + ui::text(182) + "2", "    " + ui::text(183),
                          "    " + ui::text(977) + "a.gsd"}));
    // B's slave line follows the root line and A's ten lines, so it sits at index 1 + 10 = 11.
    QCOMPARE(t[11], QStringLiteral("  B") + ui::text(174) + "5" + io(0, 0));
    QCOMPARE(t[19], "    " + ui::text(184));
    // Everything expanded.
    QVERIFY(find_tree(*b.w.network, "TW").topLevelItem(0)->isExpanded());
    QVERIFY(find_tree(*b.w.network, "TW").topLevelItem(0)->child(1)->isExpanded());
    // OK is enabled because the load succeeded; a failed load disables it, as tested in
    // failed_load_opens_read_only.
    QVERIFY(find_button(*b.w.network, "Btn_OK").isEnabled());
}

// Adds a slave from a fixture outside the project, then checks four things: the file request, the
// copy, the record built from the GSD and the slave dialog, and the file written only on OK.
void NetworkWindowTest::add_copies_the_gsd_and_fills_the_record() {
    NetworkBench b;
    QVERIFY(b.w.network->FormShow());
    add(b, fixture("params.gsd"), slave_answer("12", {1, 2}));
    // Exactly one file request is made, filtered on GSD files and opened in the project's GSD
    // folder.
    QCOMPARE(b.prompter.open_requests.size(), std::size_t(1));
    QVERIFY(b.prompter.open_requests[0].filter.startsWith(QStringLiteral("GSD file (*.gsd")));
    QCOMPARE(b.prompter.open_requests[0].folder, ui::qpath(b.gsd_dir()));
    // The copy in the project is byte for byte the same as the picked file.
    QCOMPARE(read_text(b.gsd_dir() / "params.gsd"), read_text(fixture("params.gsd")));
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
    const network::Device& d = b.w.network->Net.Devices[0];
    QCOMPARE(d.ID, 12);
    QCOMPARE(d.Nome_GDS, std::string("params.gsd"));
    // Model_N keeps the quotation marks as they appear in the GSD file.
    QCOMPARE(d.Model_N, std::string("\"Param Slave\""));
    // Four input and four output bytes are the sum over the two modules of rows 1 and 2.
    QCOMPARE(d.Num_Inp, 4);
    QCOMPARE(d.Num_Out, 4);
    QCOMPARE(d.Mod_Sel.size(), std::size_t(2));
    // Each selected module gets its own entry in Prm_Data_Module; the second one has 2 user
    // parameter bytes.
    QCOMPARE(d.Prm_Data_Module[1].Len_User_Prm_Data, 2);
    QCOMPARE(tree_texts(&find_tree(*b.w.network, "TW"))[1],
             "  \"Param Slave\"" + ui::text(174) + "12" + io(4, 4));
    // Nothing is written before OK.
    QVERIFY(!fs::exists(b.project / "Net_Profi.xml"));
    // Only OK writes Net_Profi.xml; the check just above shows that the add alone wrote nothing.
    find_button(*b.w.network, "Btn_OK").click();
    QCOMPARE(b.w.network->result(), int(QDialog::Accepted));
    network::Network again;
    // Reading the written file back must give the same slaves as the window holds in memory.
    QCOMPARE(QString::fromStdString(test::failure(network::Carica_XML(b.project, again))),
             QString());
    QVERIFY(again.Devices == b.w.network->Net.Devices);
    // The watchdog factor is written as "0x1E" even though the test never set it.
    QCOMPARE(again.WD_Fact1, std::string("0x1E"));
}

// A different file already sits under the same name in the project's GSD folder, so Add must ask
// first. No must leave both the copy and the network untouched.
void NetworkWindowTest::add_asks_before_overwriting_a_gsd_copy() {
    NetworkBench b;
    write_text(b.gsd_dir() / "params.gsd", "the copy of another slave");
    QVERIFY(b.w.network->FormShow());
    // The recording prompter answers the next question from this queue.
    b.prompter.answers.push_back(ui::Answer::No);
    add(b, fixture("params.gsd"), slave_answer("3", {1}));
    // Exactly one message is shown, and it is table text 185.
    QVERIFY(b.shown() == std::vector<int>{185});
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Confirm);
    // After No, the slave dialog is never opened.
    QVERIFY(b.prompter.dialogs.isEmpty());
    QVERIFY(b.w.network->Net.Devices.empty());
    QCOMPARE(find_tree(*b.w.network, "TW").topLevelItem(0)->childCount(), 0);
    // The existing copy keeps its own content after No.
    QCOMPARE(read_text(b.gsd_dir() / "params.gsd"), std::string("the copy of another slave"));
    // Yes replaces it and goes on.
    b.prompter.clear();
    b.prompter.answers.push_back(ui::Answer::Yes);
    add(b, fixture("params.gsd"), slave_answer("3", {1}));
    // After Yes the fixture replaces the old copy and the slave is added.
    QCOMPARE(read_text(b.gsd_dir() / "params.gsd"), read_text(fixture("params.gsd")));
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
}

// Picking a file that already is the project's copy must bring neither the overwrite question nor
// a second copy.
void NetworkWindowTest::add_of_a_file_already_in_the_project_asks_nothing() {
    NetworkBench b;
    const fs::path inside = b.install("params.gsd");
    QVERIFY(b.w.network->FormShow());
    // The same file spelt in another letter case is the same file.
    const fs::path spelt = b.project / "gsd_file" / "PARAMS.GSD";
    // On a file system that ignores letter case, the upper-case spelling exists and is the path
    // picked. Elsewhere the test falls back to the installed path, so it holds on both kinds of
    // file system.
    add(b, fs::exists(spelt) ? spelt : inside, slave_answer("3", {1}));
    QVERIFY(b.prompter.messages.empty());
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
    // The stored GSD name keeps the spelling of the installed copy, "params.gsd", even when the
    // file was picked as PARAMS.GSD.
    QCOMPARE(b.w.network->Net.Devices[0].Nome_GDS, std::string("params.gsd"));
    // plan_gsd_copy is asked directly with a third spelling, and must still find that source and
    // target are the same file.
    QVERIFY(network::plan_gsd_copy(b.project / "GSD_FILE" / "Params.gsd", b.gsd_dir()).same_file);
}

// A slave dialog answered with Cancel must add no slave, while the GSD file already copied stays
// in the project.
void NetworkWindowTest::cancelled_slave_dialog_keeps_the_copy_and_adds_nothing() {
    NetworkBench b;
    QVERIFY(b.w.network->FormShow());
    // This handler never touches the dialog and returns Rejected straight away, as if Cancel were
    // pressed.
    add(b, fixture("limits.gsd"), [](QDialog&) { return int(QDialog::Rejected); });
    // The prompter records the object name of each modal dialog it runs, so this shows the slave
    // dialog was opened exactly once.
    QCOMPARE(b.prompter.dialogs, QStringList{"TFProfi_Dev"});
    QVERIFY(fs::exists(b.gsd_dir() / "limits.gsd"));
    QVERIFY(b.w.network->Net.Devices.empty());
    // A cancelled file dialog opens nothing.
    b.prompter.clear();
    // The first add took the only queued path, so this file request gets none, as with a cancelled
    // file dialog, and no slave dialog follows.
    find_button(*b.w.network, "LbButton1").click();
    QVERIFY(b.prompter.dialogs.isEmpty());
}

// A double click opens the slave dialog only on a slave line, and the dialog starts from the
// stored record. Modify by button is checked at the end.
void NetworkWindowTest::modify_by_double_click_on_a_slave_node_only() {
    NetworkBench b;
    b.install("limits.gsd");
    network::Device a = device(3, "A", "limits.gsd");
    // A module with reference 1 is shown in the selection grid as "In 6"; together with Num_Inp 6
    // this gives the stored slave six input bytes.
    network::TModulo in6;
    in6.Riferimanto = 1;
    a.Mod_Sel = {in6};
    a.Prm_Data_Module.resize(1);
    a.Num_Inp = 6;
    // The Modbus timeout must appear in the dialog, 2500, and must survive the edit.
    a.TO_Modbus = 2500;
    a.Reset_Data_Modbus = 1;
    save(b.project, {a, device(5, "B", "limits.gsd")});
    QVERIFY(b.w.network->FormShow());
    auto* tw = &find_tree(*b.w.network, "TW");
    QTreeWidgetItem* root = tw->topLevelItem(0);
    QStringList seen;
    // The handler records what the dialog opened with, then adds the catalogue row 3 module (Out
    // 4), moves the slave to address 4 and presses OK.
    b.handlers["TFProfi_Dev"] = [&](QDialog& dlg) {
        QDialog& d = dlg;
        seen << find_edit(d, "E_ID").text() << find_edit(d, "E_TO_Modbus").text()
             << QString::number(static_cast<gui::TFProfi_Dev&>(d).input().used_addresses.at(0))
             << find_grid(d, "ASG_Sel").cell(1, 1);
        find_grid(d, "ASG_Ava").select_row(3); // Out 4
        find_button(d, "SpeedButton3").click();
        find_edit(d, "E_ID").setText(QStringLiteral("4"));
        return click_ok(d, &find_button(d, "Btn_OK"));
    };
    // The root and a detail line open nothing.
    for (QTreeWidgetItem* item : {root, root->child(0)->child(2)}) {
        tw->setCurrentItem(item);
        emit tw->itemDoubleClicked(item, 0);
    }
    QVERIFY(b.prompter.dialogs.isEmpty());
    tw->setCurrentItem(root->child(0));
    emit tw->itemDoubleClicked(root->child(0), 0);
    // The recorded values are address 3, timeout 2500, used address 5 and the module text "In 6".
    QCOMPARE(seen, (QStringList{"3", "2500", "5", "In 6"}));
    const network::Device& d = b.w.network->Net.Devices[0];
    QCOMPARE(d.ID, 4);
    // The six input bytes of the kept module and the four output bytes of the added one add up per
    // direction. The model now comes from the GSD, replacing "A", while the GSD name and the
    // timeout stay as stored.
    QCOMPARE(d.Nome_GDS, std::string("limits.gsd"));
    QCOMPARE(d.Num_Inp, 6);
    QCOMPARE(d.Num_Out, 4);
    QCOMPARE(d.TO_Modbus, 2500);
    QCOMPARE(d.Model_N, std::string("\"Limits Slave\""));
    // The slave line is rebuilt with the new address and I/O counts.
    QCOMPARE(root->child(0)->text(0), "\"Limits Slave\"" + ui::text(174) + "4" + io(6, 4));
    // The seventh detail line shows the output count, text 182 followed by "4".
    QCOMPARE(root->child(0)->child(6)->text(0), ui::text(182) + "4");
    QCOMPARE(root->childCount(), 2);
    // The Modify button does the same for the selected slave.
    b.prompter.clear();
    tw->setCurrentItem(root->child(1));
    b.handlers["TFProfi_Dev"] = [](QDialog&) { return int(QDialog::Rejected); };
    // LbButton2 opens the slave dialog for the slave selected in the tree, here B.
    find_button(*b.w.network, "LbButton2").click();
    QCOMPARE(b.prompter.dialogs, QStringList{"TFProfi_Dev"});
    QCOMPARE(b.w.network->Net.Devices[1].Model_N, std::string("B")); // cancelled: unchanged
}

// Removes the middle slave of three. Nothing happens with a detail line selected, and no
// confirmation is asked.
void NetworkWindowTest::remove_the_second_of_three() {
    NetworkBench b;
    save(b.project, {device(3, "A", "a.gsd"), device(4, "B", "b.gsd"), device(5, "C", "c.gsd")});
    QVERIFY(b.w.network->FormShow());
    auto* tw = &find_tree(*b.w.network, "TW");
    // With a detail line selected, LbButton3 removes nothing and the count stays at three.
    tw->setCurrentItem(tw->topLevelItem(0)->child(1)->child(0)); // a detail line: nothing
    find_button(*b.w.network, "LbButton3").click();
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(3));
    tw->setCurrentItem(tw->topLevelItem(0)->child(1));
    find_button(*b.w.network, "LbButton3").click();
    QVERIFY(b.prompter.messages.empty()); // no question
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(2));
    QCOMPARE(b.w.network->Net.Devices[0].Model_N, std::string("A"));
    QCOMPARE(b.w.network->Net.Devices[1].Model_N, std::string("C"));
    const QStringList t = tree_texts(tw);
    QCOMPARE(t.size(), 1 + 2 * 10);
    // C moves into the second slot, so its line sits at index 11 and still shows address 5.
    QCOMPARE(t[11], "  C" + ui::text(174) + "5" + io(0, 0));
    // The rebuilt tree shows the remaining slave expanded.
    QVERIFY(tw->topLevelItem(0)->child(1)->isExpanded());
}

// OK runs its checks in order. Duplicate addresses come first, then broadcast, then the network
// check against the GSD copies. The file is written only once all of them pass.
void NetworkWindowTest::ok_checks_addresses_then_broadcast_and_saves() {
    NetworkBench b;
    // A placeholder file whose exact text is compared after each refused OK, to prove that nothing
    // was written.
    const std::string before = "<NETWORK_PROFIBUS/>";
    write_text(b.project / "Net_Profi.xml", before);
    QVERIFY(b.w.network->FormShow());
    auto& net = b.w.network->Net;
    // Net is edited directly, past the slave dialog, to build states the dialog would not allow.
    // Two slaves share address 3.
    net.Devices = {device(7, "X", "x.gsd"), device(3, "A", "a.gsd"), device(3, "B", "b.gsd")};
    net.Devices[0].Send_in_Broadcast = true;
    net.Devices[1].Send_in_Broadcast = true;
    find_button(*b.w.network, "Btn_OK").click();
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);
    // The error names both slaves sharing the address by their models in quotes, between texts 188
    // and 189.
    QCOMPARE(b.prompter.messages[0].text, ui::text(188) + "\"A\"" + ui::text(189) + "\"B\"");
    QCOMPARE(b.w.network->result(), int(QDialog::Rejected));
    QCOMPARE(read_text(b.project / "Net_Profi.xml"), before);

    b.prompter.clear();
    // Moving B to address 4 clears the duplicate. The next refusal comes from the broadcast check,
    // because two slaves still have Send_in_Broadcast set.
    net.Devices[2].ID = 4;
    find_button(*b.w.network, "Btn_OK").click();
    QVERIFY(b.shown() == std::vector<int>{877});
    QCOMPARE(read_text(b.project / "Net_Profi.xml"), before);

    // Then the network check: the GSD copies these slaves name are missing.
    b.prompter.clear();
    // With a single broadcast slave that check passes. The network check then refuses, because
    // none of the named GSD files exist in the project.
    net.Devices[0].Send_in_Broadcast = false;
    find_button(*b.w.network, "Btn_OK").click();
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QVERIFY(b.prompter.messages[0].text.startsWith(ui::text(3175)));
    QCOMPARE(read_text(b.project / "Net_Profi.xml"), before);

    b.prompter.clear();
    // Each slave is pointed at the installed copy and given the model, vendor and ident number it
    // declares, so the network check finds nothing.
    b.install("params.gsd");
    for (auto& d : net.Devices) {
        d.Nome_GDS = "params.gsd";
        d.Model_N = "\"Param Slave\"";
        d.Vendor_N = "\"Param Vendor\"";
        d.Index_N = 0x0B07;
    }
    find_button(*b.w.network, "Btn_OK").click();
    // QVERIFY2 prints the last message's text if a message was shown.
    QVERIFY2(b.prompter.messages.empty(), qPrintable(b.prompter.last_text()));
    QCOMPARE(b.w.network->result(), int(QDialog::Accepted));
    network::Network again;
    QCOMPARE(QString::fromStdString(test::failure(network::Carica_XML(b.project, again))),
             QString());
    QCOMPARE(again.Devices.size(), std::size_t(3));
    // OK also writes Profi_Opt.xml beside Net_Profi.xml.
    QVERIFY(fs::exists(b.project / "Profi_Opt.xml"));
}

// Cancel must leave Net_Profi.xml as it was even after a slave was added in the window.
void NetworkWindowTest::cancel_writes_nothing() {
    NetworkBench b;
    save(b.project, {device(3, "A", "a.gsd")});
    const std::string before = read_text(b.project / "Net_Profi.xml");
    QVERIFY(b.w.network->FormShow());
    add(b, fixture("max_module.gsd"), slave_answer("9", {1}));
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(2));
    find_button(*b.w.network, "Btn_Cancel").click();
    QCOMPARE(b.w.network->result(), int(QDialog::Rejected));
    // The file is byte for byte what save() wrote before the window opened.
    QCOMPARE(read_text(b.project / "Net_Profi.xml"), before);
    // Reopening shows the saved network.
    QVERIFY(b.w.network->FormShow());
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
    QCOMPARE(find_tree(*b.w.network, "TW").topLevelItem(0)->childCount(), 1);
}

// Edits from the master options dialog go into Net in memory and reach Profi_Opt.xml only through
// the network window's OK.
void NetworkWindowTest::master_options_reach_the_file_only_with_ok() {
    NetworkBench b;
    // Saving an empty network also writes Profi_Opt.xml; the file's text is kept for the check
    // after Cancel.
    save(b.project, {});
    const std::string before = read_text(b.project / "Profi_Opt.xml");
    QVERIFY(b.w.network->FormShow());
    QStringList handed;
    // The handler records what the dialog was handed, then tries an invalid value, then valid
    // ones.
    b.handlers["TFMasterOptions"] = [&](QDialog& dlg) {
        QDialog& m = dlg;
        handed << find_edit(m, "E_Fact1").text() << find_edit(m, "E_Fact2").text()
               << find_label(m, "Label12").text();
        find_edit(m, "E_Fact1").setText(QStringLiteral("0"));
        // OK with factor 0 must be refused. If it were accepted, the handler would return with
        // WD_Fact1 left at "0" and the check on "30" below would fail.
        if (click_ok(m, &find_button(m, "Btn_OK")) == QDialog::Accepted)
            return int(QDialog::Accepted); // must not happen: the time is invalid
        find_edit(m, "E_Fact1").setText(QStringLiteral("30"));
        find_edit(m, "E_Fact2").setText(QStringLiteral("10"));
        return click_ok(m, &find_button(m, "Btn_OK"));
    };
    find_button(*b.w.network, "LbButton5").click();
    QCOMPARE(handed, (QStringList{"0x1E", "0x0A", "3000" + ui::text(201)}));
    // The factor is kept as the typed text "30", not turned into hex.
    QCOMPARE(b.w.network->Net.WD_Fact1, std::string("30"));
    // Cancel of the network window: the file keeps its factors.
    find_button(*b.w.network, "Btn_Cancel").click();
    QCOMPARE(read_text(b.project / "Profi_Opt.xml"), before);
    // OK: kept exactly as typed.
    QVERIFY(b.w.network->FormShow());
    // FormShow reloaded "0x1E", and the same handler is still registered, so this run types 30 and
    // 10 again before OK saves them.
    find_button(*b.w.network, "LbButton5").click();
    find_button(*b.w.network, "Btn_OK").click();
    network::Network again;
    QCOMPARE(QString::fromStdString(test::failure(network::Carica_XML(b.project, again))),
             QString());
    QCOMPARE(again.WD_Fact1, std::string("30"));
    QCOMPARE(again.WD_Fact2, std::string("10"));
    // A cancelled master dialog changes nothing.
    b.handlers["TFMasterOptions"] = [](QDialog& dlg) {
        find_edit(dlg, "E_Fact1").setText(QStringLiteral("99"));
        return int(QDialog::Rejected);
    };
    find_button(*b.w.network, "LbButton5").click();
    QCOMPARE(b.w.network->Net.WD_Fact1, std::string("30"));
}

// A Net_Profi.xml that cannot be read opens the window read only. Only Cancel works, and nothing
// is written until a readable file is back.
void NetworkWindowTest::failed_load_opens_read_only() {
    NetworkBench b;
    // The ID element holds "x", which is not a number, so the load fails.
    const std::string broken = "<NETWORK_PROFIBUS><Device><ID>x</ID></Device></NETWORK_PROFIBUS>";
    write_text(b.project / "Net_Profi.xml", broken);
    QVERIFY(b.w.network->FormShow());
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);
    // The error message names the file that failed.
    QVERIFY(b.prompter.messages[0].text.contains(QStringLiteral("Net_Profi.xml")));
    QVERIFY(b.w.network->load_failed());
    // All editing buttons and OK are disabled.
    for (QAbstractButton* p :
         {&find_button(*b.w.network, "Btn_OK"), &find_button(*b.w.network, "LbButton1"),
          &find_button(*b.w.network, "LbButton2"), &find_button(*b.w.network, "LbButton3"),
          &find_button(*b.w.network, "LbButton5")})
        QVERIFY(!p->isEnabled());
    // Cancel stays enabled, so the window can still be closed.
    QVERIFY(find_button(*b.w.network, "Btn_Cancel").isEnabled());
    // Dropping files is refused as well.
    QVERIFY(!b.w.network->acceptDrops());
    QCOMPARE(find_tree(*b.w.network, "TW").topLevelItem(0)->childCount(), 0);
    // The handlers are called directly, past the disabled buttons. They must do nothing on their
    // own: no slave dialog opens and no file is written.
    b.w.network->Btn_OKClick();
    b.w.network->Add_Slave_File(ui::qpath(fixture("limits.gsd")));
    QVERIFY(b.prompter.dialogs.isEmpty());
    QCOMPARE(read_text(b.project / "Net_Profi.xml"), broken);
    // Profi_Opt.xml is not created either.
    QVERIFY(!fs::exists(b.project / "Profi_Opt.xml"));
    // A good file again: the window is usable.
    save(b.project, {});
    QVERIFY(b.w.network->FormShow());
    QVERIFY(find_button(*b.w.network, "Btn_OK").isEnabled());
}

// Dropping a GSD file on the window runs the same add as the button, but without a file request.
void NetworkWindowTest::dropping_a_gsd_file_adds_it() {
    NetworkBench b;
    QVERIFY(b.w.network->FormShow());
    // The drop goes straight to the slave dialog, so its handler must be set before the drop.
    b.handlers["TFProfi_Dev"] = slave_answer("6", {1});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(ui::qpath(fixture("max_module.gsd")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.w.network, &enter);
    // A drag holding a local file URL is accepted.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.w.network, &drop);
    // QTRY_COMPARE keeps processing events until the count matches or it times out, so the add may
    // run after the drop event has returned.
    QTRY_COMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
    QCOMPARE(b.w.network->Net.Devices[0].ID, 6);
    QVERIFY(fs::exists(b.gsd_dir() / "max_module.gsd"));
    // No file request was made; the path came from the drop.
    QVERIFY(b.prompter.open_requests.empty());
    // Something that is no file is not taken.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // The event is marked not accepted first, so the check below shows that the window itself did
    // not accept the text drag.
    other.setAccepted(false);
    QApplication::sendEvent(b.w.network, &other);
    QVERIFY(!other.isAccepted());
}

namespace {

// First differing offset of two files, or "" when equal.
QString first_difference(const fs::path& a, const fs::path& b) {
    // Both files are read whole before they are compared.
    const std::string x = read_text(a), y = read_text(b);
    if (x == y)
        return {};
    std::size_t i = 0;
    // Scans the common prefix. If one file is a prefix of the other, i stops at the shorter size.
    // For "abc" against "abd" it stops at offset 0x2.
    while (i < x.size() && i < y.size() && x[i] == y[i])
        ++i;
    // The offset is printed in hex and the two sizes in decimal.
    return QStringLiteral("%1 and %2 differ at offset 0x%3 (sizes %4, %5)")
        .arg(ui::qpath(a), ui::qpath(b))
        .arg(i, 0, 16)
        .arg(x.size())
        .arg(y.size());
}

} // namespace

// Three real GSD files are added through the window and compiled. The result is compared with the
// same network written directly the way the compile tests do, and all three bank files must match.
void NetworkWindowTest::full_round_from_real_samples_to_the_bank_files() {
    const fs::path samples = fs::path(CARTAVO_SHARED_DIR) / "gsd-samples";
    struct Pick {
        const char* file;
        int id;
        std::vector<int> rows;
    };
    // Each pick gives the sample file, the slave address and the 1-based catalogue rows selected
    // in the slave dialog.
    const Pick picks[] = {{"DPV10008.gsd", 3, {1, 2, 3}},
                          {"lego0005.gsd", 5, {1, 2}},
                          {"janitza_umg96s.gsd", 7, {1}}};
    // The samples live outside the source tree; if any is missing, the whole test is skipped
    // rather than failed.
    for (const Pick& p : picks)
        if (!fs::exists(samples / p.file))
            QSKIP("no GSD samples beside the checkout (../shared/gsd-samples)");

    NetworkBench b;
    QVERIFY(b.w.network->FormShow());
    for (const Pick& p : picks) {
        add(b, samples / p.file, slave_answer(QString::number(p.id), p.rows));
        // Each add must pass with no message at all: no warning, no overwrite question, no error.
        QVERIFY2(b.prompter.messages.empty(), p.file);
    }
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(3));
    find_button(*b.w.network, "Btn_OK").click();
    QCOMPARE(b.w.network->result(), int(QDialog::Accepted));
    std::string error;
    // Compiles the project the window just saved; the summary must list all three slaves.
    const auto summary = test::compile_project(b.project);
    error = test::failure(summary);
    QVERIFY2(summary, error.c_str());
    QCOMPARE(summary->slaves.size(), std::size_t(3));

    // The same network built the way the compile tests build theirs (module references only,
    // the GSD's default parameter bytes) must give the same bank files byte for byte.
    const fs::path ref = b.project.parent_path() / "Reference";
    std::vector<network::Device> devices;
    for (const Pick& p : picks) {
        fs::create_directories(ref / "GSD_File");
        // Each sample has a distinct name, so copy_file without overwrite meets no existing
        // target.
        fs::copy_file(samples / p.file, ref / "GSD_File" / p.file);
        gsd::TGSD_File g;
        g.NameFile_GSD = (samples / p.file).string();
        QVERIFY(g.Decode_File());
        network::Device d = device(p.id, "", p.file);
        d.Model_N = g.Model_Name;
        d.Vendor_N = g.Vendor_Name;
        d.Index_N = g.Ident_Number;
        d.Prm_Data_Len = g.Max_User_Prm_Data_Len;
        // The parameter bytes are the first Len_Ext_Prm_Data_Const bytes of the GSD's constant
        // parameter array. Prm_Data_Modify starts equal to them, as the GSD defaults.
        d.Prm_Data.assign(g.Arr_Ext_Prm_Data_Const.begin(),
                          g.Arr_Ext_Prm_Data_Const.begin() + g.Len_Ext_Prm_Data_Const);
        d.Prm_Data_Modify = d.Prm_Data;
        for (int r : p.rows) {
            // Catalogue rows count from 1, so row r is entry r - 1 of Modules_List.
            const gsd::TModule& m = g.Modules_List[static_cast<std::size_t>(r - 1)];
            network::TModulo t;
            t.Riferimanto = m.Module_Reference;
            d.Mod_Sel.push_back(t);
            d.Prm_Data_Module.emplace_back();
            // The I/O byte counts are summed over the selected modules, as the window does.
            d.Num_Inp += m.Byte_In();
            d.Num_Out += m.Byte_Out();
        }
        d.Min_Slave_Intervall = g.Min_Slave_Intervall;
        devices.push_back(d);
    }
    save(ref, devices);
    error = test::failure(test::compile_project(ref));
    QVERIFY2(error.empty(), error.c_str());
    // Each bank file must exist in the bench project and match the reference byte for byte. On a
    // mismatch, the message gives the first differing offset.
    for (const char* f : {image::kBankFile, image::kBank1Mk64File, image::kBank2Mk64File}) {
        const fs::path ours = b.project / "bin" / f;
        QVERIFY2(fs::exists(ours), f);
        const QString diff = first_difference(ref / "bin" / f, ours);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
}

void NetworkWindowTest::main_window_step_opens_the_network_window() {
    Program p([](const fs::path& d) { remember_project(d, "Line 9"); });
    auto* net = p.dialogs().network;
    QVERIFY(net);
    // The main window's network window must have its slave and master option dialogs set.
    QVERIFY(net->FProfi_Dev && net->FMasterOptions);
    auto* dev = p.dialogs().slave;
    // The slave dialog must hold all three of its small dialogs.
    QVERIFY(dev->small_dialogs.add_module && dev->small_dialogs.add_usr_prm &&
            dev->small_dialogs.move_module);
    // Every dialog run is treated as the network window and answered with its OK. The dialogs
    // check below confirms that only the network window was opened.
    p.prompter.on_dialog = [](QDialog& d) {
        auto& n = static_cast<gui::TFPROFI_Network&>(d);
        find_button(n, "Btn_OK").click();
        return n.result();
    };
    p.main->findChild<QPushButton*>(QStringLiteral("btn_Network"))->click();
    QCOMPARE(p.prompter.dialogs, QStringList{"TFPROFI_Network"});
    // OK on the empty network of a new configuration writes both files.
    const fs::path project = p.projects() / "Line 9";
    // OK on the empty network of a new configuration writes both files.
    QVERIFY(fs::exists(project / "Net_Profi.xml"));
    QVERIFY(fs::exists(project / "Profi_Opt.xml"));
}

// The road of an engineer on the demo workspace: the network step adds a slave from a GSD file,
// picks its modules and sets a parameter by its text, saves; the PROFINET XML step exports the
// GSDML; Update Device compiles the bank files with the new slave in them.
void NetworkWindowTest::demo_workspace_flow_network_export_compile() {
    const fs::path demo =
        fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace" / "PROJECTS" / "Demo";
    // The test is skipped, not failed, when the demo project is not present.
    if (!fs::exists(demo / "Net_Profi.xml"))
        QSKIP("no demo project in examples/workspace");
    // The demo project is copied whole into the test's workspace, so the run never changes the
    // checked-in files.
    Program p([&](const fs::path& d) {
        fs::create_directories(d / "PROJECTS");
        fs::copy(demo, d / "PROJECTS" / "Demo", fs::copy_options::recursive);
        remember_project(d, "Demo");
    });
    const fs::path project = p.projects() / "Demo";
    // The network is read before the edits, so the device count can be compared afterwards.
    network::Network before;
    QCOMPARE(QString::fromStdString(test::failure(network::Carica_XML(project, before))),
             QString());

    // Answers are looked up by the dialog's object name; any dialog without an entry is cancelled.
    std::map<QString, std::function<int(QDialog&)>> answer;
    p.prompter.on_dialog = [&](QDialog& d) {
        auto it = answer.find(d.objectName());
        return it == answer.end() ? int(QDialog::Rejected) : it->second(d);
    };
    // Add opens the GSD catalogue first; its "Other file..." leads to the file dialog.
    answer["TFGsdCatalogue"] = [](QDialog& d) {
        find_button(d, "Btn_Other").click();
        return d.result();
    };
    // The catalogue and slave dialogs are run from inside this handler during LbButton1's click,
    // through the same on_dialog. OK is pressed only after they return.
    answer["TFPROFI_Network"] = [&](QDialog& d) {
        auto& n = static_cast<gui::TFPROFI_Network&>(d);
        p.prompter.open_paths.push_back(ui::qpath(fixture("params.gsd")));
        find_button(n, "LbButton1").click();
        find_button(n, "Btn_OK").click();
        return n.result();
    };
    answer["TFProfi_Dev"] = [&](QDialog& d) {
        QDialog& dev = d;
        find_button(dev, "SpeedButton1").click(); // all three modules
        find_tabs(dev, "AdvPageControl1").setCurrentIndex(1);
        // Row 3 of the user parameter grid is "Step". Its possible values are then listed in
        // ACG_User_Prm_Values.
        find_grid(dev, "ACG_User_Prm").select_row(3); // "Step": pick "Eight" from its value list
        // Row 0 is skipped, and the row whose column 1 reads "Eight" is selected. The grid's
        // clicked signal is emitted for that cell as well.
        for (int r = 1; r < find_grid(dev, "ACG_User_Prm_Values").row_count(); ++r)
            if (find_grid(dev, "ACG_User_Prm_Values").cell(1, r) == QStringLiteral("Eight")) {
                find_grid(dev, "ACG_User_Prm_Values").select_row(r);
                emit find_grid(dev, "ACG_User_Prm_Values").clicked(0, r);
            }
        find_button(dev, "LbButton4").click();
        find_edit(dev, "E_ID").setText(QStringLiteral("40"));
        find_button(dev, "Btn_OK").click();
        return dev.result();
    };
    p.main->findChild<QPushButton*>(QStringLiteral("btn_Network"))->click();
    // The whole network step must show no message at all.
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    network::Network after;
    QCOMPARE(QString::fromStdString(test::failure(network::Carica_XML(project, after))), QString());
    QCOMPARE(after.Devices.size(), before.Devices.size() + 1);
    const network::Device& added = after.Devices.back();
    QCOMPARE(added.ID, 40);
    // Picking "Eight" leaves 8 in byte 1 of the modified parameter data.
    QCOMPARE(added.Prm_Data_Modify.at(1), 8);
    QCOMPARE(added.Mod_Sel.size(), std::size_t(3));
    // The added file is copied into the demo project's GSD folder.
    QVERIFY(fs::exists(project / "GSD_File" / "params.gsd"));

    // PROFINET XML: the name dialog accepted, the folder of the project chosen.
    answer["TFProfinetFileName"] = [](QDialog&) { return int(QDialog::Accepted); };
    // The save request takes this queued path, inside the project folder.
    p.prompter.save_paths.push_back(ui::qpath(project / "export.xml"));
    p.main->findChild<QPushButton*>(QStringLiteral("Btn_PROFINET_XML"))->click();
    // The export ends with a single information message.
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    QCOMPARE(p.prompter.messages[0].box, ui::Box::Information);
    bool gsdml = false;
    // rfind with position 0 is a prefix test: it finds any file in the project whose name starts
    // with "GSDML-".
    for (const auto& e : fs::directory_iterator(project))
        gsdml = gsdml || e.path().filename().string().rfind("GSDML-", 0) == 0;
    QVERIFY(gsdml);

    // Update Device: the compile takes the new slave, then the update dialog opens.
    p.prompter.clear();
    // LbButton2 of the main window starts Update Device.
    p.main->findChild<QPushButton*>(QStringLiteral("LbButton2"))->click();
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    // The compile passed, because TFBootTCP opened afterwards. With no handler for it, that dialog
    // is cancelled.
    QCOMPARE(p.prompter.dialogs, QStringList{"TFBootTCP"});
    std::string error;
    // The images are built again here, to check the new slave and to compare with the bank.bin
    // that Update Device wrote.
    const auto images = image::Build_Bank_Images(project);
    error = test::failure(images);
    QVERIFY2(images, error.c_str());
    bool found = false;
    for (const auto& s : images->summary.slaves)
        found = found || (s.address == 40 && s.gsd_found);
    QVERIFY(found);
    // bank.bin on disk must be byte for byte the freshly built bank image.
    QCOMPARE(read_text(project / "bin" / "bank.bin"),
             std::string(images->bank.begin(), images->bank.end()));
}

namespace {

// pargen.xml with the master at `master` and the bit rate 9600 (list index 0).
void write_pargen(const fs::path& project, int master) {
    comm::PargenSettings s;
    // The master address is stored as text in the settings.
    s.Profi_ID = std::to_string(master);
    s.Profi_Baud = 0;
    QCOMPARE(
        QString::fromStdString(test::failure_short(comm::save_pargen(project / "pargen.xml", s))),
        QString());
}

} // namespace

// The picked file is checked before it is copied. Errors refuse it outright. Warnings alone are
// shown with a question, and the answer decides.
void NetworkWindowTest::add_checks_the_file_before_copying_it() {
    NetworkBench b;
    QVERIFY(b.w.network->FormShow());
    // Not a GSD file: refused with a message naming the file and the finding; nothing copied,
    // the slave dialog never opens.
    const fs::path notes = b.project.parent_path() / "notes.gsd";
    // A file with the .gsd extension but no GSD content, placed outside the project.
    write_text(notes, "shopping list\n");
    add(b, notes, slave_answer("4", {1}));
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);
    // Text 3170 is filled with the path and an empty second argument, so only the start of the
    // message, before the finding, is compared.
    QVERIFY(b.prompter.messages[0].text.startsWith(ui::text(3170).arg(ui::qpath(notes), "")));
    // The finding names "#Profibus_DP".
    QVERIFY(b.prompter.messages[0].text.contains(QStringLiteral("#Profibus_DP")));
    // The refused file is not copied and no slave dialog opens.
    QVERIFY(!fs::exists(b.gsd_dir() / "notes.gsd"));
    QVERIFY(b.prompter.dialogs.isEmpty());

    // Warnings only: listed with the question; No adds nothing, Yes goes on.
    const fs::path warned = b.project.parent_path() / "warned.gsd";
    std::string text = read_text(fixture("params.gsd"));
    // Erases the 17 characters of the line "GSD_Revision = 1" and its newline from the fixture's
    // text. What is left draws a warning but no error.
    text.erase(text.find("GSD_Revision = 1\n"), 17);
    write_text(warned, text);
    b.prompter.clear();
    // Assigning replaces the whole answer queue, so this No answers the question of this add.
    b.prompter.answers = {ui::Answer::No};
    add(b, warned, slave_answer("4", {1}));
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Confirm);
    QVERIFY(b.prompter.messages[0].text.startsWith(ui::text(3171).arg(ui::qpath(warned))));
    QVERIFY(b.prompter.messages[0].text.contains(QStringLiteral("GSD_Revision")));
    // After No, the file is not copied.
    QVERIFY(!fs::exists(b.gsd_dir() / "warned.gsd"));
    b.prompter.clear();
    // With no answer queued, this second add goes through: the file is copied and the slave added.
    add(b, warned, slave_answer("4", {1}));
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
    QVERIFY(fs::exists(b.gsd_dir() / "warned.gsd"));
}

// OK lists what the network check finds. An error refuses the save, while a warning is shown and
// the save still goes ahead.
void NetworkWindowTest::ok_lists_the_network_findings() {
    NetworkBench b;
    // pargen.xml puts the master at address 4.
    write_pargen(b.project, 4);
    QVERIFY(b.w.network->FormShow());
    add(b, fixture("params.gsd"), slave_answer("5", {1}));
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
    // A slave moved to the master's address (by hand, past the slave dialog): OK lists the
    // error and writes nothing.
    b.w.network->Net.Devices[0].ID = 4;
    b.prompter.clear();
    find_button(*b.w.network, "Btn_OK").click();
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);
    QVERIFY(b.prompter.messages[0].text.startsWith(ui::text(3175)));
    QVERIFY(b.prompter.messages[0].text.contains(QStringLiteral("master")));
    // No Net_Profi.xml exists at all, because the bench starts without one and this OK was
    // refused.
    QVERIFY(!fs::exists(b.project / "Net_Profi.xml"));
    QCOMPARE(b.w.network->result(), int(QDialog::Rejected));
    // Address 126: a warning, listed, and the network is saved.
    b.w.network->Net.Devices[0].ID = 126;
    b.prompter.clear();
    find_button(*b.w.network, "Btn_OK").click();
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Warning);
    QVERIFY(b.prompter.messages[0].text.startsWith(ui::text(3176)));
    QCOMPARE(b.w.network->result(), int(QDialog::Accepted));
    QVERIFY(fs::exists(b.project / "Net_Profi.xml"));
}

// check_before_compile reads the saved files and runs the same network check. Errors stop it, and
// warnings alone ask a question.
void NetworkWindowTest::update_device_checks_before_the_compile() {
    NetworkBench b;
    write_pargen(b.project, 4);
    b.install("params.gsd");
    QVERIFY(b.w.network->FormShow());
    add(b, fixture("params.gsd"), slave_answer("5", {1}));
    add(b, fixture("params.gsd"), slave_answer("6", {1}));
    find_button(*b.w.network, "Btn_OK").click();
    QCOMPARE(b.w.network->result(), int(QDialog::Accepted));
    // A clean saved network passes with no message.
    QVERIFY(gui::check_before_compile(b.prompter, b.values));

    // Two slaves at one address, written by hand: Update Device stops before the compile.
    network::Network n;
    // The saved network is read back, edited and written again outside the window, so the check
    // sees a duplicate address the window never allowed.
    QCOMPARE(QString::fromStdString(test::failure(network::Carica_XML(b.project, n))), QString());
    n.Devices[1].ID = 5;
    QCOMPARE(QString::fromStdString(test::failure_short(network::Salva_XML(n, b.project))),
             QString());
    b.prompter.clear();
    QVERIFY(!gui::check_before_compile(b.prompter, b.values));
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Error);
    QVERIFY(b.prompter.messages[0].text.startsWith(ui::text(3178)));
    // The message uses readable wording, "address 5 is already used", not the finding's rule id.
    QVERIFY(b.prompter.messages[0].text.contains(QStringLiteral("network.duplicate-address")) ==
            false);
    QVERIFY(b.prompter.messages[0].text.contains(QStringLiteral("address 5 is already used")));

    // Warnings only: the question decides.
    n.Devices[1].ID = 126;
    QCOMPARE(QString::fromStdString(test::failure_short(network::Salva_XML(n, b.project))),
             QString());
    b.prompter.clear();
    b.prompter.answers = {ui::Answer::No};
    // No makes the check return false.
    QVERIFY(!gui::check_before_compile(b.prompter, b.values));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Confirm);
    QVERIFY(b.prompter.messages[0].text.startsWith(ui::text(3179)));
    // With no answer queued, the same warnings let the check return true.
    QVERIFY(gui::check_before_compile(b.prompter, b.values));
}

// Escape, closing the window and Cancel ask before dropping changes, but only when the network
// differs from what was loaded.
void NetworkWindowTest::escape_cancel_and_close_ask_only_after_a_change() {
    NetworkBench b;
    save(b.project, {device(3, "A", "a.gsd"), device(4, "B", "b.gsd")});
    const std::string before = read_text(b.project / "Net_Profi.xml");
    auto& n = *b.w.network;
    // Nothing changed: Escape closes at once.
    QVERIFY(n.FormShow());
    // The window is made active so that key presses reach it.
    activate(n);
    // With nothing changed, Escape closes at once without a question.
    press_key(n, Qt::Key_Escape);
    QVERIFY(!n.isVisible());
    QVERIFY(b.prompter.messages.empty());

    // A slave removed: Escape, the window's close and Cancel ask text 971; No keeps the window
    // and the removal, Yes drops it.
    QVERIFY(n.FormShow());
    activate(n);
    // Selects slave A with a mouse click, then removes it with LbButton3.
    click_slave(n, 0);
    click(find_button(n, "LbButton3"));
    QCOMPARE(models(n), QStringList{"B"});
    // Two No answers are queued, one for Escape and one for the close below.
    b.prompter.answers = {ui::Answer::No, ui::Answer::No};
    press_key(n, Qt::Key_Escape);
    // close() goes through the same question as Escape; after No the window stays visible.
    n.close();
    QVERIFY(n.isVisible());
    QCOMPARE(models(n), QStringList{"B"});
    // Each of the two attempts asked once, with text 971 in a confirm box.
    QCOMPARE(b.prompter.messages.size(), std::size_t(2));
    for (const auto& m : b.prompter.messages) {
        QCOMPARE(m.box, ui::Box::Confirm);
        QCOMPARE(m.text, ui::text(971));
    }
    // Yes on Cancel closes the window and drops the removal, so the file stays as saved.
    b.prompter.answers = {ui::Answer::Yes};
    click(find_button(n, "Btn_Cancel"));
    QVERIFY(!n.isVisible());
    QCOMPARE(n.result(), int(QDialog::Rejected));
    QCOMPARE(read_text(b.project / "Net_Profi.xml"), before);

    // The removal undone: nothing changed any more, Escape asks nothing.
    b.prompter.clear();
    // FormShow reloads both slaves from the file.
    QVERIFY(n.FormShow());
    activate(n);
    click_slave(n, 1);
    click(find_button(n, "LbButton3"));
    // Undoing the removal brings the network back to its loaded state. Escape then counts nothing
    // as changed and asks no question.
    press_key(n, Qt::Key_Z, Qt::ControlModifier);
    press_key(n, Qt::Key_Escape);
    QVERIFY(!n.isVisible());
    QVERIFY(b.prompter.messages.empty());
}

// Four different edits are undone newest first, by Ctrl+Z and the context menu, and redone with
// Ctrl+Y. The result is then saved.
void NetworkWindowTest::undo_and_redo_by_keys_and_context_menu() {
    NetworkBench b;
    b.install("limits.gsd");
    save(b.project, {device(3, "A", "limits.gsd"), device(5, "B", "limits.gsd")});
    auto& n = *b.w.network;
    QVERIFY(n.FormShow());
    activate(n);
    // Add, modify (a double click on the node), remove and the master options, one after the
    // other.
    add(b, fixture("max_module.gsd"), slave_answer("9", {1}));
    b.handlers["TFProfi_Dev"] = [](QDialog& d) {
        find_edit(d, "E_ID").setText(QStringLiteral("6"));
        return click_ok(d, &find_button(d, "Btn_OK"));
    };
    // A double click on A opens the slave dialog. Moving it to 6 also replaces its model with the
    // GSD's "Limits Slave".
    click_slave(n, 0, true);
    QCOMPARE(n.Net.Devices[0].ID, 6);
    // Selects B, the second slave, so that LbButton3 removes it.
    click_slave(n, 1);
    click(find_button(n, "LbButton3"));
    b.handlers["TFMasterOptions"] = [](QDialog& d) {
        find_edit(d, "E_Fact1").setText(QStringLiteral("40"));
        return click_ok(d, &find_button(d, "Btn_OK"));
    };
    click(find_button(n, "LbButton5"));
    // After the four edits, the network holds the modified A and the added slave; B is gone.
    const QStringList after_all{"\"Limits Slave\"", "\"Three Slots\""};
    QCOMPARE(models(n), after_all);
    QCOMPARE(n.Net.WD_Fact1, std::string("40"));

    // Ctrl+Z takes them back one by one, newest first; the tree follows.
    press_key(n, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(n.Net.WD_Fact1, std::string("0x1E"));
    press_key(n, Qt::Key_Z, Qt::ControlModifier);
    // The second undo puts B back at index 1, and the tree again has three slaves.
    QCOMPARE(models(n), (QStringList{"\"Limits Slave\"", "B", "\"Three Slots\""}));
    QCOMPARE(find_tree(n, "TW").topLevelItem(0)->childCount(), 3);
    QCOMPARE(find_tree(n, "TW").topLevelItem(0)->child(1)->text(0),
             "B" + ui::text(174) + "5" + io(0, 0));
    press_key(n, Qt::Key_Z, Qt::ControlModifier);
    // The third undo takes back the modify: address 3 and model "A" again.
    QCOMPARE(n.Net.Devices[0].ID, 3);
    QCOMPARE(n.Net.Devices[0].Model_N, std::string("A"));
    // The last undo through the tree's context menu.
    auto& tw = find_tree(n, "TW");
    // A right click near the top of the viewport opens the context menu Popup_Network. QTRY_VERIFY
    // waits until the menu is shown.
    click(*tw.viewport(), QPoint(20, 5), Qt::RightButton);
    auto& menu = child<QMenu>(n, "Popup_Network");
    QTRY_VERIFY(menu.isVisible());
    QAction& undo = find_action(n, "Act_Undo");
    // The undo action's text joins text 3216 with the trimmed text 169 for the step it would undo.
    QCOMPARE(undo.text(), ui::text(3216) + ": " + ui::text(169).trimmed());
    // Clicks the centre of the undo action's rectangle in the open menu.
    click(menu, menu.actionGeometry(&undo).center());
    // The fourth undo removes the added slave, back to the loaded A and B.
    QCOMPARE(models(n), (QStringList{"A", "B"}));
    // With nothing left to undo, the action is disabled.
    QVERIFY(!undo.isEnabled());

    // Ctrl+Y does them again, and OK saves the result.
    for (int i = 0; i < 4; ++i)
        press_key(n, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(models(n), after_all);
    QCOMPARE(n.Net.WD_Fact1, std::string("40"));
    // With nothing left to redo, the redo action is disabled.
    QVERIFY(!find_action(n, "Act_Redo").isEnabled());
    click(find_button(n, "Btn_OK"));
    QCOMPARE(n.result(), int(QDialog::Accepted));
    network::Network again;
    QCOMPARE(QString::fromStdString(test::failure(network::Carica_XML(b.project, again))),
             QString());
    // OK saves exactly the redone state.
    QVERIFY(again.Devices == n.Net.Devices);
    QCOMPARE(again.WD_Fact1, std::string("40"));
    // Reopened: nothing to undo.
    QVERIFY(n.FormShow());
    // FormShow starts a new history, so nothing is left to undo after reopening.
    QVERIFY(!find_action(n, "Act_Undo").isEnabled());
}

// The address proposed for a new slave skips every address already used by a slave, and the
// master's address when pargen.xml gives one.
void NetworkWindowTest::new_slave_proposed_at_the_lowest_free_address() {
    struct Case {
        std::vector<int> used;
        const char* master; // Profi_ID of pargen.xml; nullptr: no pargen.xml
        QString proposed;
    } const cases[] = {
        {{}, nullptr, "1"},
        {{1}, nullptr, "2"},
        {{1, 2, 4}, "3", "5"},
        {{2}, "1", "3"},
    };
    for (const Case& c : cases) {
        // Each case gets its own bench, so no files or slaves carry over from the case before.
        NetworkBench b;
        std::vector<network::Device> devices;
        for (int id : c.used)
            devices.push_back(device(id, "S", "limits.gsd"));
        save(b.project, devices);
        if (c.master) {
            comm::PargenSettings settings;
            settings.Profi_ID = c.master;
            QCOMPARE(QString::fromStdString(test::failure_short(
                         comm::save_pargen(b.project / "pargen.xml", settings))),
                     QString());
        }
        auto& n = *b.w.network;
        QVERIFY(n.FormShow());
        activate(n);
        QString shown;
        b.prompter.open_paths.push_back(ui::qpath(fixture("limits.gsd")));
        b.handlers["TFProfi_Dev"] = [&](QDialog& d) {
            // The address proposed is read from the dialog before anything is changed.
            shown = find_edit(d, "E_ID").text();
            find_grid(d, "ASG_Ava").select_row(1);
            find_button(d, "SpeedButton3").click();
            return click_ok(d, &find_button(d, "Btn_OK"));
        };
        click(find_button(n, "LbButton1"));
        QCOMPARE(shown, c.proposed);
        // Accepting the dialog keeps the proposal as the new slave's address.
        QCOMPARE(n.Net.Devices.back().ID, c.proposed.toInt());
    }
}

void NetworkWindowTest::enter_opens_the_selected_slave_else_presses_ok() {
    NetworkBench b;
    const auto g = NetworkBench::decode(b.install("limits.gsd"));
    QVERIFY(g);
    // A slave that agrees with its GSD copy, so that the network check lets OK save.
    network::Device a = device(3, g->Model_Name.c_str(), "limits.gsd");
    a.Vendor_N = g->Vendor_Name;
    a.Index_N = g->Ident_Number;
    save(b.project, {a});
    // The file is removed so that its reappearance proves OK ran.
    fs::remove(b.project / "Profi_Opt.xml"); // written again only by OK
    auto& n = *b.w.network;
    QVERIFY(n.FormShow());
    activate(n);
    // On the tree: the selected slave opens, the window stays.
    click_slave(n, 0);
    // Return with a slave selected opens the slave dialog. With no handler it is cancelled, and
    // the window neither closes nor saves.
    press_key(n, Qt::Key_Return);
    QCOMPARE(b.prompter.dialogs, QStringList{"TFProfi_Dev"});
    QVERIFY(n.isVisible());
    QVERIFY(!fs::exists(b.project / "Profi_Opt.xml"));
    // Elsewhere: OK, which saves.
    find_button(n, "LbButton5").setFocus();
    press_key(n, Qt::Key_Return);
    QVERIFY(!n.isVisible());
    QCOMPARE(n.result(), int(QDialog::Accepted));
    QVERIFY(fs::exists(b.project / "Profi_Opt.xml"));
}

// The window keeps each slave's collapsed state by slave, not by tree row, across rebuilds after
// remove, undo and redo. Only FormShow resets all slaves to expanded.
void NetworkWindowTest::collapsed_nodes_stay_collapsed_through_edits() {
    NetworkBench b;
    save(b.project, {device(3, "A", "a.gsd"), device(4, "B", "b.gsd"), device(5, "C", "c.gsd")});
    auto& n = *b.w.network;
    QVERIFY(n.FormShow());
    activate(n);
    auto& tw = find_tree(n, "TW");
    QTreeWidgetItem* root = tw.topLevelItem(0);
    // The lambda reads the expansion state of each slave under the current root. root has to be
    // fetched again after each rebuild, because the tree items are recreated.
    const auto expanded = [&] {
        QList<bool> out;
        for (int i = 0; i < root->childCount(); ++i)
            out << root->child(i)->isExpanded();
        return out;
    };
    QCOMPARE(expanded(), (QList<bool>{true, true, true}));

    // The left arrow collapses the selected node, the right one expands it again.
    tw.setFocus();
    tw.setCurrentItem(root->child(2));
    press_key(n, Qt::Key_Left);
    QCOMPARE(expanded(), (QList<bool>{true, true, false}));
    press_key(n, Qt::Key_Right);
    QCOMPARE(expanded(), (QList<bool>{true, true, true}));
    // C is left collapsed for the checks below.
    press_key(n, Qt::Key_Left);

    // Removing A rebuilds the tree: C stays collapsed, B expanded; so after undo and redo.
    tw.setCurrentItem(root->child(0));
    click(find_button(n, "LbButton3"));
    root = tw.topLevelItem(0);
    // A was removed, leaving B expanded and C collapsed; the state followed each slave to its new
    // row.
    QCOMPARE(expanded(), (QList<bool>{true, false}));
    press_key(n, Qt::Key_Z, Qt::ControlModifier);
    root = tw.topLevelItem(0);
    // Undo brings A back expanded, while C keeps its collapsed state.
    QCOMPARE(expanded(), (QList<bool>{true, true, false}));

    // Collapse all and Expand all: by keys and in the context menu.
    press_key(n, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(expanded(), (QList<bool>{false, false, false}));
    QVERIFY(root->isExpanded());
    // Redoing A's removal keeps the collapsed state of the two slaves left.
    press_key(n, Qt::Key_Y, Qt::ControlModifier);
    root = tw.topLevelItem(0);
    QCOMPARE(expanded(), (QList<bool>{false, false}));
    // Ctrl+Plus expands every slave again.
    press_key(n, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(expanded(), (QList<bool>{true, true}));
    const auto& menu = child<QMenu>(n, "Popup_Network");
    QVERIFY(menu.actions().contains(&find_action(n, "Act_ExpandAll")));
    QVERIFY(menu.actions().contains(&find_action(n, "Act_CollapseAll")));
    QCOMPARE(find_action(n, "Act_CollapseAll").text(), ui::text(3252));
    // The collapse action in the context menu does the same as Ctrl+Minus.
    find_action(n, "Act_CollapseAll").trigger();
    QCOMPARE(expanded(), (QList<bool>{false, false}));
    // Opening the window again starts with everything expanded.
    QVERIFY(n.FormShow());
    root = tw.topLevelItem(0);
    QCOMPARE(expanded(), (QList<bool>{true, true, true}));
}

// QTEST_MAIN creates the application and runs each slot in turn. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(NetworkWindowTest)
#include "network_window_test.moc"
