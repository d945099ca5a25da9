// The Options dialog: the language page over seven language files, the connection page's
// enabling rules and OK, and the update check against a small HTTP server on 127.0.0.1.
#include <QCheckBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include "gui/app/options.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

// Answers every request with one fixed HTTP response (or never, when silent).
class VersionServer : public QObject {
public:
    // Port 0 lets the system pick a free port, which base() reads back; only the loopback address
    // is bound, so nothing outside the test machine can connect.
    VersionServer() {
        QVERIFY(server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        // One newConnection signal can stand for several waiting sockets, so the loop takes them
        // all; each socket gets its own readyRead handler but all of them append to the same
        // request string.
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request += QString::fromLatin1(s->readAll());
                    // A request that arrives in several pieces is answered only once the blank
                    // line ending its headers is in; when silent, data is still collected but
                    // nothing is ever written, so the client can only finish by its own timeout.
                    if (silent || !request.contains(QStringLiteral("\r\n\r\n")))
                        return;
                    const QByteArray reply = body.toUtf8();
                    // Content-Length counts the UTF-8 bytes of the body, not the characters of the
                    // QString, so a non-ASCII body is still framed right; an empty body gives
                    // Content-Length 0.
                    s->write("HTTP/1.0 " + QByteArray::number(status) +
                             " X\r\nContent-Type: text/html\r\n"
                             "Content-Length: " +
                             QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
                    // Closing after one response marks its end for the HTTP/1.0 client; the
                    // disconnected hookup below then frees the socket.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    // Reply text, status code and silence are read when each request completes, so a test can
    // change them between checks without a new server.
    QString body;
    int status = 200;
    bool silent = false;
    // Holds every request received since construction or the last clear(), across all connections.
    QString request;

private:
    QTcpServer server_;
};

// Each lookup returns null when no child has that name and type; callers dereference the result
// unchecked, so a renamed widget crashes the test instead of failing one check.
QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}
QCheckBox* box(QWidget* w, const char* name) {
    return w->findChild<QCheckBox*>(QString::fromLatin1(name));
}
QLabel* label(QWidget* w, const char* name) {
    return w->findChild<QLabel*>(QString::fromLatin1(name));
}

} // namespace

// Each private slot runs as its own test; the slot ending in _data supplies the rows that
// manual_check_against_a_local_server runs once each.
class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    void seven_languages_make_two_pages();
    void language_slots_show_flags_with_the_default_as_fallback();
    void connection_page_enabling_rules_and_ok();
    void ok_without_the_connection_page_keeps_the_saved_options();
    void manual_check_against_a_local_server_data();
    void manual_check_against_a_local_server();
    void periodic_check_shows_the_link_and_rearms_the_timer();
    void a_server_that_never_answers_counts_as_no_update();
    void italian_reaches_the_message_boxes_and_qt_own_texts();
    void enter_presses_ok();
    void language_page_works_from_the_keyboard();
};

namespace {

// Answers the next real message box with a click on its Yes button; the texts of its two
// buttons, Yes first.
QStringList click_yes_of_the_next_box() {
    // texts is captured by reference; this holds because message() below blocks in the box's own
    // event loop until the box closes.
    QStringList texts;
    // The zero-delay timer is queued before the modal call, so it fires inside that call's event
    // loop, after the box is shown.
    QTimer::singleShot(0, [&texts] {
        QMessageBox* box = nullptr;
        // If several message boxes are visible, the last one in the top-level list is taken.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return; // the test fails on the missing texts (and would wait here)
        QAbstractButton* yes = nullptr;
        QAbstractButton* no = nullptr;
        // Every button not in the Yes role lands in no, so with more than two buttons no ends up
        // holding the last of them.
        for (QAbstractButton* b : box->buttons())
            (box->buttonRole(b) == QMessageBox::YesRole ? yes : no) = b;
        if (!yes || !no)
            return;
        texts << yes->text() << no->text();
        QTest::mouseClick(yes, Qt::LeftButton);
    });
    // Unlike p.prompter, this prompter puts up an actual QMessageBox, so its button texts come
    // from the current translation.
    ui::QtPrompter qt;
    const ui::Answer a = qt.message({ui::Box::Confirm, {}, QStringLiteral("?")});
    // A marker is added so that any answer other than Yes fails the caller's comparison visibly.
    if (a != ui::Answer::Yes)
        texts << QStringLiteral("(not Yes)");
    return texts;
}

} // namespace

