#pragma once
#include <filesystem>

namespace cartavo::os {

// The folder that holds the running program file (the workspace lives beside it).
std::filesystem::path program_dir();

} // namespace cartavo::os
