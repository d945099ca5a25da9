// The ping dialog and its result window, and the update dialog: Next only after a successful
// ping (127.0.0.1 only), the address check, the job for a combination of boxes, the options
// under their parent, the tool run and its report, the typing aid.
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

#include "gui/device/boot_tcp_dialog.h"
#include "gui/device/ping_dialogs.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

// Octet i (0-based) of the device address.
QLineEdit& octet(const QWidget& dlg, int i) {
    // The edits are named E_IP1 to E_IP4, so octet i is E_IP<i+1>.
    return find_edit(dlg, QStringLiteral("E_IP%1").arg(i + 1));
}

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Each search starts one past the last match, so overlapping matches count: count("aaa", "aa") is
// 2.
int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

// The n-th (0-based) text of element name in xml.
std::string nth(const std::string& xml, const std::string& name, int n) {
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = xml.find("<" + name + ">", at);
        if (at == std::string::npos)
            return "<none>";
        at += name.size() + 2;
    }
    return xml.substr(at, xml.find("</" + name + ">", at) - at);
}

} // namespace

// Each test builds its own Program, so no state carries over from one test to the next.
class DeviceDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void ping_dialog_proposes_the_address_of_pargen();
    void ping_results_found_and_error();
    void update_dialog_takes_the_remembered_address();
    void next_is_refused_before_a_successful_ping();
    void execute_writes_the_job_for_the_chosen_boxes_and_runs_the_tool();
    void dot_moves_between_the_first_three_octets();
    void typing_an_address_over_another_selects_each_octet();
    void a_bad_address_is_refused_before_ping_and_next();
    void read_back_options_follow_their_parent();
    void update_device_reports_the_compile_and_how_the_tool_ended();
};

void DeviceDialogsTest::ping_dialog_proposes_the_address_of_pargen() {
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        write_text(
            d / "PROJECTS" / "Demo" / "pargen.xml",
            "<Par_Gen><Eth_IP1>10</Eth_IP1><Eth_IP2>1</Eth_IP2><Eth_IP4>9</Eth_IP4></Par_Gen>");
    });
    auto* dlg = p.dialogs().ping;
    // Text typed earlier must be replaced when the dialog shows.
    find_edit(*dlg, "Edit1").setText(QStringLiteral("typed earlier"));
    dlg->FormShow();
    // The file has no Eth_IP3, and the missing octet shows as 255.
    QCOMPARE(find_edit(*dlg, "Edit1").text(), QStringLiteral("10.1.255.9"));
    fs::remove(p.projects() / "Demo" / "pargen.xml");
    dlg->FormShow();
    // Without pargen.xml all four octets show 255. The edit holds at most 15 characters, the
    // length of that address: four times three digits plus three dots.
    QCOMPARE(find_edit(*dlg, "Edit1").text(), QStringLiteral("255.255.255.255"));
    QCOMPARE(find_edit(*dlg, "Edit1").maxLength(), 15);
}

void DeviceDialogsTest::ping_results_found_and_error() {
    Program p;
    auto* dlg = p.dialogs().ping;
    auto* result = p.dialogs().ping_result;
    // A name under .invalid never resolves, so this ping must end in the error window, kind 2.
    find_edit(*dlg, "Edit1").setText(QStringLiteral("host.invalid"));
    button(dlg, "Btn_Ping")->click();
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFPing")});
    QCOMPARE(result->shown_kind(), 2);
    QCOMPARE(result->windowTitle(), QStringLiteral("Ping! Error!!!"));
    QCOMPARE(find_label(*result, "Label1").text(), QStringLiteral("Error!!! Check the Ip Address"));

    find_edit(*dlg, "Edit1").setText(QStringLiteral("127.0.0.1"));
    button(dlg, "Btn_Ping")->click();
    // The environment may forbid ICMP echo even to the loopback address; the test is then skipped,
    // with the result window's detail as the reason.
    if (result->shown_kind() == 2)
        QSKIP(qPrintable(QStringLiteral("ICMP echo is not allowed here: ") +
                         find_label(*result, "L_Detail").text()));
    QCOMPARE(result->shown_kind(), 0);
    QCOMPARE(result->windowTitle(), QStringLiteral("Ping! Device Found!"));
    QCOMPARE(find_label(*result, "Label1").text(), QStringLiteral("Device Found!"));
}

