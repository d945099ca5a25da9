#pragma once
// A prompter for tests and the screenshot tool: records every message box, file dialog, modal
// dialog and browser request, and answers at once from a script (no modal loop).
//
//   ui::RecordingPrompter p;  app::AppValues v;  TFpargen dialog(ui::Context{p, v});
//   p.answers.push_back(ui::Answer::No);          // the next confirmation gets No
//   p.on_dialog = [](QDialog& d) { ...; return int(QDialog::Accepted); };
//   ...click...
//   QCOMPARE(p.messages.back().text, ui::text(971));
#include <deque>
#include <functional>
#include <vector>

#include <QStringList>

#include "gui/ui/prompter.h"

namespace cartavo::ui {

class RecordingPrompter : public Prompter {
public:
    // What was shown, in order.
    std::vector<Message> messages;
    std::vector<FileRequest> open_requests;
    std::vector<FileRequest> save_requests;
    QStringList dialogs; // objectName() of every dialog run modally
    std::vector<QUrl> urls;

    // Answers to confirmations, first in first out; default_answer when the queue is empty.
    std::deque<Answer> answers;
    Answer default_answer = Answer::Yes;
    // Paths returned by the file dialogs, first in first out; "" (cancel) when empty.
    std::deque<QString> open_paths;
    std::deque<QString> save_paths;
    // Answers of the several-files dialog (first in first out; none: cancel). The folder dialog
    // takes its answers from open_paths; both record into open_requests.
    std::deque<QStringList> open_lists;
    // Called for each modal dialog instead of its event loop; its return value is the dialog's
    // result. Without it the dialog is rejected at once.
    std::function<int(QDialog&)> on_dialog;

    Answer message(const Message& m) override;
    QString open_file(const FileRequest& r) override;
    QString save_file(const FileRequest& r) override;
    QStringList open_files(const FileRequest& r) override;
    QString choose_folder(const FileRequest& r) override;
    int run_modal(QDialog& dialog) override;
    void open_url(const QUrl& url) override;

    // The text of the last message, or "" when none was shown.
    QString last_text() const { return messages.empty() ? QString() : messages.back().text; }
    void clear();
};

} // namespace cartavo::ui
