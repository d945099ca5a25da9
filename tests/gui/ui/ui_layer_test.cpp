// The shared window layer: the grid's column/row addressing with row 0 the header (the same
// cell reached through every function and signal of the grid), its edit signal, check and
// drop-down cells; the recording prompter; link labels through the prompter.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QSignalSpy>
#include <QTableView>

#include <QScreen>

#include "tests/gui/gui_test_support.h"
#include "core/app/window_geometry.h"
#include "gui/ui/grid.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

using namespace cartavo;
using namespace cartavo::guitest;

class UiLayerTest : public QObject {
    Q_OBJECT
private slots:
    void grid_rows_count_the_header();
    void grid_reports_user_edits_only();
    void grid_names_every_cell_column_first();
    void recording_prompter_answers_in_order();
    void link_label_opens_through_the_prompter();
    void window_places_are_kept_between_runs();
    void buttons_without_words_are_named_by_their_hints();
    void drawn_icons_are_painted_at_the_pixel_ratio();
};

void UiLayerTest::grid_rows_count_the_header() {
    ui::Grid g;
    g.set_col_count(3);
    g.set_row_count(3); // header + 2 data rows
    QCOMPARE(g.row_count(), 3);
    QCOMPARE(g.view().model()->rowCount(), 2);
    g.set_cell(0, 0, QStringLiteral("Address"));
    g.set_cell(0, 1, QStringLiteral("3"));
    g.set_cell(0, 2, QStringLiteral("7"));
    QCOMPARE(g.cell(0, 0), QStringLiteral("Address"));
    QCOMPARE(g.view().model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Address"));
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
    QAbstractItemModel& m = *g.view().model();
    m.setData(m.index(0, 1), QStringLiteral("typed")); // what an editor does
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1); // column
    QCOMPARE(spy.at(0).at(1).toInt(), 1); // row, 1-based below the header
    g.set_combo(0, 1, {QStringLiteral("A"), QStringLiteral("B")}, 0);
    qobject_cast<QComboBox*>(g.view().indexWidget(m.index(0, 0)))->setCurrentIndex(1);
    QCOMPARE(spy.count(), 2);
    g.set_col_read_only(1, true);
    QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable));
}

namespace {

// The arguments of the one signal a spy caught since it was last asked (and a note of how many
// there were when there was not exactly one).
QVariantList take_one(QSignalSpy& spy) {
    QVariantList out =
        spy.size() == 1 ? spy.first() : QVariantList{QStringLiteral("%1 signals").arg(spy.size())};
    spy.clear();
    return out;
}

} // namespace

void UiLayerTest::grid_names_every_cell_column_first() {
    // Three columns and five data rows: a cell whose column and row were swapped lands on
    // another cell or outside the grid.
    ui::Grid g;
    g.set_col_count(3);
    g.set_row_count(6);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QTableView& view = g.view();
    const QAbstractItemModel& m = *view.model();
    QSignalSpy clicked(&g, &ui::Grid::clicked);
    QSignalSpy double_clicked(&g, &ui::Grid::double_clicked);
    QSignalSpy current(&g, &ui::Grid::current_row_changed);
    QSignalSpy menu(&g, &ui::Grid::context_menu);
    g.set_context_menu(true);
    const QBrush marked(Qt::yellow);
    int previous = g.current_row(); // the view may take its first cell when it is shown
    current.clear();
    for (const auto& [col, row] : {std::pair{0, 4}, {2, 1}, {1, 5}}) {
        const QModelIndex at = m.index(row - 1, col);
        const QString text = QStringLiteral("%1/%2").arg(col).arg(row);
        g.set_cell(col, row, text);
        g.set_tool_tip(col, row, text);
        g.set_background(col, row, marked);
        QCOMPARE(at.data().toString(), text);
        QCOMPARE(at.data(Qt::ToolTipRole).toString(), text);
        QCOMPARE(g.background(col, row), marked);
        g.set_current(col, row);
        QCOMPARE(view.currentIndex(), at);
        QCOMPARE(g.current_row(), row);
        QCOMPARE(g.current_col(), col);
        QCOMPARE(take_one(current), (QVariantList{row, previous}));
        previous = row;
        const QPoint centre = view.visualRect(at).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(take_one(clicked), (QVariantList{col, row}));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(take_one(double_clicked), (QVariantList{col, row}));
        QContextMenuEvent right(QContextMenuEvent::Mouse, centre,
                                view.viewport()->mapToGlobal(centre));
        QApplication::sendEvent(view.viewport(), &right);
        QCOMPARE(take_one(menu).at(0), QVariant(row));
    }
    // Nothing else was written: the other cells are empty.
    int filled = 0;
    for (int r = 1; r < g.row_count(); ++r)
        for (int c = 0; c < g.col_count(); ++c)
            filled += g.cell(c, r).isEmpty() ? 0 : 1;
    QCOMPARE(filled, 3);
    g.set_current(0, 0);
    QCOMPARE(g.current_row(), 0);

    g.set_row_hidden(4, true);
    QVERIFY(view.isRowHidden(3) && g.row_hidden(4));
    QVERIFY(!view.isRowHidden(4) && !g.row_hidden(5));
    g.set_row_hidden(4, false);

    g.set_multi_selection(true);
    g.select_rows({4, 2});
    QCOMPARE(g.selected_rows(), (std::vector<int>{2, 4}));
    QCOMPARE(g.current_row(), 4);
    QCOMPARE(view.selectionModel()->selectedRows().size(), 2);
    QVERIFY(view.selectionModel()->isRowSelected(1) && view.selectionModel()->isRowSelected(3));
}

