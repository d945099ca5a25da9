// PROFINET XML: the file-name dialog's refusals and composed names, and the export from the
// main window (only the folder of the save dialog counts, the message, Cancel writes nothing).
#include <QLabel>
#include <QPushButton>

#include "gui/gsdml/profinet_export.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

class ProfinetExportTest : public QObject {
    Q_OBJECT
private slots:
    void file_name_refusals_and_names();
    void export_writes_into_the_chosen_folder();
    void cancel_writes_nothing();
};

void ProfinetExportTest::file_name_refusals_and_names() {
    Program p;
    auto* dlg = p.dialogs().profinet_export;
    // FormShow comes before set_date, and set_date pins the date so the suffix label reads
    // -20260307 whatever today is.
    dlg->FormShow();
    dlg->set_date({2026, 3, 7});
    QCOMPARE(find_label(*dlg, "L_XML_Fix1").text(), QStringLiteral("GSDML-V2.31-Norvane-ZAD4410"));
    QCOMPARE(find_label(*dlg, "L_XML_Fix2").text(), QStringLiteral("-20260307.xml"));
    QVERIFY(find_edit(*dlg, "E_XML_User").text().isEmpty());
    auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("Btn_OK"));
    // Each pair holds a refused user text and the index of the error text expected for it. "a -b"
    // holds both a blank and a hyphen and gets 116, so the blank's refusal is the one reported.
    const std::pair<QString, int> refused[] = {{QStringLiteral("line 7"), 116},
                                               {QStringLiteral("line-7"), 117},
                                               {QStringLiteral("a -b"), 116}};
    for (const auto& [user, text] : refused) {
        p.prompter.clear();
        // -1 is neither Accepted nor Rejected, so a result still at -1 after OK shows the refusal
        // left the dialog open.
        dlg->setResult(-1);
        find_edit(*dlg, "E_XML_User").setText(user);
        ok->click();
        QCOMPARE(p.prompter.last_text(), ui::text(text));
        QCOMPARE(p.prompter.messages.back().box, ui::Box::Error);
        QCOMPARE(dlg->result(), -1);
    }
    // An empty user text adds no part at all, while "line7" is joined with one underscore. A
    // leading underscore typed by the user is not doubled.
    const std::pair<QString, std::string> names[] = {
        {QString(), "GSDML-V2.31-Norvane-ZAD4410-20260307.xml"},
        {QStringLiteral("line7"), "GSDML-V2.31-Norvane-ZAD4410_line7-20260307.xml"},
        {QStringLiteral("_line7"), "GSDML-V2.31-Norvane-ZAD4410_line7-20260307.xml"}};
    for (const auto& [user, name] : names) {
        p.prompter.clear();
        find_edit(*dlg, "E_XML_User").setText(user);
        ok->click();
        QVERIFY(p.prompter.messages.empty());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(dlg->file_name(), name);
    }
}

void ProfinetExportTest::export_writes_into_the_chosen_folder() {
    QTemporaryDir out;
    // Net_Profi.xml holds one device with ID 12, which the export is expected to turn into
    // "IDM_12".
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        write_text(d / "PROJECTS" / "Demo" / "Net_Profi.xml",
                   "<Net_Profi><Device><ID>12</ID><Num_Inp>4</Num_Inp><Num_Out>2</Num_Out></"
                   "Device></Net_Profi>");
    });
    // A name typed into the save dialog is ignored: only its folder counts.
    p.prompter.save_paths = {out.path() + QStringLiteral("/typed-by-hand.xml")};
    p.prompter.on_dialog = [](QDialog& d) {
        auto& dlg = dynamic_cast<gui::TFProfinetFileName&>(d);
        find_edit(dlg, "E_XML_User").setText(QStringLiteral("line7"));
        dlg.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
        return dlg.result();
    };
    p.main->findChild<QPushButton*>(QStringLiteral("Btn_PROFINET_XML"))->click();
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFProfinetFileName")});
    QCOMPARE(p.prompter.save_requests.size(), std::size_t(1));
    // The save dialog is offered the project folder and the composed name, whatever the user types
    // there.
    QCOMPARE(p.prompter.save_requests[0].folder, ui::qpath(p.projects() / "Demo"));
    const std::string name = p.dialogs().profinet_export->file_name();
    QCOMPARE(p.prompter.save_requests[0].file_name, ui::qs(name));
    const fs::path written = fs::path(out.path().toStdString()) / name;
    QVERIFY(fs::exists(written));
    QVERIFY(!fs::exists(fs::path(out.path().toStdString()) / "typed-by-hand.xml"));
    QVERIFY(read_text(written).find("IDM_12") != std::string::npos);
    QCOMPARE(p.prompter.messages.back().box, ui::Box::Information);
    // The information text joins the file name and the chosen folder with "\n\r".
    QCOMPARE(
        p.prompter.last_text(),
        QStringLiteral("The file \"%1\" is created in folder\n\r%2").arg(ui::qs(name), out.path()));
}

// Two cancels: in the name dialog nothing reaches the save dialog, and in the save dialog, with no
// path queued, the request is made but nothing is written and no message appears.
void ProfinetExportTest::cancel_writes_nothing() {
    QTemporaryDir out;
    Program p([](const fs::path& d) { remember_project(d, "Demo"); });
    // Cancel in the name dialog.
    p.prompter.on_dialog = [](QDialog&) { return int(QDialog::Rejected); };
    p.main->findChild<QPushButton*>(QStringLiteral("Btn_PROFINET_XML"))->click();
    QVERIFY(p.prompter.save_requests.empty());
    // Cancel in the save dialog.
    p.prompter.on_dialog = [](QDialog&) { return int(QDialog::Accepted); };
    p.main->findChild<QPushButton*>(QStringLiteral("Btn_PROFINET_XML"))->click();
    QCOMPARE(p.prompter.save_requests.size(), std::size_t(1));
    QVERIFY(p.prompter.messages.empty());
    QVERIFY(fs::is_empty(fs::path(out.path().toStdString())));
}

QTEST_MAIN(ProfinetExportTest)
#include "profinet_export_test.moc"
