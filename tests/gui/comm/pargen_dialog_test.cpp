// The communication settings dialog: what it shows without a file, the validation order and
// its messages, the octet edits (".", the keypad's decimal key, three characters, a pasted
// address), Enter, the name of station, Cancel with and without changes, and a pargen.xml that
// is not well-formed.
#include <QClipboard>
#include <QMenu>
#include <QPushButton>

#include "gui/comm/pargen_dialog.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

// Each slot below is a QtTest case. init and cleanup run around every one, so each case starts
// with a new Program and no pargen.xml.
class PargenDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void no_file_shows_the_defaults_and_ok_writes_them();
    void validation_reports_the_first_failing_field_data();
    void validation_reports_the_first_failing_field();
    void dot_moves_to_the_next_octet();
    void typing_an_address_over_another_and_enter_stores_it();
    void typing_stops_at_three_characters_and_loaded_texts_stay_whole();
    void a_pasted_address_fills_its_row();
    void name_of_station_is_lower_case_and_at_most_31();
    void a_control_character_in_the_name_is_refused();
    void cancel_asks_only_after_a_change();
    void a_damaged_file_is_kept_when_the_defaults_replace_it();

private:
    std::unique_ptr<Program> p;
    gui::TFpargen* dlg = nullptr;
    // The pargen.xml of the remembered project, which the dialog reads when shown and writes on
    // OK.
    fs::path file() const { return p->projects() / "Demo" / "pargen.xml"; }
    // Buttons are found by object name; findChild gives null if no button has that name.
    QPushButton* ok() const { return dlg->findChild<QPushButton*>(QStringLiteral("Btn_OK")); }
    QPushButton* cancel() const {
        return dlg->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"));
    }
};

void PargenDialogTest::init() {
    // The setup function receives the program's folder and marks Demo as the remembered project
    // there. dlg is read again because p is new for each test.
    p = std::make_unique<Program>([](const fs::path& d) { remember_project(d, "Demo"); });
    dlg = p->dialogs().communication;
}

void PargenDialogTest::cleanup() {
    p.reset();
}

void PargenDialogTest::no_file_shows_the_defaults_and_ok_writes_them() {
    // With no pargen.xml the dialog shows the defaults. The twelve octets are the IP, subnet mask
    // and gateway rows of four, so index 3 is the last IP octet, 7 the last mask octet and 11 the
    // last gateway octet.
    QVERIFY(dlg->FormShow());
    QCOMPARE(find_edit(*dlg, "E_Pro_ID").text(), QStringLiteral("20"));
    QCOMPARE(find_combo(*dlg, "CB_Pro_Baud").currentText(), QStringLiteral("115.2K"));
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("192"));
    QCOMPARE(dlg->octets[3]->text(), QStringLiteral("5"));
    QCOMPARE(dlg->octets[7]->text(), QStringLiteral("0"));
    QCOMPARE(dlg->octets[11]->text(), QStringLiteral("1"));
    QCOMPARE(find_edit(*dlg, "E_PROFINET_Port").text(), QStringLiteral("34964"));
    QVERIFY(!find_edit(*dlg, "E_PROFINET_Port").isEnabled());
    QCOMPARE(find_edit(*dlg, "E_PROFINET_Name_Station").text(), QStringLiteral("devicename1"));
    QVERIFY(!dlg->Is_Change);
    // Ticking the sync box is the only change, so the saved settings must equal the defaults apart
    // from Profi_Sync.
    find_check(*dlg, "CB_Pro_Sync").click();
    ok()->click();
    // An empty message list means OK passed validation; if it did not, the last message is
    // printed.
    QVERIFY2(p->prompter.messages.empty(), qPrintable(p->prompter.last_text()));
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    const comm::PargenLoad back = comm::load_pargen(file(), {});
    QCOMPARE(back.status, comm::PargenStatus::Loaded);
    comm::PargenSettings expected;
    expected.Profi_Sync = true;
    QVERIFY(back.settings == expected);
    // rfind from position 0 can only match at the start, so the file must begin with <Par_Gen>.
    QVERIFY(read_text(file()).rfind("<Par_Gen>", 0) == 0);
}

