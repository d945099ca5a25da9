#pragma once
// The configuration report on screen: a print preview of the report's HTML page, with Print,
// Save as PDF and Save HTML. The main window opens it for the current configuration, the network
// window for the network being edited (marked "not saved" when it differs from the files).
// The document is the core's HTML (report::render_html); this window adds no content of its own.
#include <filesystem>
#include <memory>
#include <string>

#include <QDialog>
#include <QPushButton>
#include <QTextDocument>

#include "core/network/network_model.h"
#include "core/report/report.h"
#include "gui/ui/window.h"

class QPrinter;
class QPrintPreviewWidget;
class QPagedPaintDevice;

namespace cartavo::gui {

class ReportPreview : public QDialog, public ui::Window {
    Q_OBJECT
public:
    // folder: where the save dialogs start (the project folder).
    ReportPreview(const ui::Context& context, const report::Report& report,
                  std::filesystem::path folder, QWidget* parent = nullptr);
    // Another printable page of the program in the same window: its HTML, the text number of the
    // window's caption and what follows it ("Compare Configurations - A → B"), and the stem of
    // the proposed file names ("Compare_A_B").
    ReportPreview(const ui::Context& context, std::string html, int caption_text,
                  std::string subject, std::string file_stem, std::filesystem::path folder,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    void Set_Lang() override;
    const QTextDocument& document() const { return document_; }
    const std::string& html() const { return html_; }

    // The buttons' work; each asks for the file through the prompter and reports a failure.
    void print();
    void save_pdf();
    void save_html();
    // The PDF bytes of the document on A4 pages.
    QByteArray pdf_bytes();

private:
    void paint(QPagedPaintDevice& device);

    ui::Context ctx_;
    std::string html_;
    int caption_text_ = 3376;
    std::string subject_;   // the project's name, or the two sides compared
    std::string file_stem_; // "Report_<project>"
    std::filesystem::path folder_;
    QTextDocument document_;
    QPrintPreviewWidget* preview_;
    std::unique_ptr<QPrinter> printer_;
    QPushButton* Btn_Print;
    QPushButton* Btn_Save_PDF;
    QPushButton* Btn_Save_HTML;
    QPushButton* Btn_Close;
};

// The report of the project folder (read from its files), or of the network being edited when
// edited is given; its preview is shown modally. A project the compile refuses is reported with
// the compile's error and no preview opens (both through the context's prompter).
void show_report(const ui::Context& context, const std::filesystem::path& project_dir,
                 const network::Network* edited, QWidget* parent);

} // namespace cartavo::gui