void DeviceDialogsTest::update_dialog_takes_the_remembered_address() {
    Program p;
    auto* dlg = p.dialogs().update_device;
    // The cases run in order on one dialog. An invalid remembered address leaves the edits as the
    // previous case set them, hence 10|0|0|7 three times; blanks around the dots are accepted.
    const std::pair<std::string, QString> cases[] = {
        {"192.168.2.205", QStringLiteral("192|168|2|205")},
        {"10 . 0 . 0 . 7", QStringLiteral("10|0|0|7")},
        {"1.2.3", QStringLiteral("10|0|0|7")}, // invalid: the edits keep their texts
        {"1.2.3.300", QStringLiteral("10|0|0|7")},
        {"", QStringLiteral("10|0|0|7")},
    };
    for (const auto& [ip, shown] : cases) {
        p.values.Device_IP = ip;
        dlg->FormShow();
        QStringList parts;
        for (int i = 0; i < 4; ++i)
            parts << octet(*dlg, i).text();
        QCOMPARE(parts.join(QLatin1Char('|')), shown);
    }
    // A fresh showing starts on the first page with no ping status.
    QVERIFY(!dlg->options_page_shown());
    QVERIFY(find_label(*dlg, "LPing").text().isEmpty());
}

void DeviceDialogsTest::next_is_refused_before_a_successful_ping() {
    Program p;
    auto* dlg = p.dialogs().update_device;
    p.values.Device_IP = "127.0.0.1";
    dlg->FormShow();
    // No ping has succeeded yet, so Next is refused with an error.
    button(dlg, "Btn_Next")->click();
    QCOMPARE(p.prompter.last_text(), QStringLiteral("Device not found in network"));
    QCOMPARE(p.prompter.messages.back().box, ui::Box::Error);
    QVERIFY(!dlg->options_page_shown());

    // A failed ping keeps Next refused.
    octet(*dlg, 3).setText(QStringLiteral("x"));
    button(dlg, "Btn_Ping")->click();
    QCOMPARE(find_label(*dlg, "LPing").text(), QStringLiteral("Error!!! Check the Ip Address"));
    p.prompter.clear();
    button(dlg, "Btn_Next")->click();
    QCOMPARE(p.prompter.last_text(), QStringLiteral("Device not found in network"));

    octet(*dlg, 3).setText(QStringLiteral("1"));
    button(dlg, "Btn_Ping")->click();
    // Esegui_Ping is set only after a ping got an answer; without ICMP the test stops here.
    if (!dlg->Esegui_Ping)
        QSKIP(qPrintable(QStringLiteral("ICMP echo is not allowed here: ") +
                         find_label(*dlg, "LPing").toolTip()));
    QCOMPARE(find_label(*dlg, "LPing").text(), QStringLiteral("Device Found!"));
    p.prompter.clear();
    // Next writes the pinged address into Device_IP, replacing what was there.
    p.values.Device_IP = "something else";
    button(dlg, "Btn_Next")->click();
    QVERIFY(p.prompter.messages.empty());
    QVERIFY(dlg->options_page_shown());
    QCOMPARE(p.values.Device_IP, std::string("127.0.0.1"));
}

