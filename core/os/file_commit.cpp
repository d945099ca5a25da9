/*
 * Replaces a set of files in one folder so that an interruption ends, at the folder's next use,
 * with either every new file or none. Each new file is first written and flushed under a staged
 * name. When there is more than one file, a journal listing their sizes and names is written next;
 * the staged files are then renamed over their targets, and the journal is removed. Folder opens
 * the directory once, does every operation relative to it and, on POSIX, holds an exclusive flock
 * on it. recover_locked runs before each commit and from recover_folder: it finishes or undoes an
 * interrupted commit and deletes leftover temporaries. Steps numbers each step for the hook set by
 * set_commit_hook.
 */
#include "core/os/file_commit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <set>
#include <system_error>

#if defined(_WIN32)
#include <cstdio>
#include <fstream>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cartavo::os {

namespace fs = std::filesystem;

namespace {

// A function-local static: set_commit_hook replaces it, and every Steps object reads it again at
// each step.
CommitHook& commit_hook() {
    static CommitHook hook;
    return hook;
}

// Numbers the steps of one commit or recovery for the test seam.
class Steps {
public:
    // The step is counted even when no hook is set, so the numbers within one commit are the same
    // with and without a hook.
    void operator()(std::string_view what) {
        if (const CommitHook& h = commit_hook())
            h(count_, what);
        ++count_;
    }

private:
    int count_ = 0;
};

// Copies the UTF-8 bytes of u8string into a std::string, whatever character type u8string returns.
std::string utf8(const fs::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

Finding failure(const fs::path& file, std::string code, std::string message) {
    return Finding::error(utf8(file), std::move(code), std::move(message));
}

std::string reason(const std::error_code& ec) {
    return ec.message();
}

std::string staged_name(std::string_view name) {
    return std::string(name) + std::string(kStagedSuffix);
}

enum class Kind { Missing, File, Directory, Other };

// On POSIX, size is st_size for every kind of entry. On Windows, it is set only for regular files.
// Recovery compares it only for entries of Kind::File.
struct Entry {
    Kind kind = Kind::Missing;
    std::uintmax_t size = 0;
};

// One folder, opened once: every name below is looked up in that folder (on POSIX through its
// descriptor, so a folder renamed or replaced meanwhile is not followed).
class Folder {
public:
    // Does not open the folder. On POSIX every member that touches the folder goes through fd_,
    // which stays -1 until open() succeeds.
    explicit Folder(fs::path path) : path_(std::move(path)) {}
    ~Folder() {
#if !defined(_WIN32)
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path& path() const {
        return path_;
    }
    fs::path operator/(std::string_view name) const {
        return path_ / fs::path(std::string(name));
    }

    // Missing: the folder does not exist (nothing else fails that way).
    std::error_code open() {
#if defined(_WIN32)
        std::error_code ec;
        if (!fs::is_directory(path_, ec))
            return ec ? ec : std::make_error_code(std::errc::not_a_directory);
        return {};
#else
        // An empty path means the current folder. O_DIRECTORY makes a name that is not a folder
        // fail.
        fd_ = ::open(path_.empty() ? "." : path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd_ < 0 ? std::error_code(errno, std::generic_category()) : std::error_code();
#endif
    }

    // Waits for other processes' commits in this folder. A file system without locks is used
    // without one.
    void lock() {
#if !defined(_WIN32)
        // Retries only when a signal interrupts the wait. Any other failure leaves the folder
        // unlocked and the caller goes on. The lock ends when the destructor closes fd_.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
#endif
    }

    std::optional<fs::path> real_path() const {
        std::error_code ec;
#if !defined(_WIN32)
        // On Linux, the descriptor's entry in /proc names the folder where it is now, even after a
        // move. Otherwise the path is resolved by name.
        fs::path via_fd = fs::read_symlink("/proc/self/fd/" + std::to_string(fd_), ec);
        if (!ec && via_fd.is_absolute())
            return via_fd;
        ec.clear();
#endif
        fs::path p = fs::canonical(path_, ec);
        if (ec)
            return std::nullopt;
        return p;
    }

    // What a name is, without following a symbolic link (a link counts as a file: renaming
    // over it replaces the link, not what it points to).
    Entry entry(std::string_view name) const {
        Entry e;
#if defined(_WIN32)
        std::error_code ec;
        const auto st = fs::symlink_status(*this / name, ec);
        if (ec || !fs::exists(st))
            return e;
        if (fs::is_directory(st)) {
            e.kind = Kind::Directory;
        } else if (fs::is_regular_file(st) || fs::is_symlink(st)) {
            e.kind = Kind::File;
            // A link's size is taken as 0 here; only regular files have their size read.
            e.size = fs::is_regular_file(st) ? fs::file_size(*this / name, ec) : 0;
        } else {
            e.kind = Kind::Other;
        }
#else
        struct stat st {};
        const std::string n(name);
        if (::fstatat(fd_, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return e;
        if (S_ISDIR(st.st_mode))
            e.kind = Kind::Directory;
        else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            e.kind = Kind::File;
        else
            e.kind = Kind::Other;
        e.size = static_cast<std::uintmax_t>(st.st_size);
#endif
        return e;
    }

    // Creates name (which must not exist; a link of that name is not followed), writes data,
    // flushes it to the disk and closes it.
    std::error_code write_new(std::string_view name, std::string_view data, Steps& step) {
#if defined(_WIN32)
        step("create");
        const fs::path p = *this / name;
        if (fs::exists(fs::symlink_status(p)))
            return std::make_error_code(std::errc::file_exists);
        // The "c" mode of the Microsoft C runtime makes fflush commit the data to disk, which
        // takes the place of fsync in this branch.
        FILE* f = _wfopen(p.c_str(), L"wbc");
        if (!f)
            return std::error_code(errno, std::generic_category());
        step("write");
        bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
        step("flush");
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        return ok ? std::error_code() : std::make_error_code(std::errc::io_error);
#else
        const std::string n(name);
        step("create");
        // O_EXCL together with O_NOFOLLOW fails for any existing entry of that name, including a
        // dangling link. A leftover staged file therefore makes the write fail rather than being
        // reused.
        int fd =
            ::openat(fd_, n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return std::error_code(errno, std::generic_category());
        const char* p = data.data();
        std::size_t left = data.size();
        std::error_code ec;
        while (left > 0 && !ec) {
            step("write");
            // Writes in chunks of at most 1 MiB, reporting a "write" step for each. A short write
            // advances by what was written, EINTR retries the chunk, and any other error ends the
            // loop.
            const ssize_t w = ::write(fd, p, std::min<std::size_t>(left, 1u << 20));
            if (w < 0) {
                if (errno != EINTR)
                    ec = std::error_code(errno, std::generic_category());
                continue;
            }
            p += w;
            left -= static_cast<std::size_t>(w);
        }
        if (!ec) {
            step("flush");
            // The data reaches the disk before any rename makes it visible under the real name.
            if (::fsync(fd) != 0)
                ec = std::error_code(errno, std::generic_category());
        }
        // close always runs; its error is reported only when nothing failed before it.
        if (::close(fd) != 0 && !ec)
            ec = std::error_code(errno, std::generic_category());
        return ec;
#endif
    }

    std::error_code rename(std::string_view from, std::string_view to) {
#if defined(_WIN32)
        std::error_code ec;
        fs::rename(*this / from, *this / to, ec);
        return ec;
#else
        const std::string a(from), b(to);
        // renameat replaces an existing target in one step, so the target name never goes missing
        // between the old and the new file.
        if (::renameat(fd_, a.c_str(), fd_, b.c_str()) != 0)
            return std::error_code(errno, std::generic_category());
        return {};
#endif
    }

    std::error_code remove(std::string_view name) {
#if defined(_WIN32)
        std::error_code ec;
        fs::remove(*this / name, ec);
        return ec;
#else
        const std::string n(name);
        if (::unlinkat(fd_, n.c_str(), 0) != 0)
            return std::error_code(errno, std::generic_category());
        return {};
#endif
    }

    // Flushes the folder's entries (after creating, renaming or removing). Failures are
    // ignored: some file systems cannot flush a folder, and the files are already flushed.
    void sync() {
#if !defined(_WIN32)
        ::fsync(fd_);
#endif
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
#if defined(_WIN32)
        std::error_code ec;
        for (auto it = fs::directory_iterator(path_, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            out.push_back(utf8(it->path().filename()));
#else
        // readdir works on a duplicate because closedir closes the descriptor it was given, and
        // fd_ must stay open. rewinddir starts from the first entry whatever offset the shared
        // description holds.
        const int copy = ::dup(fd_);
        if (copy < 0)
            return out;
        DIR* d = ::fdopendir(copy);
        if (!d) {
            ::close(copy);
            return out;
        }
        ::rewinddir(d);
        while (const dirent* e = ::readdir(d)) {
            const std::string_view n(e->d_name);
            if (n != "." && n != "..")
                out.emplace_back(n);
        }
        ::closedir(d);
#endif
        return out;
    }

    // The contents of a small file of this folder; nullopt when it cannot be read or is larger
    // than limit.
    std::optional<std::string> read(std::string_view name, std::size_t limit) const {
#if defined(_WIN32)
        std::ifstream in(*this / name, std::ios::binary);
        if (!in)
            return std::nullopt;
        // Asks for one byte more than limit, so that a file longer than limit shows up in the
        // length check below.
        std::string data(limit + 1, '\0');
        in.read(data.data(), static_cast<std::streamsize>(data.size()));
        data.resize(static_cast<std::size_t>(in.gcount()));
#else
        const std::string n(name);
        const int fd = ::openat(fd_, n.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        std::string data;
        char buf[4096];
        for (;;) {
            const ssize_t r = ::read(fd, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            data.append(buf, static_cast<std::size_t>(r));
            // Stops as soon as more than limit bytes have been read, so a large file is never read
            // whole; the check below then rejects it.
            if (data.size() > limit)
                break;
        }
        ::close(fd);
#endif
        if (data.size() > limit)
            return std::nullopt;
        return data;
    }

private:
    fs::path path_;
#if !defined(_WIN32)
    int fd_ = -1;
#endif
};

// A name this module may write: a plain file name that is neither ours nor special.
bool plain_name(std::string_view name) {
    // Rejects the journal's name and any longer name that ends in the staged suffix. It also
    // rejects path separators, line breaks (which would break the journal's one-line-per-file
    // format) and NUL; the explicit length 5 keeps the NUL in the set.
    if (name.empty() || name == "." || name == ".." || name == kJournalName)
        return false;
    if (name.size() > kStagedSuffix.size() &&
        name.substr(name.size() - kStagedSuffix.size()) == kStagedSuffix)
        return false;
    return name.find_first_of(std::string_view("/\\\n\r\0", 5)) == std::string_view::npos;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The temporary names this program ever used: its staged files, and those of older versions
// ("<file>.tmp" + 8 hexadecimal digits beside XML, bank and GSD files; "<bank file>.previous").
bool our_temporary(std::string_view name) {
    // "net.xml.tmp0a1b2c3d" matches: its last 12 characters are ".tmp" plus eight lower-case hex
    // digits, and its lowered stem ends in ".xml". "a.gsd.tmp0A1B2C3D" does not match, because
    // only the stem is lowered, not the digits.
    if (name.size() > kStagedSuffix.size() && ends_with(name, kStagedSuffix))
        return true;
    if (name.size() > 9 && ends_with(lower(name), ".bin.previous"))
        return true;
    constexpr std::size_t kOldSuffix = 12; // ".tmp" + 8 digits
    if (name.size() <= kOldSuffix)
        return false;
    const std::string_view suffix = name.substr(name.size() - kOldSuffix);
    if (suffix.substr(0, 4) != ".tmp" || !std::all_of(suffix.begin() + 4, suffix.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return false;
    const std::string stem = lower(name.substr(0, name.size() - kOldSuffix));
    const auto dot = stem.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string_view ext = std::string_view(stem).substr(dot);
    return ext == ".xml" || ext == ".bin" || (ext.size() == 4 && ext.substr(0, 3) == ".gs");
}

struct JournalEntry {
    std::uintmax_t size = 0;
    std::string name;
};

// The journal's text:
//   cartavo-commit 1
//   <size> <name>        one line per file
//   end <count>
std::string journal_text(const std::vector<NewFile>& files) {
    // For a.xml with 120 bytes and b.bin with 8 bytes, the text is the header, then "120 a.xml",
    // "8 b.bin" and "end 2", each line ending in a newline.
    std::string out = "cartavo-commit 1\n";
    for (const NewFile& f : files)
        out += std::to_string(f.data.size()) + " " + f.name + "\n";
    out += "end " + std::to_string(files.size()) + "\n";
    return out;
}

// The entries of a complete journal; nullopt for a journal cut short or not ours.
std::optional<std::vector<JournalEntry>> parse_journal(std::string_view text) {
    std::vector<std::string_view> lines;
    // Every line, the last one included, must end in a newline, so a journal cut off in mid-line
    // is rejected here.
    while (!text.empty()) {
        const auto nl = text.find('\n');
        if (nl == std::string_view::npos)
            return std::nullopt; // the last line is incomplete
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    if (lines.size() < 2 || lines.front() != "cartavo-commit 1")
        return std::nullopt;
    std::vector<JournalEntry> entries;
    // The lines between the header and the last line are entries. The size must be decimal digits
    // only, and the name is everything after the first blank.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto blank = line.find(' ');
        if (blank == 0 || blank == std::string_view::npos)
            return std::nullopt;
        JournalEntry e;
        for (char c : line.substr(0, blank)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            e.size = e.size * 10 + static_cast<std::uintmax_t>(c - '0');
        }
        e.name = std::string(line.substr(blank + 1));
        if (!plain_name(e.name))
            return std::nullopt;
        entries.push_back(std::move(e));
    }
    // A journal cut short after a complete entry line fails here, because its last line is not
    // "end" with the count of entries read.
    if (lines.back() != "end " + std::to_string(entries.size()))
        return std::nullopt;
    return entries;
}

// The folder passes when it is the boundary or lies below it. lexically_relative gives "." for the
// boundary itself, a path starting with ".." for a folder outside it, and an empty path when no
// relative path exists.
Status inside(const Folder& dir, const fs::path& boundary) {
    std::error_code ec;
    const fs::path real_boundary = fs::canonical(boundary, ec);
    if (ec)
        return failure(boundary, "folder-missing", "cannot resolve the folder: " + reason(ec));
    const auto real = dir.real_path();
    if (!real)
        return failure(dir.path(), "folder-missing", "cannot resolve the folder");
    const fs::path rel = real->lexically_relative(real_boundary);
    if (rel.empty() || *rel.begin() == "..")
        return failure(dir.path(), "outside-folder",
                       "leads outside " + utf8(boundary) + " (to " + utf8(*real) +
                           "); nothing is written there");
    return {};
}

// Recovery in an opened, locked folder.
Result<Recovery> recover_locked(Folder& dir, Steps& step) {
    Recovery r;
    const Entry journal = dir.entry(kJournalName);
    // When the journal cannot be read or parsed, the commit is undone: the journal goes, and its
    // staged files are deleted below as temporaries. A journal name that is not a file is left
    // alone.
    if (journal.kind == Kind::File) {
        const auto text = dir.read(kJournalName, 1u << 16);
        const auto entries = text ? parse_journal(*text) : std::nullopt;
        if (entries) {
            // All staged files still there: nothing was renamed yet. Should one of them not
            // have the size the journal promised, the old set is kept instead.
            bool all_staged = true, size_wrong = false;
            for (const JournalEntry& e : *entries) {
                const Entry s = dir.entry(staged_name(e.name));
                if (s.kind == Kind::Missing)
                    all_staged = false;
                else if (s.kind != Kind::File || s.size != e.size)
                    size_wrong = true;
            }
            // A wrong size undoes the commit only while every staged file is still present. Once
            // one staged file is gone, some target is already new, so the remaining staged files
            // are renamed whatever their sizes.
            if (!(all_staged && size_wrong)) {
                for (const JournalEntry& e : *entries) {
                    if (dir.entry(staged_name(e.name)).kind == Kind::Missing)
                        continue; // renamed before the interruption
                    step("finish: rename " + e.name);
                    if (auto ec = dir.rename(staged_name(e.name), e.name))
                        return failure(dir / e.name, "unfinished-commit",
                                       "an interrupted replacement of the files of " +
                                           utf8(dir.path()) + " cannot be finished: " + reason(ec));
                }
                step("finish: flush folder");
                dir.sync();
                r.finished = true;
            }
        }
        // undone is set both for a commit rolled back on a wrong size and for a journal that could
        // not be parsed.
        r.undone = !r.finished;
        step("remove journal");
        // A journal that is already gone is fine. Any other failure stops here, because a journal
        // left in place makes the next commit's exclusive creation of its journal fail.
        if (auto ec = dir.remove(kJournalName); ec && ec != std::errc::no_such_file_or_directory)
            return failure(dir / kJournalName, "unfinished-commit",
                           "cannot remove the journal of an interrupted replacement: " +
                               reason(ec));
        step("flush folder");
        dir.sync();
    }
    // Deletes each file or link with a temporary name, including the staged files of an undone
    // commit or of one that never wrote its journal. Folders with such names are kept. Failed
    // deletions are skipped, and only successful ones are counted.
    for (const std::string& name : dir.names()) {
        if (!our_temporary(name) || dir.entry(name).kind != Kind::File)
            continue;
        step("remove " + name);
        if (!dir.remove(name))
            ++r.removed;
    }
    if (r.removed > 0) {
        step("flush folder");
        dir.sync();
    }
    return r;
}

Status open_checked(Folder& dir, const fs::path& boundary) {
    if (auto ec = dir.open())
        return failure(dir.path(), "folder-missing", "cannot open the folder: " + reason(ec));
    if (!boundary.empty())
        if (Status s = inside(dir, boundary); !s)
            return s;
    return {};
}

} // namespace

void set_commit_hook(CommitHook hook) {
    commit_hook() = std::move(hook);
}

// The same check a commit makes before writing, done without locking or recovery.
Status check_inside(const fs::path& folder, const fs::path& boundary) {
    Folder dir(folder);
    if (auto ec = dir.open())
        return failure(folder, "folder-missing", "cannot open the folder: " + reason(ec));
    return inside(dir, boundary);
}

Result<Recovery> recover_folder(const fs::path& folder, const fs::path& boundary) {
    std::error_code ec;
    const auto st = fs::status(folder, ec);
    // A status error counts as no folder as well. Otherwise the folder is opened, checked against
    // boundary when one is given, locked and recovered; the lock ends when dir is destroyed.
    if (!fs::is_directory(st))
        return Recovery{}; // no folder (or a file of that name): nothing of ours is in it
    Folder dir(folder);
    if (Status s = open_checked(dir, boundary); !s)
        return s.error();
    dir.lock();
    Steps step;
    return recover_locked(dir, step);
}

Status replace_files(const fs::path& folder, const std::vector<NewFile>& files,
                     const fs::path& boundary) {
    // Names are checked before the folder is touched. Each must be plain and appear only once,
    // since two entries with one name would share a single staged file.
    std::set<std::string_view> seen;
    for (const NewFile& f : files)
        if (!plain_name(f.name) || !seen.insert(f.name).second)
            return failure(folder / fs::path(f.name), "bad-file-name",
                           "not a plain file name that can be written");
    // An empty list changes nothing and runs no recovery.
    if (files.empty())
        return {};

    Folder dir(folder);
    if (auto ec = dir.open())
        return failure(dir / files.front().name, "folder-missing",
                       "cannot write into the folder " + utf8(folder) + ": " + reason(ec));
    if (!boundary.empty())
        if (Status s = inside(dir, boundary); !s)
            return s;
    // The lock is held from recovery until dir is destroyed on return. Where the file system
    // supports flock, this commit's steps therefore do not interleave with another process's
    // commit in this folder.
    dir.lock();
    Steps step;
    if (auto r = recover_locked(dir, step); !r)
        return r.error();

    // The targets are checked only after recovery, since finishing an earlier commit may have
    // changed them. A link counts as a file and is replaced, not followed.
    for (const NewFile& f : files) {
        const Entry e = dir.entry(f.name);
        if (e.kind == Kind::Directory)
            return failure(dir / f.name, "not-a-file",
                           "is a directory, not a file; no file was replaced");
        if (e.kind == Kind::Other)
            return failure(dir / f.name, "not-a-file",
                           "is not a file (a device, pipe or socket); no file was replaced");
    }

    // Drops what this attempt staged; the old files were not touched.
    const bool together = files.size() > 1;
    // Deletes the journal when asked, then the first staged files. Errors are not reported.
    auto drop = [&](std::size_t staged, bool journal) {
        if (journal) {
            step("drop: remove journal");
            dir.remove(kJournalName);
        }
        for (std::size_t i = 0; i < staged; ++i) {
            step("drop: remove staged file");
            dir.remove(staged_name(files[i].name));
        }
        step("drop: flush folder");
        dir.sync();
    };

    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto ec = dir.write_new(staged_name(files[i].name), files[i].data, step)) {
            // i + 1, because the failed write may have created its staged file before it failed.
            drop(i + 1, false);
            return failure(dir / files[i].name, "write-failed",
                           "cannot write the new file: " + reason(ec) +
                               (together ? "; no file was replaced" : "; the old file is kept"));
        }
    }
    if (together) {
        // The journal is written only after every staged file has been written and flushed. The
        // folder flush that follows records the staged names and the journal on disk before the
        // first rename.
        if (auto ec = dir.write_new(kJournalName, journal_text(files), step)) {
            drop(files.size(), true);
            return failure(dir / kJournalName, "write-failed",
                           "cannot write the journal of the replacement: " + reason(ec) +
                               "; no file was replaced");
        }
        step("flush folder");
        dir.sync();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        step("rename " + files[i].name);
        if (auto ec = dir.rename(staged_name(files[i].name), files[i].name)) {
            // When the first rename fails, no target has changed yet, so everything staged is
            // dropped, with the journal. A later failure already leaves a mix of old and new
            // files, and only the journal can complete it.
            if (i == 0) {
                drop(files.size(), together);
                return failure(
                    dir / files[i].name, "write-failed",
                    "cannot replace the file: " + reason(ec) +
                        (together ? "; no file was replaced" : "; the old file is kept"));
            }
            // Some files are new already: the journal stays, and the next commit or recovery
            // in this folder puts the others in place.
            return failure(dir / files[i].name, "write-failed",
                           "cannot replace the file: " + reason(ec) +
                               "; the new files are put in place the next time the folder is "
                               "used");
        }
    }
    // The renames are flushed before the journal that could finish them is removed.
    step("flush folder");
    dir.sync();
    if (together) {
        step("remove journal");
        dir.remove(kJournalName);
        step("flush folder");
        dir.sync();
    }
    return {};
}

} // namespace cartavo::os
