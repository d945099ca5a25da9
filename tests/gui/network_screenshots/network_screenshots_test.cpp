// The PROFIBUS network windows in realistic states: the network window with three slaves, each
// page of the slave dialog, the master options and the three small dialogs. Each is shown,
// checked for texts that do not fit their controls, and grabbed; with CARTAVO_SCREENSHOT_DIR
// set (scripts/screenshots.sh) the pictures are saved there as PNG files. Real GSD samples are
// used when they lie beside the checkout, else the small fixtures of tests/data/gui_network.
#include <QTableView>

#include "tests/gui/network_test_support.h"
#include "tests/gui/screenshot_support.h"
#include "core/text/language.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

// GSD samples are looked up under the shared folder beside the checkout.
const fs::path kSamples = fs::path(CARTAVO_SHARED_DIR) / "gsd-samples";

fs::path sample_or_fixture(const char* sample, const char* fixture_name) {
    // The sample is used when present, otherwise the fixture, so the pictures depend on the
    // checkout but the test runs either way.
    return fs::exists(kSamples / sample) ? kSamples / sample : fixture(fixture_name);
}

// Adds a slave through the window with the catalogue rows given.
void add(NetworkBench& b, const fs::path& gsd, int id, std::vector<int> rows) {
    // The GSD path is queued as the answer to the window's next open-file prompt.
    b.prompter.open_paths.push_back(ui::qpath(gsd));
    // The handler runs when TFProfi_Dev opens. It moves each given catalogue row into the
    // selection with SpeedButton3, sets the station ID, then presses OK.
    b.handlers["TFProfi_Dev"] = [id, rows](QDialog& dlg) {
        QDialog& d = dlg;
        for (int r : rows) {
            find_grid(d, "ASG_Ava").select_row(r);
            find_button(d, "SpeedButton3").click();
        }
        find_edit(d, "E_ID").setText(QString::number(id));
        return click_ok(d, &find_button(d, "Btn_OK"));
    };
    // The path and the handler must be in place before LbButton1 starts the add.
    find_button(*b.w.network, "LbButton1").click();
}

} // namespace

class NetworkScreenshots : public QObject {
    Q_OBJECT
private slots:
    void network_window();
    void slave_dialog_pages();
    void small_dialogs();
    void in_italian();
};

void NetworkScreenshots::network_window() {
    NetworkBench b;
    QVERIFY(b.w.network->FormShow());
    // The three slaves get IDs 3, 5 and 7, with three, two and one modules.
    add(b, sample_or_fixture("DPV10008.gsd", "limits.gsd"), 3, {1, 2, 3});
    add(b, sample_or_fixture("lego0005.gsd", "params.gsd"), 5, {1, 2});
    add(b, sample_or_fixture("janitza_umg96s.gsd", "max_module.gsd"), 7, {1});
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(3));
    auto* tw = &find_tree(*b.w.network, "TW");
    // The second child of the tree's root becomes current, and the first is collapsed, so both
    // node states appear in the picture.
    tw->setCurrentItem(tw->topLevelItem(0)->child(1));
    tw->topLevelItem(0)->child(0)->setExpanded(false); // one slave node collapsed
    shoot(*b.w.network, QStringLiteral("profibus_network"));
    const QStringList buttons = {"LbButton3", "Btn_Report", "Btn_OK", "Btn_Cancel"};
    // Tabbing must pass through these four buttons in exactly this order.
    QCOMPARE(tab_chain(*b.w.network, buttons), buttons);
    // The master options are pictured first with the form's defaults, giving 3000, then with 1 and
    // 1, which is shown as invalid.
    find_edit(*b.w.master, "E_Fact1").setText(QStringLiteral("0x1E"));
    find_edit(*b.w.master, "E_Fact2").setText(QStringLiteral("0x0A"));
    shoot(*b.w.master, QStringLiteral("master_options"));
    find_edit(*b.w.master, "E_Fact1").setText(QStringLiteral("1"));
    find_edit(*b.w.master, "E_Fact2").setText(QStringLiteral("1"));
    shoot(*b.w.master, QStringLiteral("master_options_invalid"));
}

