#pragma once

namespace cartavo::os {

// Keeps the memory the program frees for its next use instead of handing it back to the
// system at once. A run over a folder of files frees and takes again the same few hundred
// kilobytes for every file; handed back, every page of it is faulted in again for the next
// one. For the command-line program, whose runs are short: the memory is the system's again
// when it ends, and what it holds never exceeds what it needed at its peak.
void keep_freed_memory();

} // namespace cartavo::os