void DeviceDialogsTest::execute_writes_the_job_for_the_chosen_boxes_and_runs_the_tool() {
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        // A stand-in tool that leaves a mark and keeps the job it found beside itself.
        write_text(
            d / "Ethernet_Update",
            "#!/bin/sh\ncd \"$(dirname \"$0\")\" && cp Ethernet_Update.xml ran.xml\nexit 0\n");
        // owner_all makes the script executable.
        fs::permissions(d / "Ethernet_Update", fs::perms::owner_all);
    });
    auto* dlg = p.dialogs().update_device;
    for (int i = 0; i < 4; ++i)
        octet(*dlg, i).setText(QString::number(i == 0 ? 172 : i == 3 ? 9 : 16));
    // Only the project, read back: three operations; GoToApp_After 1, 0, 1.
    find_check(*dlg, "CB_Firmware").setChecked(false);
    find_check(*dlg, "CB_Read_Firm").setChecked(false);
    // ran.xml is read right after the click, so the test expects the tool to have ended by the
    // time the click returns.
    button(dlg, "Btn_Update")->click();
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    const std::string job = read_text(p.dir() / "ran.xml");
    // The job stays in the program folder as Ethernet_Update.xml, identical to what the tool read.
    QCOMPARE(read_text(p.dir() / "Ethernet_Update.xml"), job);
    QCOMPARE(nth(job, "IP_Address_Dev", 0), std::string("172.16.16.9"));
    QCOMPARE(count(job, "<Operation>"), 3);
    QCOMPARE(nth(job, "Ope_GoToApp_After", 0) + nth(job, "Ope_GoToApp_After", 1) +
                 nth(job, "Ope_GoToApp_After", 2),
             std::string("101"));
    QCOMPARE(nth(job, "Ope_FileName", 0), (p.projects() / "Demo" / "bin" / "bank.bin").string());
    QCOMPARE(nth(job, "Ope_Read_Back", 2), std::string("1"));
    // After the run the wait label is hidden, the report ends with the exit status, and Update is
    // enabled again.
    QVERIFY(!dlg->tool_running());
    QVERIFY(find_label(*dlg, "L_Wait").isHidden());
    QVERIFY(dlg->findChild<QPlainTextEdit*>(QStringLiteral("M_Report"))
                ->toPlainText()
                .endsWith(QStringLiteral("The update tool ended with exit status 0.")));
    QVERIFY(button(dlg, "Btn_Update")->isEnabled());

    // The boxes are kept across showings; firmware only, no read-back: two operations.
    dlg->FormShow();
    // The unchecked firmware box survives a new showing.
    QVERIFY(!find_check(*dlg, "CB_Firmware").isChecked());
    find_check(*dlg, "CB_Firmware").setChecked(true);
    find_check(*dlg, "CB_Conf").setChecked(false);
    // CB_Read_Firm is still unchecked from before and the project box is now off, so the job has
    // two operations and no read-back.
    button(dlg, "Btn_Update")->click();
    const std::string job2 = read_text(p.dir() / "ran.xml");
    QCOMPARE(count(job2, "<Operation>"), 2);
    QCOMPARE(nth(job2, "Ope_GoToApp_After", 0) + nth(job2, "Ope_GoToApp_After", 1),
             std::string("11"));
    QCOMPARE(nth(job2, "Ope_Read_Back", 0) + nth(job2, "Ope_Read_Back", 1), std::string("00"));
    // The firmware file comes from the program's MASTER folder, not from the project.
    QCOMPARE(nth(job2, "Ope_FileName", 1), (p.dir() / "MASTER" / "SimK4410_K64.sim").string());

    // Without the tool: the job is still written, and the engineer is told the tool is missing.
    fs::remove(p.dir() / "Ethernet_Update");
    button(dlg, "Btn_Update")->click();
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    QVERIFY(p.prompter.last_text().contains(QStringLiteral("Ethernet_Update")));
    // Exactly one message, naming the missing tool.
    QVERIFY(p.prompter.last_text().startsWith(QStringLiteral("update tool not installed (")));
}

void DeviceDialogsTest::dot_moves_between_the_first_three_octets() {
    Program p;
    auto* dlg = p.dialogs().update_device;
    dlg->FormShow();
    activate(*dlg);
    octet(*dlg, 2).setFocus();
    octet(*dlg, 2).setText(QStringLiteral("2"));
    // In the first three octets "." moves focus on without being inserted.
    QTest::keyClick(&octet(*dlg, 2), '.');
    QCOMPARE(QApplication::focusWidget(), &octet(*dlg, 3));
    QCOMPARE(octet(*dlg, 2).text(), QStringLiteral("2"));
    octet(*dlg, 3).setText(QStringLiteral("5"));
    octet(*dlg, 3).end(false);
    // In the last octet there is no next one, so "." is typed as a character.
    QTest::keyClick(&octet(*dlg, 3), '.');
    QCOMPARE(octet(*dlg, 3).text(), QStringLiteral("5."));
    dlg->hide();
}

void DeviceDialogsTest::typing_an_address_over_another_selects_each_octet() {
    Program p;
    auto* dlg = p.dialogs().update_device;
    p.values.Device_IP = "192.168.0.5";
    dlg->FormShow();
    activate(*dlg);
    // The dialog opens with the first octet selected.
    QCOMPARE(QApplication::focusWidget(), dlg->E_IP[0]);
    type_keys(*dlg, QStringLiteral("127.0.0.1"));
    // E_Address joins the four octets with dots.
    QCOMPARE(dlg->E_Address->address(), QStringLiteral("127.0.0.1"));
    // At most three characters are typed into an octet.
    QTest::keyClicks(dlg->E_IP[3], QStringLiteral("2345"));
    // The octet already held "1" from the typed address, so only "23" of "2345" fit, giving "123".
    QCOMPARE(dlg->E_IP[3]->text(), QStringLiteral("123"));
    // A whole address pasted into any octet fills the four.
    QGuiApplication::clipboard()->setText(QStringLiteral("10.1.2.3"));
    // The paste goes into the third octet, yet all four octets take the address.
    QTest::keyClick(dlg->E_IP[2], Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dlg->E_Address->address(), QStringLiteral("10.1.2.3"));
    dlg->hide();
}

