#include "core/base/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include <pugixml.hpp>

#include "core/base/xml_text.h"
#include "core/os/fsync.h"

namespace cartavo {
namespace {

fs::path temp_name_for(const fs::path& target) {
    static std::mt19937_64 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%08llx",
                  static_cast<unsigned long long>(rng() & 0xFFFFFFFFull));
    fs::path temp = target;
    temp += suffix;
    return temp;
}

} // namespace

std::optional<std::string> read_file(const fs::path& path, std::string* error,
                                     std::uintmax_t max_bytes) {
    std::error_code ec;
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

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
    other.temp_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temp_ = std::move(other.temp_);
        other.temp_.clear();
    }
    return *this;
}

PendingFile::~PendingFile() {
    discard();
}

void PendingFile::discard() {
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
}

std::string PendingFile::prepare(const fs::path& target, std::string_view data) {
    discard();
    target_ = target;
    fs::path temp = temp_name_for(target);
    std::string err = os::write_and_sync(temp, data);
    if (!err.empty()) {
        std::error_code ec;
        fs::remove(temp, ec);
        return path_utf8(target) + ": " + err;
    }
    temp_ = temp;
    return {};
}

std::string PendingFile::commit(bool sync_folder) {
    if (temp_.empty())
        return path_utf8(target_) + ": nothing prepared to write";
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
        std::string msg = path_utf8(target_) + ": cannot replace file: " + ec.message();
        discard();
        return msg;
    }
    temp_.clear();
    if (sync_folder)
        os::sync_folder(target_.parent_path());
    return {};
}

std::string write_file_atomic(const fs::path& path, std::string_view data) {
    PendingFile file;
    std::string err = file.prepare(path, data);
    if (!err.empty())
        return err;
    return file.commit();
}

std::string save_xml_atomic(const pugi::xml_document& doc, const fs::path& path, unsigned int flags,
                            const char* indent) {
    return write_file_atomic(path, xml_to_string(doc, flags, indent));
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
