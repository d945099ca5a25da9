// The configurator: the main window first (it loads the text table), then every dialog once
// in the program's fixed order; the event loop runs until the main window closes.
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "core/app/version.h"
#include "core/os/program_path.h"
#include "gui/app/application.h"
#include "gui/app/main_window.h"

namespace {

const std::string kVersionLine = "cartavo " + std::string(cartavo::app::kProgramVersion);

// --help and --version, answered before Qt starts so they need no display. Anything else is
// left for Qt (-platform, -style, ...); returns the exit status when the program is to end.
std::optional<int> read_command_line(int argc, char** argv) {
    CLI::App cli(kVersionLine + " - configurator of the PROFINET / PROFIBUS Master gateway");
    cli.name("cartavo");
    cli.set_help_flag("-h,--help", "print this help and exit");
    cli.set_version_flag("--version", kVersionLine, "print \"" + kVersionLine + "\" and exit");
    cli.allow_extras();
    cli.footer("The configurator opens its main window on the workspace beside the program file\n"
               "(MASTER, PROJECTS, SETTING, LANGUAGE and the settings file). Qt's own options,\n"
               "such as -platform NAME or -style NAME, are passed to Qt; no other argument is\n"
               "taken.\n\n"
               "Exit status:\n"
               "  0  the main window was closed, or --help / --version\n"
               "  2  usage error: an argument neither this program nor Qt takes\n");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << kVersionLine << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "cartavo: " << e.what() << "\nTry 'cartavo --help' for more information.\n";
        return 2;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = read_command_line(argc, argv))
        return *status;
    cartavo::gui::Application app(argc, argv);
    // Qt has taken its own options out of argv; what is left is for no one.
    if (argc > 1) {
        std::cerr << "cartavo: unexpected argument '" << argv[1]
                  << "'\nTry 'cartavo --help' for more information.\n";
        return 2;
    }
    cartavo::gui::TFCartavoreFirmWare main_window(cartavo::os::program_dir());
    main_window.create_dialogs();
    main_window.show();
    return cartavo::gui::Application::exec();
}
