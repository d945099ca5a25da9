#include "gui/ui/prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/base/escape.h"
#include "gui/ui/text.h"

namespace cartavo::ui {

namespace {

// Message boxes and file dialogs sit on top of the window the user is working in.
QWidget* owner() {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

} // namespace

Answer Prompter::report(Box box, const QString& text, const QString& title) {
    // Paths and file contents in a message may hold control characters: they are shown escaped
    // (\x1b), the message's own line breaks stay.
    return message(Message{box, title, qs(escape_controls(utf8(text), LineBreaks::Keep))});
}

Answer QtPrompter::message(const Message& m) {
    const QString title = m.title.isEmpty() ? kAppTitle : m.title;
    switch (m.box) {
    case Box::Error:
        QMessageBox::critical(owner(), title, m.text);
        return Answer::Ok;
    case Box::Warning:
        QMessageBox::warning(owner(), title, m.text);
        return Answer::Ok;
    case Box::Information:
        QMessageBox::information(owner(), title, m.text);
        return Answer::Ok;
    case Box::Confirm: {
        // Yes and No in the engineer's language (texts 335 and 334); No is the default and
        // what Escape gives.
        QMessageBox box(QMessageBox::Question, title, m.text, QMessageBox::NoButton, owner());
        QPushButton* yes = box.addButton(text(335), QMessageBox::YesRole);
        QPushButton* no = box.addButton(text(334), QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? Answer::Yes : Answer::No;
    }
    }
    return Answer::Ok;
}

QString QtPrompter::open_file(const FileRequest& r) {
    return QFileDialog::getOpenFileName(owner(), r.title, r.folder, r.filter);
}

QString QtPrompter::save_file(const FileRequest& r) {
    QString start = r.folder;
    if (!r.file_name.isEmpty())
        start = r.folder.isEmpty() ? r.file_name : r.folder + QLatin1Char('/') + r.file_name;
    return QFileDialog::getSaveFileName(owner(), r.title, start, r.filter);
}

QStringList QtPrompter::open_files(const FileRequest& r) {
    return QFileDialog::getOpenFileNames(owner(), r.title, r.folder, r.filter);
}

QString QtPrompter::choose_folder(const FileRequest& r) {
    return QFileDialog::getExistingDirectory(owner(), r.title, r.folder);
}

int QtPrompter::run_modal(QDialog& dialog) {
    return dialog.exec();
}

void QtPrompter::open_url(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace cartavo::ui
