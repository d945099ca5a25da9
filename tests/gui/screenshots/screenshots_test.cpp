// Every window of this part in a realistic state: each one is shown, checked for texts that
// do not fit their controls, and grabbed. With CARTAVO_SCREENSHOT_DIR set (scripts/screenshots.sh)
// the pictures are saved there as PNG files.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/app/about.h"
#include "gui/app/options.h"
#include "gui/comm/pargen_dialog.h"
#include "gui/device/boot_tcp_dialog.h"
#include "gui/device/ping_dialogs.h"
#include "gui/gsdml/profinet_export.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/screenshot_support.h"
#include "gui/project/project_dialogs.h"
#include "core/text/language.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

// Language files are taken from the example workspace in the source tree.
const fs::path kExampleLanguages =
    fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace" / "LANGUAGE";

// Copies every language file except .gitkeep, makes three configurations each with a bin folder,
// and remembers the first as current.
void workspace(const fs::path& d) {
    fs::create_directories(d / "LANGUAGE");
    for (const auto& e : fs::directory_iterator(kExampleLanguages))
        if (e.path().filename() != ".gitkeep")
            fs::copy_file(e.path(), d / "LANGUAGE" / e.path().filename());
    for (const char* n : {"Line 1 - Bottling", "Line 2 - Packing", "Test bench"})
        fs::create_directories(d / "PROJECTS" / n / "bin");
    remember_project(d, "Line 1 - Bottling");
}

// The table must be loaded before Change_Language, which relabels the main window from
// current_table.
void to_italian(Program& p) {
    p.values.Language = "Italiano";
    text::Load_Language(p.values.Language_Dir, p.values.Language, ui::current_table());
    p.main->Change_Language();
}

// Returns nullptr when no button has that name; callers click through it directly.
QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class Screenshots : public QObject {
    Q_OBJECT
private slots:
    void main_window();
    void about_and_options();
    void configurations();
    void communication();
    void ping();
    void update_device();
    void profinet_xml();
    void in_italian();
};

void Screenshots::main_window() {
    {
        Program p;
        shoot(*p.main, QStringLiteral("main_window_no_configuration"));
    }
    Program p(workspace);
    // The update link is shown so that it appears in the picture.
    p.main->update_link()->show();
    shoot(*p.main, QStringLiteral("main_window"));
    // Tab goes along the steps row by row, left to right.
    const QStringList steps = {"New",        "open",        "btn_Prm_Gen",
                               "Btn_Ping",   "btn_Network", "Btn_PROFINET_XML",
                               "Btn_Report", "LbButton2",   "Btn_Compare"};
    // tab_chain follows focus from the first name, so equality means Tab visits the steps in this
    // order.
    QCOMPARE(tab_chain(*p.main, steps), steps);
}

void Screenshots::about_and_options() {
    Program p(workspace);
    shoot(*p.dialogs().about, QStringLiteral("about"));
    auto* o = p.dialogs().options;
    o->FormShow();
    shoot(*o, QStringLiteral("options_main"));
    button(o, "Btn_Language")->click();
    shoot(*o, QStringLiteral("options_language"));
    button(o, "Btn_Conn_Opz")->click(); // hidden: go home first
    button(o, "Btn_Home")->click();
    button(o, "Btn_Conn_Opz")->click();
    o->findChild<QCheckBox*>(QStringLiteral("CB_En_Con"))->click();
    o->findChild<QCheckBox*>(QStringLiteral("CB_Update"))->click();
    // Text 389 is put in the update link and the link is shown, so the connection page appears
    // with its update line.
    o->findChild<ui::LinkLabel*>(QStringLiteral("LL_Check_Update"))->set_plain(ui::text(389));
    o->findChild<ui::LinkLabel*>(QStringLiteral("LL_Check_Update"))->show();
    shoot(*o, QStringLiteral("options_connection"));
}

void Screenshots::configurations() {
    Program p(workspace);
    auto* n = p.dialogs().new_configuration;
    n->FormShow();
    // A name is filled in so the shot shows an entry being typed.
    find_edit(*n, "E_New_Proj").setText(QStringLiteral("Line 3 - Palletizer"));
    shoot(*n, QStringLiteral("new_configuration"));
    auto* o = p.dialogs().open_configuration;
    o->FormShow();
    shoot(*o, QStringLiteral("open_configuration"));
}

void Screenshots::communication() {
    Program p(workspace);
    auto* d = p.dialogs().communication;
    QVERIFY(d->FormShow());
    shoot(*d, QStringLiteral("communication_settings"));
    // The gateway's tick box comes before its octets, as it stands left of them.
    const QStringList gateway = {"E_PROFINET_SM4", "CB_PROFINET_En_GAT", "E_PROFINET_GAT1",
                                 "E_PROFINET_GAT4", "E_PROFINET_Name_Station"};
    // The chain runs from the last mask octet through the tick box to the gateway octets and the
    // station name.
    QCOMPARE(tab_chain(*d, gateway), gateway);
}