void OptionsTest::seven_languages_make_two_pages() {
    // Seven names in mixed case are written into the LANGUAGE folder of the program's directory
    // before it starts.
    Program p([](const fs::path& d) {
        for (const char* n :
             {"Svenska", "english", "Deutsch", "Italiano", "Espanol", "Francais", "Polski"})
            write_text(d / "LANGUAGE" / (std::string(n) + ".lng"), "STR2 = x\r\n");
        fs::create_directories(d / "LANGUAGE" / "Folder.lng"); // a folder is not a language
    });
    auto* o = p.dialogs().options;
    o->FormShow();
    button(o, "Btn_Language")->click();
    // English sits between Deutsch and Espanol, so the list is sorted without regard to case; a
    // plain byte sort would put lower-case english last. The folder named Folder.lng is left out.
    QCOMPARE(o->languages(),
             (std::vector<std::string>{"Deutsch.lng", "english.lng", "Espanol.lng", "Francais.lng",
                                       "Italiano.lng", "Polski.lng", "Svenska.lng"}));
    auto* prev = button(o, "Btn_Prev");
    auto* next = button(o, "Btn_Next");
    // With six slots per page, seven languages fill page 1 with six and page 2 with one.
    QCOMPARE(label(o, "Label7")->text(), QStringLiteral("Page1 / 2"));
    QVERIFY(prev->isHidden());
    QVERIFY(!next->isHidden());
    for (int k = 1; k <= 6; ++k)
        QVERIFY(!label(o, qPrintable(QStringLiteral("L_L%1").arg(k)))->parentWidget()->isHidden());
    QCOMPARE(label(o, "L_L1")->text(), QStringLiteral("Deutsch"));
    // Francais is the fourth name and sits in slot 4, so slots 1 to 3 fill one column and 4 to 6
    // the next.
    QCOMPARE(label(o, "L_L4")->text(), QStringLiteral("Francais")); // right column, top
    // The selected name comes from p.values.Language, English, not from the file name english.lng.
    QCOMPARE(label(o, "Label1")->text(), QStringLiteral("Selected Language : English"));

    next->click();
    QCOMPARE(o->show_page(), 2);
    QCOMPARE(label(o, "Label7")->text(), QStringLiteral("Page2 / 2"));
    QVERIFY(!prev->isHidden());
    QVERIFY(next->isHidden());
    QCOMPARE(label(o, "L_L1")->text(), QStringLiteral("Svenska"));
    for (int k = 2; k <= 6; ++k)
        QVERIFY(label(o, qPrintable(QStringLiteral("L_L%1").arg(k)))->parentWidget()->isHidden());

    // A click on the name in slot 1 of page 2 asks about Svenska.
    o->show();
    // The mouse click below only reaches the label once the window is really exposed.
    QVERIFY(QTest::qWaitForWindowExposed(o));
    // Answering No must leave the language unchanged, as the check on p.values below shows.
    p.prompter.answers = {ui::Answer::No};
    QTest::mouseClick(label(o, "L_L1"), Qt::LeftButton);
    QCOMPARE(p.prompter.last_text(),
             QStringLiteral("Do you want to change the Language from English to Svenska?"));
    QCOMPARE(p.values.Language, std::string("English"));

    prev->click();
    QCOMPARE(o->show_page(), 1);
    QCOMPARE(label(o, "L_L1")->text(), QStringLiteral("Deutsch"));
}

void OptionsTest::language_slots_show_flags_with_the_default_as_fallback() {
    const fs::path flags = fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace" / "LANGUAGE";
    Program p([&](const fs::path& d) {
        write_text(d / "LANGUAGE" / "Italiano.lng", "STR2 = Inizio\r\n");
        write_text(d / "LANGUAGE" / "Norsk.lng", "STR2 = x\r\n");
        fs::copy_file(flags / "Italiano.bmp", d / "LANGUAGE" / "Italiano.bmp");
    });
    auto* o = p.dialogs().options;
    o->FormShow();
    button(o, "Btn_Language")->click();
    // Without DefaultFlag.bmp a language without its own picture has none.
    QVERIFY(!label(o, "I_L1")->isHidden());
    // Slot 2 holds Norsk, which sorts after Italiano and has no picture of its own.
    QVERIFY(label(o, "I_L2")->isHidden());
    fs::copy_file(flags / "DefaultFlag.bmp", p.dir() / "LANGUAGE" / "DefaultFlag.bmp");
    // Leaving and reopening the language page is what makes the newly copied DefaultFlag.bmp show
    // in Norsk's slot.
    button(o, "Btn_Home")->click();
    button(o, "Btn_Language")->click();
    QVERIFY(!label(o, "I_L2")->isHidden());
    QVERIFY(!label(o, "I_L2")->pixmap().isNull());
}

