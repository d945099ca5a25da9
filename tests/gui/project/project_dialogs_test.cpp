// New and Open Configuration: the refusals, the folder made, the configuration lines after OK,
// the preselection of Open and its behaviour with no configuration at all.
#include <QLabel>
#include <QPushButton>

#include "tests/gui/gui_test_support.h"
#include "gui/project/project_dialogs.h"

using namespace cartavo;
using namespace cartavo::guitest;

// Each private slot is run by QTest as a separate test case, and each one builds its own Program,
// so no state is shared between cases.
class ProjectDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void new_configuration_refusals();
    void new_configuration_from_the_main_window();
    void open_preselects_the_current_configuration();
    void open_with_no_configuration_opens_nothing();
    void open_refuses_a_folder_linked_out_of_the_workspace();
};

void ProjectDialogsTest::new_configuration_refusals() {
    // The setup callback creates PROJECTS/Line1 before the program starts. That gives the "already
    // exists" case a folder to collide with.
    Program p([](const fs::path& d) { fs::create_directories(d / "PROJECTS" / "Line1"); });
    auto* dlg = p.dialogs().new_configuration;
    auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("Btn_OK"));
    // Each case pairs a typed name with the start of the expected error text: an empty name, an
    // existing folder and a name with a slash. startsWith lets the real message carry more text
    // after that start.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Name project not valid")},
        {QStringLiteral("Line1"),
         QStringLiteral("Name project not valid because directory already exists")},
        {QStringLiteral("a/b"), QStringLiteral("Name project not valid")},
    };
    for (const auto& [name, message] : cases) {
        // The prompter is cleared every round, so the single expected message belongs to this case
        // alone.
        p.prompter.clear();
        dlg->FormShow();
        // FormShow must empty the edit each time; otherwise the previous round's name would still
        // be there.
        QVERIFY(find_edit(*dlg, "E_New_Proj").text().isEmpty());
        find_edit(*dlg, "E_New_Proj").setText(name);
        ok->click();
        QCOMPARE(p.prompter.messages.size(), std::size_t(1));
        QCOMPARE(p.prompter.messages[0].box, ui::Box::Error);
        QVERIFY2(p.prompter.messages[0].text.startsWith(message), qPrintable(name));
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }
    // All three refusals together leave no current project and PROJECTS holding only Line1, so no
    // folder was made for any refused name.
    QVERIFY(p.values.Project_Name.empty());
    QCOMPARE(std::distance(fs::directory_iterator(p.projects()), fs::directory_iterator()), 1);
}

void ProjectDialogsTest::new_configuration_from_the_main_window() {
    Program p;
    // on_dialog stands in for the modal run: it gets the dialog, types and presses OK, and returns
    // the result as the dialog's run would.
    p.prompter.on_dialog = [](QDialog& d) {
        auto& dlg = dynamic_cast<gui::TFsaveproj&>(d);
        // keyClicks sends one key event per character, as typing would, and the name contains a
        // space that must be accepted.
        QTest::keyClicks(&find_edit(dlg, "E_New_Proj"), QStringLiteral("Line 9"));
        dlg.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
        return dlg.result();
    };
    p.main->findChild<QPushButton*>(QStringLiteral("New"))->click();
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    // A new configuration gets its folder and a bin folder inside it.
    QVERIFY(fs::is_directory(p.projects() / "Line 9" / "bin"));
    QCOMPARE(p.values.Project_Name, std::string("Line 9"));
    QCOMPARE(p.values.Project_Dir, p.projects() / "Line 9");
    QCOMPARE(p.values.Pargen_File, p.projects() / "Line 9" / "pargen.xml");
    QCOMPARE(p.main->findChild<QLabel*>(QStringLiteral("L_Name_Conf_L2"))->text(),
             QStringLiteral("Line 9"));
    QVERIFY(p.main->project_valid());
}

