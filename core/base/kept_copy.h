#pragma once
// A project file that cannot be read is never thrown away: before a new file takes its place,
// the old one is kept beside it under the name NAME.bad, or NAME.bad.1, NAME.bad.2 ... when
// that name is taken already. An earlier kept copy is never replaced.
#include <filesystem>

#include "core/base/finding.h"

namespace cartavo {

namespace fs = std::filesystem;

// The first of NAME.bad, NAME.bad.1, NAME.bad.2 ... that does not exist yet, beside file.
fs::path kept_copy_name(const fs::path& file);

// Keeps file under kept_copy_name(file) (a second name for the same file where the file system
// allows it, else a copy flushed to the disk) and leaves file itself in place, so the caller's
// atomic write can replace it. Returns the name given, or a finding naming the file.
Result<fs::path> keep_copy(const fs::path& file);

} // namespace cartavo