void OptionsTest::connection_page_enabling_rules_and_ok() {
    Program p;
    auto* o = p.dialogs().options;
    o->FormShow();
    button(o, "Btn_Conn_Opz")->click();
    auto* en = box(o, "CB_En_Con");
    auto* upd = box(o, "CB_Update");
    auto* check = button(o, "Btn_Check_Update");
    QVERIFY(!en->isChecked());
    // The update box depends on the internet box, and the check button needs both ticked.
    QVERIFY(!upd->isEnabled());
    QVERIFY(!check->isEnabled());
    en->click();
    QVERIFY(upd->isEnabled());
    QVERIFY(!check->isEnabled());
    upd->click();
    QVERIFY(check->isEnabled());
    button(o, "Btn_OK")->click();
    // OK writes both ticks into p.values and starts the update timer.
    QVERIFY(p.values.Internet_Enabled && p.values.Update_Check_Enabled);
    QVERIFY(p.main->update_timer().isActive());

    // Internet off: the update box is disabled but keeps its tick; the timer stops.
    o->FormShow();
    button(o, "Btn_Conn_Opz")->click();
    en->click();
    QVERIFY(!upd->isEnabled());
    QVERIFY(upd->isChecked());
    QVERIFY(!check->isEnabled());
    button(o, "Btn_OK")->click();
    QVERIFY(!p.values.Internet_Enabled);
    QVERIFY(p.values.Update_Check_Enabled);
    QVERIFY(!p.main->update_timer().isActive());
}

void OptionsTest::ok_without_the_connection_page_keeps_the_saved_options() {
    Program p([](const fs::path& d) {
        // Internet and update checking are both on in the settings file the program reads at
        // start.
        write_text(d / "Cartavo_DAVUZe2Vud.xml",
                   "<Conf_Settings><lastproj><projectname/></lastproj><Settings><INTERNET>"
                   "<ENABLE_INTERNET>1</ENABLE_INTERNET><ENABLE_UPDATE>1</ENABLE_UPDATE></INTERNET>"
                   "</Settings></Conf_Settings>");
    });
    // The timer already runs from start-up with 60000 ms, one minute, before the dialog is ever
    // opened.
    QVERIFY(p.main->update_timer().isActive());
    QCOMPARE(p.main->update_timer().interval(), 60000);
    auto* o = p.dialogs().options;
    o->FormShow();
    // OK without visiting the connection page must keep the loaded values rather than take them
    // from boxes that were never shown.
    button(o, "Btn_OK")->click();
    QVERIFY(p.values.Internet_Enabled);
    QVERIFY(p.values.Update_Check_Enabled);
    QVERIFY(p.main->update_timer().isActive());
}

void OptionsTest::manual_check_against_a_local_server_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("newer");
    // Here 1.114 compares equal to the program's version. The rows also show that the word VER is
    // matched regardless of case and may be missing, that a shortened number is not newer, and
    // that a 404 is not newer whatever its body says.
    QTest::newRow("equal") << 200 << "VER. 1.114" << false;
    QTest::newRow("lower case, newer") << 200 << "ver. 1.120" << true;
    QTest::newRow("major") << 200 << "VER. 2.000" << true;
    QTest::newRow("too short") << 200 << "VER. 1.1" << false;
    QTest::newRow("no word") << 200 << " 1.200 \r\n" << true;
    QTest::newRow("unknown product") << 200 << "ver. 0.000" << false;
    QTest::newRow("empty") << 200 << "" << false;
    QTest::newRow("not found") << 404 << "VER. 9.999" << false;
}