void UiLayerTest::recording_prompter_answers_in_order() {
    ui::RecordingPrompter p;
    app::AppValues values;
    const ui::Context context{p, values};
    p.answers = {ui::Answer::No, ui::Answer::Yes};
    QVERIFY(!p.confirm(QStringLiteral("first?")));
    QVERIFY(p.confirm(QStringLiteral("second?")));
    QVERIFY(p.confirm(QStringLiteral("default?")));
    p.error(QStringLiteral("bad"), QStringLiteral("T"));
    QCOMPARE(p.messages.size(), std::size_t(4));
    QCOMPARE(p.messages[3].box, ui::Box::Error);
    QCOMPARE(p.messages[3].title, QStringLiteral("T"));
    // Control characters of a path in a message are shown escaped; its line breaks stay.
    p.warning(QStringLiteral("/p/Demo\x1b[31m\rX: cannot be read\nsecond line"));
    QCOMPARE(p.messages.back().text,
             QStringLiteral("/p/Demo\\x1b[31m\\x0dX: cannot be read\nsecond line"));
    p.messages.pop_back();
    p.open_paths = {QStringLiteral("/a.gsd")};
    QCOMPARE(p.open_file({}), QStringLiteral("/a.gsd"));
    QCOMPARE(p.open_file({}), QString()); // cancelled
    QDialog d;
    d.setObjectName(QStringLiteral("TFSome"));
    QCOMPARE(ui::show_window(context, d), int(QDialog::Rejected));
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("TFSome")});
}

void UiLayerTest::link_label_opens_through_the_prompter() {
    ui::RecordingPrompter p;
    ui::LinkLabel l(p);
    l.set_link(QStringLiteral("http://127.0.0.1/x#y"), QStringLiteral("a <b> link"));
    QVERIFY(l.text().contains(QStringLiteral("a &lt;b&gt; link")));
    emit l.linkActivated(l.url());
    QCOMPARE(p.urls.size(), std::size_t(1));
    QCOMPARE(p.urls[0], QUrl(QStringLiteral("http://127.0.0.1/x#y")));
}

