#pragma once
// Bringing GSD files into the library: single files, whole folders (every GSD file below them,
// by the one folder walk) and zip archives as makers ship them. GSD files land in the library
// folder itself, each with the device picture its Bitmap_Device names when that lies beside it
// (in an archive: .bmp and .dib entries come along).
//
// A file whose bytes the library already holds (same SHA-256) is skipped; a different file of a
// name the library already has (letter case aside) is stored under the name with "_2", "_3" ...
// before its extension. Archive entries whose name holds "..", starts at the root or a drive, or
// that are links are refused; other entries are skipped and listed; no entry may exceed the size
// of a GSD file and all entries together may not exceed kMaxImportBytes. Every source file and
// every archive entry is listed with what became of it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/finding.h"
#include "core/text/text_table.h"

namespace cartavo::library {

namespace fs = std::filesystem;

// Most bytes one import takes out of archives.
inline constexpr std::uintmax_t kMaxImportBytes = 64u * 1024u * 1024u;

enum class ImportOutcome {
    imported,  // stored under its own name
    renamed,   // stored under another name (target)
    identical, // the library holds the same bytes already (target names that file)
    skipped,   // not a GSD file or picture
    refused,   // a hostile or oversized archive entry (reason)
    failed,    // could not be read or written (reason)
};

struct ImportItem {
    std::string source; // the file, or "ARCHIVE: ENTRY"
    ImportOutcome outcome = ImportOutcome::imported;
    std::string target; // the name in the library (imported, renamed, identical)
    std::string reason; // refused, failed
};

struct ImportResult {
    std::vector<ImportItem> items;
    Findings findings; // the index's troubles after the import
    bool ok() const;   // nothing refused or failed
};

// Imports every source (files, folders, .zip archives) into library_folder (made when missing)
// and brings the index cache up to date.
ImportResult import_into_library(const std::vector<fs::path>& sources,
                                 const fs::path& library_folder, const fs::path& cache_file,
                                 const text::TextTable& texts);

// One line for the item, from the text table: "x.gsd: imported as x_2.gsd" ...
std::string import_line(const ImportItem& item, const text::TextTable& texts);

} // namespace cartavo::library
