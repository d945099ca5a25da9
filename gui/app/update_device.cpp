#include "gui/app/update_device.h"

#include "core/image/bank_files.h"
#include "core/image/compile_report.h"

namespace cartavo::gui {

CompileOutcome compile_bank_files(const app::AppValues& v) {
    CompileOutcome out;
    auto images = image::Build_Bank_Images(v.Project_Dir, &out.error);
    if (images)
        out.error = image::Write_Bank_Files(v.Project_Dir, *images);
    else if (out.error.empty())
        out.error = "The compile of the configuration failed.";
    if (!images || !out.error.empty())
        return out;
    out.warnings = images->summary.warnings;
    out.report = image::compile_report(v.Project_Dir, *images);
    return out;
}

} // namespace cartavo::gui