void OptionsTest::manual_check_against_a_local_server() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, newer);
    VersionServer server;
    server.status = status;
    server.body = body;
    Program p;
    // The checker's base URL points at the local server, so no real network is used.
    p.main->version_checker().set_base_url(server.base());
    auto* o = p.dialogs().options;
    // Both flags are set before FormShow, so the check button is already enabled when the page
    // opens.
    p.values.Internet_Enabled = p.values.Update_Check_Enabled = true;
    o->FormShow();
    button(o, "Btn_Conn_Opz")->click();
    auto* link = o->findChild<ui::LinkLabel*>(QStringLiteral("LL_Check_Update"));
    QVERIFY(link->isHidden());
    button(o, "Btn_Check_Update")->click();
    // The link shows in both outcomes, so waiting for it covers every row; 15000 ms is only an
    // upper bound on the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!link->isHidden(), 15000);
    // The request line carries the query path and product code; the trailing space ends the
    // request target before the HTTP version.
    QVERIFY(server.request.startsWith(
        QStringLiteral("GET /home/download/GetversionSW.asp?nomesw=SWK4410 ")));
    QVERIFY(server.request.contains(
        QStringLiteral("User-Agent: Mozilla/3.0 (compatible; Indy Library)")));
    if (newer) {
        QVERIFY(link->text().contains(
            QStringLiteral("New Version Available. Click Here for more Details")));
        QCOMPARE(link->url(),
                 server.base() + QStringLiteral("/Home/download/download.asp#ZAD4410"));
    } else {
        QCOMPARE(link->text(), QStringLiteral("No Update Available"));
    }
    // The check button is enabled again once the answer has arrived.
    QVERIFY(button(o, "Btn_Check_Update")->isEnabled());
}