void DeviceDialogsTest::a_bad_address_is_refused_before_ping_and_next() {
    Program p;
    auto* dlg = p.dialogs().update_device;
    p.values.Device_IP = "127.0.0.1";
    dlg->FormShow();
    activate(*dlg);
    // The third octet emptied by the keyboard: Enter pings, and the address is refused.
    QTest::mouseDClick(dlg->E_IP[2], Qt::LeftButton);
    QTest::keyClick(dlg->E_IP[2], Qt::Key_Backspace);
    QTest::keyClick(dlg->E_IP[2], Qt::Key_Return);
    QCOMPARE(dlg->LPing->text(), QStringLiteral("Error!!! Check the Ip Address"));
    // A refused address clears Esegui_Ping and opens no message box; only the status label tells.
    QVERIFY(!dlg->Esegui_Ping);
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    // Next is refused with the same text in the status, whatever an earlier ping found.
    dlg->Esegui_Ping = true;
    dlg->LPing->clear();
    QTest::mouseClick(button(dlg, "Btn_Next"), Qt::LeftButton);
    QCOMPARE(dlg->LPing->text(), QStringLiteral("Error!!! Check the Ip Address"));
    QCOMPARE(p.prompter.last_text(), QStringLiteral("Device not found in network"));
    QVERIFY(!dlg->options_page_shown());
    // The refused address is not stored.
    QCOMPARE(p.values.Device_IP, std::string("127.0.0.1"));

    // The address that answered, changed afterwards, needs a new ping.
    QTest::keyClicks(dlg->E_IP[2], QStringLiteral("0"));
    QTest::mouseClick(button(dlg, "Btn_Ping"), Qt::LeftButton);
    if (!dlg->Esegui_Ping)
        QSKIP(
            qPrintable(QStringLiteral("ICMP echo is not allowed here: ") + dlg->LPing->toolTip()));
    // The last octet becomes 2, so the address differs from the one that answered and Next is
    // refused.
    QTest::keyClick(dlg->E_IP[3], Qt::Key_Backspace);
    QTest::keyClicks(dlg->E_IP[3], QStringLiteral("2"));
    QTest::mouseClick(button(dlg, "Btn_Next"), Qt::LeftButton);
    QCOMPARE(p.prompter.last_text(), QStringLiteral("Device not found in network"));
    QVERIFY(!dlg->options_page_shown());
    dlg->hide();
}

void DeviceDialogsTest::read_back_options_follow_their_parent() {
    Program p;
    auto* dlg = p.dialogs().update_device;
    dlg->FormShow();
    // Esegui_Ping set by hand stands for an answered ping; LbButton2Click then shows the options
    // page.
    dlg->Esegui_Ping = true;
    dlg->LbButton2Click();
    activate(*dlg);
    QVERIFY(dlg->CB_Read_Firm->isEnabled());
    // The click lands 6 pixels from the left, on the box's indicator.
    QTest::mouseClick(dlg->CB_Firmware, Qt::LeftButton, {},
                      QPoint(6, dlg->CB_Firmware->height() / 2));
    QVERIFY(!dlg->CB_Firmware->isChecked());
    QVERIFY(!dlg->CB_Read_Firm->isEnabled());
    QVERIFY(dlg->CB_Read_Firm->isChecked()); // kept for when the parent is ticked again
    QVERIFY(dlg->CB_Read_Conf->isEnabled());
    QTest::mouseClick(dlg->CB_Conf, Qt::LeftButton, {}, QPoint(6, dlg->CB_Conf->height() / 2));
    QVERIFY(!dlg->CB_Read_Conf->isEnabled());
    QTest::mouseClick(dlg->CB_Firmware, Qt::LeftButton, {},
                      QPoint(6, dlg->CB_Firmware->height() / 2));
    QVERIFY(dlg->CB_Read_Firm->isEnabled());
    // A new showing keeps the boxes and their states.
    dlg->hide();
    dlg->FormShow();
    // The states set above, Read_Conf disabled and Read_Firm enabled, survive hiding and showing.
    QVERIFY(!dlg->CB_Read_Conf->isEnabled());
    QVERIFY(dlg->CB_Read_Firm->isEnabled());
}

