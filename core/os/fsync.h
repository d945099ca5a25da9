#pragma once
// Durable writes: the one place that talks to the operating system about flushing files.
#include <filesystem>
#include <string>
#include <string_view>

namespace cartavo::os {

// Creates (or truncates) path, writes data, flushes it to the disk and closes it.
// Empty string on success, else the reason.
std::string write_and_sync(const std::filesystem::path& path, std::string_view data);

// Flushes a folder's entries (after a rename). Failures are ignored.
void sync_folder(const std::filesystem::path& folder);

} // namespace cartavo::os
