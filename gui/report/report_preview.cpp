/*
 * Shows an HTML page, either the configuration report or another printable page, in a print
 * preview, and lets it be printed or saved as PDF or HTML. The HTML is loaded once into a
 * QTextDocument, and paint draws that document on any paged device. The preview widget, the print
 * path and the PDF writer all go through paint, so screen, paper and PDF share one layout. The
 * owned printer keeps A4 pages with 15 mm margins and serves both the preview and the print
 * dialog. show_report builds the report under a wait cursor and reports a failure; otherwise it
 * shows the preview.
 */
#include "gui/report/report_preview.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

#include "core/base/files.h"
#include "core/gsdml/gsdml_export.h"
#include "core/report/report_render.h"
#include "core/text/text_args.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {
namespace {

// Gives the button an object name so it can be found by name, and a height of at least 30.
QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(30);
    return b;
}

// For example, the stem "Report_Plant" with "pdf" gives "Report_Plant.pdf".
QString proposed_name(const std::string& stem, const char* extension) {
    return ui::qs(stem) + QLatin1Char('.') + QString::fromLatin1(extension);
}

} // namespace

// Renders the report with the current language table, then delegates with caption text 3376, the
// project name as subject and "Report_" plus that name as file stem.
ReportPreview::ReportPreview(const ui::Context& context, const report::Report& report,
                             std::filesystem::path folder, QWidget* parent)
    : ReportPreview(context, report::render_html(report, ui::current_table()), 3376,
                    report.project_name, "Report_" + report.project_name, std::move(folder),
                    parent) {}

ReportPreview::ReportPreview(const ui::Context& context, std::string html, int caption_text,
                             std::string subject, std::string file_stem,
                             std::filesystem::path folder, QWidget* parent)
    : QDialog(parent), ctx_(context), html_(std::move(html)), caption_text_(caption_text),
      subject_(std::move(subject)), file_stem_(std::move(file_stem)), folder_(std::move(folder)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("TFReportPreview"));
    // The HTML is set only here; Set_Lang later changes only the caption and the button texts.
    document_.setHtml(ui::qs(html_));
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    // The preview draws on printer_, which is why printer_ is created in the initializer list
    // before this line.
    preview_ = new QPrintPreviewWidget(printer_.get(), this);
    preview_->setObjectName(QStringLiteral("PV_Report"));
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { paint(*printer); });

    Btn_Print = button(this, "Btn_Print");
    Btn_Save_PDF = button(this, "Btn_Save_PDF");
    Btn_Save_HTML = button(this, "Btn_Save_HTML");
    Btn_Close = button(this, "Btn_Close");
    connect(Btn_Print, &QPushButton::clicked, this, &ReportPreview::print);
    connect(Btn_Save_PDF, &QPushButton::clicked, this, &ReportPreview::save_pdf);
    connect(Btn_Save_HTML, &QPushButton::clicked, this, &ReportPreview::save_html);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Btn_Print, Btn_Save_PDF, Btn_Save_HTML})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Btn_Close);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(preview_, 1);
    outer->addLayout(buttons);

    Set_Lang();
    resize(820, 900);
}

// Defined here, where QPrinter is a complete type, as the unique_ptr deleter needs.
ReportPreview::~ReportPreview() = default;

void ReportPreview::Set_Lang() {
    setWindowTitle(ui::text(caption_text_) + QStringLiteral(" - ") + ui::qs(subject_));
    Btn_Print->setText(ui::text(3377));
    Btn_Save_PDF->setText(ui::text(3378));
    Btn_Save_HTML->setText(ui::text(3379));
    Btn_Close->setText(ui::text(3380));
}

void ReportPreview::paint(QPagedPaintDevice& device) {
    document_.print(&device);
}

void ReportPreview::print() {
    // The dialog edits printer_'s settings; the document is painted only when the dialog is
    // accepted.
    QPrintDialog dialog(printer_.get(), this);
    if (ctx_.prompter.run_modal(dialog) == QDialog::Accepted)
        paint(*printer_);
}

QByteArray ReportPreview::pdf_bytes() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // The PDF title is the window caption, for example the report caption followed by " - "
        // and the project name.
        writer.setTitle(windowTitle());
        writer.setCreator(ui::kAppTitle);
        paint(writer);
    }
    return buffer.data();
}

void ReportPreview::save_pdf() {
    const QString path =
        ctx_.prompter.save_file({ui::text(3378), ui::text(3381), ui::qs(path_utf8(folder_)),
                                 proposed_name(file_stem_, "pdf")});
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The PDF is built only after a path has been chosen.
    const QByteArray bytes = pdf_bytes();
    const Status written = write_file_atomic(
        std::filesystem::path(ui::utf8(path)),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!written)
        ctx_.prompter.error(ui::qs(ui::tr_args(3384, {finding_text(written.error())})));
}

void ReportPreview::save_html() {
    const QString path =
        ctx_.prompter.save_file({ui::text(3379), ui::text(3382), ui::qs(path_utf8(folder_)),
                                 proposed_name(file_stem_, "html")});
    if (path.isEmpty())
        return;
    // Writes the HTML exactly as it was received, not an export from the QTextDocument.
    const Status written = write_file_atomic(std::filesystem::path(ui::utf8(path)), html_);
    if (!written)
        ctx_.prompter.error(ui::qs(ui::tr_args(3384, {finding_text(written.error())})));
}

void show_report(const ui::Context& context, const std::filesystem::path& project_dir,
                 const network::Network* edited, QWidget* parent) {
    // Starts as an empty Finding only because Result needs a value; it is overwritten in the block
    // below.
    Result<report::Report> made = Finding{};
    {
        // Both branches run through to restoreOverrideCursor, so the cursor is back to normal
        // before any error prompt.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto sources = edited ? report::sources_with_network(project_dir, *edited)
                              : report::read_sources(project_dir);
        // A failure to read the sources passes its error straight through as the report's error.
        // Otherwise the report is built with today's date.
        made = sources ? report::build_report(*sources, {{}, gsdml::today()}, ui::current_table())
                       : Result<report::Report>(sources.error());
        QApplication::restoreOverrideCursor();
    }
    if (!made) {
        context.prompter.error(ui::qs(ui::tr_args(3383, {format_finding(made.error())})));
        return;
    }
    // The preview lives on the stack until show_window returns.
    ReportPreview preview(context, *made, project_dir, parent);
    ui::show_window(context, preview);
}

} // namespace cartavo::gui
