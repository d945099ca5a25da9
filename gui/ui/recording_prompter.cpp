/*
 * Answers every request at once: each call appends what it was asked to a public record and pops
 * the next scripted answer from the front of a queue. An empty queue gives cancel, rejection or
 * default_answer. choose_folder shares open_file's queue and record.
 */
#include "gui/ui/recording_prompter.h"

#include <QDialog>

namespace cartavo::ui {

Answer RecordingPrompter::message(const Message& m) {
    messages.push_back(m);
    // Only confirmations use a scripted answer; the other three kinds always close with OK.
    if (m.box != Box::Confirm)
        return Answer::Ok;
    if (answers.empty())
        return default_answer;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString RecordingPrompter::open_file(const FileRequest& r) {
    open_requests.push_back(r);
    if (open_paths.empty())
        return {};
    QString p = open_paths.front();
    open_paths.pop_front();
    return p;
}

QString RecordingPrompter::save_file(const FileRequest& r) {
    save_requests.push_back(r);
    if (save_paths.empty())
        return {};
    QString p = save_paths.front();
    save_paths.pop_front();
    return p;
}

QStringList RecordingPrompter::open_files(const FileRequest& r) {
    open_requests.push_back(r);
    if (open_lists.empty())
        return {};
    QStringList p = open_lists.front();
    open_lists.pop_front();
    return p;
}

QString RecordingPrompter::choose_folder(const FileRequest& r) {
    // A folder request is therefore recorded in open_requests and answered from open_paths.
    return open_file(r);
}

int RecordingPrompter::run_modal(QDialog& dialog) {
    dialogs.push_back(dialog.objectName());
    if (!on_dialog)
        return QDialog::Rejected;
    int r = on_dialog(dialog);
    // Stored on the dialog as well, so code that reads dialog.result() afterwards sees the
    // scripted value.
    dialog.setResult(r);
    return r;
}

void RecordingPrompter::open_url(const QUrl& url) {
    urls.push_back(url);
}

// Empties the records only; the scripted queues, default_answer and on_dialog stay for the calls
// that follow.
void RecordingPrompter::clear() {
    messages.clear();
    open_requests.clear();
    save_requests.clear();
    dialogs.clear();
    urls.clear();
}

} // namespace cartavo::ui
