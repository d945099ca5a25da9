#pragma once
// The configurator's QApplication: the application title, and the generic error box for an
// unexpected error of a handler (the handler ends, the windows stay usable), and the prompter
// the program hands to its windows.
#include <QApplication>

#include "gui/ui/prompter.h"

namespace cartavo::gui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Real message boxes, file dialogs and modal runs.
    ui::Prompter& prompter() { return prompter_; }

private:
    ui::QtPrompter prompter_;
};

} // namespace cartavo::gui
