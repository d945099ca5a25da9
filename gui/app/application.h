#pragma once
// The configurator's QApplication: the application title, and the generic error box for an
// unexpected error of a handler (the handler ends, the windows stay usable).
#include <QApplication>

namespace cartavo::gui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace cartavo::gui
