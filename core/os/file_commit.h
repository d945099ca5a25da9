#pragma once
// Writing files so that a crash at any instant leaves either all old or all new files: the one
// place that talks to the operating system about creating, flushing, renaming and removing the
// files the configurator writes. Files that belong together (the three bank files, the two
// network files) are replaced together; a single file is the same thing with one member.
//
// A commit into one folder:
//   1. the folder is locked against other commits and recoveries (an advisory lock on the
//      folder itself, which the system drops when the process ends, however it ends);
//   2. whatever an interrupted commit left there is finished or undone (see recover_folder);
//   3. each new file is written whole to "<name>.cartavo-tmp" beside its target and flushed;
//   4. for two files or more, the journal ".cartavo-commit" is written: one line per file
//      (size and name) and a closing line; it is flushed, then the folder. From this moment the
//      new set is the one that counts;
//   5. each staged file is renamed over its target; the folder is flushed;
//   6. the journal is removed; the folder is flushed.
// Recovery, in the same folder under the same lock: a journal with its closing line means that
// step 5 may have been cut short, so the staged files still there are renamed over their
// targets; a journal without it (or none) means nothing was replaced yet, so the staged files
// are removed. Then every "*.cartavo-tmp" left in the folder is removed, and so are the
// temporary names of older versions of the program ("<file>.tmp" and eight hexadecimal digits
// beside .xml, .bin and GSD files, and "<bank file>.previous").
//
// A boundary folder keeps implicit writes where they belong: when given, the folder written to
// must lie inside it once symbolic links are resolved (bin/ of a project must not lead out of
// the project), else nothing is written.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"

namespace cartavo::os {

// Suffix of a staged file, and the journal's name.
inline constexpr std::string_view kStagedSuffix = ".cartavo-tmp";
inline constexpr std::string_view kJournalName = ".cartavo-commit";

struct NewFile {
    std::string name;      // plain file name inside the folder
    std::string_view data; // its complete new contents
};

// Replaces the files of one folder together (creating those that do not exist yet). On failure
// before the journal is complete the old files are untouched and nothing of the attempt is left;
// the finding names the file and the reason.
Status replace_files(const std::filesystem::path& folder, const std::vector<NewFile>& files,
                     const std::filesystem::path& boundary = {});

struct Recovery {
    bool finished = false;   // an interrupted commit was completed (all new files in place)
    bool undone = false;     // an interrupted commit was dropped (the old files stay)
    std::size_t removed = 0; // temporary files removed
};

// Finishes or undoes an interrupted commit in folder and removes our temporary files. A folder
// that does not exist needs nothing. Fails when the folder leaves the boundary, cannot be
// opened, or an interrupted commit cannot be finished.
Result<Recovery> recover_folder(const std::filesystem::path& folder,
                                const std::filesystem::path& boundary = {});

// Empty when folder (once its links are resolved) lies inside boundary (or is it); else the
// finding that says where it leads.
Status check_inside(const std::filesystem::path& folder, const std::filesystem::path& boundary);

// Test seam: called before every step of a commit or a recovery that changes or flushes
// something on disk, with the step's number (counted from 0 per call of replace_files or
// recover_folder) and a short description. A test stops the process there to leave what a
// crash would leave. An empty function removes the hook.
using CommitHook = std::function<void(int step, std::string_view what)>;
void set_commit_hook(CommitHook hook);

} // namespace cartavo::os
