#pragma once
// Update Device, first part: the compile of the open configuration into its three bank files.
#include <string>

#include "app/app_values.h"

namespace cartavo::gui {

// Compiles v.Project_Dir and writes bin/bank.bin, bin/bank1_MK64.bin, bin/bank2_MK64.bin.
// Empty string on success, else the error's own text (no bank file written then).
std::string compile_bank_files(const app::AppValues& v);

} // namespace cartavo::gui