void PargenDialogTest::validation_reports_the_first_failing_field_data() {
    // Each row gives an edit's object name, a value to put in it, and the number of the text the
    // error must show.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("text");
    QTest::newRow("ID 0") << "E_Pro_ID"
                          << "0" << 68;
    QTest::newRow("ID 126") << "E_Pro_ID"
                            << "126" << 68;
    QTest::newRow("ID empty") << "E_Pro_ID"
                              << "" << 68;
    QTest::newRow("IP1 256") << "E_PROFINET_IP1"
                             << "256" << 70;
    QTest::newRow("IP4 -1") << "E_PROFINET_IP4"
                            << "-1" << 73;
    QTest::newRow("SM2 text") << "E_PROFINET_SM2"
                              << "ab" << 75;
    QTest::newRow("GAT4 300, gateway off") << "E_PROFINET_GAT4"
                                           << "300" << 81;
}

void PargenDialogTest::validation_reports_the_first_failing_field() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, text);
    QVERIFY(dlg->FormShow());
    // A later field is wrong too: only the first is reported.
    find_edit(*dlg, "E_PROFINET_Port").setText(QStringLiteral("1"));
    dlg->findChild<QLineEdit*>(field)->setText(value);
    ok()->click();
    QCOMPARE(p->prompter.messages.size(), std::size_t(1));
    QCOMPARE(p->prompter.messages[0].box, ui::Box::Error);
    QCOMPARE(p->prompter.messages[0].text, ui::text(text));
    // A refused OK writes no file and leaves the result at 0.
    QVERIFY(!fs::exists(file()));
    QCOMPARE(dlg->result(), 0);
}

void PargenDialogTest::dot_moves_to_the_next_octet() {
    QVERIFY(dlg->FormShow());
    activate(*dlg);
    dlg->octets[7]->setFocus(); // SM4
    // The dot is not inserted, and focus moves to the next octet even across rows, here from the
    // mask row into the gateway row.
    QTest::keyClick(dlg->octets[7], '.');
    QCOMPARE(QApplication::focusWidget(), dlg->octets[8]); // GAT1
    QCOMPARE(dlg->octets[7]->text(), QStringLiteral("0"));
    dlg->octets[0]->setFocus();
    // keyClicks sends the dot as text, and the octet must act the same way.
    QTest::keyClicks(dlg->octets[0], QStringLiteral("."));
    QCOMPARE(QApplication::focusWidget(), dlg->octets[1]);
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("192"));
    // From GAT4 the dot is dropped and the focus stays.
    dlg->octets[11]->setFocus();
    QTest::keyClick(dlg->octets[11], '.');
    QCOMPARE(QApplication::focusWidget(), dlg->octets[11]);
    QCOMPARE(dlg->octets[11]->text(), QStringLiteral("1"));
    dlg->hide();
}

