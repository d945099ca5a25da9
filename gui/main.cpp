// The configurator: the main window first (it loads the text table), then every dialog once
// in the program's fixed order; the event loop runs until the main window closes.
#include <QApplication>

#include "app/main_window.h"
#include "os/program_path.h"
#include "ui/text.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(cartavo::ui::kAppTitle);
    QApplication::setApplicationDisplayName(cartavo::ui::kAppTitle);
    QApplication::setQuitOnLastWindowClosed(true);
    cartavo::gui::TFCartavoreFirmWare main_window(cartavo::os::program_dir());
    main_window.create_dialogs();
    main_window.show();
    return QApplication::exec();
}