void UiLayerTest::window_places_are_kept_between_runs() {
    ui::RecordingPrompter p;
    app::AppValues values;
    const ui::Context context{p, values};
    QTemporaryDir tmp;
    values.Setting_Dir = fs::path(tmp.path().toStdString()) / "SETTING";
    const fs::path file = values.Setting_Dir / "windows.xml";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(screen.topLeft() + QPoint(30, 40), QSize(420, 260));
    {
        // The engineer moves and resizes the window while it is open.
        QDialog d;
        d.setObjectName(QStringLiteral("TFWide"));
        p.on_dialog = [&](QDialog& shown) {
            shown.setGeometry(moved);
            return int(QDialog::Accepted);
        };
        ui::show_window(context, d);
        // A window of fixed size is not remembered.
        QDialog fixed;
        fixed.setObjectName(QStringLiteral("TFFixed"));
        fixed.setFixedSize(200, 100);
        ui::show_window(context, fixed);
    }
    const app::WindowPlaces kept = app::read_window_places(file).places;
    QCOMPARE(kept.size(), std::size_t(1));
    QVERIFY(kept.count("TFWide"));

    // The next run: the window opens where it was.
    QRect seen;
    p.on_dialog = [&](QDialog& shown) {
        seen = shown.geometry();
        return int(QDialog::Rejected);
    };
    {
        QDialog d;
        d.setObjectName(QStringLiteral("TFWide"));
        ui::show_window(context, d);
        QCOMPARE(seen, moved);
    }
    // Placed off every screen: brought back onto the first one, its size kept.
    write_text(file, "<WINDOWS><Window name=\"TFWide\" x=\"50000\" y=\"-9000\" width=\"420\" "
                     "height=\"260\"/></WINDOWS>");
    {
        QDialog d;
        d.setObjectName(QStringLiteral("TFWide"));
        ui::show_window(context, d);
        QVERIFY(screen.contains(seen));
        QCOMPARE(seen.size(), moved.size());
    }
    // A damaged file: the window opens at its own size and the file is kept beside the new one.
    write_text(file, "<WINDOWS><Window name=");
    {
        QDialog d;
        d.setObjectName(QStringLiteral("TFWide"));
        d.resize(333, 222);
        ui::show_window(context, d);
        QCOMPARE(seen.size(), QSize(333, 222));
    }
    QCOMPARE(read_text(file.parent_path() / "windows.xml.bad"),
             std::string("<WINDOWS><Window name="));
    QCOMPARE(app::read_window_places(file).places.at("TFWide").rect.width, 333);
}

void UiLayerTest::buttons_without_words_are_named_by_their_hints() {
    ui::RecordingPrompter p;
    app::AppValues values;
    const ui::Context context{p, values};
    QDialog d;
    d.setObjectName(QStringLiteral("TFButtons"));
    auto* arrow = new QPushButton(QStringLiteral(">>"), &d);
    arrow->setToolTip(QStringLiteral("Insert all"));
    auto* worded = new QPushButton(QStringLiteral("Add"), &d);
    worded->setToolTip(QStringLiteral("Adds a slave"));
    auto* named = new QPushButton(&d);
    named->setToolTip(QStringLiteral("Up"));
    named->setAccessibleName(QStringLiteral("Move up"));
    auto* icon = new ui::IconButton(ui::IconKind::Info, &d);
    icon->set_hint(QStringLiteral("Information"));
    QCOMPARE(icon->accessibleName(), QStringLiteral("Information"));
    icon->set_hint(QStringLiteral("Informazioni")); // a language switch follows
    QCOMPARE(icon->accessibleName(), QStringLiteral("Informazioni"));
    ui::show_window(context, d);
    QCOMPARE(arrow->accessibleName(), QStringLiteral("Insert all"));
    QCOMPARE(worded->accessibleName(), QString());
    QCOMPARE(named->accessibleName(), QStringLiteral("Move up"));
    arrow->setToolTip(QStringLiteral("Inserisci tutti"));
    ui::show_window(context, d);
    QCOMPARE(arrow->accessibleName(), QStringLiteral("Inserisci tutti"));
}

void UiLayerTest::drawn_icons_are_painted_at_the_pixel_ratio() {
    const QIcon info = ui::icon(ui::IconKind::Info);
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        const QImage img = info.pixmap(QSize(24, 24), ratio).toImage();
        QCOMPARE(img.size(), QSize(24, 24) * ratio);
        QCOMPARE(img.devicePixelRatio(), ratio);
        // Painted, not blank: the centre row crosses the filled circle.
        int painted = 0;
        for (int x = 0; x < img.width(); ++x)
            painted += qAlpha(img.pixel(x, img.height() / 2)) > 0 ? 1 : 0;
        QVERIFY2(painted > img.width() / 2, qPrintable(QString::number(ratio)));
    }
    // A disabled button's icon is drawn differently from the enabled one.
    QVERIFY(info.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage() !=
            info.pixmap(QSize(24, 24), 1.0).toImage());
}

QTEST_MAIN(UiLayerTest)
#include "ui_layer_test.moc"
