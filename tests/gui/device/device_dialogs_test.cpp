// The ping dialog and its result window, and the update dialog: Next only after a successful
// ping (127.0.0.1 only), the job for a combination of boxes, the tool run, the typing aid.
#include <QLabel>
#include <QPushButton>

#include "gui/device/boot_tcp_dialog.h"
#include "gui/device/ping_dialogs.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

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

class DeviceDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void ping_dialog_proposes_the_address_of_pargen();
    void ping_results_found_and_error();
    void update_dialog_takes_the_remembered_address();
    void next_is_refused_before_a_successful_ping();
    void execute_writes_the_job_for_the_chosen_boxes_and_runs_the_tool();
    void dot_moves_between_the_first_three_octets();
};

void DeviceDialogsTest::ping_dialog_proposes_the_address_of_pargen() {
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        write_text(
            d / "PROJECTS" / "Demo" / "pargen.xml",
            "<Par_Gen><Eth_IP1>10</Eth_IP1><Eth_IP2>1</Eth_IP2><Eth_IP4>9</Eth_IP4></Par_Gen>");
    });
    auto* dlg = p.get<gui::TFPingExecute>("TFPingExecute");
    dlg->Edit1->setText(QStringLiteral("typed earlier"));
    dlg->FormShow();
    QCOMPARE(dlg->Edit1->text(), QStringLiteral("10.1.255.9"));
    fs::remove(p.projects() / "Demo" / "pargen.xml");
    dlg->FormShow();
    QCOMPARE(dlg->Edit1->text(), QStringLiteral("255.255.255.255"));
    QCOMPARE(dlg->Edit1->maxLength(), 15);
}

void DeviceDialogsTest::ping_results_found_and_error() {
    Program p;
    auto* dlg = p.get<gui::TFPingExecute>("TFPingExecute");
    auto* result = p.get<gui::TFPing>("TFPing");
    dlg->Edit1->setText(QStringLiteral("host.invalid"));
    button(dlg, "Btn_Ping")->click();
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFPing")});
    QCOMPARE(result->shown_kind(), 2);
    QCOMPARE(result->windowTitle(), QStringLiteral("Ping! Error!!!"));
    QCOMPARE(result->Label1->text(), QStringLiteral("Error!!! Check the Ip Address"));

    dlg->Edit1->setText(QStringLiteral("127.0.0.1"));
    button(dlg, "Btn_Ping")->click();
    if (result->shown_kind() == 2)
        QSKIP(qPrintable(QStringLiteral("ICMP echo is not allowed here: ") +
                         result->L_Detail->text()));
    QCOMPARE(result->shown_kind(), 0);
    QCOMPARE(result->windowTitle(), QStringLiteral("Ping! Device Found!"));
    QCOMPARE(result->Label1->text(), QStringLiteral("Device Found!"));
}

void DeviceDialogsTest::update_dialog_takes_the_remembered_address() {
    Program p;
    auto* dlg = p.get<gui::TFBootTCP>("TFBootTCP");
    const std::pair<std::string, QString> cases[] = {
        {"192.168.2.205", QStringLiteral("192|168|2|205")},
        {"10 . 0 . 0 . 7", QStringLiteral("10|0|0|7")},
        {"1.2.3", QStringLiteral("10|0|0|7")}, // invalid: the edits keep their texts
        {"1.2.3.300", QStringLiteral("10|0|0|7")},
        {"", QStringLiteral("10|0|0|7")},
    };
    for (const auto& [ip, shown] : cases) {
        app::values().Device_IP = ip;
        dlg->FormShow();
        QStringList parts;
        for (QLineEdit* e : dlg->E_IP)
            parts << e->text();
        QCOMPARE(parts.join(QLatin1Char('|')), shown);
    }
    QVERIFY(!dlg->options_page_shown());
    QVERIFY(dlg->LPing->text().isEmpty());
}

void DeviceDialogsTest::next_is_refused_before_a_successful_ping() {
    Program p;
    auto* dlg = p.get<gui::TFBootTCP>("TFBootTCP");
    app::values().Device_IP = "127.0.0.1";
    dlg->FormShow();
    button(dlg, "Btn_Next")->click();
    QCOMPARE(p.prompter.last_text(), QStringLiteral("Device not found in network"));
    QCOMPARE(p.prompter.messages.back().box, ui::Box::Error);
    QVERIFY(!dlg->options_page_shown());

    // A failed ping keeps Next refused.
    dlg->E_IP[3]->setText(QStringLiteral("x"));
    button(dlg, "Btn_Ping")->click();
    QCOMPARE(dlg->LPing->text(), QStringLiteral("Error!!! Check the Ip Address"));
    p.prompter.clear();
    button(dlg, "Btn_Next")->click();
    QCOMPARE(p.prompter.last_text(), QStringLiteral("Device not found in network"));

    dlg->E_IP[3]->setText(QStringLiteral("1"));
    button(dlg, "Btn_Ping")->click();
    if (!dlg->Esegui_Ping)
        QSKIP(
            qPrintable(QStringLiteral("ICMP echo is not allowed here: ") + dlg->LPing->toolTip()));
    QCOMPARE(dlg->LPing->text(), QStringLiteral("Device Found!"));
    p.prompter.clear();
    app::values().Device_IP = "something else";
    button(dlg, "Btn_Next")->click();
    QVERIFY(p.prompter.messages.empty());
    QVERIFY(dlg->options_page_shown());
    QCOMPARE(app::values().Device_IP, std::string("127.0.0.1"));
}

