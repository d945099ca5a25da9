// The main window: configuration lines, the step flow's refusal without a configuration, Update
// Device (compile error box, then the update dialog), the fixed creation order of the windows,
// a language switch reaching windows created earlier, the settings written after Options.
#include <QLabel>
#include <QPushButton>

#include "gui/app/options.h"
#include "gui/comm/pargen_dialog.h"
#include "gui/device/boot_tcp_dialog.h"
#include "tests/gui/gui_test_support.h"
#include "gui/project/project_dialogs.h"
#include "core/text/language.h"

using namespace cartavo;
using namespace cartavo::guitest;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void configuration_lines_without_and_with_a_configuration();
    void steps_refuse_without_a_configuration();
    void update_device_reports_a_compile_error_and_opens_no_dialog();
    void update_device_compiles_then_opens_the_update_dialog();
    void update_device_shows_the_compile_warnings_in_the_update_report();
    void windows_are_created_once_in_the_fixed_order();
    void language_switch_reaches_every_created_window_and_back();
    void options_closed_with_cancel_still_writes_the_settings();
    void captions_and_hints_come_from_the_text_table();
    void web_link_opens_the_home_page();
    void closing_writes_the_settings();
};

static QString label_text(QWidget& w, const char* name) {
    auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// Each of the three blocks builds its own Program, so the setup of one case cannot leak into the
// next.
void MainWindowTest::configuration_lines_without_and_with_a_configuration() {
    {
        Program p;
        QCOMPARE(label_text(*p.main, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
        QCOMPARE(label_text(*p.main, "L_Name_Conf_L2"),
                 QStringLiteral("Use Step1 to open or create new configuration"));
        QVERIFY(!p.main->project_valid());
    }
    {
        Program p([](const fs::path& d) { remember_project(d, "Line 7"); });
        QCOMPARE(label_text(*p.main, "L_Name_Conf"),
                 QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(label_text(*p.main, "L_Name_Conf_L2"), QStringLiteral("\\Line 7"));
        QVERIFY(p.main->project_valid());
    }
    {
        // Remembered, but its folder is gone: the name stays on screen, the steps refuse.
        Program p([](const fs::path& d) {
            remember_project(d, "Gone");
            // The project is remembered, but its folder is deleted afterwards. This separates the
            // name on screen from validity: the label still reads \Gone while project_valid() is
            // false.
            fs::remove_all(d / "PROJECTS" / "Gone");
        });
        QCOMPARE(label_text(*p.main, "L_Name_Conf_L2"), QStringLiteral("\\Gone"));
        QVERIFY(!p.main->project_valid());
    }
}

void MainWindowTest::steps_refuse_without_a_configuration() {
    Program p;
    // The loop covers the five step buttons, including LbButton2, which carries the Update Device
    // caption.
    for (const char* button :
         {"btn_Prm_Gen", "Btn_Ping", "btn_Network", "Btn_PROFINET_XML", "LbButton2"}) {
        // Clearing the prompter before each click makes the count of exactly one message refer to
        // that button alone.
        p.prompter.clear();
        // The result of findChild is dereferenced unchecked, so each name must exist as a
        // QPushButton child of the main window.
        p.main->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        QCOMPARE(p.prompter.messages.size(), std::size_t(1));
        QCOMPARE(p.prompter.messages[0].box, ui::Box::Error);
        QCOMPARE(p.prompter.messages[0].text, QStringLiteral("Project not valid"));
        // Passing the button name as the failure message makes a failure show which step opened a
        // dialog.
        QVERIFY2(p.prompter.dialogs.isEmpty(), button);
    }
    // Nothing was written into the workspace folder itself.
    QVERIFY(!fs::exists(p.projects() / "pargen.xml"));
    // Neither pargen.xml nor bin may appear directly in the workspace folder, as they would if a
    // refused step wrote anyway.
    QVERIFY(!fs::exists(p.projects() / "bin"));
}

void MainWindowTest::update_device_reports_a_compile_error_and_opens_no_dialog() {
    Program p([](const fs::path& d) {
        remember_project(d, "Broken");
        // Profi_ID is not a number: the compile stops.
        write_text(d / "PROJECTS" / "Broken" / "pargen.xml",
                   "<Par_Gen><Profi_ID>abc</Profi_ID></Par_Gen>");
    });
    // The click compiles the remembered project first. The compile stops on the non-numeric
    // Profi_ID, before any dialog is opened.
    p.main->findChild<QPushButton*>(QStringLiteral("LbButton2"))->click();
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    QCOMPARE(p.prompter.messages[0].box, ui::Box::Error);
    QCOMPARE(p.prompter.messages[0].title, QStringLiteral("Firmware Cartavo"));
    QVERIFY(!p.prompter.messages[0].text.isEmpty());
    // With no dialog recorded and no bank.bin written, a failed compile leaves neither an open
    // update dialog nor a partial image behind.
    QVERIFY(p.prompter.dialogs.isEmpty());
    QVERIFY(!fs::exists(p.projects() / "Broken" / "bin" / "bank.bin"));
}

void MainWindowTest::update_device_compiles_then_opens_the_update_dialog() {
    // A remembered project whose folder holds no files of its own still compiles cleanly.
    Program p([](const fs::path& d) { remember_project(d, "Empty"); });
    p.main->findChild<QPushButton*>(QStringLiteral("LbButton2"))->click();
    // On failure, the last prompter text is printed, so an unexpected message box shows its own
    // wording.
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFBootTCP")});
    // The successful compile writes three images into the project's bin folder before TFBootTCP
    // opens.
    for (const char* f : {"bank.bin", "bank1_MK64.bin", "bank2_MK64.bin"})
        QVERIFY2(fs::exists(p.projects() / "Empty" / "bin" / f), f);
}

void MainWindowTest::update_device_shows_the_compile_warnings_in_the_update_report() {
    Program p([](const fs::path& d) {
        remember_project(d, "Demo");
        // The example Demo project is copied from the source tree, so CARTAVO_SOURCE_DIR must
        // point at a checkout that holds examples/workspace.
        fs::copy(fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo",
                 d / "PROJECTS" / "Demo", fs::copy_options::recursive);
        // A time-out above what the image can hold: clamped, and the engineer is told.
        auto net = d / "PROJECTS" / "Demo" / "Net_Profi.xml";
        std::string xml = read_text(net);
        // Each from-snippet must occur in the example file. If find returns npos,
        // std::string::replace throws std::out_of_range and the setup fails.
        for (auto [from, to] : {std::pair{"<Reset_Data_Modbus>0<", "<Reset_Data_Modbus>1<"},
                                std::pair{"<TO_Modbus>1000<", "<TO_Modbus>100000<"}})
            xml.replace(xml.find(from), std::string_view(from).size(), to);
        write_text(net, xml);
    });
    QStringList report;
    // The hook stands in for the modal update dialog. It copies the report lines, then returns
    // Rejected as the dialog's result, so the test never blocks.
    p.prompter.on_dialog = [&](QDialog& d) {
        // The reference dynamic_cast throws std::bad_cast if the dialog that opened is not a
        // TFBootTCP.
        report = dynamic_cast<gui::TFBootTCP&>(d).report_lines();
        return int(QDialog::Rejected);
    };
    p.main->findChild<QPushButton*>(QStringLiteral("LbButton2"))->click();
    // Said before the compile, with the question whether to go on (answered yes), and again in
    // the update dialog's report.
    QCOMPARE(p.prompter.messages.size(), std::size_t(1));
    // The single message is a Confirm box. The prompter's default Yes lets the compile and the
    // dialog go ahead.
    QCOMPARE(p.prompter.messages[0].box, ui::Box::Confirm);
    QVERIFY(p.prompter.messages[0].text.startsWith(ui::text(3179)));
    // The text must mention 65535, the value the time-out of 100000 is reported against.
    QVERIFY2(p.prompter.messages[0].text.contains(QStringLiteral("65535")),
             qPrintable(p.prompter.messages[0].text));
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFBootTCP")});
    // filter keeps the report lines containing Warning: and exactly one must remain, carrying the
    // same 65535.
    const QStringList warnings = report.filter(QStringLiteral("Warning: "));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QStringLiteral("65535")), qPrintable(warnings[0]));
    // The warning does not stop the compile: bank.bin is still written.
    QVERIFY(fs::exists(p.projects() / "Demo" / "bin" / "bank.bin"));
}

void MainWindowTest::windows_are_created_once_in_the_fixed_order() {
    Program p;
    // Qt keeps a parent's children in the order they were made.
    QStringList made;
    // children() returns every QObject child, and qobject_cast keeps only the dialogs, so buttons,
    // labels and layouts drop out of the list.
    for (QObject* c : p.main->children())
        if (qobject_cast<QDialog*>(c))
            made << c->objectName();
    // There are sixteen dialogs, and any change in the order they are created fails this
    // comparison.
    QCOMPARE(made, QStringList({"TFsaveproj", "TFAbout", "TFpargen", "TFBootTCP", "TFPROFI_Network",
                                "TFProfi_Dev", "TFPing", "TFMasterOptions", "TFAddModule",
                                "TFAddUsrPrm", "TFMoveModule", "TFGsdCatalogue",
                                "TFProfinetFileName", "TFOpenConf", "TFPingExecute", "TFSetting"}));
}

void MainWindowTest::language_switch_reaches_every_created_window_and_back() {
    Program p([](const fs::path& d) {
        // The language file holds STRn = text entries separated by CRLF, and it sets only five of
        // the texts.
        write_text(
            d / "LANGUAGE" / "Deutsch.lng",
            "STR13 = Kommunikation\r\nSTR22 = Neue Konfiguration\r\nSTR35 = KOMMUNIKATION\r\n"
            "STR367 = Optionen\r\nSTR8 = \xB6Keine Konfiguration \xB6\r\n" /* Windows-1252 */);
    });
    // The pointers are taken before the switch, so the same windows, created at start-up, are
    // checked after it.
    auto* options = p.dialogs().options;
    auto* pargen = p.dialogs().communication;
    auto* newconf = p.dialogs().new_configuration;
    auto* prm = p.main->findChild<QPushButton*>(QStringLiteral("btn_Prm_Gen"));
    options->FormShow();
    // After FormShow, Btn_Language lists the LANGUAGE folder, which holds only Deutsch.lng.
    options->findChild<QPushButton*>(QStringLiteral("Btn_Language"))->click();
    QCOMPARE(options->languages(), (std::vector<std::string>{"Deutsch.lng"}));

    // The first question is answered No: the language stays English and the step caption is
    // unchanged.
    p.prompter.answers = {ui::Answer::No};
    options->I_L1Click(1);
    QCOMPARE(p.prompter.last_text(),
             QStringLiteral("Do you want to change the Language from English to Deutsch?"));
    QCOMPARE(prm->text(), QStringLiteral("&Set Communication"));

    // The same call repeated finds the answer queue empty, so the prompter's default Yes applies.
    options->I_L1Click(1); // default answer Yes
    // The chosen language is stored without its .lng extension.
    QCOMPARE(p.values.Language, std::string("Deutsch"));
    QCOMPARE(prm->text(), QStringLiteral("&Kommunikation"));
    QCOMPARE(label_text(*p.main, "L_Name_Conf"), QStringLiteral("Keine Konfiguration "));
    // Dialogs that are not shown, like pargen and newconf, get the new titles as well.
    QCOMPARE(pargen->windowTitle(), QStringLiteral("KOMMUNIKATION"));
    QCOMPARE(newconf->windowTitle(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(options->windowTitle(), QStringLiteral("Optionen"));
    // Label1 keeps its English prefix because the file sets no entry for it.
    QCOMPARE(label_text(*options, "Label1"), QStringLiteral("Selected Language : Deutsch"));
    // An entry the file does not set keeps its English default.
    QCOMPARE(p.main->findChild<QPushButton*>(QStringLiteral("New"))->text(),
             QStringLiteral("&New Configuration"));

    // And back: English.lng need not exist, the defaults return everywhere.
    p.values.Language = "English";
    // The switch back is done by hand: the table is reloaded for English, then Change_Language
    // re-applies it to the windows already created.
    text::Load_Language(p.values.Language_Dir, p.values.Language, ui::current_table());
    p.main->Change_Language();
    QCOMPARE(prm->text(), QStringLiteral("&Set Communication"));
    QCOMPARE(pargen->windowTitle(), QStringLiteral("SET COMMUNICATION"));
    QCOMPARE(newconf->windowTitle(), QStringLiteral("New Configuration"));
    QCOMPARE(label_text(*p.main, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
}

void MainWindowTest::options_closed_with_cancel_still_writes_the_settings() {
    Program p;
    // The settings file sits in p.dir(). It must be absent at start, so the later read proves that
    // closing Options wrote it.
    const fs::path settings = p.dir() / "Cartavo_DAVUZe2Vud.xml";
    QVERIFY(!fs::exists(settings));
    p.values.Device_IP = "10.0.0.7";
    // Returning Rejected acts as Cancel on the TFSetting dialog.
    p.prompter.on_dialog = [](QDialog&) { return int(QDialog::Rejected); };
    p.main->findChild<QPushButton*>(QStringLiteral("Btn_Opz"))->click();
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFSetting")});
    // Device_IP was set directly on the values before Options opened. It reaches the file even
    // though the dialog was cancelled.
    QVERIFY(read_text(settings).find("<IP_ADDRESS>10.0.0.7</IP_ADDRESS>") != std::string::npos);
}

void MainWindowTest::captions_and_hints_come_from_the_text_table() {
    Program p;
    // Each step with an access key of its own.
    const std::pair<const char*, const char*> buttons[] = {
        {"New", "&New Configuration"},         {"open", "&Open Configuration"},
        {"btn_Prm_Gen", "&Set Communication"}, {"Btn_Ping", "&Ping Device"},
        {"btn_Network", "P&ROFIBUS Network"},  {"Btn_PROFINET_XML", "PROFINET &XML"},
        {"LbButton2", "&Update Device"},       {"Btn_Report", "&Configuration Report"},
        {"Btn_Compare", "Co&mpare..."}};
    // In each caption, the letter after & becomes that button's Alt access key.
    for (auto [name, caption] : buttons)
        QCOMPARE(p.main->findChild<QPushButton*>(QString::fromLatin1(name))->text(),
                 QString::fromUtf8(caption));
    // Alt and a step's letter opens that step; the icon buttons are named by their hints.
    activate(*p.main);
    p.prompter.on_dialog = [](QDialog&) { return int(QDialog::Rejected); };
    // Alt+N is the New step's key and opens TFsaveproj. QTRY_COMPARE processes events and retries
    // until the dialog is recorded or its time-out passes.
    press_key(*p.main, Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFsaveproj")});
    for (const char* name : {"Btn_Info", "Btn_Opz", "btn_Exit"}) {
        const auto* b = p.main->findChild<QPushButton*>(QString::fromLatin1(name));
        // For the three icon buttons, the accessible name equals the tooltip.
        QCOMPARE(b->accessibleName(), b->toolTip());
    }
    QCOMPARE(p.main->findChild<QPushButton*>(QStringLiteral("Btn_Info"))->toolTip(),
             QStringLiteral("Information"));
    QCOMPARE(p.main->findChild<QPushButton*>(QStringLiteral("Btn_Opz"))->toolTip(),
             QStringLiteral("Options"));
    QCOMPARE(p.main->findChild<QPushButton*>(QStringLiteral("btn_Exit"))->toolTip(),
             QStringLiteral("Close Configurator"));
    QCOMPARE(label_text(*p.main, "Label7"), QStringLiteral("Begin"));
    QCOMPARE(label_text(*p.main, "Label6"), QStringLiteral("Step 5"));
    QCOMPARE(label_text(*p.main, "L_SW_Code"), QStringLiteral("SWK4410"));
    QCOMPARE(p.main->windowTitle(),
             QStringLiteral("Norvane - Configurator SWK4410 -  PROFINET /  PROFIBUS Master"));
    // The window opens at a fixed 694 by 446 size.
    QCOMPARE(p.main->size(), QSize(694, 446));
    // The update link starts out hidden.
    QVERIFY(p.main->update_link()->isHidden());
}

void MainWindowTest::web_link_opens_the_home_page() {
    Program p;
    // The window is shown and exposed first, because QTest mouse clicks are delivered only to a
    // mapped widget.
    p.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.main.get()));
    // Clicking Label1 records the URL in prompter.urls instead of opening a browser, so its path
    // and query can be checked.
    QTest::mouseClick(p.main->findChild<QLabel*>(QStringLiteral("Label1")), Qt::LeftButton);
    QCOMPARE(p.prompter.urls.size(), std::size_t(1));
    QCOMPARE(p.prompter.urls[0].path(), QStringLiteral("/HOME/default.asp"));
    QCOMPARE(p.prompter.urls[0].query(), QStringLiteral("frompg=SWK4410"));
    // The hidden update link is prepared with the download page.
    QVERIFY(p.main->update_link()->url().endsWith(
        QStringLiteral("/Home/download/download.asp#ZAD4410")));
    QVERIFY(p.main->update_link()->text().contains(
        QStringLiteral("New Version Available. Click Here for more Details")));
    p.main->hide();
}

void MainWindowTest::closing_writes_the_settings() {
    Program p([](const fs::path& d) { remember_project(d, "Line 7"); });
    p.values.Language = "English";
    p.values.Device_IP = "10.1.2.3";
    p.main->show();
    // btn_Exit closes the window. The settings are written while it closes.
    p.main->findChild<QPushButton*>(QStringLiteral("btn_Exit"))->click();
    QVERIFY(!p.main->isVisible());
    const std::string xml = read_text(p.dir() / "Cartavo_DAVUZe2Vud.xml");
    // rfind with position 0 matches only at the start, so the file must begin with
    // <Conf_Settings>.
    QVERIFY(xml.rfind("<Conf_Settings>", 0) == 0);
    // The project name is stored with its leading backslash, as the configuration label shows it.
    QVERIFY(xml.find("<projectname>\\Line 7</projectname>") != std::string::npos);
    QVERIFY(xml.find("<IP_ADDRESS>10.1.2.3</IP_ADDRESS>") != std::string::npos);
    QVERIFY(p.prompter.messages.empty()); // nothing is asked on closing
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
