/*
 * Reads whole files into memory after checks on type and size, and passes every write and recovery
 * to os::replace_files or os::recover_folder, giving their result as a Status. join_windows_name
 * and path_utf8 convert between names kept the Windows way and std::filesystem paths.
 */
#include "core/base/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace cartavo {
Result<std::string> read_file(const fs::path& path, std::uintmax_t max_bytes) {
    const std::string name = path_utf8(path);
    auto failure = [&](std::string reason) {
        return Finding::error(name, "file-unreadable", std::move(reason));
    };
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return failure("is a directory, not a file");
    // file_size fails for a missing file, so that case reports ec's message. The size limit is
    // checked before any memory is allocated.
    auto size = fs::file_size(path, ec);
    if (ec)
        return failure(ec.message());
    if (size > max_bytes)
        return failure("file too large (" + std::to_string(size) + " bytes, at most " +
                       std::to_string(max_bytes) + " are read)");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return failure(std::string("cannot open file: ") + std::strerror(errno));
    std::string data;
    data.resize(static_cast<std::size_t>(size));
    in.read(data.data(), static_cast<std::streamsize>(size));
    // Shrinks to the bytes actually read, in case the file got shorter after file_size; only
    // bad(), not reaching the end, counts as failure.
    data.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return failure("read error");
    return data;
}

Status write_file_atomic(const fs::path& path, std::string_view data, const fs::path& boundary) {
    // A single file is written as a one-entry replace_files call in its own folder, keyed by its
    // UTF-8 file name.
    return os::replace_files(path.parent_path(), {{path_utf8(path.filename()), data}}, boundary);
}

Status write_files_together(const fs::path& folder, const std::vector<os::NewFile>& files,
                            const fs::path& boundary) {
    return os::replace_files(folder, files, boundary);
}

Status recover_writes(const fs::path& folder, const fs::path& boundary) {
    auto r = os::recover_folder(folder, boundary);
    if (!r)
        return r.error();
    return {};
}

fs::path join_windows_name(const fs::path& folder, std::string_view name) {
    std::string rel(name);
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    // Leading separators are dropped because appending an absolute path would replace folder;
    // \Demo\a.txt becomes Demo/a.txt, and a name made only of separators gives folder itself.
    std::size_t b = 0;
    while (b < rel.size() && rel[b] == '/')
        ++b;
    rel.erase(0, b);
    if (rel.empty())
        return folder;
    return folder / fs::path(rel);
}

std::string path_utf8(const fs::path& path) {
    auto s = path.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace cartavo
