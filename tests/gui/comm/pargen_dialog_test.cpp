// The communication settings dialog: what it shows without a file, the validation order and
// its messages, the "." typing aid, the name of station, Cancel with and without changes, and a
// pargen.xml that is not well-formed.
#include <QPushButton>

#include "gui/comm/pargen_dialog.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

class PargenDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void no_file_shows_the_defaults_and_ok_writes_them();
    void validation_reports_the_first_failing_field_data();
    void validation_reports_the_first_failing_field();
    void dot_moves_to_the_next_octet();
    void name_of_station_is_lower_case_and_at_most_31();
    void cancel_asks_only_after_a_change();
    void a_damaged_file_is_reported_and_nothing_is_written();

private:
    std::unique_ptr<Program> p;
    gui::TFpargen* dlg = nullptr;
    fs::path file() const { return p->projects() / "Demo" / "pargen.xml"; }
    QPushButton* ok() const { return dlg->findChild<QPushButton*>(QStringLiteral("Btn_OK")); }
    QPushButton* cancel() const {
        return dlg->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"));
    }
};

void PargenDialogTest::init() {
    p = std::make_unique<Program>([](const fs::path& d) { remember_project(d, "Demo"); });
    dlg = p->get<gui::TFpargen>("TFpargen");
}

void PargenDialogTest::cleanup() {
    p.reset();
}

void PargenDialogTest::no_file_shows_the_defaults_and_ok_writes_them() {
    QVERIFY(dlg->FormShow());
    QCOMPARE(dlg->E_Pro_ID->text(), QStringLiteral("20"));
    QCOMPARE(dlg->CB_Pro_Baud->currentText(), QStringLiteral("115.2K"));
    QCOMPARE(dlg->octets[0]->text(), QStringLiteral("192"));
    QCOMPARE(dlg->octets[3]->text(), QStringLiteral("5"));
    QCOMPARE(dlg->octets[7]->text(), QStringLiteral("0"));
    QCOMPARE(dlg->octets[11]->text(), QStringLiteral("1"));
    QCOMPARE(dlg->E_PROFINET_Port->text(), QStringLiteral("34964"));
    QVERIFY(!dlg->E_PROFINET_Port->isEnabled());
    QCOMPARE(dlg->E_PROFINET_Name_Station->text(), QStringLiteral("devicename1"));
    QVERIFY(!dlg->Is_Change);
    dlg->CB_Pro_Sync->click();
    ok()->click();
    QVERIFY2(p->prompter.messages.empty(), qPrintable(p->prompter.last_text()));
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    const comm::PargenLoad back = comm::load_pargen(file(), {});
    QCOMPARE(back.status, comm::PargenStatus::Loaded);
    comm::PargenSettings expected;
    expected.Profi_Sync = true;
    QVERIFY(back.settings == expected);
    QVERIFY(read_text(file()).rfind("<Par_Gen>", 0) == 0);
}

void PargenDialogTest::validation_reports_the_first_failing_field_data() {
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
    dlg->E_PROFINET_Port->setText(QStringLiteral("1"));
    dlg->findChild<QLineEdit*>(field)->setText(value);
    ok()->click();
    QCOMPARE(p->prompter.messages.size(), std::size_t(1));
    QCOMPARE(p->prompter.messages[0].box, ui::Box::Error);
    QCOMPARE(p->prompter.messages[0].text, ui::text(text));
    QVERIFY(!fs::exists(file()));
    QCOMPARE(dlg->result(), 0);
}

void PargenDialogTest::dot_moves_to_the_next_octet() {
    QVERIFY(dlg->FormShow());
    activate(*dlg);
    dlg->octets[7]->setFocus(); // SM4
    QTest::keyClick(dlg->octets[7], '.');
    QCOMPARE(QApplication::focusWidget(), dlg->octets[8]); // GAT1
    QCOMPARE(dlg->octets[7]->text(), QStringLiteral("0"));
    dlg->octets[0]->setFocus();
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

void PargenDialogTest::name_of_station_is_lower_case_and_at_most_31() {
    QVERIFY(dlg->FormShow());
    dlg->E_PROFINET_Name_Station->clear();
    QTest::keyClicks(dlg->E_PROFINET_Name_Station, QStringLiteral("PLC-Line7-GATEWAY-"));
    QCOMPARE(dlg->E_PROFINET_Name_Station->text(), QStringLiteral("plc-line7-gateway-"));
    QVERIFY(dlg->Is_Change);
    QTest::keyClicks(dlg->E_PROFINET_Name_Station, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    QCOMPARE(dlg->E_PROFINET_Name_Station->text().size(), 31);
    dlg->E_PROFINET_Name_Station->clear();
    ok()->click();
    QVERIFY(read_text(file()).find("<Profinet_Name_Of_Station />") != std::string::npos ||
            read_text(file()).find("<Profinet_Name_Of_Station></Profinet_Name_Of_Station>") !=
                std::string::npos);
}

void PargenDialogTest::cancel_asks_only_after_a_change() {
    QVERIFY(dlg->FormShow());
    cancel()->click();
    QVERIFY(p->prompter.messages.empty());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));

    QVERIFY(dlg->FormShow());
    dlg->setResult(-1);
    QTest::keyClicks(dlg->E_Pro_ID, QStringLiteral("5"));
    p->prompter.answers = {ui::Answer::No};
    cancel()->click();
    QCOMPARE(p->prompter.last_text(),
             QStringLiteral("Do you want to exit without saving changes?"));
    QCOMPARE(p->prompter.messages.back().box, ui::Box::Confirm);
    QCOMPARE(dlg->result(), -1); // still open
    QCOMPARE(dlg->E_Pro_ID->text(), QStringLiteral("205"));
    p->prompter.answers = {ui::Answer::Yes};
    cancel()->click();
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!fs::exists(file()));
}

void PargenDialogTest::a_damaged_file_is_reported_and_nothing_is_written() {
    const std::string damaged = "<Par_Gen><Profi_ID>20</Profi_ID>";
    write_text(file(), damaged);
    p->prompter.on_dialog = [](QDialog&) { return int(QDialog::Accepted); };
    p->main->findChild<QPushButton*>(QStringLiteral("btn_Prm_Gen"))->click();
    QCOMPARE(p->prompter.messages.size(), std::size_t(1));
    QCOMPARE(p->prompter.messages[0].box, ui::Box::Error);
    QVERIFY(p->prompter.messages[0].text.contains(QStringLiteral("pargen.xml")));
    QVERIFY(p->prompter.dialogs.isEmpty()); // the dialog did not open
    QCOMPARE(read_text(file()), damaged);
}

QTEST_MAIN(PargenDialogTest)
#include "pargen_dialog_test.moc"
