// Compare Configurations: opened from the main window, the other configurations of the list
// (the current one left out), the differences grouped by slave, and any project folder chosen
// through a file of it.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/comm/pargen_file.h"
#include "core/network/network_model.h"
#include "gui/diff/compare_window.h"
#include "gui/report/report_preview.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

void copy_demo(const fs::path& target) {
    fs::remove_all(target);
    fs::copy(fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo", target,
             fs::copy_options::recursive);
}

QStringList row(const QTreeWidgetItem& item) {
    QStringList out;
    for (int c = 0; c < item.columnCount(); ++c)
        out << item.text(c);
    return out;
}

} // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT
private slots:
    void compares_with_a_configuration_of_the_list_and_a_folder();

private:
    // What the engineer does in the window, opened from the main window.
    void drive(gui::TFCompare& dlg, Program& p);
    QString printed_; // the page Print... showed in the preview
};

void CompareWindowTest::compares_with_a_configuration_of_the_list_and_a_folder() {
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        copy_demo(d / "PROJECTS" / "Demo");
        copy_demo(d / "PROJECTS" / "Before");
        // The current configuration lost slave 8 and runs at another bit rate since "Before".
        const fs::path now = d / "PROJECTS" / "Demo";
        network::Network n;
        QCOMPARE(test::failure(network::Carica_XML(now, n)), std::string());
        std::erase_if(n.Devices, [](const auto& dev) { return dev.ID == 8; });
        QCOMPARE(test::failure_short(network::Salva_XML(n, now)), std::string());
        auto s = comm::load_pargen(now / "pargen.xml", {}).settings;
        s.Profi_Baud = 10;
        QCOMPARE(test::failure_short(comm::save_pargen(now / "pargen.xml", s)), std::string());
        fs::copy(now, d / "Elsewhere", fs::copy_options::recursive);
    });
    bool shown = false;
    p.prompter.on_dialog = [&](QDialog& d) {
        if (auto* preview = dynamic_cast<gui::ReportPreview*>(&d)) {
            printed_ = QString::fromStdString(preview->html());
            return int(QDialog::Accepted);
        }
        shown = true;
        drive(dynamic_cast<gui::TFCompare&>(d), p);
        return int(QDialog::Accepted);
    };
    p.main->findChild<QPushButton*>(QStringLiteral("Btn_Compare"))->click();
    QVERIFY(shown);
    QCOMPARE(p.prompter.dialogs, QStringList({"FCompare", "TFReportPreview"}));
}

void CompareWindowTest::drive(gui::TFCompare& dlg, Program& p) {
    QCOMPARE(dlg.CB_Other->count(), 1);
    QCOMPARE(dlg.CB_Other->itemText(0), QStringLiteral("Before"));
    QCOMPARE(dlg.TV_Diff->topLevelItemCount(), 0);

    dlg.CB_Other->setCurrentIndex(0);
    dlg.CB_OtherChange();
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    QCOMPARE(dlg.TV_Diff->headerItem()->text(2), QStringLiteral("Before"));
    QCOMPARE(dlg.TV_Diff->headerItem()->text(3), QStringLiteral("Demo"));
    QCOMPARE(dlg.TV_Diff->topLevelItemCount(), 3);
    const QTreeWidgetItem* settings = dlg.TV_Diff->topLevelItem(0);
    QCOMPARE(settings->text(0), QStringLiteral("Communication settings"));
    QCOMPARE(row(*settings->child(0)), QStringList({"changed", "Profi_Baud", "1.5M", "115.2K"}));
    const QTreeWidgetItem* slave = dlg.TV_Diff->topLevelItem(1);
    QCOMPARE(slave->text(0), QStringLiteral("Slave 8 \"OS-T300 Temperature\""));
    QCOMPARE(row(*slave->child(0)),
             QStringList({"removed", "slave 8", "\"OS-T300 Temperature\" (OST300.gsd)", "none"}));
    QCOMPARE(dlg.TV_Diff->topLevelItem(2)->text(0), QStringLiteral("Bank files"));
    QVERIFY(dlg.L_Result->text().startsWith(QStringLiteral("5 differences.")));

    // Print...: the same differences as a page of the report's preview.
    auto* print = dlg.findChild<QPushButton*>(QStringLiteral("Btn_Print"));
    QVERIFY(print->isEnabled());
    print->click();
    QVERIFY(printed_.contains(QStringLiteral("<title>Compare Configurations - Before → Demo")));
    QVERIFY(printed_.contains(
        QStringLiteral("<td>changed</td><td>Profi_Baud</td><td>1.5M</td><td>115.2K</td>")));
    QVERIFY(printed_.contains(QStringLiteral("5 differences.")));

    // Any project folder, through one of its files: here a copy of the current one.
    p.prompter.open_paths.push_back(ui::qpath(p.dir() / "Elsewhere" / "Net_Profi.xml"));
    dlg.findChild<QPushButton*>(QStringLiteral("Btn_Folder"))->click();
    QCOMPARE(dlg.CB_Other->currentIndex(), -1);
    QCOMPARE(dlg.TV_Diff->headerItem()->text(2), QStringLiteral("Elsewhere"));
    QCOMPARE(dlg.TV_Diff->topLevelItemCount(), 0);
    QCOMPARE(dlg.L_Result->text(), QStringLiteral("No difference. The bank files compiled from "
                                                  "both are the same."));

    // A folder that is no project: said in an error box, the list stays empty.
    p.prompter.open_paths.push_back(ui::qpath(p.dir() / "nothing" / "file.xml"));
    dlg.findChild<QPushButton*>(QStringLiteral("Btn_Folder"))->click();
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    QCOMPARE(p.prompter.messages[0].box, ui::Box::Error);
    QVERIFY(p.prompter.last_text().contains(QStringLiteral("no such project folder")));
    QCOMPARE(dlg.TV_Diff->topLevelItemCount(), 0);
    QVERIFY(!print->isEnabled());
}

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