void PargenDialogTest::typing_an_address_over_another_and_enter_stores_it() {
    QVERIFY(dlg->FormShow());
    activate(*dlg);
    // A click into the first octet selects it; "." selects the whole next one.
    QTest::mouseClick(dlg->octets[0], Qt::LeftButton);
    QCOMPARE(dlg->octets[0]->selectedText(), QStringLiteral("192"));
    // type_keys goes to the focused widget, so each "." must move on and select the next octet for
    // the digits to replace it.
    type_keys(*dlg, QStringLiteral("127.0.0.1"));
    QStringList ip;
    for (int i = 0; i < 4; ++i)
        ip << dlg->octets[static_cast<std::size_t>(i)]->text();
    QCOMPARE(ip.join(QLatin1Char('/')), QStringLiteral("127/0/0/1"));
    QVERIFY(dlg->Is_Change);
    // The keypad's decimal key does the same, whatever character the layout gives it.
    press_key(*dlg, Qt::Key_Period, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), dlg->octets[4]);
    QCOMPARE(dlg->octets[4]->selectedText(), QStringLiteral("255"));
    type_keys(*dlg, QStringLiteral("254"));
    // The keypad's comma key counts as the decimal key too.
    press_key(*dlg, Qt::Key_Comma, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), dlg->octets[5]);
    QCOMPARE(dlg->octets[4]->text(), QStringLiteral("254"));
    // Enter in a field presses OK.
    press_key(*dlg, Qt::Key_Return);
    QVERIFY2(p->prompter.messages.empty(), qPrintable(p->prompter.last_text()));
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // The file is read back to see what Enter, acting as OK, stored for the typed IP row and the
    // first mask octet.
    const comm::PargenSettings saved = comm::load_pargen(file(), {}).settings;
    QCOMPARE(QString::fromStdString(saved.Eth_IP1 + "/" + saved.Eth_IP2 + "/" + saved.Eth_IP3 +
                                    "/" + saved.Eth_IP4 + " " + saved.Eth_SM1),
             QStringLiteral("127/0/0/1 254"));
    dlg->hide();
}

void PargenDialogTest::typing_stops_at_three_characters_and_loaded_texts_stay_whole() {
    // Octets of four characters are written straight into the file, past the three-character limit
    // that applies to typing.
    write_text(file(), "<Par_Gen><Eth_IP1>1921</Eth_IP1><Eth_SM1>2550</Eth_SM1></Par_Gen>");
    QVERIFY(dlg->FormShow());
    activate(*dlg);
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("1921"));
    dlg->octets[0]->setFocus();
    dlg->octets[0]->end(false);
    // Typing at the end of a full octet is refused.
    QTest::keyClicks(dlg->octets[0], QStringLiteral("7"));
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("1921"));
    // Deleting and replacing still work.
    QTest::keyClick(dlg->octets[0], Qt::Key_Backspace);
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("192"));
    // After Backspace the octet holds three characters again, so "45" adds nothing.
    QTest::keyClicks(dlg->octets[0], QStringLiteral("45"));
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("192"));
    QTest::keyClick(dlg->octets[0], Qt::Key_A, Qt::ControlModifier);
    // After select-all, "10000" replaces the selection and typing stops at three characters,
    // giving "100".
    QTest::keyClicks(dlg->octets[0], QStringLiteral("10000"));
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("100"));
    // What was loaded and not touched is saved as it stands (and reported on OK).
    QCOMPARE(dlg->octets[4]->text(), QStringLiteral("2550"));
    // The untouched "2550" still fails validation on OK, with text 74.
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(p->prompter.last_text(), ui::text(74));
    dlg->hide();
}

void PargenDialogTest::a_pasted_address_fills_its_row() {
    QVERIFY(dlg->FormShow());
    activate(*dlg);
    // Ctrl+V of a whole address in the subnet row's second octet fills that row only.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 10.20.30.40\n"));
    dlg->octets[5]->setFocus();
    QTest::keyClick(dlg->octets[5], Qt::Key_V, Qt::ControlModifier);
    QStringList rows;
    for (QLineEdit* e : dlg->octets)
        rows << e->text();
    // Octets 4 to 7 take 10, 20, 30 and 40, and the other rows keep their defaults; the blank and
    // line end around the clipboard text are ignored.
    QCOMPARE(rows.join(QLatin1Char('/')), QStringLiteral("192/168/0/5/10/20/30/40/192/168/0/1"));
    QVERIFY(dlg->Is_Change);
    // The context menu's Paste does the same in the gateway row.
    QGuiApplication::clipboard()->setText(QStringLiteral("172.16.0.254"));
    // A context menu event opens the edit's menu. Its Paste action is found with
    // ui::is_paste_action rather than by its caption.
    QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 dlg->octets[8]->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dlg->octets[8], &menu_event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (ui::is_paste_action(*a))
            paste = a;
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    // Octets 8 and 11 show that the whole gateway row was filled from its first octet.
    QCOMPARE(dlg->octets[8]->text() + QLatin1Char('.') + dlg->octets[11]->text(),
             QStringLiteral("172.254"));
    // Anything else is pasted as it stands.
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    dlg->octets[0]->setFocus();
    dlg->octets[0]->selectAll();
    QTest::keyClick(dlg->octets[0], Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("7"));
    // The neighbouring octet keeps its text, so a paste that is not an address touches one octet
    // only.
    QCOMPARE(dlg->octets[1]->text(), QStringLiteral("168"));
    dlg->hide();
}

