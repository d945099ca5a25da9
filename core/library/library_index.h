#pragma once
// The index of the GSD library: one entry per GSD file below the library folder (found by the
// one folder walk, gsd::find_gsd_files), kept in a cache file so that opening the catalogue
// reads only the files that changed.
//
// The cache (SETTING/gsd_library.json) holds each file's catalogue keys with its size and last
// write time. A file whose size or time differs from the cache, or that the cache does not know,
// is read again; the others are taken from the cache. A cache that cannot be read is dropped and
// the index is built from scratch. Pictures and duplicates depend on the other files and are
// worked out anew each time.
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/library/library_entry.h"

namespace cartavo::library {

namespace fs = std::filesystem;

// Below the workspace: the library folder and the cache of its index.
inline constexpr std::string_view kCacheFileName = "gsd_library.json";
fs::path library_dir(const fs::path& workspace);
fs::path library_cache_file(const fs::path& workspace);

struct LibraryIndex {
    std::vector<LibraryEntry> entries; // in the walk's order (sorted by path)
    Findings findings;                 // folders that could not be read, cache troubles
    std::size_t files_read = 0;        // files read this time (new, changed or no cache)
    std::size_t files_reused = 0;      // files taken from the cache unchanged
};

// Indexes `folder`. With a cache_file, entries of unchanged files come from it and the cache is
// rewritten when anything differs; without one (empty path) every file is read. A missing
// library folder gives an empty index.
LibraryIndex index_library(const fs::path& folder, const fs::path& cache_file = {});

// The cache's text for these entries, and the entries read back from such a text (nullopt when
// the text is not a cache of this program).
std::string cache_text(const std::vector<LibraryEntry>& entries);
std::optional<std::vector<LibraryEntry>> parse_cache(std::string_view text);

// Whether an entry matches a search. The query, blanks at its ends ignored, matches without
// regard to letter case when it is part of the model, the maker, the order number (also with
// the blanks of both left out) or the info text. "0x" followed by hex digits matches the ident
// number read as hex; plain digits match the ident read as decimal or as hex. An empty query
// matches every entry.
bool matches(const LibraryEntry& entry, std::string_view query);
// Indexes into entries of the entries that match, in order.
std::vector<std::size_t> search(const std::vector<LibraryEntry>& entries, std::string_view query);

} // namespace cartavo::library
