// The GSD catalogue behind Add Slave: the twelve samples by family and maker, found by part of an
// order number and by the ident in hex, added to the network (copied into the project's GSD
// folder, slave dialog opened); "Other file..." falls back to the file dialog; an import refreshes
// the tree; the window in English and Italian with every caption fitting.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/library/library_index.h"
#include "core/text/language.h"
#include "gui/library/gsd_catalogue.h"
#include "tests/gui/network_test_support.h"
#include "tests/gui/screenshot_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

// The example workspace holds both the GSD_LIBRARY with the demo devices and the LANGUAGE folder
// that the Italian check loads.
const fs::path kExample = fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace";

// The network windows with the catalogue wired in, over a library of the twelve samples and
// the demo devices.
struct CatalogueBench : NetworkBench {
    // Builds the library two levels above the project folder. Every sample file except the .tsv
    // ones is copied in, then the demo devices. fs::copy_file throws on an existing target, so the
    // two sources must not share a file name.
    CatalogueBench() {
        lib = project.parent_path().parent_path() / "GSD_LIBRARY";
        fs::create_directories(lib);
        for (const auto& e : fs::directory_iterator(test::gsd_samples_dir()))
            if (e.path().extension() != ".tsv")
                fs::copy_file(e.path(), lib / e.path().filename());
        for (const auto& e : fs::directory_iterator(kExample / "GSD_LIBRARY"))
            fs::copy_file(e.path(), lib / e.path().filename());
        // The bench owns the catalogue and deletes it in its destructor, while the network window
        // only gets the pointer. Copying is deleted so that two benches never delete the same
        // catalogue twice.
        catalogue = new gui::TFGsdCatalogue(context());
        // The library index is kept in SETTING/gsd_library.json, a sibling of the library folder.
        catalogue->set_library(lib, lib.parent_path() / "SETTING" / "gsd_library.json");
        w.network->FCatalogue = catalogue;
    }
    ~CatalogueBench() { delete catalogue; }
    CatalogueBench(const CatalogueBench&) = delete;
    CatalogueBench& operator=(const CatalogueBench&) = delete;

    fs::path lib;
    gui::TFGsdCatalogue* catalogue = nullptr;
};

// Texts of the tree, two blanks per level.
QStringList tree_lines(const QTreeWidget& t) {
    // The tree is walked depth first, each parent before its children, with two blanks per level;
    // for example, a device under a maker under a family reads "    DP/AS-i F-Link". std::function
    // lets the lambda call itself.
    QStringList out;
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* i,
                                                                int depth) {
        out << QString(2 * depth, QLatin1Char(' ')) + i->text(0);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c), depth + 1);
    };
    for (int i = 0; i < t.topLevelItemCount(); ++i)
        walk(t.topLevelItem(i), 0);
    return out;
}

// The device rows (rows that carry a file) of the tree.
QList<QTreeWidgetItem*> device_items(const QTreeWidget& t) {
    QList<QTreeWidgetItem*> out;
    // QTreeWidgetItemIterator needs a non-const tree, hence the const_cast. A row counts as a
    // device only when column 0 carries UserRole data, so family and maker rows are left out.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&t)); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).isValid())
            out << *it;
    return out;
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test slot, so every test is skipped when the sample folder is absent.
    void init() {
        if (test::gsd_samples_dir().empty())
            QSKIP("../shared/gsd-samples is absent");
    }
    void shows_the_samples_by_family_and_maker();
    void finds_by_order_number_and_ident_and_adds();
    void other_file_opens_the_file_dialog();
    void import_refreshes_the_tree();
    void fits_in_english_and_italian();
};

