#pragma once
#include <filesystem>

namespace cartavo::os {

// The folder that holds the running program file (the workspace lives beside it).
std::filesystem::path program_dir();

// The user may make files in dir (an existing folder).
bool is_writable_dir(const std::filesystem::path& dir);

} // namespace cartavo::os