void DeviceDialogsTest::update_device_reports_the_compile_and_how_the_tool_ended() {
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        // A tool that ends with exit status 3.
        write_text(d / "Ethernet_Update", "#!/bin/sh\nexit 3\n");
        fs::permissions(d / "Ethernet_Update", fs::perms::owner_all);
    });
    auto* dlg = p.dialogs().update_device;
    QStringList opened_with;
    bool close_shown = false, close_default = false;
    // on_dialog runs in place of the update dialog's modal loop. It records the report the dialog
    // opened with, then drives Next, Update and Enter itself.
    p.prompter.on_dialog = [&](QDialog&) {
        opened_with = dlg->report_lines();
        dlg->show();
        dlg->activateWindow();
        QApplication::setActiveWindow(dlg);
        dlg->Esegui_Ping = true; // the device answered (no ping from a test)
        QTest::mouseClick(button(dlg, "Btn_Next"), Qt::LeftButton);
        close_shown = button(dlg, "Btn_Close")->isVisible();
        QTest::mouseClick(button(dlg, "Btn_Update"), Qt::LeftButton);
        // The tool's end is said; Close is now what Enter presses.
        close_default = button(dlg, "Btn_Close")->isDefault();
        press_key(*dlg, Qt::Key_Return);
        dlg->hide();
        return dlg->result();
    };
    // LbButton2 in the main window compiles the project and opens the update dialog.
    QTest::mouseClick(p.main->findChild<QPushButton*>(QStringLiteral("LbButton2")), Qt::LeftButton);
    QVERIFY(close_shown);
    QVERIFY(close_default);
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFBootTCP")});
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    const fs::path bin = p.projects() / "Demo" / "bin";
    // The opening report lists the compile: the bin folder first, the slave count, each bank
    // file's size, one checksum line, and the warnings last.
    QCOMPARE(opened_with.value(0), QStringLiteral("Compile: the bank files are written in ") +
                                       QString::fromStdString(bin.string()));
    QCOMPARE(opened_with.value(1), QStringLiteral("Slaves: 0"));
    QVERIFY(opened_with.contains(
        QStringLiteral("bin/bank.bin: %1 bytes").arg(fs::file_size(bin / "bank.bin"))));
    QVERIFY(opened_with.contains(QStringLiteral("bin/bank1_MK64.bin: 2048 bytes")));
    QVERIFY(opened_with.filter(QStringLiteral("Block checksum of bank.bin: 0x")).size() == 1);
    QCOMPARE(opened_with.last(), QStringLiteral("Warnings: none"));
    const QStringList after = dlg->report_lines();
    // The tool's lines are appended to the compile report rather than replacing it.
    QCOMPARE(after.mid(0, opened_with.size()), opened_with);
    QCOMPARE(after.value(opened_with.size()),
             QStringLiteral("Update tool started: ") +
                 QString::fromStdString((p.dir() / "Ethernet_Update").string()));
    QCOMPARE(after.last(), QStringLiteral("The update tool ended with exit status 3."));

    // A tool ended by a signal is named as such; the next opening starts a fresh report.
    write_text(p.dir() / "Ethernet_Update", "#!/bin/sh\nkill -TERM $$\n");
    QStringList reopened_with;
    p.prompter.on_dialog = [&](QDialog&) {
        reopened_with = dlg->report_lines();
        dlg->Esegui_Ping = true;
        dlg->LbButton2Click();
        QTest::mouseClick(button(dlg, "Btn_Update"), Qt::LeftButton);
        // The hook returns Rejected itself, without closing the dialog.
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(p.main->findChild<QPushButton*>(QStringLiteral("LbButton2")), Qt::LeftButton);
    // The reopened dialog shows only the new compile report, with none of the earlier run's tool
    // lines.
    QCOMPARE(reopened_with, opened_with);
    QCOMPARE(dlg->report_lines().last(),
             QStringLiteral("The update tool was ended by signal SIGTERM (15)."));
}

QTEST_MAIN(DeviceDialogsTest)
#include "device_dialogs_test.moc"