void CatalogueTest::shows_the_samples_by_family_and_maker() {
    CatalogueBench b;
    QVERIFY(b.catalogue->FormShow());
    const QStringList lines = tree_lines(*b.catalogue->TV_Devices);
    // Families in their order (1 Drives ... 12 PA profiles), makers below them.
    const QStringList families = {"General",  "Drives",  "Switching devices", "I/O",
                                  "Encoders", "Gateway", "PA profiles"};
    // Top-level rows are the only ones without leading blanks, so this keeps just the families in
    // their tree order.
    QStringList top;
    for (const QString& l : lines)
        if (!l.startsWith(QLatin1Char(' ')))
            top << l;
    QCOMPARE(top, families);
    const int gateway = static_cast<int>(lines.indexOf(QStringLiteral("Gateway")));
    // Five lines from "Gateway": the family, then two makers, each followed by its one device.
    QCOMPARE(lines.mid(gateway, 5),
             (QStringList{"Gateway", "  SIEMENS AG", "    DP/AS-i LINK Advanced",
                          "  SIEMENS AG A&D CD", "    DP/AS-i F-Link"}));
    QCOMPARE(device_items(*b.catalogue->TV_Devices).size(), 15);
    // "15 of 15" shows that, with no search text, every indexed file is listed.
    QCOMPARE(find_label(*b.catalogue, "L_Count").text(), QStringLiteral("15 of 15 files"));
}

void CatalogueTest::finds_by_order_number_and_ident_and_adds() {
    CatalogueBench b;
    QVERIFY(b.w.network->FormShow());
    bool shown = false;
    // The bench answers each dialog through the handler kept under its class name.
    b.handlers["TFGsdCatalogue"] = [&](QDialog& d) {
        shown = true;
        auto& c = static_cast<gui::TFGsdCatalogue&>(d);
        c.E_Search->setText(QStringLiteral("153-1AA")); // part of "6ES7 153-1AA**-0XB0"
        auto found = device_items(*c.TV_Devices);
        // QCOMPARE returns from the function it is in on failure. Inside a void lambda, that
        // return ends only the lambda, so the handler, which must return an int, still compiles
        // and goes on.
        [&] {
            QCOMPARE(found.size(), 1);
            QCOMPARE(found[0]->text(0), QStringLiteral("ET 200M (IM153-1)"));
        }();
        c.E_Search->setText(QStringLiteral("0x8139"));
        found = device_items(*c.TV_Devices);
        // When the ident search does not find exactly one device, the catalogue is rejected, so no
        // slave is added and the checks after the click fail.
        if (found.size() != 1)
            return int(QDialog::Rejected);
        c.TV_Devices->setCurrentItem(found[0]);
        [&] {
            QCOMPARE(find_label(c, "L_Detail0").text(), QStringLiteral("SIEMENS AG"));
            // The ident is shown in hex and in decimal: 0x8139 is 8 × 4096 + 1 × 256 + 3 × 16 + 9
            // = 33081.
            QCOMPARE(find_label(c, "L_Detail2").text(), QStringLiteral("0x8139 (33081)"));
            QCOMPARE(find_label(c, "L_Detail3").text(), QStringLiteral("Gateway@AS-I"));
            QCOMPARE(find_label(c, "L_Detail10").text(), QStringLiteral("24"));
            QVERIFY(find_label(c, "L_Detail9").text().contains(QStringLiteral("12 Mbps")));
            // The check's verdict on a working device file: shown, and no error in it.
            const QString checked = find_label(c, "L_Detail14").text();
            QVERIFY(!checked.isEmpty());
            QVERIFY(!checked.contains(QStringLiteral("Error")));
        }();
        // Adding from the catalogue leads straight to the slave dialog without a file dialog, as
        // the checks on dialogs and open_requests below show.
        c.Btn_Add->click();
        return c.result();
    };
    b.handlers["TFProfi_Dev"] = [](QDialog& d) {
        // Slave dialog: pick row 1 of the grid, move it with SpeedButton3, then set ID 7, which is
        // checked on the device below.
        find_grid(d, "ASG_Ava").select_row(1);
        find_button(d, "SpeedButton3").click();
        find_edit(d, "E_ID").setText(QStringLiteral("7"));
        return click_ok(d, &find_button(d, "Btn_OK"));
    };
    find_button(*b.w.network, "LbButton1").click();
    QVERIFY(shown);
    QCOMPARE(b.prompter.dialogs, (QStringList{"TFGsdCatalogue", "TFProfi_Dev"}));
    QVERIFY(b.prompter.open_requests.empty());
    QCOMPARE(b.w.network->Net.Devices.size(), std::size_t(1));
    QCOMPARE(b.w.network->Net.Devices[0].Nome_GDS, std::string("siem8139.gsd"));
    QCOMPARE(b.w.network->Net.Devices[0].ID, 7);
    // The chosen file is copied unchanged from the library into the project's GSD folder.
    QCOMPARE(read_text(b.gsd_dir() / "siem8139.gsd"), read_text(b.lib / "siem8139.gsd"));
}

