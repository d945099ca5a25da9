#include "core/base/kept_copy.h"

#include <system_error>

#include "core/base/files.h"
#include "core/os/file_commit.h"

namespace cartavo {
namespace {

fs::path numbered(const fs::path& file, int n) {
    fs::path p = file;
    p += ".bad";
    if (n > 0)
        p += "." + std::to_string(n);
    return p;
}

// Creates kept as a copy of data, failing when kept exists already (another program may have
// taken the name between the look and the write).
bool create_new_copy(const fs::path& kept, const std::string& data, std::string* error) {
    std::error_code ec;
    if (fs::exists(kept, ec))
        return false;
    const Status written =
        os::replace_files(kept.parent_path(), {{path_utf8(kept.filename()), data}});
    if (!written) {
        *error = written.error().message;
        return false;
    }
    return true;
}

} // namespace

fs::path kept_copy_name(const fs::path& file) {
    std::error_code ec;
    for (int n = 0;; ++n) {
        const fs::path p = numbered(file, n);
        if (!fs::exists(fs::symlink_status(p, ec)))
            return p;
    }
}

Result<fs::path> keep_copy(const fs::path& file) {
    const std::string name = path_utf8(file);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path kept = kept_copy_name(file);
        std::error_code ec;
        // A hard link fails rather than replace an existing name.
        fs::create_hard_link(file, kept, ec);
        if (!ec)
            return kept;
        if (ec == std::errc::file_exists)
            continue;
        if (ec == std::errc::no_such_file_or_directory)
            return Finding::error(name, "kept-copy", "the file to keep does not exist");
        // No hard links here (a file system without them): a copy flushed to the disk.
        const auto data = read_file(file);
        if (!data)
            return Finding::error(name, "kept-copy",
                                  "cannot keep the file: " + finding_text(data.error()));
        std::string error;
        if (create_new_copy(kept, *data, &error))
            return kept;
        if (!error.empty())
            return Finding::error(name, "kept-copy",
                                  "cannot keep the file as " + path_utf8(kept) + ": " + error);
    }
    return Finding::error(name, "kept-copy", "no free name to keep the file under");
}

} // namespace cartavo
