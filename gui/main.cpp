// The configurator: the main window (it loads the text table, then makes every dialog once in
// the program's fixed order); the event loop runs until the main window closes.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/app/app_values.h"
#include "core/app/version.h"
#include "core/app/workspace.h"
#include "core/base/files.h"
#include "core/os/program_path.h"
#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace {

const std::string kVersionLine = "cartavo " + std::string(cartavo::app::kProgramVersion);

struct CommandLine {
    std::optional<int> exit_status; // the program ends at once with this status
    std::optional<std::filesystem::path> workspace;
};

// --help, --version and --workspace, answered before Qt starts so they need no display.
// Anything else is left for Qt (-platform, -style, ...).
CommandLine read_command_line(int argc, char** argv) {
    CommandLine line;
    CLI::App cli(kVersionLine + " - configurator of the PROFINET / PROFIBUS Master gateway");
    cli.name("cartavo");
    cli.set_help_flag("-h,--help", "print this help and exit");
    cli.set_version_flag("--version", kVersionLine, "print \"" + kVersionLine + "\" and exit");
    std::string workspace;
    cli.add_option("--workspace", workspace,
                   "the workspace folder (made when missing); default: CARTAVO_WORKSPACE, else "
                   "the program's folder when it holds LANGUAGE or the settings file, else "
                   "$XDG_DATA_HOME/cartavo")
        ->type_name("DIR");
    cli.allow_extras();
    cli.footer("The configurator opens its main window on the workspace (MASTER, PROJECTS,\n"
               "SETTING, LANGUAGE and the settings file). A new workspace under\n"
               "$XDG_DATA_HOME/cartavo (~/.local/share/cartavo) is copied from the installed\n"
               "template. Qt's own options, such as -platform NAME or -style NAME, are passed\n"
               "to Qt; no other argument is taken.\n\n"
               "Exit status:\n"
               "  0  the main window was closed, or --help / --version\n"
               "  1  no workspace could be set up\n"
               "  2  usage error: an argument neither this program nor Qt takes\n");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        line.exit_status = 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << kVersionLine << "\n";
        line.exit_status = 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "cartavo: " << e.what() << "\nTry 'cartavo --help' for more information.\n";
        line.exit_status = 2;
    }
    if (!workspace.empty())
        line.workspace = std::filesystem::path(workspace);
    return line;
}

// The arguments CLI11 left for Qt: the program name and every word but --workspace and its
// value.
std::vector<char*> arguments_for_qt(int argc, char** argv) {
    std::vector<char*> out{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--workspace") {
            ++i;
            continue;
        }
        if (word.rfind("--workspace=", 0) == 0)
            continue;
        out.push_back(argv[i]);
    }
    out.push_back(nullptr);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    using namespace cartavo;
    const CommandLine line = read_command_line(argc, argv);
    if (line.exit_status)
        return *line.exit_status;
    std::vector<char*> qt_args = arguments_for_qt(argc, argv);
    int qt_argc = static_cast<int>(qt_args.size()) - 1;
    gui::Application application(qt_argc, qt_args.data());
    // Qt has taken its own options out of the arguments; what is left is for no one.
    if (qt_argc > 1) {
        std::cerr << "cartavo: unexpected argument '" << qt_args[1]
                  << "'\nTry 'cartavo --help' for more information.\n";
        return 2;
    }

    const app::WorkspaceInputs inputs = app::workspace_inputs(line.workspace);
    auto choice = app::choose_workspace(inputs);
    Result<app::WorkspaceSetup> setup =
        choice ? app::prepare_workspace(*choice, app::workspace_template_dir(inputs.program_dir))
               : Result<app::WorkspaceSetup>(choice.error());
    if (!setup) {
        const std::string message = format_finding(setup.error());
        std::cerr << "cartavo: " << message << "\n";
        application.prompter().error(ui::qs(message));
        return 1;
    }
    std::string created;
    if (setup->created) {
        created = ui::text(3550).toStdString() + path_utf8(choice->dir) + "\n" +
                  (setup->template_dir.empty()
                       ? ui::text(3554).toStdString() +
                             path_utf8(app::workspace_template_dir(inputs.program_dir))
                       : ui::text(3553).toStdString() + path_utf8(setup->template_dir));
        std::cerr << "cartavo: " << created << "\n";
    }

    app::AppValues values;
    gui::TFCartavoreFirmWare main_window({application.prompter(), values}, choice->dir);
    main_window.show();
    // For the install test: start, say which configuration is open, save the settings, end.
    if (const char* quit = std::getenv("CARTAVO_QUIT_AFTER_START"); quit && *quit == '1') {
        std::cout << path_utf8(values.Project_Dir) << std::endl;
        main_window.close();
        return 0;
    }
    if (!created.empty())
        application.prompter().information(ui::qs(created));
    return gui::Application::exec();
}