void PargenDialogTest::name_of_station_is_lower_case_and_at_most_31() {
    QVERIFY(dlg->FormShow());
    find_edit(*dlg, "E_PROFINET_Name_Station").clear();
    // Capital letters are lowered as they are typed; hyphens and the digit stay.
    QTest::keyClicks(&find_edit(*dlg, "E_PROFINET_Name_Station"),
                     QStringLiteral("PLC-Line7-GATEWAY-"));
    QCOMPARE(find_edit(*dlg, "E_PROFINET_Name_Station").text(),
             QStringLiteral("plc-line7-gateway-"));
    QVERIFY(dlg->Is_Change);
    // The name already has 18 characters, so only 13 letters of the alphabet fit before the limit
    // of 31.
    QTest::keyClicks(&find_edit(*dlg, "E_PROFINET_Name_Station"),
                     QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    QCOMPARE(find_edit(*dlg, "E_PROFINET_Name_Station").text().size(), 31);
    find_edit(*dlg, "E_PROFINET_Name_Station").clear();
    // An empty name is allowed, and either empty-element form is accepted in the file.
    ok()->click();
    QVERIFY(read_text(file()).find("<Profinet_Name_Of_Station />") != std::string::npos ||
            read_text(file()).find("<Profinet_Name_Of_Station></Profinet_Name_Of_Station>") !=
                std::string::npos);
}

void PargenDialogTest::a_control_character_in_the_name_is_refused() {
    QVERIFY(dlg->FormShow());
    // Pasted text keeps what the edit does not filter; a project file could not store it.
    dlg->E_PROFINET_Name_Station->setText(QStringLiteral("gw") + QChar(0x08));
    ok()->click();
    QCOMPARE(p->prompter.messages.size(), std::size_t(1));
    QCOMPARE(p->prompter.messages[0].box, ui::Box::Error);
    QCOMPARE(p->prompter.messages[0].text, ui::text(comm::kTextStationNameCharacter));
    QVERIFY(!fs::exists(file()));
    QCOMPARE(dlg->result(), 0);
    // A carriage return can be stored: it is written so that it reads back as itself.
    p->prompter.clear();
    // A carriage return passes validation and must read back unchanged from the file.
    dlg->E_PROFINET_Name_Station->setText(QStringLiteral("gw\r1"));
    ok()->click();
    QVERIFY2(p->prompter.messages.empty(), qPrintable(p->prompter.last_text()));
    QCOMPARE(comm::load_pargen(file(), {}).settings.Profinet_Name_Of_Station, std::string("gw\r1"));
}

void PargenDialogTest::cancel_asks_only_after_a_change() {
    QVERIFY(dlg->FormShow());
    // Nothing changed, so Cancel closes at once without asking.
    cancel()->click();
    QVERIFY(p->prompter.messages.empty());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));

    QVERIFY(dlg->FormShow());
    // -1 marks the result, so a dialog left open can be told apart from one that closed.
    dlg->setResult(-1);
    // keyClicks appends to the loaded "20", giving "205", which counts as a change.
    QTest::keyClicks(&find_edit(*dlg, "E_Pro_ID"), QStringLiteral("5"));
    // The prompter answers the next question with No, which keeps the dialog and its edits.
    p->prompter.answers = {ui::Answer::No};
    cancel()->click();
    QCOMPARE(p->prompter.last_text(),
             QStringLiteral("Do you want to exit without saving changes?"));
    QCOMPARE(p->prompter.messages.back().box, ui::Box::Confirm);
    QCOMPARE(dlg->result(), -1); // still open
    QCOMPARE(find_edit(*dlg, "E_Pro_ID").text(), QStringLiteral("205"));
    p->prompter.answers = {ui::Answer::Yes};
    cancel()->click();
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!fs::exists(file()));
}

