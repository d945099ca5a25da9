#include "gui/app/update_device.h"

#include "core/image/bank_files.h"

namespace cartavo::gui {

CompileOutcome compile_bank_files(const app::AppValues& v) {
    CompileOutcome out;
    auto summary = image::compile_project(v.Project_Dir, &out.error);
    if (!summary) {
        if (out.error.empty())
            out.error = "The compile of the configuration failed.";
        return out;
    }
    out.warnings = summary->warnings;
    return out;
}

} // namespace cartavo::gui
