#include "core/base/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace cartavo {
std::optional<std::string> read_file(const fs::path& path, std::string* error,
                                     std::uintmax_t max_bytes) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        if (error)
            *error = path_utf8(path) + ": is a directory, not a file";
        return std::nullopt;
    }
    auto size = fs::file_size(path, ec);
    if (ec) {
        if (error)
            *error = path_utf8(path) + ": " + ec.message();
        return std::nullopt;
    }
    if (size > max_bytes) {
        if (error)
            *error = path_utf8(path) + ": file too large (" + std::to_string(size) +
                     " bytes, at most " + std::to_string(max_bytes) + " are read)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = path_utf8(path) + ": cannot open file: " + std::strerror(errno);
        return std::nullopt;
    }
    std::string data;
    data.resize(static_cast<std::size_t>(size));
    in.read(data.data(), static_cast<std::streamsize>(size));
    data.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        if (error)
            *error = path_utf8(path) + ": read error";
        return std::nullopt;
    }
    return data;
}

std::string write_file_atomic(const fs::path& path, std::string_view data,
                              const fs::path& boundary) {
    const Status s =
        os::replace_files(path.parent_path(), {{path_utf8(path.filename()), data}}, boundary);
    return s ? std::string() : finding_text(s.error());
}

std::string write_files_together(const fs::path& folder, const std::vector<os::NewFile>& files,
                                 const fs::path& boundary) {
    const Status s = os::replace_files(folder, files, boundary);
    return s ? std::string() : finding_text(s.error());
}

std::string recover_writes(const fs::path& folder, const fs::path& boundary) {
    const auto r = os::recover_folder(folder, boundary);
    return r ? std::string() : finding_text(r.error());
}

fs::path join_windows_name(const fs::path& folder, std::string_view name) {
    std::string rel(name);
    for (char& c : rel)
        if (c == '\\')
            c = '/';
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
