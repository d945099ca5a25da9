/*
 * Builds the GSD library index from the folder walk, reusing a cached entry whenever the file's
 * size and write time match it and reading the file otherwise. Pictures are looked up beside each
 * file through FolderNames, which lists each folder once per run. The cache text is made before
 * duplicates are marked, because entry_from_json rejects any cache holding a duplicate or
 * unreadable entry; it is written to disk after the duplicate pass. Search is a plain scan:
 * matches tests one entry and search collects the indexes of the entries that match.
 */
#include "core/library/library_index.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/base/sha256.h"
#include "core/base/numbers.h"
#include "core/gsd/gsd_file.h"
#include "core/gsd/gsd_walker.h"

namespace cartavo::library {

namespace {

using nlohmann::json;

// parse_cache rejects any text whose "format" differs from this string, so changing it makes every
// existing cache be dropped and rebuilt.
constexpr std::string_view kCacheFormat = "cartavo-gsd-library 1";

// Works byte by byte; the unsigned char cast keeps bytes above 127 from reaching tolower as
// negative values, which is undefined.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only spaces and tabs go, so "6ES7 151" becomes "6ES7151".
std::string without_blanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

// Inverse of problem_code over the five listed values; a code outside them gives nullopt, which
// entry_from_json treats as a bad cache.
std::optional<Problem> problem_from_code(std::string_view code) {
    for (Problem p : {Problem::none, Problem::unreadable, Problem::foreign, Problem::no_ident,
                      Problem::duplicate})
        if (problem_code(p) == code)
            return p;
    return std::nullopt;
}

// The files of one folder by their lower-case names: the pictures beside the GSD files.
class FolderNames {
public:
    // The name in `dir` of `stem` + ".bmp" or ".dib" (any letter case), or empty.
    std::string picture(const fs::path& dir, const std::string& stem) {
        // The first lookup in a folder lists it into the map; later lookups in that folder reuse
        // the listing. A listing error stops the loop and keeps whatever was collected, and the
        // folder is not listed again in this run.
        auto [it, fresh] = folders_.try_emplace(dir);
        if (fresh) {
            std::error_code ec;
            for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
                std::error_code type_ec;
                // Entries whose type cannot be read are left out. Of two files whose names differ
                // only in letter case, emplace keeps the first one listed.
                if (d->is_regular_file(type_ec))
                    it->second.emplace(lower(path_utf8(d->path().filename())),
                                       path_utf8(d->path().filename()));
            }
        }
        for (const char* ext : {".bmp", ".dib", ""}) {
            if (*ext == '\0' && !stem.ends_with(".bmp") && !stem.ends_with(".dib"))
                continue; // a name given with its extension
            // A bitmap_name of "Pump" finds "PUMP.BMP" through "pump.bmp". "pump.bmp" first tries
            // "pump.bmp.bmp" and "pump.bmp.dib", then itself. The ends_with test looks at the name
            // as given, so "PUMP.BMP" gets no third try.
            const auto found = it->second.find(lower(stem) + (*ext ? ext : ""));
            if (found != it->second.end())
                return found->second;
        }
        return {};
    }

private:
    // For each folder: lower-case file name to the name as it is on disk.
    std::map<fs::path, std::unordered_map<std::string, std::string>> folders_;
};

// An absent ident or family is written as null, and entry_from_json reads null back as absent.
json entry_json(const LibraryEntry& e) {
    json j;
    j["file"] = e.file;
    j["size"] = e.size;
    j["mtime"] = e.mtime;
    j["sha256"] = e.sha256;
    j["maker"] = e.maker;
    j["model"] = e.model;
    j["ident"] = e.ident ? json(*e.ident) : json(nullptr);
    j["family"] = e.family ? json(*e.family) : json(nullptr);
    put_catalogue_fields(j, e);
    j["problem"] = problem_code(e.problem);
    return j;
}

// Every key is read with at(), so a missing key or a wrong type throws and parse_cache then drops
// the whole cache.
LibraryEntry entry_from_json(const json& j) {
    LibraryEntry e;
    e.file = j.at("file").get<std::string>();
    e.size = j.at("size").get<std::uintmax_t>();
    e.mtime = j.at("mtime").get<std::int64_t>();
    e.sha256 = j.at("sha256").get<std::string>();
    e.maker = j.at("maker").get<std::string>();
    e.model = j.at("model").get<std::string>();
    if (!j.at("ident").is_null())
        e.ident = j.at("ident").get<std::uint16_t>();
    if (!j.at("family").is_null())
        e.family = j.at("family").get<int>();
    e.sub_families = j.at("sub_families").get<std::vector<std::string>>();
    e.order_number = j.at("order_number").get<std::string>();
    e.revision = j.at("revision").get<std::string>();
    e.hardware_release = j.at("hardware_release").get<std::string>();
    e.software_release = j.at("software_release").get<std::string>();
    e.info_text = j.at("info_text").get<std::string>();
    e.bitmap_name = j.at("bitmap_name").get<std::string>();
    const auto problem = problem_from_code(j.at("problem").get<std::string>());
    // cache_text never writes unreadable entries, and duplicates are worked out each run, so a
    // cache holding either problem is refused.
    if (!problem || *problem == Problem::unreadable || *problem == Problem::duplicate)
        throw std::invalid_argument("problem");
    e.problem = *problem;
    return e;
}

// The entry of one file, read from disk.
LibraryEntry read_entry(const fs::path& path, std::string relative, std::uintmax_t size,
                        std::int64_t mtime) {
    LibraryEntry e;
    e.file = std::move(relative);
    e.size = size;
    e.mtime = mtime;
    const auto bytes = read_file(path, gsd::kMaxGsdFileSize);
    if (!bytes) {
        e.problem = Problem::unreadable;
        e.problem_detail = finding_text(bytes.error());
        return e;
    }
    // The size becomes the number of bytes actually read. If the file changed between the stat and
    // the read, this no longer matches the stat of the next run, and the file is read again then.
    e.size = bytes->size();
    e.sha256 = sha256_hex(*bytes);
    read_catalogue_keys(*bytes, e);
    return e;
}

} // namespace