void Screenshots::ping() {
    Program p(workspace);
    auto* e = p.dialogs().ping;
    e->FormShow();
    shoot(*e, QStringLiteral("ping"));
    auto* r = p.dialogs().ping_result;
    // Each Prepare call, with its own pair of texts, is followed by a shot; the shots are named
    // found, not found and error in turn.
    r->Prepare(0, ui::text(102), ui::text(103));
    shoot(*r, QStringLiteral("ping_found"));
    r->Prepare(1, ui::text(104), ui::text(105));
    shoot(*r, QStringLiteral("ping_not_found"));
    r->Prepare(2, ui::text(106), ui::text(107));
    r->set_detail(QStringLiteral("host.invalid: the name is not known"));
    shoot(*r, QStringLiteral("ping_error"));
}

// The update dialog as Update Device opens it on the demo project (compiled, report filled).
gui::TFBootTCP* open_update_dialog(Program& p) {
    // The demo's contents are copied over the current configuration, so the update dialog opens on
    // a compiled project.
    const fs::path demo = fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace" / "PROJECTS";
    fs::copy(demo / "Demo", p.projects() / "Line 1 - Bottling",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto* d = p.dialogs().update_device;
    // Whatever dialog LbButton2 opens is rejected. on_dialog is then reset so later dialogs are
    // not rejected too, and the update dialog is shown directly.
    p.prompter.on_dialog = [](QDialog&) { return int(QDialog::Rejected); };
    button(p.main.get(), "LbButton2")->click();
    p.prompter.on_dialog = nullptr;
    d->FormShow();
    return d;
}

void Screenshots::update_device() {
    Program p(workspace);
    auto* d = open_update_dialog(p);
    d->LPing->setStyleSheet(QStringLiteral("color: #1E8C2E;"));
    d->LPing->setText(ui::text(159));
    shoot(*d, QStringLiteral("update_device_address"));
    // Esegui_Ping is set before LbButton2Click; the shot taken after it is the options page.
    d->Esegui_Ping = true;
    d->LbButton2Click();
    find_check(*d, "CB_Read_Firm").setChecked(false);
    find_check(*d, "CB_Conf").setChecked(false);
    find_label(*d, "L_Wait").setText(QStringLiteral("Ethernet_Update \u2026 12 s"));
    find_label(*d, "L_Wait").show();
    shoot(*d, QStringLiteral("update_device_options"));
    // After the tool's end: its exit status in the report, for information.
    find_label(*d, "L_Wait").hide();
    // A shell script exiting with status 0 is written as Ethernet_Update and made executable for
    // its owner. The update then ends without any message, and its exit status appears in the
    // report.
    write_text(p.dir() / "Ethernet_Update", "#!/bin/sh\nexit 0\n");
    fs::permissions(p.dir() / "Ethernet_Update", fs::perms::owner_all);
    button(d, "Btn_Update")->click();
    QVERIFY2(p.prompter.messages.empty(), qPrintable(p.prompter.last_text()));
    shoot(*d, QStringLiteral("update_device_report"));
}

void Screenshots::profinet_xml() {
    Program p(workspace);
    auto* d = p.dialogs().profinet_export;
    d->FormShow();
    find_edit(*d, "E_XML_User").setText(QStringLiteral("line1"));
    shoot(*d, QStringLiteral("profinet_xml_file_name"));
}

void Screenshots::in_italian() {
    // The test skips when the example workspace has no Italian language file.
    if (!fs::exists(kExampleLanguages / "Italiano.lng"))
        QSKIP("no Italiano.lng in the demo workspace");
    Program p(workspace);
    to_italian(p);
    shoot(*p.main, QStringLiteral("main_window_italiano"));
    auto* d = p.dialogs().communication;
    QVERIFY(d->FormShow());
    shoot(*d, QStringLiteral("communication_settings_italiano"));
    auto* o = p.dialogs().options;
    o->FormShow();
    shoot(*o, QStringLiteral("options_main_italiano"));
    button(o, "Btn_Conn_Opz")->click();
    shoot(*o, QStringLiteral("options_connection_italiano"));
    auto* b = open_update_dialog(p);
    shoot(*b, QStringLiteral("update_device_address_italiano"));
    b->Esegui_Ping = true;
    b->LbButton2Click();
    shoot(*b, QStringLiteral("update_device_options_italiano"));
    const gui::Dialogs& all = p.dialogs();
    // Each dialog is listed twice, as a QDialog and as a ui::Window. FormShow goes through the
    // Window, and the shot is taken of the QDialog.
    const std::pair<QDialog*, ui::Window*> shown[] = {
        {all.new_configuration, all.new_configuration},
        {all.open_configuration, all.open_configuration},
        {all.ping, all.ping},
        {all.profinet_export, all.profinet_export}};
    for (const auto& [dialog, window] : shown) {
        window->FormShow();
        // The file name is the dialog's object name in lower case with "_italiano" appended.
        shoot(*dialog, dialog->objectName().toLower() + QStringLiteral("_italiano"));
    }
}

QTEST_MAIN(Screenshots)
#include "screenshots_test.moc"
