// The shared window layer: the grid's column/row addressing with row 0 the header, its edit
// signal, check and drop-down cells; the recording prompter; link labels through the prompter.
#include <QComboBox>
#include <QDialog>
#include <QSignalSpy>

#include "tests/gui/gui_test_support.h"
#include "gui/ui/grid.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

using namespace cartavo;

class UiLayerTest : public QObject {
    Q_OBJECT
private slots:
    void grid_rows_count_the_header();
    void grid_reports_user_edits_only();
    void recording_prompter_answers_in_order();
    void link_label_opens_through_the_prompter();
};

void UiLayerTest::grid_rows_count_the_header() {
    ui::Grid g;
    g.set_col_count(3);
    g.set_row_count(3); // header + 2 data rows
    QCOMPARE(g.row_count(), 3);
    QCOMPARE(g.rowCount(), 2);
    g.set_cell(0, 0, QStringLiteral("Address"));
    g.set_cell(0, 1, QStringLiteral("3"));
    g.set_cell(0, 2, QStringLiteral("7"));
    QCOMPARE(g.cell(0, 0), QStringLiteral("Address"));
    QCOMPARE(g.horizontalHeaderItem(0)->text(), QStringLiteral("Address"));
    QCOMPARE(g.cell(0, 2), QStringLiteral("7"));
    QCOMPARE(g.cell(0, 3), QString()); // outside: empty, no crash
    g.set_check(2, 1, true);
    QVERIFY(g.checked(2, 1));
    QVERIFY(!g.checked(2, 2));
    g.set_combo(1, 2, {QStringLiteral("A"), QStringLiteral("B")}, 1);
    QCOMPARE(g.combo_index(1, 2), 1);
    QCOMPARE(g.cell(1, 2), QStringLiteral("B"));
    QCOMPARE(g.current_row(), 0);
    g.select_row(2);
    QCOMPARE(g.current_row(), 2);
    g.clear_rows();
    QCOMPARE(g.row_count(), 1);
    QCOMPARE(g.cell(0, 0), QStringLiteral("Address"));
}

void UiLayerTest::grid_reports_user_edits_only() {
    ui::Grid g;
    g.set_col_count(2);
    g.set_row_count(2);
    QSignalSpy spy(&g, &ui::Grid::cell_edited);
    g.set_cell(1, 1, QStringLiteral("x"));
    g.set_check(0, 1, true);
    QCOMPARE(spy.count(), 0);
    g.item(0, 1)->setText(QStringLiteral("typed")); // what an editor does
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1); // column
    QCOMPARE(spy.at(0).at(1).toInt(), 1); // row, 1-based below the header
    g.set_combo(0, 1, {QStringLiteral("A"), QStringLiteral("B")}, 0);
    qobject_cast<QComboBox*>(g.cellWidget(0, 0))->setCurrentIndex(1);
    QCOMPARE(spy.count(), 2);
    g.set_col_read_only(1, true);
    QVERIFY(!(g.item(0, 1)->flags() & Qt::ItemIsEditable));
}

void UiLayerTest::recording_prompter_answers_in_order() {
    ui::RecordingPrompter p;
    ui::ScopedPrompter use(p);
    p.answers = {ui::Answer::No, ui::Answer::Yes};
    QVERIFY(!ui::confirm(QStringLiteral("first?")));
    QVERIFY(ui::confirm(QStringLiteral("second?")));
    QVERIFY(ui::confirm(QStringLiteral("default?")));
    ui::error(QStringLiteral("bad"), QStringLiteral("T"));
    QCOMPARE(p.messages.size(), std::size_t(4));
    QCOMPARE(p.messages[3].box, ui::Box::Error);
    QCOMPARE(p.messages[3].title, QStringLiteral("T"));
    // Control characters of a path in a message are shown escaped; its line breaks stay.
    ui::warning(QStringLiteral("/p/Demo\x1b[31m\rX: cannot be read\nsecond line"));
    QCOMPARE(p.messages.back().text,
             QStringLiteral("/p/Demo\\x1b[31m\\x0dX: cannot be read\nsecond line"));
    p.messages.pop_back();
    p.open_paths = {QStringLiteral("/a.gsd")};
    QCOMPARE(ui::prompter().open_file({}), QStringLiteral("/a.gsd"));
    QCOMPARE(ui::prompter().open_file({}), QString()); // cancelled
    QDialog d;
    d.setObjectName(QStringLiteral("TFSome"));
    QCOMPARE(ui::show_window(d), int(QDialog::Rejected));
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("TFSome")});
}

void UiLayerTest::link_label_opens_through_the_prompter() {
    ui::RecordingPrompter p;
    ui::ScopedPrompter use(p);
    ui::LinkLabel l;
    l.set_link(QStringLiteral("http://127.0.0.1/x#y"), QStringLiteral("a <b> link"));
    QVERIFY(l.text().contains(QStringLiteral("a &lt;b&gt; link")));
    emit l.linkActivated(l.url());
    QCOMPARE(p.urls.size(), std::size_t(1));
    QCOMPARE(p.urls[0], QUrl(QStringLiteral("http://127.0.0.1/x#y")));
}

QTEST_MAIN(UiLayerTest)
#include "ui_layer_test.moc"