void NetworkScreenshots::slave_dialog_pages() {
    NetworkBench b;
    const fs::path gsd = sample_or_fixture("SIEM806A.GSG", "params.gsd");
    fs::create_directories(b.gsd_dir());
    // The GSD is copied into the bench's GSD folder and decoded from there, so the slave dialog
    // sees it where the bench keeps its files.
    fs::copy_file(gsd, b.gsd_dir() / gsd.filename());
    const auto g = NetworkBench::decode(b.gsd_dir() / gsd.filename());
    QVERIFY(g);
    b.w.dev->open({network::new_session(*g), g, {}, 255});
    auto& d = *b.w.dev;
    find_edit(d, "E_ID").setText(QStringLiteral("12"));
    // Five catalogue rows are added, so the selection list has entries to show.
    for (int r : {1, 5, 9, 14, 20}) {
        find_grid(d, "ASG_Ava").select_row(r);
        find_button(d, "SpeedButton3").click();
    }
    find_grid(d, "ASG_Ava").select_row(5);
    // The clicked signal is emitted by hand with the same column and row a mouse click on row 5
    // would give.
    emit find_grid(d, "ASG_Ava").clicked(0, 5);
    find_grid(d, "ASG_Sel").select_row(2);
    shoot(d, QStringLiteral("slave_module_selection"));
    find_edit(d, "E_Filter_Ava").setText(QStringLiteral("AC230"));
    shoot(d, QStringLiteral("slave_module_find"));
    find_edit(d, "E_Filter_Ava").clear();
    find_tabs(d, "AdvPageControl1").setCurrentIndex(1);
    find_grid(d, "ACG_User_Prm")
        .select_row(std::min(3, find_grid(d, "ACG_User_Prm").row_count() - 1));
    shoot(d, QStringLiteral("slave_user_parameters"));
    {
        auto& rows = find_grid(d, "ACG_User_Prm");
        // This opens the editor on column 3 of the row above the current one, for the value cell
        // picture.
        rows.view().edit(rows.view().model()->index(rows.current_row() - 1, 3));
        shoot(d, QStringLiteral("slave_value_cell"));
        // Focus returns to the grid once the editor has been pictured.
        rows.setFocus();
    }
    find_edit(d, "E_New_User_Prm_Val").setText(QStringLiteral("999"));
    // 999 is entered and applied with LbButton4, so the next picture shows how the dialog
    // responds.
    find_button(d, "LbButton4").click();
    shoot(d, QStringLiteral("slave_value_refused"));
    find_tabs(d, "AdvPageControl1").setCurrentIndex(2);
    // The search starts at row 1 and selects the first row whose column 4 differs from text 334.
    for (int r = 1; r < find_grid(d, "ACG_Sel_Prm").row_count(); ++r)
        if (find_grid(d, "ACG_Sel_Prm").cell(4, r) != ui::text(334)) {
            find_grid(d, "ACG_Sel_Prm").select_row(r);
            break;
        }
    shoot(d, QStringLiteral("slave_module_parameters"));
    find_tabs(d, "AdvPageControl1").setCurrentIndex(3);
    shoot(d, QStringLiteral("slave_capabilities"));
    find_tabs(d, "AdvPageControl1").setCurrentIndex(4);
    find_check(d, "CB_En_PROFI_TO").setChecked(true);
    shoot(d, QStringLiteral("slave_options"));
}

void NetworkScreenshots::small_dialogs() {
    NetworkBench b;
    b.w.add_module->prepare_add();
    // Two cells of the add-module grid are filled before the picture.
    find_grid(*b.w.add_module, "ASG_Add_Mod").set_cell(1, 1, QStringLiteral("40"));
    find_grid(*b.w.add_module, "ASG_Add_Mod").set_cell(2, 1, QStringLiteral("83"));
    shoot(*b.w.add_module, QStringLiteral("add_module"));
    b.w.move_module->prepare(5, 2);
    shoot(*b.w.move_module, QStringLiteral("move_module"));
    // Eighteen bytes are prepared, so the byte grid fills more than one row.
    b.w.add_usr_prm->prepare({0x00, 0x10, 0x3A, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                              0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E});
    shoot(*b.w.add_usr_prm, QStringLiteral("add_user_parameters"));
}

void NetworkScreenshots::in_italian() {
    const fs::path languages = fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace" / "LANGUAGE";
    // The Italian case is skipped when the demo workspace has no Italiano.lng.
    if (!fs::exists(languages / "Italiano.lng"))
        QSKIP("no Italiano.lng in the demo workspace");
    std::string language = "Italiano";
    // The Italian texts go into the table that ui::current_table() returns, which every window
    // built afterwards reads.
    text::Load_Language(languages, language, ui::current_table());
    {
        // The bench lives only in this block, so its windows are gone before the table is reset.
        NetworkBench b;
        QVERIFY(b.w.network->FormShow());
        add(b, fixture("limits.gsd"), 3, {1, 3});
        shoot(*b.w.network, QStringLiteral("profibus_network_italiano"));
        shoot(*b.w.master, QStringLiteral("master_options_italiano"));
        QVERIFY(b.open_new("params.gsd"));
        find_button(*b.w.dev, "SpeedButton1").click();
        const char* pages[] = {"module_selection", "user_parameters", "module_parameters",
                               "capabilities", "options"};
        // Indices 0 to 4 of the page control match the five names in pages.
        for (int i = 0; i < 5; ++i) {
            find_tabs(*b.w.dev, "AdvPageControl1").setCurrentIndex(i);
            shoot(*b.w.dev, QStringLiteral("slave_%1_italiano").arg(QString::fromLatin1(pages[i])));
        }
        for (QDialog* d :
             std::initializer_list<QDialog*>{b.w.add_module, b.w.move_module, b.w.add_usr_prm})
            shoot(*d, d->objectName().toLower() + QStringLiteral("_italiano"));
    }
    // Resetting restores the default texts in the table ui::current_table() returns, so the other
    // cases in the process find their expected wording.
    ui::current_table().reset_to_defaults();
}

QTEST_MAIN(NetworkScreenshots)
#include "network_screenshots_test.moc"
