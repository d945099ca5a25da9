/*
 * Guards and runs the compile step of Update Device. check_before_compile passes silently when the
 * project checks find nothing, stops on any error and asks when there are only warnings.
 * compile_bank_files builds the bank images and writes them. It reports the first failure as text
 * in the outcome and leaves warnings and report empty in that case.
 */
#include "gui/app/update_device.h"

#include "core/check/network_check.h"
#include "core/image/bank_files.h"
#include "core/image/compile_report.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

bool check_before_compile(ui::Prompter& prompter, const app::AppValues& v) {
    const Findings findings = check::check_project(v.Project_Dir, ui::current_table());
    if (findings.empty())
        return true;
    const QString lines = ui::qs(check::finding_lines(findings, ui::current_table()));
    // A single error among the findings blocks the compile, whatever warnings come with it.
    if (has_errors(findings)) {
        prompter.error(ui::text(3178) + "\n\n" + lines, ui::kAppTitle);
        return false;
    }
    return prompter.confirm(ui::text(3179) + "\n\n" + lines, ui::kAppTitle);
}

CompileOutcome compile_bank_files(const app::AppValues& v) {
    CompileOutcome out;
    auto images = image::Build_Bank_Images(v.Project_Dir);
    if (!images) {
        out.error = format_finding(images.error());
        return out;
    }
    if (const Status written = image::Write_Bank_Files(v.Project_Dir, *images); !written) {
        out.error = finding_text(written.error());
        return out;
    }
    out.warnings = images->summary.warnings;
    out.report = image::compile_report(v.Project_Dir, *images, ui::current_table());
    return out;
}

} // namespace cartavo::gui
