#pragma once
// Finding the GSD files below a folder. Every part of the program that searches folders for GSD
// files (the gsd command, the check of a folder, the GSD library) goes through this one walk, so
// they agree on which files count and list them in the same order.
#include <filesystem>
#include <vector>

#include "core/base/finding.h"

namespace cartavo::gsd {

namespace fs = std::filesystem;

// True when the name's extension is ".gs" and one more character, in any letter case: ".gsd",
// ".GSE", ".gsg", ... (".gs", ".gsdml" do not count).
bool is_gsd_file_name(const fs::path& name);

struct GsdFileList {
    std::vector<fs::path> files; // sorted by path, element by element
    Findings findings;           // one error per folder that could not be read
};

// Every GSD file below `folder`, its subfolders at any depth included. Only regular files count;
// symbolic links are not followed (neither to files nor to folders), so the walk stays inside
// the tree and ends. The folder given itself may be a link. A folder that cannot be opened or
// listed is a finding naming it (code "gsd.folder-unreadable"), and the walk goes on with the
// others. The list is sorted, so two walks over the same tree give the same order.
GsdFileList find_gsd_files(const fs::path& folder);

} // namespace cartavo::gsd