void CatalogueTest::other_file_opens_the_file_dialog() {
    CatalogueBench b;
    QVERIFY(b.w.network->FormShow());
    b.handlers["TFGsdCatalogue"] = [](QDialog& d) {
        find_button(d, "Btn_Other").click();
        return d.result();
    };
    // Answers the file dialog that "Other file..." falls back to.
    b.prompter.open_paths.push_back(ui::qpath(fixture("limits.gsd")));
    find_button(*b.w.network, "LbButton1").click();
    QCOMPARE(b.prompter.open_requests.size(), std::size_t(1));
    QCOMPARE(b.prompter.dialogs, (QStringList{"TFGsdCatalogue", "TFProfi_Dev"}));
    QVERIFY(fs::exists(b.gsd_dir() / "limits.gsd"));

    // Cancel in the catalogue: neither the file dialog nor the slave dialog.
    b.prompter.clear();
    // Without its handler the catalogue is answered as cancelled, which the checks below show
    // stops the flow before the file and slave dialogs.
    b.handlers.erase("TFGsdCatalogue");
    find_button(*b.w.network, "LbButton1").click();
    QCOMPARE(b.prompter.dialogs, QStringList{"TFGsdCatalogue"});
    QVERIFY(b.prompter.open_requests.empty());
}

void CatalogueTest::import_refreshes_the_tree() {
    CatalogueBench b;
    QVERIFY(b.catalogue->FormShow());
    // Import gets one new file, placed outside the library, and one already inside it. Only the
    // first is counted, so 15 becomes 16.
    const fs::path drop = b.lib.parent_path() / "drop.gsd";
    test::write_text(drop, read_text(fixture("limits.gsd")));
    b.prompter.open_lists.push_back({ui::qpath(drop), ui::qpath(b.lib / "siem8139.gsd")});
    find_button(*b.catalogue, "Btn_Import").click();
    QCOMPARE(b.prompter.messages.size(), std::size_t(1));
    QCOMPARE(b.prompter.messages[0].box, ui::Box::Information);
    QVERIFY(b.prompter.last_text().contains(ui::qs(drop.string()) + ": imported"));
    QVERIFY(b.prompter.last_text().contains("skipped, the library holds the same file"));
    QCOMPARE(find_label(*b.catalogue, "L_Count").text(), QStringLiteral("16 of 16 files"));
}

void CatalogueTest::fits_in_english_and_italian() {
    CatalogueBench b;
    QVERIFY(b.catalogue->FormShow());
    b.catalogue->E_Search->setText(QStringLiteral("OS-T300"));
    // value(0) returns nullptr when the search finds nothing, so no row is made current.
    b.catalogue->TV_Devices->setCurrentItem(device_items(*b.catalogue->TV_Devices).value(0));
    QVERIFY(!find_label(*b.catalogue, "I_Bitmap").pixmap().isNull());
    shoot(*b.catalogue, QStringLiteral("gsd_catalogue"));

    text::TextTable italian;
    std::string language = "Italiano";
    // Italian texts are loaded into a table of their own; the English table is kept so it can be
    // put back after the check.
    text::Load_Language(kExample / "LANGUAGE", language, italian);
    const text::TextTable english = ui::current_table();
    ui::current_table() = italian;
    // Set_Lang reapplies the captions from the swapped table. The search is then cleared so the
    // whole tree, with its translated family names, is in the shot.
    b.catalogue->Set_Lang();
    b.catalogue->E_Search->clear();
    shoot(*b.catalogue, QStringLiteral("gsd_catalogue_italian"));
    QVERIFY(tree_lines(*b.catalogue->TV_Devices).contains(QStringLiteral("Ingressi/uscite")));
    ui::current_table() = english;
}

QTEST_MAIN(CatalogueTest)
#include "catalogue_test.moc"