void PargenDialogTest::a_damaged_file_is_kept_when_the_defaults_replace_it() {
    // The closing tag is missing, so the file is not well-formed.
    const std::string damaged = "<Par_Gen><Profi_ID>20</Profi_ID>";
    write_text(file(), damaged);
    // The dialog is opened through the main window's step button, which looks at the file first.
    QPushButton* step = p->main->findChild<QPushButton*>(QStringLiteral("btn_Prm_Gen"));
    // No: the dialog does not open and the file stays as it is.
    p->prompter.answers = {ui::Answer::No};
    QTest::mouseClick(step, Qt::LeftButton);
    QCOMPARE(p->prompter.messages.size(), std::size_t(1));
    QCOMPARE(p->prompter.messages[0].box, ui::Box::Confirm);
    // The question names both the damaged file and the name it would be kept under.
    QVERIFY(p->prompter.messages[0].text.contains(QStringLiteral("pargen.xml")));
    QVERIFY(p->prompter.last_text().contains(QStringLiteral("pargen.xml.bad")));
    QVERIFY(p->prompter.dialogs.isEmpty());
    QCOMPARE(read_text(file()), damaged);

    // Yes: the defaults are shown; Cancel leaves the damaged file; OK keeps it beside the new.
    p->prompter.clear();
    p->prompter.answers = {ui::Answer::Yes};
    QString shown;
    bool replacing = false;
    // on_dialog runs in place of the modal loop, so the test can look at the shown dialog and
    // press Cancel from within.
    p->prompter.on_dialog = [&](QDialog&) {
        shown = dlg->octets[3]->text();
        replacing = dlg->replacing_damaged_file();
        QTest::mouseClick(cancel(), Qt::LeftButton);
        return dlg->result();
    };
    QTest::mouseClick(step, Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("5"));
    QVERIFY(replacing);
    // Cancel after Yes leaves the damaged file in place and makes no .bad copy.
    QCOMPARE(read_text(file()), damaged);
    QVERIFY(!fs::exists(file().string() + ".bad"));

    // The first pass keeps the damaged file as pargen.xml.bad; in the second pass that name is
    // taken, so pargen.xml.bad.1 is used. Each damaged content carries its own backup name, so
    // every copy can be matched to its pass.
    for (const char* kept : {"pargen.xml.bad", "pargen.xml.bad.1"}) {
        write_text(file(), damaged + kept);
        p->prompter.clear();
        p->prompter.answers = {ui::Answer::Yes};
        p->prompter.on_dialog = [&](QDialog&) {
            QTest::mouseClick(ok(), Qt::LeftButton);
            return dlg->result();
        };
        QTest::mouseClick(step, Qt::LeftButton);
        QVERIFY(p->prompter.messages[0].text.contains(QString::fromLatin1(kept)));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(read_text(file().parent_path() / kept), damaged + kept);
        const comm::PargenLoad back = comm::load_pargen(file(), {});
        QCOMPARE(back.status, comm::PargenStatus::Loaded);
        // OK writes the defaults as a loadable file in place of the damaged one.
        QVERIFY(back.settings == comm::PargenSettings{});
    }
    // The second pass must not have overwritten the first copy.
    QCOMPARE(read_text(file().parent_path() / "pargen.xml.bad"), damaged + "pargen.xml.bad");
}

QTEST_MAIN(PargenDialogTest)
#include "pargen_dialog_test.moc"
