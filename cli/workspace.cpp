// The workspace of the commands that read or write one (update-job, language-template).
#include <iostream>

#include "cli/commands.h"
#include "core/app/workspace.h"
#include "core/base/files.h"

namespace cartavo::cli {

std::optional<std::filesystem::path>
open_workspace(const char* command, const std::optional<std::filesystem::path>& given) {
    const app::WorkspaceInputs inputs = app::workspace_inputs(given);
    auto choice = app::choose_workspace(inputs);
    // A failed choice is carried on as a failed setup, so the single check below reports a failure
    // in either choosing or preparing the workspace.
    Result<app::WorkspaceSetup> setup =
        choice ? app::prepare_workspace(*choice, app::workspace_template_dir(inputs.program_dir))
               : Result<app::WorkspaceSetup>(choice.error());
    if (!setup) {
        std::cerr << "cartavo-cli " << command << ": " << format_finding(setup.error()) << "\n";
        return std::nullopt;
    }
    // Reported only when the workspace was newly set up, and on stderr. An empty template_dir
    // means no template was found, so the place that was looked in is named instead.
    if (setup->created) {
        std::cerr << "cartavo-cli: workspace set up in " << path_utf8(choice->dir);
        if (setup->template_dir.empty())
            std::cerr << " (no template found at "
                      << path_utf8(app::workspace_template_dir(inputs.program_dir)) << ")\n";
        else
            std::cerr << " from " << path_utf8(setup->template_dir) << "\n";
    }
    return choice->dir;
}

} // namespace cartavo::cli
