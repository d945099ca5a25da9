#pragma once
// Reading and writing whole files. Every file the configurator writes goes through
// write_file_atomic, or write_files_together when several files must replace their old versions
// together: the data goes to a temporary file in the same folder, is flushed to disk, and only
// then renamed over the old file. An earlier good file is never left half-written, and files
// that belong together are never seen mixed (core/os/file_commit.h).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/os/file_commit.h"

namespace cartavo {

namespace fs = std::filesystem;

// Whole file as bytes, or the finding (code "file-unreadable") naming the file and the reason
// when it cannot be read. A folder where the file is expected is named as such. Files above
// max_bytes are refused.
Result<std::string> read_file(const fs::path& path,
                              std::uintmax_t max_bytes = 256u * 1024u * 1024u);

// Replaces one file through the commit of core/os/file_commit.h: the new contents go to a
// temporary file in the same folder, are flushed to disk, and only then renamed over the old
// file. boundary, when given, is the folder the file must stay inside once links are resolved
// (a project's folder for the files the configurator writes into a project on its own).
// The finding names the file and the reason.
Status write_file_atomic(const fs::path& path, std::string_view data,
                         const fs::path& boundary = {});

// Files of one folder that belong together (the bank files, the two network files), replaced
// together: after a crash at any instant the next use of the folder sees all old or all new
// files. The finding names the file and the reason.
Status write_files_together(const fs::path& folder, const std::vector<os::NewFile>& files,
                            const fs::path& boundary = {});

// Finishes or undoes what an interrupted write left in folder and removes the program's
// temporary files there (see os::recover_folder). Success when the folder is in order (or
// does not exist), else the finding naming the folder or file and the reason.
Status recover_writes(const fs::path& folder, const fs::path& boundary = {});

// Path built from a folder and a name kept the Windows way ("\Demo" or "Demo"): leading
// backslashes/slashes are dropped and inner backslashes become the platform separator.
fs::path join_windows_name(const fs::path& folder, std::string_view name);

// The name of path in UTF-8 (std::filesystem works in the platform's narrow encoding, which is
// UTF-8 on Linux).
std::string path_utf8(const fs::path& path);

} // namespace cartavo
