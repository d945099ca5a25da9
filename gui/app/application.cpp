/*
 * Names the application and funnels every event delivery through notify, which turns an exception
 * from any handler into an error box under the program title.
 */
#include "gui/app/application.h"

#include <exception>

#include "gui/ui/text.h"

namespace cartavo::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(ui::kAppTitle);
    setApplicationDisplayName(ui::kAppTitle);
    setQuitOnLastWindowClosed(true);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        prompter_.error(QString::fromUtf8(e.what()), ui::kAppTitle);
    } catch (...) {
        prompter_.error(QStringLiteral("Unexpected error."), ui::kAppTitle);
    }
    // Reached only after a caught exception: the event counts as unhandled.
    return false;
}

} // namespace cartavo::gui