void DeviceDialogsTest::execute_writes_the_job_for_the_chosen_boxes_and_runs_the_tool() {
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        // A stand-in tool that leaves a mark and keeps the job it found beside itself.
        write_text(
            d / "Ethernet_Update",
            "#!/bin/sh\ncd \"$(dirname \"$0\")\" && cp Ethernet_Update.xml ran.xml\nexit 0\n");
        fs::permissions(d / "Ethernet_Update", fs::perms::owner_all);
    });
    auto* dlg = p.get<gui::TFBootTCP>("TFBootTCP");
    for (int i = 0; i < 4; ++i)
        dlg->E_IP[static_cast<std::size_t>(i)]->setText(QString::number(i == 0   ? 172
                                                                        : i == 3 ? 9
                                                                                 : 16));
    // Only the project, read back: three operations; GoToApp_After 1, 0, 1.
    dlg->CB_Firmware->setChecked(false);
    dlg->CB_Read_Firm->setChecked(false);
    button(dlg, "Btn_Update")->click();
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    const std::string job = read_text(p.dir() / "ran.xml");
    QCOMPARE(read_text(p.dir() / "Ethernet_Update.xml"), job);
    QCOMPARE(nth(job, "IP_Address_Dev", 0), std::string("172.16.16.9"));
    QCOMPARE(count(job, "<Operation>"), 3);
    QCOMPARE(nth(job, "Ope_GoToApp_After", 0) + nth(job, "Ope_GoToApp_After", 1) +
                 nth(job, "Ope_GoToApp_After", 2),
             std::string("101"));
    QCOMPARE(nth(job, "Ope_FileName", 0), (p.projects() / "Demo" / "bin" / "bank.bin").string());
    QCOMPARE(nth(job, "Ope_Read_Back", 2), std::string("1"));
    QVERIFY(!dlg->tool_running());
    QVERIFY(dlg->L_Wait->isHidden());
    QVERIFY(!dlg->L_Tool_End->isHidden());
    QCOMPARE(dlg->L_Tool_End->text(), QStringLiteral("Ethernet_Update: exit status 0"));
    QVERIFY(button(dlg, "Btn_Update")->isEnabled());

    // The boxes are kept across showings; firmware only, no read-back: two operations.
    dlg->FormShow();
    QVERIFY(!dlg->CB_Firmware->isChecked());
    dlg->CB_Firmware->setChecked(true);
    dlg->CB_Conf->setChecked(false);
    button(dlg, "Btn_Update")->click();
    const std::string job2 = read_text(p.dir() / "ran.xml");
    QCOMPARE(count(job2, "<Operation>"), 2);
    QCOMPARE(nth(job2, "Ope_GoToApp_After", 0) + nth(job2, "Ope_GoToApp_After", 1),
             std::string("11"));
    QCOMPARE(nth(job2, "Ope_Read_Back", 0) + nth(job2, "Ope_Read_Back", 1), std::string("00"));
    QCOMPARE(nth(job2, "Ope_FileName", 1), (p.dir() / "MASTER" / "SimK4410_K64.sim").string());

    // Without the tool: the job is still written, and the engineer is told the tool is missing.
    fs::remove(p.dir() / "Ethernet_Update");
    button(dlg, "Btn_Update")->click();
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    QVERIFY(p.prompter.last_text().contains(QStringLiteral("Ethernet_Update")));
}

void DeviceDialogsTest::dot_moves_between_the_first_three_octets() {
    Program p;
    auto* dlg = p.get<gui::TFBootTCP>("TFBootTCP");
    dlg->FormShow();
    activate(*dlg);
    dlg->E_IP[2]->setFocus();
    dlg->E_IP[2]->setText(QStringLiteral("2"));
    QTest::keyClick(dlg->E_IP[2], '.');
    QCOMPARE(QApplication::focusWidget(), dlg->E_IP[3]);
    QCOMPARE(dlg->E_IP[2]->text(), QStringLiteral("2"));
    dlg->E_IP[3]->setText(QStringLiteral("5"));
    dlg->E_IP[3]->end(false);
    QTest::keyClick(dlg->E_IP[3], '.');
    QCOMPARE(dlg->E_IP[3]->text(), QStringLiteral("5."));
    dlg->hide();
}

QTEST_MAIN(DeviceDialogsTest)
#include "device_dialogs_test.moc"
