#pragma once
// The one way the windows talk to the user outside their own controls: message boxes, file
// dialogs, modal dialogs and the web browser.
//
// Every window reaches these ONLY through the prompter it was handed (its ui::Context,
// context.h), never through QMessageBox / QFileDialog / QDialog::exec / QDesktopServices
// directly. The program hands every window the application's QtPrompter (real modal boxes); the
// tests and the screenshot tool hand theirs a RecordingPrompter (recording_prompter.h) that
// records what was shown and answers at once from a script, without a modal loop.
//
//   p.error(ui::text(68));                      // error box, one OK button
//   p.warning(...); p.information(...);         // warning / information box, one OK button
//   if (p.confirm(ui::text(971))) ...           // question box, Yes -> true, No -> false
//   p.report(ui::Box::Error, text, title);      // any of the four, with an explicit title
//   QString f = p.open_file({title, "GSD (*.gsd *.gs?)", folder, {}});  // "" = cancel
//   int r = ui::show_window(context, dialog);   // FormShow, then modal (window.h)
//
// Message box titles default to the application title "Firmware Cartavo".
#include <QString>
#include <QUrl>

class QDialog;

namespace cartavo::ui {

// The four kinds of message box.
enum class Box { Error, Warning, Information, Confirm };
// The button that closed a message box: OK for the first three kinds, Yes or No for Confirm.
enum class Answer { Ok, Yes, No };

struct Message {
    Box box = Box::Information;
    QString title; // empty: the application title
    QString text;
};

struct FileRequest {
    QString title;     // window title; empty: the toolkit's default
    QString filter;    // Qt filter, e.g. "PROFINET XML (*.xml)"; empty: all files
    QString folder;    // starting folder
    QString file_name; // proposed file name (save dialog)
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a modal message box and returns the button that closed it.
    virtual Answer message(const Message& m) = 0;
    // File-open / file-save dialogs: the chosen full path, or an empty text when cancelled.
    virtual QString open_file(const FileRequest& r) = 0;
    virtual QString save_file(const FileRequest& r) = 0;
    // Several files to open (an empty list when cancelled), and a folder (empty: cancelled).
    virtual QStringList open_files(const FileRequest& r) = 0;
    virtual QString choose_folder(const FileRequest& r) = 0;
    // Runs a dialog modally (QDialog::exec) and returns its result (QDialog::Accepted/Rejected).
    virtual int run_modal(QDialog& dialog) = 0;
    // Opens an address in the system's default web browser.
    virtual void open_url(const QUrl& url) = 0;

    // The toolkit-neutral "report" function and its short forms. Control characters in the
    // text are shown escaped (escape_controls), its line breaks stay.
    Answer report(Box box, const QString& text, const QString& title = {});
    void error(const QString& text, const QString& title = {}) { report(Box::Error, text, title); }
    void warning(const QString& text, const QString& title = {}) {
        report(Box::Warning, text, title);
    }
    void information(const QString& text, const QString& title = {}) {
        report(Box::Information, text, title);
    }
    // Yes -> true, No -> false.
    bool confirm(const QString& text, const QString& title = {}) {
        return report(Box::Confirm, text, title) == Answer::Yes;
    }
};

// The real thing: QMessageBox, QFileDialog, QDialog::exec, QDesktopServices.
class QtPrompter : public Prompter {
public:
    Answer message(const Message& m) override;
    QString open_file(const FileRequest& r) override;
    QString save_file(const FileRequest& r) override;
    QStringList open_files(const FileRequest& r) override;
    QString choose_folder(const FileRequest& r) override;
    int run_modal(QDialog& dialog) override;
    void open_url(const QUrl& url) override;
};

} // namespace cartavo::ui
