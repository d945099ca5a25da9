#pragma once
// Reading and writing whole files. Every file the configurator writes goes through
// write_file_atomic (or PendingFile when several files must replace their old versions
// together): the data goes to a temporary file in the same folder, is flushed to disk, and only
// then renamed over the old file. An earlier good file is never left half-written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace cartavo {

namespace fs = std::filesystem;

// Whole file as bytes; nullopt (and a message naming the file) when it cannot be read.
// Files above max_bytes are refused.
std::optional<std::string> read_file(const fs::path& path, std::string* error = nullptr,
                                     std::uintmax_t max_bytes = 256u * 1024u * 1024u);

// Empty string on success, else a message naming the file and the reason.
std::string write_file_atomic(const fs::path& path, std::string_view data);

// Serialises an XML document with pugixml and writes it atomically. flags/indent are pugixml's
// format flags and indent string.
std::string save_xml_atomic(const pugi::xml_document& doc, const fs::path& path, unsigned int flags,
                            const char* indent = "\t");

// A file written to a temporary name in its final folder, flushed, and waiting to be renamed
// over the target by commit(). Destroyed without commit, it removes the temporary file.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    ~PendingFile();

    // Writes the temporary file. Empty string on success, else the reason.
    std::string prepare(const fs::path& target, std::string_view data);
    // Renames the temporary file over the target. Empty string on success, else the reason.
    // When several files are committed into one folder together, pass sync_folder = false to
    // all but the last, so the folder's entries are flushed once.
    std::string commit(bool sync_folder = true);
    void discard();

    const fs::path& target() const { return target_; }

private:
    fs::path target_;
    fs::path temp_;
};

// Path built from a folder and a name kept the Windows way ("\Demo" or "Demo"): leading
// backslashes/slashes are dropped and inner backslashes become the platform separator.
fs::path join_windows_name(const fs::path& folder, std::string_view name);

// The name of path in UTF-8 (std::filesystem works in the platform's narrow encoding, which is
// UTF-8 on Linux).
std::string path_utf8(const fs::path& path);

} // namespace cartavo
