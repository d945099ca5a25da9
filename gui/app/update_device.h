#pragma once
// Update Device, first part: the compile of the open configuration into its three bank files.
#include <string>
#include <vector>

#include "core/app/app_values.h"

namespace cartavo::ui {
class Prompter;
}

namespace cartavo::gui {

struct CompileOutcome {
    std::string error;                 // empty on success (no bank file written otherwise)
    std::vector<std::string> warnings; // things the engineer should know, e.g. a clamped time-out
    std::vector<std::string> report;   // the compile's account for the update dialog's report
};

// The check of the open configuration before the compile (check_project): errors are listed and
// stop Update Device (false), warnings are listed with the question whether to compile anyway
// (both through prompter).
bool check_before_compile(ui::Prompter& prompter, const app::AppValues& v);

// Compiles v.Project_Dir and writes bin/bank.bin, bin/bank1_MK64.bin, bin/bank2_MK64.bin.
CompileOutcome compile_bank_files(const app::AppValues& v);

} // namespace cartavo::gui
