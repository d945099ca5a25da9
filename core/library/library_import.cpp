/*
 * Copies GSD files and their pictures into the library folder from folders, single files and zip
 * archives, and records one ImportItem per source. import_into_library seeds a Store with the
 * checksums of the indexed library and the lower-cased names in the folder. import_file and
 * import_zip hand each candidate to Store::put, which decides between identical, renamed, imported
 * and failed, and learns every file it writes, so duplicates within one import are caught as well.
 * A byte count shared by all archives caps what they contribute, and the library is indexed again
 * at the end for its findings.
 */
#include "core/library/library_import.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <zip.h>

#include "core/base/files.h"
#include "core/base/sha256.h"
#include "core/gsd/gsd_file.h"
#include "core/gsd/gsd_walker.h"
#include "core/library/library_entry.h"
#include "core/library/library_index.h"

namespace cartavo::library {

namespace {

// Text table numbers of the lines and reasons the import reports.
constexpr int kImportedText = 3619;
constexpr int kRenamedText = 3620;
constexpr int kIdenticalText = 3621;
constexpr int kSkippedText = 3622;
constexpr int kRefusedText = 3623;
constexpr int kFailedText = 3624;
constexpr int kOutsideNameText = 3625;
constexpr int kLinkEntryText = 3626;
constexpr int kTooLargeText = 3627;
constexpr int kTotalTooLargeText = 3628;
constexpr int kArchiveUnreadableText = 3629;
constexpr int kNoSourceText = 3630;

// Mode bits of a Unix archive entry (the high half of its external attributes).
constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kLinkType = 0120000;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_picture_name(const fs::path& name) {
    const std::string ext = lower(path_utf8(name.extension()));
    return ext == ".bmp" || ext == ".dib";
}

bool is_zip_name(const fs::path& name) {
    return lower(path_utf8(name.extension())) == ".zip";
}

// An archive entry name that would leave the folder it is unpacked into: a part "..", a name
// from the root ("/x", "\x") or with a drive ("C:x").
bool leaves_folder(std::string_view name) {
    // An empty name counts as leaving the folder, so an archive entry whose name is missing is
    // refused.
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return true;
    if (name.size() >= 2 && name[1] == ':')
        return true;
    std::size_t start = 0;
    // The `<=` lets the part after a trailing separator be checked as well; only a part that is
    // exactly ".." counts, so "a/..b" passes and "a\..\b" is refused.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// The last part of an archive entry's name.
std::string base_name(std::string_view name) {
    // Archive folders are dropped: "dev/x/ABC.gsd" is stored as "ABC.gsd" at the top of the
    // library, so two entries with the same base name meet in Store::put.
    const std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// The library folder as the import fills it.
class Store {
public:
    // result is held by reference and must outlive the Store; every put, fail and skip appends
    // exactly one item to it.
    Store(fs::path folder, ImportResult& result) : folder_(std::move(folder)), result_(result) {}

    void learn(const std::string& sha, const std::string& file) { by_sum_.emplace(sha, file); }
    void learn_name(const std::string& name) { names_.insert(lower(name)); }

    // Stores the bytes under `name` (or a free variant of it) unless the library holds them.
    void put(const std::string& source, const std::string& name, std::string_view bytes) {
        ImportItem item{source, ImportOutcome::imported, name, {}};
        const std::string sha = sha256_hex(bytes);
        // The checksum comes first: bytes the library already holds are reported as identical,
        // with the existing file as target, whatever name they arrive under.
        if (const auto same = by_sum_.find(sha); same != by_sum_.end()) {
            item.outcome = ImportOutcome::identical;
            item.target = same->second;
            result_.items.push_back(std::move(item));
            return;
        }
        // Names compare lower-cased, so a clash with "abc.GSD" is found even when the folder
        // spells it "ABC.gsd".
        if (names_.contains(lower(name))) {
            // The file of that name may hold these bytes (a picture, which the index does
            // not sum).
            if (const auto old = read_file(folder_ / name, gsd::kMaxGsdFileSize);
                old && *old == bytes) {
                item.outcome = ImportOutcome::identical;
                result_.items.push_back(std::move(item));
                return;
            }
            const fs::path p(name);
            const std::string stem = path_utf8(p.stem()), ext = path_utf8(p.extension());
            // The loop starts with target equal to the taken name, so it runs at least once: with
            // "ABC.gsd" and "ABC_2.gsd" present, the file becomes "ABC_3.gsd".
            for (int n = 2; names_.contains(lower(item.target)); ++n)
                item.target = stem + "_" + std::to_string(n) + ext;
            item.outcome = ImportOutcome::renamed;
        }
        // On failure the target is cleared and nothing is learned, so a later source with the same
        // bytes tries again; on success the sum and the name are learned, so later duplicates in
        // this import are caught.
        if (const Status written = write_file_atomic(folder_ / item.target, bytes, folder_);
            !written) {
            item.outcome = ImportOutcome::failed;
            item.reason = finding_text(written.error());
            item.target.clear();
        } else {
            learn(sha, item.target);
            learn_name(item.target);
        }
        result_.items.push_back(std::move(item));
    }

    void fail(std::string source, ImportOutcome outcome, std::string reason) {
        result_.items.push_back({std::move(source), outcome, {}, std::move(reason)});
    }
    void skip(std::string source) {
        result_.items.push_back({std::move(source), ImportOutcome::skipped, {}, {}});
    }

private:
    fs::path folder_;
    ImportResult& result_;
    std::unordered_map<std::string, std::string> by_sum_;
    std::unordered_set<std::string> names_;
};

// A GSD file from disk, with the picture its Bitmap_Device names when it lies beside it.
void import_file(Store& store, const fs::path& path) {
    // Pictures get the same size cap as GSD files; an unreadable source becomes a failed item, and
    // no picture is looked for.
    const auto bytes = read_file(path, gsd::kMaxGsdFileSize);
    if (!bytes) {
        store.fail(path_utf8(path), ImportOutcome::failed, finding_text(bytes.error()));
        return;
    }
    store.put(path_utf8(path), path_utf8(path.filename()), *bytes);
    // Only GSD names are scanned for Bitmap_Device; a picture given directly is stored as it is.
    if (!gsd::is_gsd_file_name(path.filename()))
        return;
    LibraryEntry keys;
    read_catalogue_keys(*bytes, keys);
    if (keys.bitmap_name.empty())
        return;
    std::error_code ec;
    const std::string wanted = lower(keys.bitmap_name);
    // NAME.bmp and NAME.dib are matched ignoring case; the first regular file that matches ends
    // the search, and if it cannot be read it leaves no item. A listing error ends the loop
    // without an item.
    for (fs::directory_iterator d(path.parent_path(), ec), end; !ec && d != end; d.increment(ec)) {
        const fs::path name = d->path().filename();
        const std::string n = lower(path_utf8(name));
        std::error_code type_ec;
        if ((n == wanted + ".bmp" || n == wanted + ".dib") && d->is_regular_file(type_ec)) {
            if (const auto picture = read_file(d->path(), gsd::kMaxGsdFileSize))
                store.put(path_utf8(d->path()), path_utf8(name), *picture);
            break;
        }
    }
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

void import_zip(Store& store, const fs::path& path, std::uintmax_t& taken,
                const text::TextTable& texts) {
    const std::string archive = path_utf8(path);
    int code = 0;
    // A failed open yields only an error code, which goes through a zip_error_t to get its
    // message.
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(archive.c_str(), ZIP_RDONLY, &code));
    if (!z) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        const std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        store.fail(archive, ImportOutcome::failed, texts.with_args(kArchiveUnreadableText, {why}));
        return;
    }
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // ZIP_FL_ENC_GUESS lets libzip guess the name's encoding and return it as UTF-8; a null
        // name becomes empty and is refused below.
        const char* raw = zip_get_name(z.get(), index, ZIP_FL_ENC_GUESS);
        const std::string name = raw ? raw : "";
        const std::string source = archive + ": " + name;
        if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
            continue; // a folder entry
        if (leaves_folder(name)) {
            store.fail(source, ImportOutcome::refused, texts[kOutsideNameText]);
            continue;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Unix archives keep the file mode in the high 16 bits of the external attributes. An
        // entry whose type is a symbolic link is refused; entries from other systems are not
        // checked.
        if (zip_file_get_external_attributes(z.get(), index, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kFileTypeMask) == kLinkType) {
            store.fail(source, ImportOutcome::refused, texts[kLinkEntryText]);
            continue;
        }
        const std::string file = base_name(name);
        // An entry that is neither a GSD file nor a picture by name is recorded as skipped without
        // being read.
        if (!gsd::is_gsd_file_name(file) && !is_picture_name(file)) {
            store.skip(source);
            continue;
        }
        // The bytes as they come out, whatever sizes the archive states.
        std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(z.get(), index, 0));
        if (!f) {
            store.fail(source, ImportOutcome::failed,
                       texts.with_args(kArchiveUnreadableText, {zip_strerror(z.get())}));
            continue;
        }
        std::string bytes;
        char buffer[65536];
        bool too_large = false, total_too_large = false, broken = false;
        while (true) {
            // Reading in 64 KiB pieces stops once the entry passes the per-file cap or the running
            // total would pass kMaxImportBytes, so at most one piece beyond a cap is held.
            const zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
            if (n < 0) {
                broken = true;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (bytes.size() > gsd::kMaxGsdFileSize) {
                too_large = true;
                break;
            }
            if (taken + bytes.size() > kMaxImportBytes) {
                total_too_large = true;
                break;
            }
        }
        if (broken) {
            store.fail(source, ImportOutcome::failed,
                       texts.with_args(kArchiveUnreadableText, {zip_file_strerror(f.get())}));
        } else if (too_large) {
            store.fail(source, ImportOutcome::refused, texts[kTooLargeText]);
        } else if (total_too_large) {
            store.fail(source, ImportOutcome::refused,
                       texts.with_args(kTotalTooLargeText,
                                       {std::to_string(kMaxImportBytes / (1024u * 1024u))}));
        } else {
            // taken grows only for stored entries, so refused or broken ones do not use up the
            // total.
            taken += bytes.size();
            store.put(source, file, bytes);
        }
    }
}

} // namespace

// Skipped and identical items do not spoil the result, and an empty list counts as ok.
bool ImportResult::ok() const {
    return std::none_of(items.begin(), items.end(), [](const ImportItem& i) {
        return i.outcome == ImportOutcome::refused || i.outcome == ImportOutcome::failed;
    });
}

ImportResult import_into_library(const std::vector<fs::path>& sources,
                                 const fs::path& library_folder, const fs::path& cache_file,
                                 const text::TextTable& texts) {
    ImportResult result;
    std::error_code ec;
    // A folder that cannot be created is not reported here; writes into it then fail item by item.
    fs::create_directories(library_folder, ec);
    Store store(library_folder, result);
    // Entries without a checksum are left out, so their bytes can never match by sum.
    for (const auto& e : index_library(library_folder, cache_file).entries)
        if (!e.sha256.empty())
            store.learn(e.sha256, e.file);
    for (fs::directory_iterator d(library_folder, ec), end; !ec && d != end; d.increment(ec))
        store.learn_name(path_utf8(d->path().filename()));

    // Shared by every archive of this call; files read from disk do not count toward it.
    std::uintmax_t taken = 0;
    for (const auto& source : sources) {
        std::error_code type_ec;
        // A status error leaves a status that exists() rejects, so such a source is reported as
        // missing.
        const fs::file_status status = fs::status(source, type_ec);
        if (fs::is_directory(status)) {
            // Files found in a folder are imported with their pictures; the search's own findings
            // become failed items.
            gsd::GsdFileList found = gsd::find_gsd_files(source);
            for (const auto& f : found.files)
                import_file(store, f);
            for (const auto& f : found.findings)
                store.fail(f.file, ImportOutcome::failed, f.message);
        } else if (!fs::exists(status)) {
            store.fail(path_utf8(source), ImportOutcome::failed, texts[kNoSourceText]);
        } else if (is_zip_name(source.filename())) {
            import_zip(store, source, taken, texts);
        } else if (gsd::is_gsd_file_name(source.filename()) || is_picture_name(source.filename())) {
            import_file(store, source);
        } else {
            store.skip(path_utf8(source));
        }
    }
    // Indexing after the writes refreshes the cache file and yields findings about the library as
    // it now stands.
    LibraryIndex index = index_library(library_folder, cache_file);
    result.findings = std::move(index.findings);
    return result;
}

std::string import_line(const ImportItem& item, const text::TextTable& texts) {
    // Imported and skipped lines name only the source; renamed and identical also name the target,
    // and refused and failed name the reason.
    switch (item.outcome) {
    case ImportOutcome::imported:
        return texts.with_args(kImportedText, {item.source});
    case ImportOutcome::renamed:
        return texts.with_args(kRenamedText, {item.source, item.target});
    case ImportOutcome::identical:
        return texts.with_args(kIdenticalText, {item.source, item.target});
    case ImportOutcome::skipped:
        return texts.with_args(kSkippedText, {item.source});
    case ImportOutcome::refused:
        return texts.with_args(kRefusedText, {item.source, item.reason});
    case ImportOutcome::failed:
        return texts.with_args(kFailedText, {item.source, item.reason});
    }
    return {};
}

} // namespace cartavo::library
