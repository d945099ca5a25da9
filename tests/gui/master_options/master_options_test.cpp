// The master option dialog: the live watchdog time, OK refused silently while it is invalid,
// the texts kept exactly as typed, and its captions laid out as a formula; Enter in the small
// dialogs of the network.
#include <QLabel>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/network_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

class MasterOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void watchdog_time_follows_the_factors();
    void ok_refused_silently_while_invalid();
    void captions_form_the_formula();
    void enter_presses_ok_or_moves_to_the_next_byte();
};

void MasterOptionsTest::watchdog_time_follows_the_factors() {
    ui::RecordingPrompter p;
    app::AppValues v;
    // A fresh TFMasterOptions is constructed from a prompter and values. Label12 is checked before
    // any field is touched.
    gui::TFMasterOptions m({p, v});
    // The form's own start: "0x1E" x "0x0A" x 10.
    QCOMPARE(find_label(m, "Label12").text(), QStringLiteral("3000") + ui::text(201));
    struct Case {
        const char* f1;
        const char* f2;
        const char* shown; // nullptr: text 202
    };
    // Worked cases: 2 × 1 × 10 gives 20, and 255 × 255 × 10 gives 650250. 1 and 1 are refused, as
    // are 0 and 256, an empty field, a non-number, and 0 in the second factor.
    const Case cases[] = {
        {"0x1E", "0x0A", "3000"}, {"30", "10", "3000"}, {"1", "1", nullptr},    {"2", "1", "20"},
        {"255", "255", "650250"}, {"0", "10", nullptr}, {"256", "10", nullptr}, {"", "10", nullptr},
        {"abc", "10", nullptr},   {"10", "0", nullptr},
    };
    // Each case rewrites both fields. The label is checked straight after setText, so it updates
    // live without any button press.
    for (const Case& c : cases) {
        find_edit(m, "E_Fact1").setText(QString::fromLatin1(c.f1));
        find_edit(m, "E_Fact2").setText(QString::fromLatin1(c.f2));
        const QString expected =
            c.shown ? QString::fromLatin1(c.shown) + ui::text(201) : ui::text(202);
        QCOMPARE(find_label(m, "Label12").text(), expected);
    }
}

void MasterOptionsTest::ok_refused_silently_while_invalid() {
    ui::RecordingPrompter p;
    app::AppValues v;
    gui::TFMasterOptions m({p, v});
    // Each refused factor leaves the dialog Rejected from OK, and no message is recorded at all.
    for (const char* bad : {"0", "256", "", "abc"}) {
        find_edit(m, "E_Fact1").setText(QString::fromLatin1(bad));
        find_edit(m, "E_Fact2").setText(QStringLiteral("10"));
        QCOMPARE(click_ok(m, &find_button(m, "Btn_OK")), int(QDialog::Rejected));
    }
    QVERIFY(p.messages.empty());
    // A space inside the digits is refused.
    find_edit(m, "E_Fact1").setText(QStringLiteral("3 0"));
    QCOMPARE(click_ok(m, &find_button(m, "Btn_OK")), int(QDialog::Rejected));
    // A $ prefix is read as hex, so $1e is 30. The dialog accepts it and leaves the text as typed.
    find_edit(m, "E_Fact1").setText(QStringLiteral("$1e"));
    QCOMPARE(click_ok(m, &find_button(m, "Btn_OK")), int(QDialog::Accepted));
    QCOMPARE(find_edit(m, "E_Fact1").text(), QStringLiteral("$1e")); // kept as typed
    find_edit(m, "E_Fact1").setText(QStringLiteral("9"));
    // Cancel after an edit gives Rejected.
    find_button(m, "Btn_Cancel").click();
    QCOMPARE(m.result(), int(QDialog::Rejected));
}

