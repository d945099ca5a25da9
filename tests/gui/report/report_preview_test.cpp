// The configuration report in the configurator: the main window's Report on the current
// configuration, rendered offscreen and saved as PDF and HTML; the network window's Report on the
// network being edited, marked "not saved" once it differs from the files.
#include <QPushButton>
#include <QRegularExpression>

#include "gui/network/profi_network.h"
#include "gui/report/report_preview.h"
#include "tests/gui/gui_test_support.h"

using namespace cartavo;
using namespace cartavo::guitest;

namespace {

// CARTAVO_SOURCE_DIR comes from the build, so the demo project is read from the source tree.
const fs::path kDemo = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo";

// The demo is remembered as the current configuration and copied in whole. overwrite_existing lets
// the copy land on files already present.
void with_demo(const fs::path& d) {
    remember_project(d, "Demo");
    fs::copy(kDemo, d / "PROJECTS" / "Demo",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// QVERIFY2 returns from this helper only, so a missing button fails the test but the caller still
// runs on.
void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

} // namespace

class ReportPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void main_window_report_prints_to_pdf_and_saves_html();
    void network_window_report_marks_an_unsaved_network();
};

void ReportPreviewTest::main_window_report_prints_to_pdf_and_saves_html() {
    Program p(with_demo);
    QTemporaryDir out;
    const QString pdf = out.path() + QStringLiteral("/report.pdf");
    const QString html = out.path() + QStringLiteral("/report.html");
    // Save requests take these paths in order, matching the PDF click and then the HTML click.
    p.prompter.save_paths = {pdf, html};
    QString shown;
    p.prompter.on_dialog = [&](QDialog& d) {
        auto& preview = dynamic_cast<gui::ReportPreview&>(d);
        preview.show();
        // The short wait lets the preview lay out and paint before it is grabbed.
        QTest::qWait(50);
        const QImage image = preview.grab().toImage();
        // Setting CARTAVO_REPORT_PNG saves the rendered preview there for inspection.
        if (const QByteArray to = qgetenv("CARTAVO_REPORT_PNG"); !to.isEmpty())
            image.save(QString::fromLocal8Bit(to));
        shown = preview.document().toPlainText();
        click(preview, "Btn_Save_PDF");
        click(preview, "Btn_Save_HTML");
        return int(QDialog::Accepted);
    };
    click(*p.main, "Btn_Report");
    // Exactly one dialog was opened, and it was the preview.
    QCOMPARE(p.prompter.dialogs, QStringList{QStringLiteral("TFReportPreview")});
    QVERIFY(p.prompter.messages.empty());
    for (const char* model : {"QF-DIO 16/16", "BD-VX 220 Drive", "OS-T300 Temperature"})
        QVERIFY2(shown.contains(QString::fromLatin1(model)), model);
    QCOMPARE(p.prompter.save_requests.size(), std::size_t(2));
    QCOMPARE(p.prompter.save_requests[0].file_name, QStringLiteral("Report_Demo.pdf"));
    // The default file name is built from the configuration name and offered in its folder.
    QCOMPARE(p.prompter.save_requests[0].folder, ui::qpath(p.projects() / "Demo"));

    // A PDF of A4 pages: the overview, one page per slave at least, the bank files.
    const std::string bytes = read_text(fs::path(pdf.toStdString()));
    QVERIFY(bytes.rfind("%PDF-", 0) == 0);
    // "[^s]" skips "/Pages" tree nodes, so only page objects are counted.
    const auto pages = QString::fromLatin1(QByteArray::fromStdString(bytes))
                           .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    QVERIFY2(pages >= 6, qPrintable(QString::number(pages)));
    // 595 points is the width of an A4 page.
    QVERIFY(bytes.find("/MediaBox [0 0 595") != std::string::npos); // A4 in points

    const std::string page = read_text(fs::path(html.toStdString()));
    QVERIFY(page.rfind("<!DOCTYPE html>", 0) == 0);
    // Quotes in the HTML are escaped as &quot;.
    QVERIFY(page.find("&quot;BD-VX 220 Drive&quot;") != std::string::npos);
}

void ReportPreviewTest::network_window_report_marks_an_unsaved_network() {
    Program p(with_demo);
    auto* network = p.dialogs().network;
    QVERIFY(network->FormShow());
    std::string html;
    p.prompter.on_dialog = [&](QDialog& d) {
        html = dynamic_cast<gui::ReportPreview&>(d).html();
        return int(QDialog::Accepted);
    };
    click(*network, "Btn_Report");
    QVERIFY(!html.empty());
    // Right after opening, the window matches the saved files, so the report carries no mark.
    QVERIFY(html.find("Not saved") == std::string::npos);

    // Only the window's copy loses its last slave; the files are left as they were.
    network->Net.Devices.pop_back(); // slave 8, only in the window
    click(*network, "Btn_Report");
    QVERIFY(html.find("Not saved") != std::string::npos);
    // The report follows the edited network, so the removed slave's model is missing from it.
    QVERIFY(html.find("OS-T300") == std::string::npos);
    QVERIFY(p.prompter.messages.empty());
}

QTEST_MAIN(ReportPreviewTest)
#include "report_preview_test.moc"