void OptionsTest::periodic_check_shows_the_link_and_rearms_the_timer() {
    VersionServer server;
    server.body = QStringLiteral("VER. 1.200");
    Program p;
    p.main->version_checker().set_base_url(server.base());
    // Calling the timer slot by hand runs one periodic check at once instead of waiting for the
    // interval.
    p.main->set_update_timer_enabled(true);
    p.main->Timer_UpdateTimer();
    // While the query runs the timer is off, so checks never overlap.
    QVERIFY(!p.main->update_timer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(p.main->update_timer().isActive(), 15000);
    // After an answer the timer restarts at 7200000 ms, two hours, not the 60000 ms used at
    // start-up.
    QCOMPARE(p.main->update_timer().interval(), 7200000);
    QVERIFY(!p.main->update_link()->isHidden());

    // The next reply knows no newer version: the link goes away again.
    server.body = QStringLiteral("VER. 1.114");
    // Clearing keeps the second request apart from the first, since the server never resets it
    // itself.
    server.request.clear();
    p.main->Timer_UpdateTimer();
    QTRY_VERIFY_WITH_TIMEOUT(p.main->update_timer().isActive(), 15000);
    QVERIFY(p.main->update_link()->isHidden());
}

void OptionsTest::a_server_that_never_answers_counts_as_no_update() {
    VersionServer server;
    server.silent = true;
    Program p;
    p.main->version_checker().set_base_url(server.base());
    // With a silent server only this 300 ms timeout can end the check.
    p.main->version_checker().set_timeout_ms(300);
    bool done = false;
    // result starts true, so the check below proves the callback really reported false.
    bool result = true;
    p.main->version_checker().check([&](bool newer) {
        done = true;
        result = newer;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
    QVERIFY(!result);
}

void OptionsTest::italian_reaches_the_message_boxes_and_qt_own_texts() {
    const fs::path examples = fs::path(CARTAVO_SOURCE_DIR) / "examples" / "workspace" / "LANGUAGE";
    Program p([&](const fs::path& d) {
        fs::create_directories(d / "LANGUAGE");
        for (const char* f : {"English.lng", "Italiano.lng"})
            fs::copy_file(examples / f, d / "LANGUAGE" / f);
    });
    // The slot showing a language on the open language page.
    auto slot = [](QWidget* o, const QString& name) -> QLabel* {
        for (int k = 1; k <= 6; ++k)
            if (QLabel* l = label(o, qPrintable(QStringLiteral("L_L%1").arg(k))); l->text() == name)
                return l;
        return nullptr;
    };
    // Before any switch, the real box shows the untranslated Yes and No.
    QCOMPARE(click_yes_of_the_next_box(),
             (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    auto* o = p.dialogs().options;
    o->FormShow();
    // The dialog must be active for the mouse clicks on its buttons and slots to land.
    activate(*o);
    QTest::mouseClick(button(o, "Btn_Language"), Qt::LeftButton);
    QVERIFY(slot(o, QStringLiteral("Italiano")));
    // No answers are queued in p.prompter, yet the switch to Italiano still happens.
    QTest::mouseClick(slot(o, QStringLiteral("Italiano")), Qt::LeftButton);
    QCOMPARE(p.values.Language, std::string("Italiano"));
    // Yes and No of the question boxes are texts 335 and 334.
    QCOMPARE(click_yes_of_the_next_box(),
             (QStringList{QString::fromUtf8("S\u00EC"), QStringLiteral("No")}));
    // What Qt draws itself follows the language when the Qt installation has its translation.
    const QString qt_dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(qt_dir + QStringLiteral("/qtbase_it.qm")))
        QSKIP(qPrintable(QStringLiteral("no qtbase_it.qm in ") + qt_dir));
    // Qt's own texts translate only when the Qt installation supplies qtbase_it.qm; without it,
    // the switch back below is skipped too.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    // And back.
    QTest::mouseClick(button(o, "Btn_Home"), Qt::LeftButton);
    QTest::mouseClick(button(o, "Btn_Language"), Qt::LeftButton);
    QVERIFY(slot(o, QStringLiteral("English")));
    QTest::mouseClick(slot(o, QStringLiteral("English")), Qt::LeftButton);
    QCOMPARE(p.values.Language, std::string("English"));
    // Switching back to English restores Qt's own texts, so the Italian Qt translation no longer
    // applies.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QCOMPARE(click_yes_of_the_next_box(),
             (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    // Hiding the dialog keeps it from lingering among the top-level widgets.
    o->hide();
}

void OptionsTest::enter_presses_ok() {
    Program p;
    auto* o = p.dialogs().options;
    o->FormShow();
    activate(*o);
    QTest::mouseClick(button(o, "Btn_Conn_Opz"), Qt::LeftButton);
    box(o, "CB_En_Con")->setFocus();
    // Space ticks the focused box; the following Return then triggers the dialog's default button,
    // OK.
    QTest::keyClick(box(o, "CB_En_Con"), Qt::Key_Space); // ticks it
    QTest::keyClick(box(o, "CB_En_Con"), Qt::Key_Return);
    // Accepted together with the stored tick shows that Return ran the same path as clicking OK.
    QCOMPARE(o->result(), int(QDialog::Accepted));
    QVERIFY(p.values.Internet_Enabled);
    o->hide();
}

void OptionsTest::language_page_works_from_the_keyboard() {
    Program p([](const fs::path& d) {
        for (const char* n : {"Deutsch", "Italiano", "Polski"})
            write_text(d / "LANGUAGE" / (std::string(n) + ".lng"), "STR2 = x\r\n");
    });
    auto* o = p.dialogs().options;
    o->FormShow();
    activate(*o);
    QTest::mouseClick(button(o, "Btn_Language"), Qt::LeftButton);
    // The sorted order is Deutsch, Italiano, Polski, so Italiano is slot 2.
    QCOMPARE(label(o, "L_L2")->text(), QStringLiteral("Italiano"));
    auto* first = o->findChild<QWidget*>(QStringLiteral("Slot_L1"));
    first->setFocus();
    // The arrows move between the shown slots and stop at the last one.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        press_key(*o, k);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Slot_L2"));
    // Only the focused slot's name is underlined.
    QVERIFY(label(o, "L_L2")->font().underline());
    QVERIFY(!label(o, "L_L1")->font().underline());
    // Enter chooses it: the question, then the switch; the dialog stays open.
    press_key(*o, Qt::Key_Return);
    QVERIFY(!p.prompter.messages.empty());
    QCOMPARE(p.prompter.messages.front().box, ui::Box::Confirm);
    QCOMPARE(p.values.Language, std::string("Italiano"));
    QVERIFY(o->isVisible());
    o->hide();
}

// QTEST_MAIN builds the application object, then runs every private slot of OptionsTest in turn.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
