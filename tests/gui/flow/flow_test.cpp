// The whole road through the main window on a workspace like the demo one: New → Set
// Communication → PROFINET XML → Update Device, each dialog driven through its controls.
#include <QLineEdit>
#include <QPushButton>

#include "gui/comm/pargen_dialog.h"
#include "gui/device/boot_tcp_dialog.h"
#include "gui/gsdml/profinet_export.h"
#include "tests/gui/gui_test_support.h"
#include "gui/project/project_dialogs.h"

using namespace cartavo;
using namespace cartavo::guitest;

// Each slot is run by QTEST_MAIN as one test; this one walks New, Set Communication, PROFINET XML
// and Update Device in that order on one Program.
class FlowTest : public QObject {
    Q_OBJECT
private slots:
    void new_communication_profinet_update();
};

// findChild gives nullptr when no child has that object name, and every caller clicks the result
// straight away without checking it.
static QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

void FlowTest::new_communication_profinet_update() {
    QTemporaryDir out;
    // The prepare step runs before the main window is built, so the copied example file is already
    // in the program folder when the windows start on it.
    Program p([](const fs::path& d) {
        fs::copy_file(fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace" / "Ethernet_Update",
                      d / "Ethernet_Update");
    });
    bool pinged = false;
    // Every modal dialog the program opens is handed here instead of being shown. The branch is
    // chosen by the dialog's dynamic type, and the returned int is taken as the dialog's result,
    // so d.result() passes on whatever its OK button set.
    p.prompter.on_dialog = [&](QDialog& d) -> int {
        if (auto* n = dynamic_cast<gui::TFsaveproj*>(&d)) {
            QTest::keyClicks(&find_edit(*n, "E_New_Proj"), QStringLiteral("Line 4"));
            button(n, "Btn_OK")->click();
        } else if (auto* c = dynamic_cast<gui::TFpargen*>(&d)) {
            // The ID entered here is the one checked later in pargen.xml as
            // <Profi_ID>3</Profi_ID>.
            find_edit(*c, "E_Pro_ID").setText(QStringLiteral("3"));
            find_check(*c, "CB_PROFINET_En_Diagnostic").click();
            button(c, "Btn_OK")->click();
        } else if (auto* x = dynamic_cast<gui::TFProfinetFileName*>(&d)) {
            button(x, "Btn_OK")->click();
        } else if (auto* b = dynamic_cast<gui::TFBootTCP*>(&d)) {
            // Fills the four address boxes E_IP1..E_IP4: i = 0 gives 127, i = 3 gives 1, and the
            // two middle ones give 0, which makes 127.0.0.1.
            for (int i = 0; i < 4; ++i)
                find_edit(*b, QStringLiteral("E_IP%1").arg(i + 1))
                    .setText(QString::number(i == 0   ? 127
                                             : i == 3 ? 1
                                                      : 0));
            button(b, "Btn_Ping")->click();
            // Esegui_Ping, read after the click, tells whether the echo answered. Without it the
            // dialog is rejected, so no update is tried and the test ends in the QSKIP below.
            pinged = b->Esegui_Ping;
            if (!pinged)
                return QDialog::Rejected;
            button(b, "Btn_Next")->click();
            button(b, "Btn_Update")->click();
        }
        return d.result();
    };
    // Answers the PROFINET XML save dialog with a file in the temporary folder out; the export is
    // then looked for there under the dialog's composed name.
    p.prompter.save_paths = {out.path() + QStringLiteral("/x.xml")};

    // The clicks run one after another without an event loop, because the prompter answers each
    // dialog synchronously inside the click.
    button(p.main.get(), "New")->click();
    button(p.main.get(), "btn_Prm_Gen")->click();
    button(p.main.get(), "Btn_PROFINET_XML")->click();
    button(p.main.get(), "LbButton2")->click();

    const fs::path project = p.projects() / "Line 4";
    QVERIFY(read_text(project / "pargen.xml").find("<Profi_ID>3</Profi_ID>") != std::string::npos);
    QCOMPARE(p.prompter.messages.front().box, ui::Box::Information); // the GSDML message
    // The dialog's composed file name is read back from the shared instance in dialogs(), because
    // the name typed into the save dialog is not the one used.
    const std::string gsdml_name = p.dialogs().profinet_export->file_name();
    QVERIFY(read_text(fs::path(out.path().toStdString()) / gsdml_name).find("IDM_D") !=
            std::string::npos);
    for (const char* f : {"bank.bin", "bank1_MK64.bin", "bank2_MK64.bin"})
        QVERIFY2(fs::exists(project / "bin" / f), f);
    QCOMPARE(p.prompter.dialogs,
             (QStringList{QStringLiteral("TFsaveproj"), QStringLiteral("TFpargen"),
                          QStringLiteral("TFProfinetFileName"), QStringLiteral("TFBootTCP")}));
    // The skip comes after the checks that need no network, so those are still verified where ICMP
    // is blocked.
    if (!pinged)
        QSKIP("ICMP echo to 127.0.0.1 is not allowed here: the update itself was not tried");
    // Still one message, the GSDML one, so the update itself added no message box.
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    const std::string job = read_text(p.dir() / "Ethernet_Update.xml");
    QVERIFY(job.find("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>") != std::string::npos);
    QVERIFY(job.find((project / "bin" / "bank2_MK64.bin").string()) != std::string::npos);
    QCOMPARE(p.values.Device_IP, std::string("127.0.0.1"));
}

QTEST_MAIN(FlowTest)
#include "flow_test.moc"
