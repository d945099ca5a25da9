#pragma once

namespace cartavo::os {

// Keeps the memory the program frees for its next use instead of handing it back to the
// system at once. A run over a folder of files frees and takes again the same few hundred
// kilobytes for every file; handed back, every page of it is faulted in again for the next
// one. For the command-line program's runs over many files, which are short: the memory is
// the system's again when the run ends. Memory freed before a run's peak is kept as well and
// adds to it, so a run over one project (a compile, say) does not call it.
void keep_freed_memory();

} // namespace cartavo::os