void ProjectDialogsTest::open_preselects_the_current_configuration() {
    Program p([](const fs::path& d) {
        fs::create_directories(d / "PROJECTS" / "Alpha");
        remember_project(d, "beta");
    });
    // The current configuration's folder is "beta"; rename it so only the case differs.
    fs::rename(p.projects() / "beta", p.projects() / "BETA");
    auto* dlg = p.dialogs().open_configuration;
    dlg->FormShow();
    // There are two entries: Alpha and BETA.
    QCOMPARE(dlg->ListBox1->count(), 2);
    // "beta" is remembered, but the match ignores letter case. The entry selected and Name_Conf
    // both take the folder's own spelling, "BETA".
    QCOMPARE(dlg->ListBox1->currentItem()->text(), QStringLiteral("BETA"));
    QCOMPARE(dlg->Name_Conf, std::string("BETA"));

    // Clicking another entry then Cancel changes nothing but Name_Conf.
    for (int i = 0; i < dlg->ListBox1->count(); ++i)
        if (dlg->ListBox1->item(i)->text() == QStringLiteral("Alpha"))
            dlg->ListBox1->setCurrentRow(i);
    // Changing the current row alone updates Name_Conf, before any button is pressed.
    QCOMPARE(dlg->Name_Conf, std::string("Alpha"));
    dlg->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    // Cancel leaves the remembered name untouched, still spelled "\beta" with its leading
    // backslash.
    QCOMPARE(p.values.Project_Name, std::string("\\beta"));

    // From the main window: OK opens the chosen one.
    p.prompter.on_dialog = [](QDialog& d) {
        auto& o = dynamic_cast<gui::TFOpenConf&>(d);
        for (int i = 0; i < o.ListBox1->count(); ++i)
            if (o.ListBox1->item(i)->text() == QStringLiteral("Alpha"))
                o.ListBox1->setCurrentRow(i);
        o.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
        return o.result();
    };
    p.main->findChild<QPushButton*>(QStringLiteral("open"))->click();
    // The opened configuration is named with a leading backslash before the folder name, and its
    // files are placed inside that folder.
    QCOMPARE(p.values.Project_Name, std::string("\\Alpha"));
    QCOMPARE(p.values.Project_Dir, p.projects() / "Alpha");
    QCOMPARE(p.values.Net_Profi_File, p.projects() / "Alpha" / "Net_Profi.xml");
    QCOMPARE(p.main->findChild<QLabel*>(QStringLiteral("L_Name_Conf_L2"))->text(),
             QStringLiteral("\\Alpha"));
}

void ProjectDialogsTest::open_with_no_configuration_opens_nothing() {
    Program p;
    auto* dlg = p.dialogs().open_configuration;
    // FormShow still succeeds with an empty list.
    QVERIFY(dlg->FormShow());
    QCOMPARE(dlg->ListBox1->count(), 0);
    auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("Btn_OK"));
    QVERIFY(!ok->isEnabled());
    // The slot is called directly because the disabled button cannot be clicked. This checks that
    // OK itself refuses when nothing is listed.
    dlg->Btn_OKClick();
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(p.values.Project_Name.empty());
    QVERIFY(!dlg->findChild<QLabel*>(QStringLiteral("L_Empty"))->isHidden());
}

void ProjectDialogsTest::open_refuses_a_folder_linked_out_of_the_workspace() {
    // The temporary folder lies outside the workspace, and PROJECTS/Linked is made a symbolic link
    // to it.
    test::TempDir elsewhere;
    Program p([&](const fs::path& d) {
        fs::create_directories(d / "PROJECTS" / "Alpha" / "bin");
        fs::create_directory_symlink(elsewhere.path(), d / "PROJECTS" / "Linked");
    });
    // Alpha holds what a compile killed before its journal was complete left behind.
    test::write_text(p.projects() / "Alpha" / "bin" / "bank.bin.cartavo-tmp", "half");
    auto* dlg = p.dialogs().open_configuration;
    // The helper shows the dialog afresh, selects the entry with that text, and calls the OK slot
    // directly.
    auto choose = [&](const QString& name) {
        dlg->FormShow();
        for (int i = 0; i < dlg->ListBox1->count(); ++i)
            if (dlg->ListBox1->item(i)->text() == name)
                dlg->ListBox1->setCurrentRow(i);
        dlg->Btn_OKClick();
    };
    choose(QStringLiteral("Linked"));
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    QCOMPARE(p.prompter.messages[0].box, ui::Box::Error);
    QVERIFY2(p.prompter.last_text().contains(QStringLiteral("leads outside")),
             qPrintable(p.prompter.last_text()));
    // After the refusal no configuration is current.
    QVERIFY(p.values.Project_Name.empty());

    choose(QStringLiteral("Alpha"));
    // The count is still one, so opening Alpha adds no message. bin is then expected empty, with
    // the leftover .cartavo-tmp file gone.
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    QCOMPARE(p.values.Project_Dir, p.projects() / "Alpha");
    QVERIFY(fs::is_empty(p.projects() / "Alpha" / "bin"));
}

QTEST_MAIN(ProjectDialogsTest)
#include "project_dialogs_test.moc"