fs::path library_dir(const fs::path& workspace) {
    return workspace / app::kGsdLibraryFolder;
}

fs::path library_cache_file(const fs::path& workspace) {
    return workspace / app::kSettingFolder / kCacheFileName;
}

// Unreadable entries are left out, so those files are read again on the next run rather than
// coming back from the cache.
std::string cache_text(const std::vector<LibraryEntry>& entries) {
    json j;
    j["format"] = kCacheFormat;
    json list = json::array();
    for (const auto& e : entries)
        if (e.problem != Problem::unreadable)
            list.push_back(entry_json(e));
    j["entries"] = std::move(list);
    // A file name that is not UTF-8 is stored with U+FFFD in its place: that file is then read
    // anew each time instead of stopping the index.
    return j.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

// Any exception from parsing, from at() or from entry_from_json gives nullopt, so a damaged cache
// never stops the indexing.
std::optional<std::vector<LibraryEntry>> parse_cache(std::string_view text) {
    try {
        const json j = json::parse(text);
        if (j.at("format").get<std::string>() != kCacheFormat)
            return std::nullopt;
        std::vector<LibraryEntry> out;
        for (const auto& e : j.at("entries"))
            out.push_back(entry_from_json(e));
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LibraryIndex index_library(const fs::path& folder, const fs::path& cache_file) {
    LibraryIndex index;
    std::unordered_map<std::string, LibraryEntry> cached;
    bool cache_ok = false;
    // With an empty cache_file no cache is read, and none is written at the end.
    if (!cache_file.empty()) {
        std::error_code ec;
        if (fs::exists(cache_file, ec)) {
            const auto text = read_file(cache_file);
            // A failed read and an unparsable text both reach the else branch: the finding carries
            // the read error's text, or the general note when the text was read but is no cache.
            auto entries = text ? parse_cache(*text) : std::nullopt;
            if (entries) {
                cache_ok = true;
                for (auto& e : *entries) {
                    std::string key = e.file;
                    // Keyed by the relative path as stored; if the cache lists a path twice,
                    // emplace keeps the first.
                    cached.emplace(std::move(key), std::move(e));
                }
            } else {
                index.findings.push_back(
                    Finding{path_utf8(cache_file), 0, 0, Severity::note, "library.cache-rebuilt",
                            text ? "the index cache cannot be read; the index is built anew"
                                 : finding_text(text.error()),
                            std::nullopt});
            }
        }
    }

    std::error_code ec;
    // A missing folder gives no entries. A cache that had entries is then rewritten empty, because
    // cached.size() differs from files_reused, which is 0.
    if (fs::is_directory(folder, ec)) {
        gsd::GsdFileList found = gsd::find_gsd_files(folder);
        index.findings.insert(index.findings.end(), found.findings.begin(), found.findings.end());
        index.entries.reserve(found.files.size());
        FolderNames names;
        for (const auto& path : found.files) {
            // Forward slashes, so the cache keys and e.file look the same on every platform, and
            // the picture path below can be split at '/'.
            std::string relative = path_utf8(path.lexically_relative(folder).generic_string());
            std::error_code size_ec, time_ec;
            const std::uintmax_t size = fs::file_size(path, size_ec);
            const auto time = fs::last_write_time(path, time_ec);
            const bool known = !size_ec && !time_ec;
            // mtime is the raw tick count of the file clock. When the size or the time is unknown,
            // the file never matches the cache, is read, and is stored with mtime 0.
            const std::int64_t mtime = known ? time.time_since_epoch().count() : 0;
            const auto hit = cached.find(relative);
            if (known && hit != cached.end() && hit->second.size == size &&
                hit->second.mtime == mtime) {
                // Moved out of the map, which leaves the map's size unchanged; the test at the
                // cache decision relies on this.
                index.entries.push_back(std::move(hit->second));
                ++index.files_reused;
            } else {
                index.entries.push_back(read_entry(path, std::move(relative), size, mtime));
                ++index.files_read;
            }
            LibraryEntry& e = index.entries.back();
            // Set anew on every run, whether the entry came from the cache or from the disk.
            e.bitmap.clear();
            if (!e.bitmap_name.empty()) {
                const std::string picture = names.picture(path.parent_path(), e.bitmap_name);
                if (!picture.empty()) {
                    const auto slash = e.file.rfind('/');
                    // The picture path is relative to the library folder: the entry's folder part
                    // plus the on-disk name, e.g. "acme/x.gsd" with "X.BMP" gives "acme/X.BMP".
                    e.bitmap =
                        (slash == std::string::npos ? "" : e.file.substr(0, slash + 1)) + picture;
                }
            }
        }
    }

    // The cache stores what each file is by itself; duplicates depend on the other files.
    std::string to_store;
    // Rewritten when the cache was missing or bad, when any file was read, or when some cached
    // entries were not reused. For example, a cache of 10 entries with 9 files all reused gives 10
    // != 9, and the rewrite drops the file that is gone.
    if (!cache_file.empty() &&
        (!cache_ok || index.files_read > 0 || cached.size() != index.files_reused))
        to_store = cache_text(index.entries);

    // The same bytes twice: the first in the walk's order is the one, the others duplicates.
    std::unordered_map<std::string, const LibraryEntry*> by_sum;
    // Pointers into index.entries are kept in by_sum; this is possible because the vector no
    // longer grows. Entries with no sha256 are never marked.
    for (auto& e : index.entries) {
        if (e.problem == Problem::unreadable || e.sha256.empty())
            continue;
        const auto [first, fresh] = by_sum.emplace(e.sha256, &e);
        if (!fresh) {
            e.problem = Problem::duplicate;
            e.problem_detail = first->second->file;
        }
    }

    if (!to_store.empty()) {
        std::error_code mk;
        // Its error is ignored here; a missing folder shows up as the write's own failure.
        fs::create_directories(cache_file.parent_path(), mk);
        // A cache that cannot be written is only a warning; the index is returned complete either
        // way.
        if (const Status written = write_file_atomic(cache_file, to_store); !written)
            index.findings.push_back(Finding::warning(
                path_utf8(cache_file), "library.cache-unwritable", finding_text(written.error())));
    }
    return index;
}

// The order number is compared a second time with blanks removed from both sides, so "6es7 151"
// also matches "6ES7151-1AA". The ident tests run only after every text field has failed.
bool matches(const LibraryEntry& e, std::string_view query) {
    const std::string_view q = trim(query);
    if (q.empty())
        return true;
    const std::string needle = lower(q);
    for (const std::string* field : {&e.model, &e.maker, &e.order_number, &e.info_text})
        if (lower(*field).find(needle) != std::string::npos)
            return true;
    const std::string compact = without_blanks(needle);
    if (!compact.empty() &&
        without_blanks(lower(e.order_number)).find(compact) != std::string::npos)
        return true;
    if (!e.ident)
        return false;
    const bool digits =
        std::all_of(q.begin(), q.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A "0x" query returns here whatever it parses to, so it never falls through to the
    // plain-digits test.
    if (needle.starts_with("0x") && needle.size() > 2) {
        const auto v = parse_int64(needle);
        return v && *v == *e.ident;
    }
    // Plain digits are tried both ways, so "10" matches ident 10 and ident 16.
    if (digits) {
        const auto decimal = parse_int64(q);
        const auto hex = parse_int64("0x" + std::string(q));
        return (decimal && *decimal == *e.ident) || (hex && *hex == *e.ident);
    }
    return false;
}

// Indexes come out ascending, in the order of entries.
std::vector<std::size_t> search(const std::vector<LibraryEntry>& entries, std::string_view query) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (matches(entries[i], query))
            out.push_back(i);
    return out;
}

} // namespace cartavo::library
