// The configurator: the main window first (it loads the text table), then every dialog once
// in the program's fixed order; the event loop runs until the main window closes.
#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "core/os/program_path.h"

int main(int argc, char** argv) {
    cartavo::gui::Application app(argc, argv);
    cartavo::gui::TFCartavoreFirmWare main_window(cartavo::os::program_dir());
    main_window.create_dialogs();
    main_window.show();
    return cartavo::gui::Application::exec();
}