void MasterOptionsTest::captions_form_the_formula() {
    ui::RecordingPrompter p;
    app::AppValues v;
    gui::TFMasterOptions m({p, v});
    auto text_of = [&](const char* name) {
        auto* l = m.findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<missing>");
    };
    QCOMPARE(m.windowTitle(), ui::text(192));
    QCOMPARE(text_of("L_SW_Code"), QStringLiteral("SWK4410"));
    QCOMPARE(text_of("L_SW_Desc"), ui::text(193));
    QCOMPARE(text_of("Label1"), ui::text(194));
    QCOMPARE(text_of("Label2"), ui::text(195));
    QCOMPARE(text_of("Label5"), ui::text(196));
    QCOMPARE(text_of("Label10"), ui::text(197));
    for (const char* x : {"Label3", "Label4", "Label6", "Label8"})
        QCOMPARE(text_of(x), ui::text(198));
    QCOMPARE(text_of("Label7"), QStringLiteral("10"));
    QCOMPARE(text_of("Label9"), QStringLiteral("10"));
    QCOMPARE(text_of("Label11"), QStringLiteral("="));
    QCOMPARE(find_button(m, "Btn_OK").text(), ui::text(199));
    QCOMPARE(find_button(m, "Btn_Cancel").text(), ui::text(200));
    // The names stand over their fields.
    const auto x_of = [&](QWidget* w) { return w->mapTo(&m, w->rect().center()).x(); };
    m.show();
    // Each factor's name label must be centred within 8 pixels of its edit.
    QVERIFY(std::abs(x_of(m.findChild<QLabel*>("Label2")) - x_of(&find_edit(m, "E_Fact1"))) < 8);
    QVERIFY(std::abs(x_of(m.findChild<QLabel*>("Label5")) - x_of(&find_edit(m, "E_Fact2"))) < 8);
}

void MasterOptionsTest::enter_presses_ok_or_moves_to_the_next_byte() {
    ui::RecordingPrompter p;
    app::AppValues v;
    // Master options: Enter in a factor presses OK, refused while the time is invalid.
    gui::TFMasterOptions m({p, v});
    activate(m);
    QLineEdit& f1 = find_edit(m, "E_Fact1");
    click(f1);
    f1.selectAll();
    // 0 makes the time invalid, so Return leaves the dialog open.
    type_keys(m, QStringLiteral("0"));
    press_key(m, Qt::Key_Return);
    QVERIFY(m.isVisible());
    f1.selectAll();
    type_keys(m, QStringLiteral("50"));
    // Enter from the keypad works like Return: 50 × 10 × 10 is valid, so the dialog closes
    // Accepted.
    press_key(m, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!m.isVisible());
    QCOMPARE(m.result(), int(QDialog::Accepted));

    // Move Module: Enter on the slot list presses OK.
    gui::TFMoveModule move({p, v});
    move.prepare(4, 1);
    activate(move);
    find_combo(move, "CB_Pos").setFocus();
    // One Down moves the slot list to 2, and the following Return presses OK with that value
    // selected.
    press_key(move, Qt::Key_Down);
    press_key(move, Qt::Key_Return);
    QVERIFY(!move.isVisible());
    QCOMPARE(move.result(), int(QDialog::Accepted));
    QCOMPARE(find_combo(move, "CB_Pos").currentText(), QStringLiteral("2"));

    // Hand-typed parameter bytes: Enter on the count goes to the first byte, Enter after a
    // byte to the next one (the last of a row to the next row); elsewhere it presses OK.
    gui::TFAddUsrPrm prm({p, v});
    // The dialog starts from an empty byte list, and FormShow must succeed before keys are sent.
    prm.prepare({});
    QVERIFY(prm.FormShow());
    activate(prm);
    QLineEdit& count = find_edit(prm, "E_Num_Usr_Prm");
    click(count);
    count.selectAll();
    type_keys(prm, QStringLiteral("17"));
    // Return on the count field moves focus into the byte grid instead of closing the dialog.
    press_key(prm, Qt::Key_Return);
    ui::Grid& grid = find_grid(prm, "ASG_Add_Usr_Prm");
    QVERIFY(grid.hasFocus());
    for (int k = 0; k < 17; ++k) {
        // Each byte is typed as two hex digits of k + 1: k = 15 gives 10, and k = 16 gives 11.
        type_keys(prm, QStringLiteral("%1").arg(k + 1, 2, 16, QLatin1Char('0')));
        press_key(prm, Qt::Key_Return);
        // Events are processed after each Return so that focus has moved before the next byte is
        // typed.
        QCoreApplication::processEvents();
        QVERIFY2(prm.isVisible(), qPrintable(QString::number(k)));
    }
    QCOMPARE(gui::byte_cell(&grid, 15), QStringLiteral("10"));
    QCOMPARE(gui::byte_cell(&grid, 16), QStringLiteral("11"));
    find_button(prm, "Btn_Cancel").setFocus();
    // With focus on Cancel, Return still ends the dialog without any message.
    press_key(prm, Qt::Key_Return);
    QVERIFY(!prm.isVisible());
    QVERIFY(p.messages.empty());
    // The result holds all 17 bytes, the last one 0x11.
    QCOMPARE(prm.result()->size(), std::size_t(17));
    QCOMPARE(int(prm.result()->at(16)), 0x11);
}

QTEST_MAIN(MasterOptionsTest)
#include "master_options_test.moc"
